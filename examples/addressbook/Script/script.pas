// Address book: small conveniences on the contact form.
//
//  - a contact needs a last name and, when one is typed, an e-mail address with an "@";
//  - the phone field takes digits, spaces, "+", "-" and brackets only;
//  - the main form greets with the number of contacts when the program starts.

procedure MainShow(Sender: TObject; Action: string);
var
  n: Variant;
begin
  if Action = 'Start' then
  begin
    n := SQLExecute('SELECT count(*) FROM contacts');
    frmMain.Caption := 'Address book (' + VarToStr(n) + ' contacts)';
  end;
end;

procedure SaveContactClick(Sender: TObject; var Cancel: Boolean);
begin
  if Trim(frmContact.edLast.Text) = '' then
  begin
    ShowMessage('Type the last name of the contact.');
    frmContact.edLast.SetFocus;
    Cancel := True;
  end
  else if (Trim(frmContact.edEmail.Text) <> '') and (Pos('@', frmContact.edEmail.Text) = 0) then
  begin
    ShowMessage('The e-mail address needs an "@".');
    frmContact.edEmail.SetFocus;
    Cancel := True;
  end;
end;

procedure PhoneKeyPress(Sender: TObject; var Key: string);
begin
  if (Key <> '') and (Pos(Key, '0123456789 +-()') = 0) and (Ord(Key[1]) >= 32) then
    Key := #0;
end;

begin
  frmMain.dbOnShow := 'MainShow';
  frmContact.btnSave.dbOnClick := 'SaveContactClick';
  frmContact.edPhone.dbOnKeyPress := 'PhoneKeyPress';
end.
