var
  m: array[0..199, 0..199] of Integer;
  i, j: Integer;
  sum: Int64;
begin
  for i := 0 to 199 do
    for j := 0 to 199 do
      m[i, j] := i * j;
  sum := 0;
  for i := 0 to 199 do
    for j := 0 to 199 do
      sum := sum + m[i, j];
  if sum <> 396010000 then
    RaiseException('wrong sum ' + IntToStr(sum));
end.
