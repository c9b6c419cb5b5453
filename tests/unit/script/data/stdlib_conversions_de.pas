// locale: de_DE
// The same conversions with the German formats: decimal comma, day-first dates.
var
  d: TDateTime;
begin
  ShowMessage(FloatToStr(1234.5));                  // expect: 1234,5
  ShowMessage(StrToFloat('2,5') * 2);               // expect: 5
  ShowMessage(StrToFloatDef('2.5', 0));             // expect: 0
  ShowMessage(Format('%.2f', [3.14159]));           // expect: 3,14
  ShowMessage(Format('%n', [1234567.891]));         // expect: 1.234.567,89
  ShowMessage(FormatFloat('#,##0.00', 1234.565));   // expect: 1.234,57
  d := EncodeDate(2024, 3, 9);
  ShowMessage(DateToStr(d));                        // expect: 09.03.2024
  ShowMessage(FormatDateTime('dddd', d));           // expect: Samstag
  ShowMessage(DateToStr(StrToDate('31.12.2023')));  // expect: 31.12.2023
end.
