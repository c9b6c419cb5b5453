// String building: a million appends to one variable must take linear time.
var
  s: String;
  i: Integer;
begin
  s := '';
  for i := 1 to 1000000 do
    s := s + 'abc';
  if Length(s) <> 3000000 then
    RaiseException('wrong length ' + IntToStr(Length(s)));
end.
