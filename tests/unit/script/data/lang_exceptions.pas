// Exceptions: handlers by class, finally, raise and re-raise, run-time errors as exceptions.
var
  log: String;

procedure Fail(const msg: String);
begin
  raise EConvertError.Create(msg);
end;

function Guarded(n: Integer): String;
begin
  try
    try
      if n = 0 then Result := IntToStr(10 div n) else Fail('bad ' + IntToStr(n));
    finally
      log := log + 'f';
    end;
  except
    on E: EDivByZero do Result := 'div:' + E.Message;
    on E: EConvertError do Result := 'conv:' + E.Message;
  end;
end;

begin
  ShowMessage(Guarded(0));              // expect: div:Division by zero
  ShowMessage(Guarded(3));              // expect: conv:bad 3
  ShowMessage(log);                     // expect: ff
  try
    StrToInt('1x');
  except
    ShowMessage(ExceptionClassName + ': ' + ExceptionMessage); // expect: EConvertError: '1x' is not a valid integer value
  end;
  try
    try
      raise Exception.Create('inner');
    except
      on E: Exception do
      begin
        ShowMessage('handled ' + E.Message); // expect: handled inner
        raise;
      end;
    end;
  except
    on E: Exception do ShowMessage('again ' + E.ClassName + ' ' + E.Message); // expect: again Exception inner
  end;
  try
    raise Exception.CreateFmt('%d items', [3]);
  except
    on E: EConvertError do ShowMessage('wrong handler');
    else ShowMessage('else part'); // expect: else part
  end;
  try
    RaiseException('plain');
  except
    on E: Exception do ShowMessage(E.Message); // expect: plain
  end;
  ShowMessage('before');                // expect: before
  StrToInt('oops');
  ShowMessage('not reached');
end.
// runtime-error: 58:3 EConvertError
