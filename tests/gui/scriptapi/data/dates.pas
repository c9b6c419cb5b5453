// Date functions.
var
  y: Word;
  t: TDateTime;
begin
  ShowMessage(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 1, 31), 1)));  // expect: 2024-02-29
  ShowMessage(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2023, 1, 31), 1)));  // expect: 2023-02-28
  ShowMessage(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 3, 31), -1))); // expect: 2024-02-29
  ShowMessage(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 10, 31), 4))); // expect: 2025-02-28
  ShowMessage(FormatDateTime('yyyy-mm-dd hh:nn', IncMonth(EncodeDate(2024, 5, 31) + EncodeTime(10, 30, 0, 0), 1))); // expect: 2024-06-30 10:30
  ShowMessage(WeekOfTheYear(EncodeDate(2021, 1, 1)));   // expect: 53
  ShowMessage(IntToStr(WeekOfTheYear2(EncodeDate(2021, 1, 1), y)) + '/' + IntToStr(y));   // expect: 53/2020
  ShowMessage(IntToStr(WeekOfTheYear2(EncodeDate(2024, 12, 30), y)) + '/' + IntToStr(y)); // expect: 1/2025
  ShowMessage(IntToStr(WeekOfTheYear2(EncodeDate(2026, 12, 31), y)) + '/' + IntToStr(y)); // expect: 53/2026
  ShowMessage(IntToStr(WeekOfTheYear2(EncodeDate(2027, 1, 3), y)) + '/' + IntToStr(y));   // expect: 53/2026
  ShowMessage(WeekOfTheYear(EncodeDate(2024, 6, 15)));  // expect: 24
  t := EncodeDate(2024, 1, 1) + EncodeTime(12, 0, 0, 0);
  ShowMessage(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)));  // expect: 29
  ShowMessage(DaysBetween(EncodeDate(2024, 1, 2), t));  // expect: 0
  ShowMessage(HoursBetween(t, EncodeDate(2024, 1, 2))); // expect: 12
  ShowMessage(MinutesBetween(EncodeDate(2024, 1, 2), t));       // expect: 720
  ShowMessage(SecondsBetween(EncodeDate(2024, 1, 2), t));       // expect: 43200
  ShowMessage(MilliSecondsBetween(EncodeDate(2024, 1, 2), t));  // expect: 43200000
  ShowMessage(WeeksBetween(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 15)));  // expect: 2
  ShowMessage(MonthsBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 1, 1)));  // expect: 1
  ShowMessage(YearsBetween(EncodeDate(2020, 1, 1), EncodeDate(2024, 1, 1)));   // expect: 4
  ShowMessage(YearsBetween(EncodeDate(2020, 1, 2), EncodeDate(2024, 1, 1)));   // expect: 3
  ShowMessage(FormatDateTime('yyyy-mm-dd hh:nn:ss', SQLDateTimeToDateTime('2024-05-01 10:30:15.000'))); // expect: 2024-05-01 10:30:15
  ShowMessage(FormatDateTime('yyyy-mm-dd', SQLDateTimeToDateTime('1999-12-31'))); // expect: 1999-12-31
  try
    SQLDateTimeToDateTime('31.12.1999');
  except
    ShowMessage('not an SQL date');  // expect: not an SQL date
  end;
end.
