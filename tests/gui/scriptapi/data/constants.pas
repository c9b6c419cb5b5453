// Set types, enumerations and integer constants.
begin
  ShowMessage(goArrowKeyExitEditing);             // expect: 1
  ShowMessage(goFooter);                          // expect: 32
  ShowMessage(goGrid);                            // expect: 64
  ShowMessage(goGrid or goHeader);                // expect: 192
  ShowMessage(goInplaceEditEvents);               // expect: 131072
  ShowMessage(coAutoSize + coTextForCaption);     // expect: 16385
  ShowMessage(pbNoEmail);                         // expect: 16384
  ShowMessage(aoIndicateSortedColumn);            // expect: 512
  ShowMessage(hsAllRows + hsSaveCaption);         // expect: 17
  ShowMessage(Ord(adbGridToExcel));               // expect: 11
  ShowMessage(Ord(lnChinese_Tradtional));         // expect: 53
  ShowMessage(Ord(mpHttp));                       // expect: 5
  ShowMessage(Ord(maParent));                     // expect: 2
  ShowMessage(Ord(dtWaveAudio));                  // expect: 12
  ShowMessage(HWND_TOPMOST);                      // expect: -1
  ShowMessage(HWND_TOP);                          // expect: 0
  ShowMessage(HWND_NOTOPMOST);                    // expect: -2
  ShowMessage(IDTIMEOUT);                         // expect: 32000
  ShowMessage(MB_YESNO + MB_ICONQUESTION);        // expect: 36
  ShowMessage(IDYES);                             // expect: 6
  ShowMessage(GWL_EXSTYLE);                       // expect: -20
  ShowMessage(WS_EX_APPWINDOW);                   // expect: 262144
  ShowMessage(SWP_NOZORDER + SWP_ASYNCWINDOWPOS); // expect: 16388
  ShowMessage(LANG_RUSSIAN);                      // expect: 25
  ShowMessage(LANG_INVARIANT);                    // expect: 127
  ShowMessage(faAnyFile);                         // expect: 511
  ShowMessage(HKEY_CURRENT_USER);                 // expect: -2147483647
  ShowMessage(HKEY_CLASSES_ROOT);                 // expect: -2147483648
  ShowMessage(KEY_READ);                          // expect: 131097
  ShowMessage(HH_DISPLAY_SEARCH);                 // expect: 3
end.
