// Address book: small conveniences on the contact form.
//
//  - a contact needs a last name and, when one is typed, an e-mail address with an "@";
//  - the phone field takes digits, spaces, "+", "-" and brackets only;
//  - the main form's caption counts the contacts, from the start and after every change.

// The caption says how many contacts are stored.
procedure ShowContactCount;
var
  n: Variant;
begin
  n := SQLExecute('SELECT count(*) FROM contacts');
  frmMain.Caption := 'Address book (' + VarToStr(n) + ' contacts)';
end;

procedure MainShow(Sender: TObject; Action: string);
begin
  if Action = 'Start' then
    ShowContactCount;
end;

// The list of contacts was refreshed: after a search, a new, changed or deleted contact.
procedure ContactsChanged(Sender: TObject);
begin
  ShowContactCount;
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
  frmMain.grdContacts.dbOnChange := 'ContactsChanged';
  frmContact.btnSave.dbOnClick := 'SaveContactClick';
  frmContact.edPhone.dbOnKeyPress := 'PhoneKeyPress';
end.
