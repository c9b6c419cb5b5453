// String, maths and date routines.
var
  s: String;
  y, m, d: Word;
begin
  ShowMessage(Copy('Hello World', 7, 5));           // expect: World
  ShowMessage(Copy('Hello', 4, 100));               // expect: lo
  ShowMessage(Pos('lo', 'Hello'));                  // expect: 4
  s := 'Hello World';
  Delete(s, 6, 6);
  Insert(', you', s, 6);
  ShowMessage(s);                                   // expect: Hello, you
  ShowMessage('[' + Trim('  x  ') + '|' + TrimLeft('  x ') + '|' + TrimRight(' x  ') + ']'); // expect: [x|x | x]
  ShowMessage(StringReplace('aXbxc', 'x', '-', [rfReplaceAll]));                // expect: aXb-c
  ShowMessage(StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase]));  // expect: a-b-c
  ShowMessage(StringReplace('aXbxc', 'x', '-', rfIgnoreCase));                  // expect: a-bxc
  ShowMessage(QuotedStr('O''Hara'));                // expect: 'O''Hara'
  ShowMessage(UpperCase('straße') + LowerCase('ÄB')); // expect: STRASSEäb
  ShowMessage(CompareText('abc', 'ABD') < 0);       // expect: True
  ShowMessage(SameText('Abc', 'aBC'));              // expect: True
  ShowMessage(StringOfChar('*', 3));                // expect: ***
  ShowMessage(Round(2.5) + Round(3.5) + Round(-2.5)); // expect: 4
  ShowMessage(Trunc(-3.7));                         // expect: -3
  ShowMessage(Int(3.7) + Frac(0.25));               // expect: 3.25
  ShowMessage(Sqrt(16) + Power(2, 10));             // expect: 1028
  ShowMessage(Max(3, 9) - Min(3, 9));               // expect: 6
  ShowMessage(FormatFloat('0.0000', Sin(0) + Cos(0) + Exp(0) + Ln(1) + ArcTan(0))); // expect: 2.0000
  DecodeDate(EncodeDate(2024, 2, 29), y, m, d);
  ShowMessage(IntToStr(y) + '/' + IntToStr(m) + '/' + IntToStr(d)); // expect: 2024/2/29
  ShowMessage(DayOfWeek(EncodeDate(2024, 3, 10)));  // expect: 1
  ShowMessage(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 1, 31), 1))); // expect: 2024-02-29
  ShowMessage(IsLeapYear(1900));                    // expect: False
  ShowMessage(VarIsNull(Null) and not VarIsNull(1)); // expect: True
end.
