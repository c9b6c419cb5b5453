// Database functions and data sets on the project's SQLite file.
var
  ds: TDataSet;
  tr: TDBXSqliteTransaction;
  n: Integer;
  sl: TStringList;
begin
  ShowMessage(VarIsEmpty(SQLExecute('CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, price REAL, d TEXT)'))); // expect: True
  SQLExecute('INSERT INTO t (name, price, d) VALUES (''a'', 1.5, ''2024-05-01 10:30:00.000'')');
  SQLExecute('INSERT INTO t (name, price) VALUES (''b'', 2.25)');
  SQLExecute('INSERT INTO t (name) VALUES (''c'')');
  ShowMessage(Last_Insert_id);                                      // expect: 3
  ShowMessage(VarIsEmpty(SQLExecute('UPDATE t SET price = price * 2 WHERE price IS NOT NULL'))); // expect: True
  ShowMessage(Total_changes);                                       // expect: 5
  ShowMessage(SQLExecute('SELECT name FROM t ORDER BY id DESC'));   // expect: c
  ShowMessage(SQLExecute('SELECT count(*) FROM t') + 1);            // expect: 4
  ShowMessage(VarIsNull(SQLExecute('SELECT price FROM t WHERE id = 3'))); // expect: True
  ShowMessage(VarIsEmpty(SQLExecute('SELECT name FROM t WHERE id = 99'))); // expect: True

  n := SQLQuery('SELECT id, name, price, d FROM t ORDER BY id', ds);
  ShowMessage(IntToStr(n) + ' ' + IntToStr(ds.RecordCount) + ' ' + IntToStr(ds.FieldCount)); // expect: 0 3 4
  while not ds.Eof do
  begin
    ShowMessage(ds.FieldByName('name').AsString + '=' + ds.FieldByName('PRICE').AsString); // expect: a=3
    ds.Next;                                                                                 // expect: b=4.5
  end;                                                                                       // expect: c=
  ds.First;
  ShowMessage(ds.Fields[1].FieldName + ' ' + ds.Fields.FieldByNumber(1).AsString);          // expect: name 1
  ShowMessage(FormatDateTime('yyyy-mm-dd hh:nn', ds.FieldByName('d').AsDateTime));          // expect: 2024-05-01 10:30
  ShowMessage(ds.FieldByName('price').AsFloat + ds.FieldByName('id').AsInteger);            // expect: 4
  ds.Last;
  ShowMessage(ds.FieldByName('price').IsNull);                                               // expect: True
  ShowMessage(ds.Eof);                                                                        // expect: True
  sl := TStringList.Create;
  ds.GetFieldNames(sl);
  ShowMessage(sl.CommaText);                                                                  // expect: id,name,price,d
  sl.Free;
  try
    ds.FieldByName('missing');
  except
    ShowMessage('no field');                                                                  // expect: no field
  end;
  ds.Free;

  ShowMessage(SQLQuery('UPDATE t SET price = 5 WHERE id > 1', ds));    // expect: 2
  ShowMessage(ds.Eof and (ds.FieldCount = 0));                          // expect: True
  ds.Free;
  n := SQLQuery('SELECT name FROM t WHERE id > 5', ds);
  ShowMessage(ds.Eof and ds.Bof and ds.IsEmpty);                        // expect: True
  ds.Free;

  ShowMessage(escape_special_characters('O''Hara'));                    // expect: O''Hara
  tr := BeginSQLiteTransaction;
  SQLExecute('INSERT INTO t (name) VALUES (''d'')');
  CommitSQLiteTransaction(tr);
  ShowMessage(SQLExecute('SELECT count(*) FROM t'));                    // expect: 4
end.
