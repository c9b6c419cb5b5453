// A million TStringList.Add calls, reading Count after each: host method and property calls.
var
  sl: TStringList;
  i, n: Integer;
begin
  sl := TStringList.Create;
  n := 0;
  for i := 1 to 1000000 do
  begin
    sl.Add('item');
    n := sl.Count;
  end;
  if n <> 1000000 then
    RaiseException('wrong count ' + IntToStr(n));
  sl.Free;
end.
