// Classes from the library: construction, properties, default properties, is/as, with, nil.
var
  sl, other: TStringList;
  o: TObject;
  p: TPersistent;
  l: TList;
  i: Integer;
begin
  sl := TStringList.Create;
  try
    sl.Add('banana');
    sl.Add('apple');
    sl.Add('cherry');
    ShowMessage(sl.Count);                      // expect: 3
    ShowMessage(sl[1]);                         // expect: apple
    sl.Sort;
    ShowMessage(sl.CommaText);                  // expect: apple,banana,cherry
    ShowMessage(sl.IndexOf('CHERRY'));          // expect: 2
    sl.Delete(0);
    sl.Insert(0, 'fig tree');
    ShowMessage(sl.CommaText);                  // expect: "fig tree",banana,cherry
    sl.Clear;
    sl.Values['host'] := 'localhost';
    sl.Values['port'] := '3306';
    ShowMessage(sl.Names[1] + '=' + sl.Values['PORT']); // expect: port=3306
    sl.Values['host'] := '';
    ShowMessage(sl.Count);                      // expect: 1
    sl.Delimiter := ';';
    sl.StrictDelimiter := True;
    sl.DelimitedText := 'a b;c;;d';
    ShowMessage(IntToStr(sl.Count) + ' ' + sl.Strings[0]); // expect: 4 a b
    sl.Text := 'one' + #13#10 + 'two';
    ShowMessage(sl.Count);                      // expect: 2
    sl.Sorted := True;
    sl.Duplicates := dupIgnore;
    sl.Add('one');
    ShowMessage(sl.Count);                      // expect: 2
    with sl do
    begin
      Add('zero');
      ShowMessage(Strings[Count - 1]);          // expect: zero
    end;
  finally
    sl.Free;
  end;
  o := TObject.Create;
  p := TPersistent.Create;
  ShowMessage(o is TObject);                    // expect: True
  ShowMessage(p is TObject);                    // expect: True
  ShowMessage(o is TPersistent);                // expect: False
  o := p;
  ShowMessage((o as TPersistent).ClassName);    // expect: TPersistent
  other := nil;
  ShowMessage(Assigned(other));                 // expect: False
  ShowMessage(other = nil);                     // expect: True
  l := TList.Create;
  for i := 1 to 3 do l.Add(i * 2);
  ShowMessage(l[0] + l.Items[2]);               // expect: 8
  l.Free;
  p.Free;
  try
    o.ClassName;
  except
    on E: EAccessViolation do ShowMessage('freed'); // expect: freed
  end;
end.
