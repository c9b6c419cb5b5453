// Text and number functions.
var
  parts: array of string;
  i: Integer;
  s: String;
begin
  ShowMessage(RGB(255, 0, 0));                          // expect: 255
  ShowMessage(RGB(0, 0, 255));                          // expect: 16711680
  ShowMessage(RGB(0, 255, 0));                          // expect: 65280
  ShowMessage(StrToMD5('abc'));                         // expect: 900150983CD24FB0D6963F7D28E17F72
  ShowMessage(StrToMD5(''));                            // expect: D41D8CD98F00B204E9800998ECF8427E
  parts := SplitString('a,,b;', ',;');
  s := '';
  for i := 0 to Length(parts) - 1 do
    s := s + '[' + parts[i] + ']';
  ShowMessage(IntToStr(Length(parts)) + ' ' + s);       // expect: 4 [a][][b][]
  parts := SplitString('', ',');
  ShowMessage(Length(parts));                           // expect: 0
  parts := SplitString('abc', ',');
  ShowMessage(parts[0]);                                // expect: abc
  ShowMessage(ReplaceStr('aAa', 'a', 'x'));             // expect: xAx
  ShowMessage(PosEx('b', 'abcb', 3));                   // expect: 4
  ShowMessage(PosEx('b', 'abcb'));                      // expect: 2
  ShowMessage(PosEx('z', 'abc') + PosEx('a', 'abc', 0) + PosEx('a', 'abc', 9)); // expect: 0
  ShowMessage(StrToCurrency('1,234.56'));               // expect: 1234.56
  ShowMessage(StrToCurrency('1.234,5', ',', '.'));      // expect: 1234.5
  try
    StrToCurrency('12x');
  except
    ShowMessage('not a number');                        // expect: not a number
  end;
  ShowMessage(DecimalSeparator);                        // expect: .
  ShowMessage(IntToHex(255, 4));                        // expect: 00FF
  ShowMessage(IntToHex(-1, 2));                         // expect: FFFFFFFF
  ShowMessage(EncodeString('Man'));                     // expect: TWFu
  ShowMessage(Length(EncodeString(StringOfChar('a', 57)))); // expect: 76
  s := EncodeString(StringOfChar('a', 58));
  ShowMessage(IntToStr(Length(s)) + ' ' + IntToStr(Pos(#13#10, s))); // expect: 82 77
  ShowMessage(DecodeString(s) = StringOfChar('a', 58)); // expect: True
  ShowMessage(DecodeString(EncodeString('Grüße')));     // expect: Grüße
  ShowMessage(Calculator('2 + 3 * 4'));                 // expect: 14
  ShowMessage(Calculator('RGB(1, 1, 0)'));              // expect: 257
  ShowMessage(ObjectToInt(nil));                        // expect: 0
end.
