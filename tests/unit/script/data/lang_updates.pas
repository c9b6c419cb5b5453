// Updates of a variable from its own value: strings built by appending (in place while the
// variable holds the only reference), concatenation chains, integer and float accumulators.
// Each case is one a faster path must not get wrong.
var
  s, t, g: String;
  i, n: Integer;
  big: Int64;
  x: Double;
  c: Char;

// Changes the global it is appended to, in the middle of the append.
function Sneaky: String;
begin
  g := 'changed';
  Result := '+';
end;

function Twice(const a: String): String;
begin
  Result := '';
  Result := Result + a;
  Result := Result + a;
end;

function Built(count: Integer): String;
var k: Integer;
  piece: String;
begin
  piece := '';
  for k := 1 to count do
    piece := piece + IntToStr(k) + ',';
  Result := piece;
end;

procedure AppendTo(var text: String);
begin
  text := text + '!';
end;

function Halve(var v: Double): Double;
begin
  v := v / 2;
  Result := 1;
end;

begin
  s := 'ab';
  t := s;
  s := s + 'cd';
  ShowMessage(s + ' ' + t);           // expect: abcd ab
  s := s + s;
  ShowMessage(s);                     // expect: abcdabcd
  s := '';
  for i := 1 to 5 do
    s := s + 'x' + IntToStr(i);
  ShowMessage(s);                     // expect: x1x2x3x4x5
  t := s;
  s := s + '.';
  ShowMessage(t + ' ' + s);           // expect: x1x2x3x4x5 x1x2x3x4x5.
  g := 'start';
  g := g + Sneaky;
  ShowMessage(g);                     // expect: start+
  ShowMessage(Twice('ha') + Built(4)); // expect: haha1,2,3,4,
  s := 'wow';
  AppendTo(s);
  AppendTo(s);
  ShowMessage(s);                     // expect: wow!!
  c := 'z';
  s := 'a' + c + 'b' + c;
  ShowMessage(s);                     // expect: azbz
  s := '';
  s := s + '' + '';
  ShowMessage('[' + s + ']' + IntToStr(Length(s))); // expect: []0
  s := 'same';
  t := s + '';
  ShowMessage(t);                     // expect: same

  n := 2147483647;
  n := n + 1;
  ShowMessage(IntToStr(n));           // expect: -2147483648
  n := n - 1;
  ShowMessage(IntToStr(n));           // expect: 2147483647
  big := 2147483647;
  big := big + 1;
  ShowMessage(IntToStr(big));         // expect: 2147483648
  n := 10;
  n := n - -3;
  ShowMessage(IntToStr(n));           // expect: 13

  x := 1.5;
  x := x + 2;
  x := x - 0.25;
  x := x * 4;
  x := x / 5;
  ShowMessage(FloatToStr(x));         // expect: 2.6
  x := 8;
  x := x + Halve(x);                  // x is read before Halve changes it
  ShowMessage(FloatToStr(x));         // expect: 9
  x := 3;
  x := x - i;                         // i is 5 after the loop
  ShowMessage(FloatToStr(x));         // expect: -2
end.
