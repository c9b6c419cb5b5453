var
  i, s: Integer;
begin
  s := 0;
  for i := 1 to 10000000 do
    s := s + i;
  if s <> -2004260032 then // the sum wraps in a 32-bit Integer
    RaiseException('wrong result ' + IntToStr(s));
end.
