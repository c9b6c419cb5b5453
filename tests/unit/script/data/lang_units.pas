// A unit found through "uses" runs its block first; an include file is spliced in.
uses 'units/util.pas';
{$I units/inc.inc}
begin
  ShowMessage(Twice(UnitCounter) + IncludedValue); // expect: 87
end.
