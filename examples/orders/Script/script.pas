// Orders: the touches the designer's forms cannot express on their own.
//
//  - the main form's caption counts the orders when the program starts ("Start");
//  - an order without a customer, or with a negative total, is not saved;
//  - the orders grid shows large totals on a green background and unpaid orders in red;
//  - a "Today" button, created here, searches today's orders;
//  - two interface texts read the way this application speaks;
//  - a duplicate name is explained instead of showing the database's message.

const
  LargeTotal = 1000;
  clLightGreen = $C0FFC0;
  clRedText = $0000C0;

var
  StartedAt: TDateTime;
  btnToday: TdbButton;
  lblCount: TdbLabel;

// Number of orders stored (0 when the database cannot tell).
function OrderCount: Integer;
var
  s: string;
begin
  s := VarToStr(SQLExecute('SELECT count(*) FROM orders'));
  if ValidInt(s) then
    Result := StrToInt(s)
  else
    Result := 0;
end;

// A number as the grid or an edit shows it ("1,500.00"): the digits, the sign and the
// decimal separator count, grouping and currency signs do not. 0 when nothing is left.
function ShownNumber(const Text: string): Double;
var
  i: Integer;
  s, ch: string;
begin
  s := '';
  for i := 1 to Length(Text) do
  begin
    ch := Copy(Text, i, 1);
    if (Pos(ch, '0123456789-') > 0) or (ch = DecimalSeparator) then
      s := s + ch;
  end;
  if ValidFloat(s) then
    Result := StrToFloat(s)
  else
    Result := 0;
end;

procedure ShowOrderCount;
begin
  lblCount.Caption := IntToStr(OrderCount) + ' order(s) stored';
end;

procedure MainShow(Sender: TObject; Action: string);
begin
  if Action = 'Start' then
  begin
    frmMain.Caption := 'Orders (' + IntToStr(OrderCount) + ')';
    ShowOrderCount;
  end;
end;

// Saving an order: refuse what the database would store but nobody wants.
procedure SaveOrderClick(Sender: TObject; var Cancel: Boolean);
begin
  if frmOrder.cbOrderCustomer.Text = '' then
  begin
    ShowMessage('Choose the customer of the order first.');
    frmOrder.pcOrder.ActivePageIndex := 0;
    Cancel := True;
  end
  else if ShownNumber(frmOrder.edTotal.Text) < 0 then
  begin
    ShowMessage('The total of an order cannot be negative.');
    Cancel := True;
  end;
end;

procedure AfterSaveOrder(Sender: TObject);
begin
  ShowOrderCount;
end;

// Colours the rows of the orders grid after each search.
procedure OrdersChanged(Sender: TObject);
var
  r: Integer;
  total: Double;
begin
  for r := 0 to frmMain.grdOrders.RowCount - 1 do
  begin
    total := ShownNumber(frmMain.grdOrders.Cells[4, r]);
    if total >= LargeTotal then
      frmMain.grdOrders.Cell[4, r].Color := clLightGreen;
    if frmMain.grdOrders.Cells[3, r] = 'Unpaid' then
      frmMain.grdOrders.Cell[3, r].TextColor := clRedText;
  end;
end;

procedure TodayClick(Sender: TObject);
begin
  frmMain.dtFrom.DateTime := Date;
  frmMain.dtFrom.Checked := True;
  frmMain.dtTo.DateTime := Date;
  frmMain.dtTo.Checked := True;
  frmMain.btnSearch.Click;
end;

// A statement the database refuses: a duplicate gets a plain sentence, anything else the
// usual error box.
function OnSQLException(Sender: TObject; Msg: string; SQL: string): Boolean;
begin
  Result := Pos('UNIQUE', UpperCase(Msg)) > 0;
  if Result then
    ShowMessage('That entry exists already.');
end;

begin
  StartedAt := Now;
  Translate('Please_select_record_in_grid', 'Pick an order in the list first.');
  Translate('Entry_to_be_deleted_is_not_selected', 'Pick the order to delete first.');

  frmMain.dbOnShow := 'MainShow';
  frmOrder.btnSaveOrder.dbOnClick := 'SaveOrderClick';
  frmOrder.btnSaveOrder.dbOnAfterClick := 'AfterSaveOrder';
  frmMain.grdOrders.dbOnChange := 'OrdersChanged';

  btnToday := TdbButton.Create(frmMain);
  btnToday.Name := 'btnToday';
  btnToday.Parent := frmMain.pnFilter;
  btnToday.Caption := 'Today';
  btnToday.Left := frmMain.btnSearch.Left;
  btnToday.Top := frmMain.btnSearch.Top + frmMain.btnSearch.Height + 4;
  btnToday.Width := frmMain.btnSearch.Width;
  btnToday.Height := 22;
  btnToday.OnClick := 'TodayClick';

  lblCount := TdbLabel.Create(frmMain);
  lblCount.Parent := frmMain.pnFilter;
  lblCount.Left := frmMain.lblNumber.Left;
  lblCount.Top := 60;
  lblCount.Width := 300;
  lblCount.Caption := '';
end.
