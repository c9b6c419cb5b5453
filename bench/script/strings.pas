var
  sl: TStringList;
  i: Integer;
  s: String;
begin
  sl := TStringList.Create;
  for i := 1 to 100000 do
    sl.Add('piece' + IntToStr(i));
  sl.Delimiter := ',';
  sl.StrictDelimiter := True;
  s := sl.DelimitedText;
  if Length(s) <> 1088894 then
    RaiseException('wrong length ' + IntToStr(Length(s)));
  sl.Free;
end.
