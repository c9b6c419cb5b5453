// File packs and RC5 through the script functions (%TEMP% is the test's temporary folder).
// The exact pack bytes and RC5 known answers are checked in the core tests.
var
  s, e: String;
  sl: TStringList;
  ms: TMemoryStream;
begin
  ForceDirectories('%TEMP%/src/sub');
  WriteLnToFile('%TEMP%/src/a.txt', 'one');
  WriteLnToFile('%TEMP%/src/sub/c.txt', 'two');
  CompressDirectory('%TEMP%/src/', '%TEMP%/p.zlib');
  DecompressFiles('%TEMP%/p.zlib', '%TEMP%/out');
  sl := TStringList.Create;
  sl.LoadFromFile('%TEMP%/out/sub/c.txt');
  ShowMessage(sl[0]);                                     // expect: two
  CompressFile('%TEMP%/src/sub/c.txt', '%TEMP%/q.zlib');
  DecompressFiles('%TEMP%/q.zlib', '%TEMP%/single/');
  ShowMessage(FileExists('%TEMP%/single/c.txt'));         // expect: True
  ForceDirectories('%TEMP%/empty');
  CompressDirectory('%TEMP%/empty', '%TEMP%/r.zlib');      // an empty folder makes no pack
  ShowMessage(FileExists('%TEMP%/r.zlib'));                // expect: False
  try
    DecompressFiles('%TEMP%/src/a.txt', '%TEMP%/bad');     // not a pack
  except
    on E: EZDecompressionError do ShowMessage('not a pack');  // expect: not a pack
  end;
  try
    DecompressFiles('%TEMP%/none.zlib', '%TEMP%/bad');
  except
    on E: EFOpenError do ShowMessage('no pack file');     // expect: no pack file
  end;

  s := EncryptRC5('Hello, World!', 'secret');
  ShowMessage(Length(s));                                  // expect: 19
  ShowMessage(IntToHex(Ord(s[1]), 4));                     // expect: BA53
  e := DecryptRC5(s, 'secret');
  ShowMessage(Copy(e, 1, 13) + ' ' + IntToStr(Length(e)) + ' ' + IntToStr(Ord(e[19]))); // expect: Hello, World! 19 0
  ShowMessage(EncryptRC5('abc', '') = 'abc'#0#0#0#0#0#0);  // expect: True

  WriteLnToFile('%TEMP%/13.txt', 'abcdefghijkl');         // 12 characters and a line feed
  ShowMessage(GetFileSize('%TEMP%/13.txt'));               // expect: 13
  ShowMessage(EncryptFileRC5('%TEMP%/13.txt', ''));        // expect: True
  sl.LoadFromFile('%TEMP%/13.txt');
  ShowMessage(sl[0]);                                      // expect: abcdefghijkl
  ShowMessage(EncryptFileRC5('%TEMP%/13.txt', 'key'));     // expect: True
  ms := TMemoryStream.Create;
  ms.LoadFromFile('%TEMP%/13.txt');
  ms.Position := 8;
  ShowMessage(ms.ReadString);                              // expect: ijkl
  ms.Position := 0;
  ShowMessage(DecryptStreamRC5(ms, 'key'));                // expect: True
  ms.Position := 0;
  ShowMessage(ms.ReadString);                              // expect: abcdefghijkl
  ms.Free;
  ShowMessage(DecryptFileRC5('%TEMP%/13.txt', 'key'));     // expect: True
  sl.LoadFromFile('%TEMP%/13.txt');
  ShowMessage(sl[0]);                                      // expect: abcdefghijkl
  try
    EncryptFileRC5('%TEMP%/none.bin', 'key');
  except
    on E: EFOpenError do ShowMessage('no file');           // expect: no file
  end;
  sl.Free;
end.
