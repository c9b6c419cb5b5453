// Orders: the touches the designer's forms cannot express on their own. The forms name the
// procedures below in their event properties (dbOnShow, dbOnChange, dbOnClick ...).
//
//  - the main form's caption and the line under the filter count the stored orders, kept up
//    to date whenever the list of orders is refreshed;
//  - an order's total is the sum of its lines, recomputed whenever a line is saved or removed;
//  - choosing the product of an order line proposes the product's price;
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

// The caption and the count line say how many orders are stored.
procedure ShowOrderCount;
var
  n: Integer;
begin
  n := OrderCount;
  frmMain.Caption := 'Orders (' + IntToStr(n) + ')';
  if Assigned(lblCount) then
    lblCount.Caption := IntToStr(n) + ' order(s) stored';
end;

procedure MainShow(Sender: TObject; Action: string);
begin
  if Action = 'Start' then
    ShowOrderCount;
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

// The order on the order form gets the sum of its lines as its total, in the database and
// on the form; the list of orders shows it at once.
procedure UpdateOrderTotal(Sender: TObject);
var
  id: string;
  total: Variant;
begin
  if frmOrder.btnSaveOrder.dbGeneralTableId <= 0 then
    Exit;
  id := IntToStr(frmOrder.btnSaveOrder.dbGeneralTableId);
  SQLExecute('UPDATE orders SET total = (SELECT ifnull(sum(quantity * price), 0) ' +
    'FROM order_items WHERE id_orders = ' + id + ') WHERE id = ' + id);
  total := SQLExecute('SELECT total FROM orders WHERE id = ' + id);
  if not VarIsNull(total) then
    frmOrder.edTotal.Value := total;
  frmMain.grdOrders.dbUpdate;
end;

// A product chosen for an order line proposes its price.
procedure ProductChosen(Sender: TObject);
var
  price: Variant;
begin
  if frmItem.cbProduct.dbItemID = -1 then
    Exit;
  price := SQLExecute('SELECT price FROM products WHERE id = ' +
    IntToStr(frmItem.cbProduct.dbItemID));
  if not VarIsNull(price) then
    frmItem.edPrice.Value := price;
end;

// After each refresh of the orders grid: colours for its rows, and the count.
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
  ShowOrderCount;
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
  Translate('Entry_to_be_deleted_is_not_selected', 'Pick the entry to delete first.');

  btnToday := TdbButton.Create(frmMain);
  btnToday.Name := 'btnToday';
  btnToday.Parent := frmMain.pnFilter;
  btnToday.Caption := 'Today';
  // Under the date pickers, which keep their place when the window grows.
  btnToday.Left := frmMain.dtFrom.Left;
  btnToday.Top := frmMain.dtFrom.Top + frmMain.dtFrom.Height + 4;
  btnToday.Width := frmMain.dtFrom.Width;
  btnToday.Height := 22;
  btnToday.OnClick := 'TodayClick';

  lblCount := TdbLabel.Create(frmMain);
  lblCount.Parent := frmMain.pnFilter;
  lblCount.Left := frmMain.lblNumber.Left;
  lblCount.Top := 60;
  lblCount.Width := 300;
  lblCount.Caption := '';
end.
