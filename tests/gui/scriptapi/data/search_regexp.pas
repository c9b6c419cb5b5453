// TSearchObj over a real folder and TRegExp's match lists (%TEMP% is the test's folder).
var
  s: TSearchObj;
  r: TRegExp;
  names: String;
  t: TDateTime;
  y, mo, d, h, mi, se, ms: Word;
begin
  ForceDirectories('%TEMP%/f/sub');
  WriteLnToFile('%TEMP%/f/b.TXT', 'bb');
  WriteLnToFile('%TEMP%/f/a.txt', 'a');
  WriteLnToFile('%TEMP%/f/c.pdf', 'c');
  WriteLnToFile('%TEMP%/f/.hidden.txt', 'h');
  s := TSearchObj.Create;
  // Files only: folders and hidden entries need their attributes in the mask.
  if s.FindFirst('%TEMP%/f/*.txt', faAnyFile - faDirectory - faHidden) = 0 then
  repeat
    names := names + s.Name + ' ' + IntToStr(s.Size) + ' ' + IntToStr(s.Attr and faArchive) + '; ';
  until s.FindNext <> 0;
  s.FindClose;
  ShowMessage(names);                                       // expect: a.txt 2 32; b.TXT 3 32;
  names := '';
  if s.FindFirst('%TEMP%\f\*.*', faAnyFile) = 0 then
  repeat
    names := names + s.Name + ' ';
  until s.FindNext <> 0;
  ShowMessage(names);                                       // expect: . .. sub .hidden.txt a.txt b.TXT c.pdf
  ShowMessage(s.FindFirst('%TEMP%/f/s?b', faDirectory));    // expect: 0
  ShowMessage((s.Attr and faDirectory) <> 0);               // expect: True
  ShowMessage(s.FindFirst('%TEMP%/f/*.doc', faAnyFile));    // expect: 2
  ShowMessage(s.FindFirst('%TEMP%/none/*', faAnyFile));     // expect: 3
  s.FindFirst('%TEMP%/f/c.pdf', 0);
  ShowMessage(s.FindNext);                                  // expect: 18
  ModifiedFileTime('%TEMP%/f/c.pdf', t);
  ShowMessage(Abs(s.DateTime - t) < 1 / 86400);             // expect: True
  DecodeDate(s.DateTime, y, mo, d);
  DecodeTime(s.DateTime, h, mi, se, ms);
  ShowMessage(s.Time = (((y - 1980) shl 25) or (mo shl 21) or (d shl 16) or (h shl 11) or (mi shl 5) or (se div 2)));  // expect: True
  s.Free;

  r := TRegExp.Create('(\d+)-(\d+)');
  r.InputString := 'x 1-2 and 30-40';
  ShowMessage(r.Exec);                                      // expect: True
  ShowMessage(r.Match.CommaText);                           // expect: 1-2,1,2
  ShowMessage(r.ExecNext);                                  // expect: True
  ShowMessage(r.Match.CommaText);                           // expect: 30-40,30,40
  ShowMessage(r.ExecNext);                                  // expect: False
  ShowMessage(r.Match.CommaText);                           // expect: 30-40,30,40
  r.InputString := 'no digits';
  ShowMessage(r.Exec);                                      // expect: False
  ShowMessage(r.Match.Count);                               // expect: 3
  r.Free;

  r := TRegExp.Create('(a)|(b)');                           // a group that took no part is an empty line
  r.InputString := 'ba';
  r.Exec;
  ShowMessage(r.Match.Count);                               // expect: 3
  r.ExecNext;
  ShowMessage(r.Match[1] + '/' + r.Match[2]);               // expect: a/
  r.Free;
  r := TRegExp.Create('é.');                                // characters, not bytes
  r.InputString := 'café€ é😀';
  r.Exec;
  ShowMessage(r.Match[0]);                                  // expect: é€
  r.ExecNext;
  ShowMessage(r.Match[0]);                                  // expect: é😀
  r.Destroy;
  r := TRegExp.Create('x*');                                // empty matches move on
  r.InputString := 'axxb';
  names := '';
  if r.Exec then
  repeat
    names := names + '[' + r.Match[0] + ']';
  until not r.ExecNext;
  ShowMessage(names);                                       // expect: [][xx][][]
  r.Free;
  r := TRegExp.Create('A.B');                               // case-sensitive, "." not a line break
  r.InputString := 'a-b A'#10'B';
  ShowMessage(r.Exec);                                      // expect: False
  try
    TRegExp.Create('(unclosed');
  except
    on E: ERegularExpressionError do ShowMessage('bad pattern');  // expect: bad pattern
  end;
end.
