// Ten million steps of a while loop with float arithmetic.
var
  i: Integer;
  x: Double;
begin
  x := 0;
  i := 0;
  while i < 10000000 do
  begin
    x := x + i * 0.5;
    i := i + 1;
  end;
  if Abs(x - 24999997500000.0) > 1 then
    RaiseException('wrong sum ' + FloatToStr(x));
end.
