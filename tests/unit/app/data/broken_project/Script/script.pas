procedure OpenClick(Sender: TObject; var Cancel: Boolean);
begin
  frmMain.edName.Txt := 'x';
  ShowMesage('opening');
  frmMain.grdOrders.dbUpdate;
  frmMain.lblNothing.Caption := 'y';
end;

begin
end.
