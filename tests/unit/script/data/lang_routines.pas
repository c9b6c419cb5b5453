// Routines: value/var/const parameters, defaults, nested routines, recursion, Exit,
// assignment to the function name, calls before the declaration, globals across calls.
var
  counter: Integer;
  a, b: Integer;

procedure Swap(var x, y: Integer);
var t: Integer;
begin
  t := x; x := y; y := t;
end;

function Fact(n: Integer): Int64;
begin
  if n <= 1 then
    Fact := 1
  else
    Fact := n * Fact(n - 1);
end;

function Sum(x: Integer; y: Integer = 10; z: Integer = 100): Integer;
begin
  Result := x + y + z;
end;

function Outer(n: Integer): Integer;
var base: Integer;
  function Inner(k: Integer): Integer;
  begin
    Result := base + k;
    base := base + 1;
  end;
begin
  base := n;
  Result := Inner(1) + Inner(1);
end;

function FirstNegative(const list: array of Integer): Integer;
var i: Integer;
begin
  Result := -1;
  for i := 0 to High(list) do
    if list[i] < 0 then
    begin
      Result := i;
      Exit;
    end;
end;

procedure Bump;
begin
  Inc(counter);
end;

function Later: String;
begin
  Result := Earlier + '!';
end;

function Earlier: String;
begin
  Result := 'early';
end;

begin
  a := 1; b := 2;
  Swap(a, b);
  ShowMessage(IntToStr(a) + IntToStr(b)); // expect: 21
  ShowMessage(Fact(20));                  // expect: 2432902008176640000
  ShowMessage(Sum(1));                    // expect: 111
  ShowMessage(Sum(1, 2));                 // expect: 103
  ShowMessage(Sum(1, 2, 3));              // expect: 6
  ShowMessage(Outer(10));                 // expect: 23
  ShowMessage(FirstNegative([4, 5, -6, -7])); // expect: 2
  ShowMessage(FirstNegative([]));         // expect: -1
  Bump; Bump; Bump;
  ShowMessage(counter);                   // expect: 3
  ShowMessage(Later);                     // expect: early!
end.
