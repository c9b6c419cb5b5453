// Static arrays with bounds, several dimensions, dynamic arrays, value semantics.
var
  a: array[1..5] of Integer;
  m: array[0..2, 0..3] of Integer;
  c: array[3] of String;
  d, e: array of Integer;
  v: Variant;
  i, j, sum: Integer;

function Total(x: array of Integer): Integer;
var k: Integer;
begin
  Result := 0;
  for k := Low(x) to High(x) do Result := Result + x[k];
  x[0] := 999; // a copy: the caller's array is unchanged
end;

begin
  for i := 1 to 5 do a[i] := i * i;
  ShowMessage(a[1] + a[5]);               // expect: 26
  ShowMessage(Low(a));                    // expect: 1
  ShowMessage(High(a));                   // expect: 5
  for i := 0 to 2 do
    for j := 0 to 3 do
      m[i, j] := i * 10 + j;
  ShowMessage(m[2, 3]);                   // expect: 23
  c[0] := 'x'; c[2] := 'z';
  ShowMessage(c[0] + c[1] + c[2] + IntToStr(Length(c))); // expect: xz3
  ShowMessage(Length(d));                 // expect: 0
  SetLength(d, 3);
  d[0] := 1; d[1] := 2; d[2] := 3;
  e := d;
  e[0] := 100;
  ShowMessage(IntToStr(d[0]) + ' ' + IntToStr(e[0])); // expect: 1 100
  ShowMessage(Total(d));                  // expect: 6
  ShowMessage(d[0]);                      // expect: 1
  SetLength(d, 5);
  ShowMessage(IntToStr(d[2]) + IntToStr(d[4]) + IntToStr(Length(d))); // expect: 305
  v := VarArrayCreate([0, 1], varInteger);
  v[0] := 7; v[1] := 8;
  ShowMessage(v[0] + v[1]);               // expect: 15
  v := [10, 'abc', 2.5];
  ShowMessage(v[1]);                      // expect: abc
  sum := 0;
  for i := 0 to VarArrayHighBound(v, 1) do
    if VarType(v[i]) = varInteger then sum := sum + v[i];
  ShowMessage(sum);                       // expect: 10
end.
