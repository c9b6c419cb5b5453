// Operators, precedence and the ordinal/string basics.
var
  i, j: Integer;
  b: Boolean;
  s: String;
  d: Double;
  big: Int64;
begin
  ShowMessage(2 + 3 * 4);               // expect: 14
  ShowMessage((2 + 3) * 4);             // expect: 20
  ShowMessage(17 div 5);                // expect: 3
  ShowMessage(17 mod 5);                // expect: 2
  ShowMessage(-17 div 5);               // expect: -3
  ShowMessage(-17 mod 5);               // expect: -2
  ShowMessage(1 shl 4);                 // expect: 16
  ShowMessage(256 shr 4);               // expect: 16
  ShowMessage(6 and 3);                 // expect: 2
  ShowMessage(6 or 3);                  // expect: 7
  ShowMessage(6 xor 3);                 // expect: 5
  ShowMessage(not 0);                   // expect: -1
  ShowMessage(7 / 2);                   // expect: 3.5
  i := 5; j := 7;
  b := (i > 3) and (j < 10);
  ShowMessage(b);                       // expect: True
  b := not (i = 5) or (j <> 7);
  ShowMessage(b);                       // expect: False
  ShowMessage((i > 3) xor (j > 3));     // expect: False
  s := 'abc' + 'def';
  ShowMessage(s);                       // expect: abcdef
  ShowMessage(s[1] + s[6]);             // expect: af
  s[2] := 'X';
  ShowMessage(s);                       // expect: aXcdef
  ShowMessage(Length(s));               // expect: 6
  ShowMessage('a' < 'b');               // expect: True
  ShowMessage('It''s' + #33);           // expect: It's!
  ShowMessage(i in [1, 3..5, 9]);       // expect: True
  ShowMessage(j in [1, 3..5, 9]);       // expect: False
  ShowMessage('x' in ['a'..'z']);       // expect: True
  d := i;
  d := d / 4;
  ShowMessage(d);                       // expect: 1.25
  big := 2147483647;
  big := big + 1;
  ShowMessage(big);                     // expect: 2147483648
  i := 2147483647;
  i := i + 1;
  ShowMessage(i);                       // expect: -2147483648
  ShowMessage($FF);                     // expect: 255
  ShowMessage(Ord('A') + 1);            // expect: 66
  ShowMessage(Chr(66));                 // expect: B
  ShowMessage(Succ(5) * Pred(5));       // expect: 24
  ShowMessage(High(Integer));           // expect: 2147483647
  ShowMessage(Odd(3));                  // expect: True
  ShowMessage(Abs(-4));                 // expect: 4
  ShowMessage(Sqr(1.5));                // expect: 2.25
  ShowMessage(Integer('A'));            // expect: 65
end.
