var i: Integer; s: String;
begin
  s := '';
  for i := 1 to 3 do s := s + IntToStr(i);
  ShowMessage('Sum ' + s + ' ' + FormatFloat('#,##0.00', 1234.5));
end.
