// Amounts in words, English and Russian.
begin
  ShowMessage(ToWords(1234.56));                 // expect: One thousand two hundred thirty four dollars and 56 cents
  ShowMessage(ToWords(1234.56, 'usd', 2, True)); // expect: One thousand two hundred thirty four dollars and 56/100 cents
  ShowMessage(ToWordsRu(1234.56));               // expect: Одна тысяча двести тридцать четыре рубля и 56 коп.
  ShowMessage(ToWords(21.01, 'rub'));            // expect: Twenty one ruble and 01 kopek
  ShowMessage(ToWordsRu(0.5));                   // expect: Ноль рублей и 50 коп.
  ShowMessage(ToWords(15));                      // expect: Fifteen dollars and 00 cents
  ShowMessage(ToWords(44));                      // expect: Forty four dollars and 00 cents
  ShowMessage(ToWords(0.5));                     // expect: Null dollars and 50 cents
  ShowMessage(ToWords(1.01));                    // expect: One dollar and 01 cent
  ShowMessage(ToWords(2.02));                    // expect: Two dollars and 02 cents
  ShowMessage(ToWords(1.999));                   // expect: Two dollars and 00 cents
  ShowMessage(ToWords(5, 'USD', 0));             // expect: Five dollars
  ShowMessage(ToWords(5, 'usd', 3, True));       // expect: Five dollars and 000/1000 cents
  ShowMessage(ToWordsRu(2000));                  // expect: Две тысячи рублей и 00 коп.
  ShowMessage(ToWordsRu(22));                    // expect: Двадцать два рубля и 00 коп.
  try
    ToWords(-1);
  except
    ShowMessage('negative amount refused');      // expect: negative amount refused
  end;
end.
