// Control flow: if, case, loops with break/continue, the loop variable afterwards, with.
var
  i, n: Integer;
  s: String;

function Classify(x: Integer): String;
begin
  case x of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'digit';
  else
    Result := 'big';
    Result := Result + '!';
  end;
end;

function Kind(const s: String): Integer;
begin
  case s of
    'a'..'m': Result := 1;
    'yes', 'no': Result := 2;
  else
    Result := 0;
  end;
end;

begin
  ShowMessage(Classify(0) + ' ' + Classify(2) + ' ' + Classify(7) + ' ' + Classify(42)); // expect: zero small digit big!
  ShowMessage(Kind('cat') * 100 + Kind('no') * 10 + Kind('zoo')); // expect: 120
  n := 0;
  for i := 1 to 10 do
  begin
    if i mod 2 = 0 then Continue;
    if i > 7 then Break;
    n := n + i;
  end;
  ShowMessage(n);                       // expect: 16
  ShowMessage(i);                       // expect: 9
  for i := 3 downto 1 do s := s + IntToStr(i);
  ShowMessage(s);                       // expect: 321
  ShowMessage(i);                       // expect: 1
  n := 0;
  for i := 5 to 1 do n := n + 1;
  ShowMessage(n);                       // expect: 0
  i := 0;
  while i < 100 do i := i * 2 + 1;
  ShowMessage(i);                       // expect: 127
  i := 10;
  repeat
    Dec(i, 3);
  until i < 0;
  ShowMessage(i);                       // expect: -2
  Inc(i);
  Inc(i, 10);
  ShowMessage(i);                       // expect: 9
  if i > 5 then
    if i > 20 then ShowMessage('a') else ShowMessage('b'); // expect: b
end.
