// Files and folders in a scratch folder (%TEMP% is the test's temporary folder).
var
  sl: TStringList;
  t: TDateTime;
  s: String;
  ini: TMemIniFile;
  lst: TList;
begin
  ShowMessage(ForceDirectories('%TEMP%/f/a/b'));      // expect: True
  WriteLnToFile('%TEMP%/f/a/x.txt', 'one');
  WriteLnToFile('%TEMP%/f/a/x.txt', 'two');
  sl := TStringList.Create;
  sl.LoadFromFile('%TEMP%/f/a/x.txt');
  ShowMessage(IntToStr(sl.Count) + ' ' + sl[1]);      // expect: 2 two
  ShowMessage(GetFileSize('%TEMP%/f/a/x.txt'));       // expect: 8
  ShowMessage(GetFileSize('%TEMP%/none.txt'));        // expect: -1
  ShowMessage(CopyFile('%TEMP%/f/a/x.txt', '%TEMP%/f/a/b/y.txt'));       // expect: True
  ShowMessage(CopyFile('%TEMP%/f/a/x.txt', '%TEMP%/f/a/b/y.txt', True)); // expect: False
  ShowMessage(CopyFile('%TEMP%/f/a/x.txt', '%TEMP%/f/a/b/y.txt', False)); // expect: True
  s := GetFilesList('%TEMP%/f');
  ShowMessage(s = GetFilesList('%TEMP%/f/'));         // expect: True
  ShowMessage(Copy(s, Length(s) - 1, 2) = #13#10);    // expect: True
  sl.Text := s;
  ShowMessage(IntToStr(sl.Count) + ' ' + ExtractFileName(sl[0]) + ' ' + ExtractFileName(sl[1])); // expect: 2 x.txt y.txt
  ShowMessage(GetFilesList('%TEMP%/f', '*.csv') = '');  // expect: True
  sl.Text := GetFilesList('%TEMP%/f', 'y*');
  ShowMessage(IntToStr(sl.Count) + ' ' + ExtractFileName(sl[0])); // expect: 1 y.txt
  sl.Text := GetDirectories('%TEMP%/f');
  ShowMessage(IntToStr(sl.Count) + ' ' + ExtractFileName(sl[1])); // expect: 2 b
  sl.Text := GetDirectories('%TEMP%/f', 'b');
  ShowMessage(sl.Count);                              // expect: 1
  DirectoryCopy('%TEMP%/f/a', '%TEMP%/g');
  ShowMessage(FileExists('%TEMP%/g/b/y.txt'));        // expect: True
  DirectoryMove('%TEMP%/g', '%TEMP%/h');
  ShowMessage(DirectoryExists('%TEMP%/g'));           // expect: False
  ShowMessage(FileExists('%TEMP%/h/x.txt'));          // expect: True
  ShowMessage(RemoveDir('%TEMP%/h'));                 // expect: False
  ShowMessage(CreateDir('%TEMP%/k'));                 // expect: True
  ShowMessage(RemoveDir('%TEMP%/k'));                 // expect: True
  ShowMessage(ExtractFileDrive('C:\a\b.txt'));        // expect: C:
  ShowMessage(ExtractFileDrive('\\srv\share\x.txt')); // expect: \\srv\share
  ShowMessage(ExtractFileDrive('/usr/x') = '');       // expect: True
  ShowMessage(ModifiedFileTime('%TEMP%/f/a/x.txt', t)); // expect: True
  ShowMessage(Abs(Now - t) < 0.01);                   // expect: True
  ShowMessage(CreatedFileTime('%TEMP%/f/a/x.txt', t) and (Abs(Now - t) < 0.01)); // expect: True
  ShowMessage(AccessedFileTime('%TEMP%/none.txt', t)); // expect: False
  ShowMessage(Abs(GetFileLastWriteTime('%TEMP%/f/a/x.txt') - Now) < 0.01); // expect: True
  try
    GetFileCreationTime('%TEMP%/none.txt');
  except
    ShowMessage('no such file');                      // expect: no such file
  end;
  s := GetTempFileName;
  ShowMessage(FileExists(s));                         // expect: True
  DeleteFile(s);
  sl.Text := 'Grüße ж';
  sl.SaveToFile('%TEMP%/u.txt');
  sl.SaveToFileAnsi('%TEMP%/a.txt');
  sl.LoadFromFile('%TEMP%/u.txt');
  ShowMessage(sl[0]);                                 // expect: Grüße ж
  sl.LoadFromFileAnsi('%TEMP%/a.txt');
  ShowMessage(sl[0]);                                 // expect: Grüße ?
  ShowMessage(GetFileSize('%TEMP%/a.txt'));           // expect: 8
  sl.Free;
  ini := TMemIniFile.CreateUTF8('%TEMP%/s.ini');
  ini.WriteString('Main', 'Name', 'Ёлка');
  ini.UpdateFile;
  ini.Free;
  ini := TMemIniFile.CreateUTF8('%TEMP%/s.ini');
  ShowMessage(ini.ReadString('Main', 'Name', ''));    // expect: Ёлка
  ini.Free;
  lst := TList.Create;
  ShowMessage(lst.Add2(lst));                         // expect: 0
  ShowMessage(lst.Add2(nil));                         // expect: 1
  lst.Free;
end.
