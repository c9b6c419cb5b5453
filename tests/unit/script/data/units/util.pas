var
  UnitCounter: Integer;

function Twice(x: Integer): Integer;
begin
  Result := x * 2;
end;

begin
  UnitCounter := 40;
end.
