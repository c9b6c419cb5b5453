// locale: en_US
// Conversions and formats with the United States formats.
var
  d: TDateTime;
begin
  ShowMessage(IntToStr(-42));                       // expect: -42
  ShowMessage(StrToInt(' 17') + StrToInt('$10'));   // expect: 33
  ShowMessage(StrToIntDef('x', -1));                // expect: -1
  ShowMessage(FloatToStr(1234.5));                  // expect: 1234.5
  ShowMessage(FloatToStr(1/3));                     // expect: 0.333333333333333
  ShowMessage(StrToFloat('2.5') * 2);               // expect: 5
  ShowMessage(StrToFloatDef('2,5', 0));             // expect: 0
  ShowMessage(IntToHex(255, 4));                    // expect: 00FF
  ShowMessage(BoolToStr(True));                     // expect: -1
  ShowMessage(BoolToStr(False, True));              // expect: False
  ShowMessage(VarToStr(Null) + '|');                // expect: |
  ShowMessage(Format('%d|%5s|%-4s|%.3f|%x', [42, 'ab', 'c', 3.14159, 255])); // expect: 42|   ab|c   |3.142|FF
  ShowMessage(Format('%n', [1234567.891]));         // expect: 1,234,567.89
  ShowMessage(FormatFloat('#,##0.00', 1234.565));   // expect: 1,234.57
  ShowMessage(FormatFloat('0.0;(0.0);zero', -2.25)); // expect: (2.3)
  d := EncodeDate(2024, 3, 9) + EncodeTime(14, 5, 7, 0);
  ShowMessage(FormatDateTime('yyyy-mm-dd hh:nn:ss', d)); // expect: 2024-03-09 14:05:07
  ShowMessage(FormatDateTime('dddd, mmmm d', d));   // expect: Saturday, March 9
  ShowMessage(DateToStr(d));                        // expect: 3/9/2024
  ShowMessage(DateToStr(StrToDate('12/31/2023')));  // expect: 12/31/2023
  try
    StrToFloat('abc');
  except
    on E: EConvertError do ShowMessage(E.Message);  // expect: 'abc' is not a valid floating point value
  end;
  try
    Format('%d', ['text']);
  except
    on E: EConvertError do ShowMessage('format mismatch'); // expect: format mismatch
  end;
end.
