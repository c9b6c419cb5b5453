procedure Helper;
begin
  Undefined := 1;
end;

begin
end.
