// The set types, enumerations and integer constants that project scripts use with the
// library classes and the window-system functions. Values are those of the platform the
// projects were written for, so scripts that compare or combine them keep working.
#include "script/api/ApiParts.h"

#include "script/engine/ScriptRegistry.h"

#include <QStringList>

#include <utility>

namespace orv::scriptapi {

using script::ScriptRegistry;
using script::Value;

namespace {

// "a, b,\tc" -> {"a", "b", "c"}: the member lists are kept as the designer's texts.
QStringList members(const char* text) {
    // Each piece is trimmed, so spaces and tabs around the commas vanish, and "a,b" splits the
    // same as "a, b". Empty parts are kept, so a trailing comma adds an empty member and an empty
    // text gives one empty member.
    QStringList out;
    for (const QString& m : QString::fromLatin1(text).split(u','))
        out << m.trimmed();
    return out;
}

// The member order written in each text is handed to addSet unchanged.
void addSets(ScriptRegistry& r) {
    // goFooter and goGrid are separated by a tab inside the text; trimming in members makes goGrid
    // read like the other names.
    r.addSet("TGridOptions",
             members("goArrowKeyExitEditing, goCanHideColumn, goDisableColumnMoving, "
                     "goDisableKeys, goEscClearEdit, goFooter,\tgoGrid, goHeader, goIndicator, "
                     "goInput, goLockFixedCols, goMultiSelect, goRowResizing, goRowMoving, "
                     "goSecondClickEdit, goSelectFullRow, goUseDefaultValues, "
                     "goInplaceEditEvents"));
    r.addSet("TColumnOptions",
             members("coAutoSize, coCanClick, coCanInput, coCanSort, coDisableMoving, "
                     "coDontHighlight, coEditing, coEditorAutoSelect, coFixedSize, "
                     "coImageForIcon, coPublicUsing, coFullResort, coSearchColumn, "
                     "coShowTextFitHint, coTextForCaption"));
    r.addSet("TfrxPreviewButtons",
             members("pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, "
                     "pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick, pbNoClose, "
                     "pbNoFullScreen, pbNoEmail"));
    r.addSet("TAppearanceOptions",
             members("ao3DGridLines, aoAlphaBlendedSelection, aoBoldTextSelection, "
                     "aoDontFillCells, aoHideFocus, aoHideSelection, aoHighlightSlideCells, "
                     "aoHintMarks, aoIndicateSelectedCell, aoIndicateSortedColumn"));
    r.addSet("TNxHtmlSaveSettings",
             members("hsAllRows, hsCreateStyleSheet, hsSaveHeaders, hsSaveFooter, hsSaveCaption"));
    // The enum TRegExOption in addEnums takes the same kRegExOptionMembers text, so the set and
    // its element type list identical names in identical order.
    r.addSet("TRegExOptions", members(kRegExOptionMembers));
}

void addEnums(ScriptRegistry& r) {
    // Each entry pairs a type name with its member text; members splits it, so the texts may use
    // any spacing, as TLanguageName, written with none, shows. TMyProtocol is the type of
    // TMyConnectionOptions.Protocol, which stores the chosen value as a plain int.
    static const std::pair<const char*, const char*> enums[] = {
        {"TFormulaKind", "fkNone, fkAverage, fkCount, fkDistinct, fkMaximum, fkMinimum, fkSum, "
                         "fkCustom"},
        {"TActionDbType", "adbNone, adbSearch, adbNewRecord, adbSaveRecord, adbShowRecord, "
                          "adbDelete, adbSQL, adbReportNoSQL, adbReport, adbShowForm, "
                          "adbCloseForm, adbGridToExcel"},
        {"TWrapKind", "wkNone, wkEllipsis, wkPathEllipsis, wkWordWrap"},
        {"TVerticalAlignment", "taAlignTop, taAlignBottom, taVerticalCenter"},
        {"TBestFitMode", "bfBoth, bfCells, bfHeader"},
        {"TBiDiMode", "bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, "
                      "bdRightToLeftReadingOnly"},
        {"TSortKind", "skAscending, skDescending"},
        {"THeaderOrientation", "hoHorizontal, hoVertical"},
        {"THeaderStyle", "hsAuto, hsFlatBorders, hsOffice2007, hsOffice2010, hsOldStyle, "
                         "hsOutlook, hsVista"},
        {"TMenuAutoFlag", "maAutomatic, maManual"},
        {"TMenuItemAutoFlag", "maAutomatic, maManual, maParent"},
        {"TSortType", "stAlphabetic, stBoolean, stCaseInsensitive, stCustom, stNumeric, stDate, "
                      "stIP, stUnicodeAlphabetic"},
        {"TMPDeviceTypes", "dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, "
                           "dtMMMovie, dtOther, dtOverlay, dtScanner, dtSequencer, dtVCR, "
                           "dtVideodisc, dtWaveAudio"},
        {"TMPNotifyValues", "nvSuccessful, nvSuperseded, nvAborted, nvFailure"},
        {"TFormatMaskKind", "mkText, mkFloat"},
        {"TDefaultMonitor", "dmDesktop, dmPrimary, dmMainForm, dmActiveForm"},
        {"TPosition", "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, "
                      "poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter"},
        {"TColorDepth", "cdDefault, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, "
                        "cd32Bit"},
        {"TSlideCatpionLocation", "clLeft, clTop"},
        {"TGeocodingResult", "erOk, erZeroResults, erOverQueryLimit, erRequestDenied, "
                             "erInvalidRequest, erOtherProblem"},
        {"TChildRowPosition", "crFirst, crLast"},
        {"TParity", "paNone, paOdd, paEven, paMark, paSpace"},
        {"TStopBits", "sb1, sb1_5, sb2"},
        {"TRegExOption", kRegExOptionMembers},
        {"TMapType", "mtDefault, mtSatellite, mtHybrid, mtTerrain"},
        {"TPolygonType", "ptPath, ptCircle, ptRectangle"},
        {"TErrorType", "etGMapsProblem, etScreenshotProblem, etJavascriptError, "
                       "etNotValidMarker, etStreetViewUnknownError, etStreetViewNoResults, "
                       "etInvalidWaypoint"},
        {"TMarkerIconColor", "icBlue, icDefault, icGreen, icRed, icPurple"},
        {"TImgType", "itBitmap, itJpeg, itPng"},
        {"TLanguageName",
         "lnDefault,lnArabic,lnBasque,lnBulgarian,lnBengali,lnCatalan,lnCzech,lnDanish,"
         "lnGerman,lnGreek,lnEnglish,lnEnglish_Australian,lnEnglish_GreatBritain,lnSpanish,"
         "lnFarsi,lnFinnish,lnFilipino,lnFrench,lnGalician,lnGujarati,lnHindi,lnCroatian,"
         "lnHungarian,lnIndonesian,lnItalian,lnHebrew,lnJapanese,lnKannada,lnKorean,"
         "lnLithuanian,lnLatvian,lnMalayalam,lnMarathi,lnDutch,lnNorwegian,lnPolish,"
         "lnPortuguese,lnPortuguese_Brazil,lnPortuguese_Portugal,lnRomanian,lnRussian,lnSlovak,"
         "lnSlovenian,lnSerbian,lnSwedish,lnTagalog,lnTamil,lnTelugu,lnThai,lnTurkish,"
         "lnUkrainian,lnVietnamese,lnChinese_Simplified,lnChinese_Tradtional"},
        {"TMyProtocol", "mpDefault, mpTCP, mpPipe, mpMemory, mpSSL, mpHttp"},
    };
    // Enumerations are registered in array order, each with its members in written order.
    for (const auto& [type, list] : enums)
        r.addEnum(type, members(list));
}

// Values are 64-bit, so negatives such as HWND_TOPMOST (-1) and GWL_EXSTYLE (-20) fit unchanged.
// Many flags are single bits that scripts combine: SWP_NOSIZE or SWP_NOMOVE gives 3. Several names
// are aliases with equal values; MB_ICONWARNING and MB_ICONEXCLAMATION are both 0x30, and
// LANG_CROATIAN and LANG_SERBIAN are both 0x1a. For the registry roots, 0x80000001u becomes
// -2147483647 after the int32 cast, and widening to int64 keeps it negative.
void addIntegerConstants(ScriptRegistry& r) {
    // In registration order; a name listed twice keeps the same value.
    static const std::pair<const char*, std::int64_t> constants[] = {
        {"HWND_TOPMOST", -1},
        {"HWND_BOTTOM", 1},
        {"HWND_NOTOPMOST", -2},
        {"SWP_NOSIZE", 0x1},
        {"SWP_NOMOVE", 0x2},
        {"SWP_NOACTIVATE", 0x10},
        {"SWP_SHOWWINDOW", 0x40},
        {"MB_ABORTRETRYIGNORE", 0x2},
        {"MB_HELP", 0x4000},
        {"MB_OK", 0x0},
        {"MB_OKCANCEL", 0x1},
        {"MB_RETRYCANCEL", 0x5},
        {"MB_YESNO", 0x4},
        {"MB_YESNOCANCEL", 0x3},
        {"MB_ICONEXCLAMATION", 0x30},
        {"MB_ICONWARNING", 0x30},
        {"MB_ICONINFORMATION", 0x40},
        {"MB_ICONASTERISK", 0x40},
        {"MB_ICONQUESTION", 0x20},
        {"MB_ICONSTOP", 0x10},
        {"MB_ICONERROR", 0x10},
        {"MB_ICONHAND", 0x10},
        {"MB_DEFBUTTON1", 0x0},
        {"MB_DEFBUTTON2", 0x100},
        {"MB_DEFBUTTON3", 0x200},
        {"MB_DEFBUTTON4", 0x300},
        {"IDTIMEOUT", 32000},
        {"IDABORT", 3},
        {"IDCANCEL", 2},
        {"IDCONTINUE", 11},
        {"IDIGNORE", 5},
        {"IDNO", 7},
        {"IDOK", 1},
        {"IDRETRY", 4},
        {"IDTRYAGAIN", 10},
        {"IDYES", 6},
        {"SWP_NOSIZE", 0x1},
        {"SWP_NOMOVE", 0x2},
        {"SWP_NOZORDER", 0x4},
        {"SWP_NOREDRAW", 0x8},
        {"SWP_NOACTIVATE", 0x10},
        {"SWP_FRAMECHANGED", 0x20},
        {"SWP_SHOWWINDOW", 0x40},
        {"SWP_HIDEWINDOW", 0x80},
        {"SWP_NOCOPYBITS", 0x100},
        {"SWP_NOOWNERZORDER", 0x200},
        {"SWP_NOSENDCHANGING", 0x400},
        {"SWP_DRAWFRAME", 0x20},
        {"SWP_NOREPOSITION", 0x200},
        {"SWP_DEFERERASE", 0x2000},
        {"SWP_ASYNCWINDOWPOS", 0x4000},
        {"HWND_TOP", 0},
        {"HWND_BOTTOM", 1},
        {"HH_DISPLAY_TOC", 1},
        {"HH_DISPLAY_INDEX", 2},
        {"HH_DISPLAY_SEARCH", 3},
        {"WS_EX_APPWINDOW", 0x40000},
        {"GWL_EXSTYLE", -20},
        {"LANG_NEUTRAL", 0x00},
        {"LANG_INVARIANT", 0x7f},
        {"LANG_AFRIKAANS", 0x36},
        {"LANG_ALBANIAN", 0x1c},
        {"LANG_ARABIC", 0x01},
        {"LANG_BASQUE", 0x2d},
        {"LANG_BELARUSIAN", 0x23},
        {"LANG_BULGARIAN", 0x02},
        {"LANG_CATALAN", 0x03},
        {"LANG_CHINESE", 0x04},
        {"LANG_CROATIAN", 0x1a},
        {"LANG_CZECH", 0x05},
        {"LANG_DANISH", 0x06},
        {"LANG_DUTCH", 0x13},
        {"LANG_ENGLISH", 0x09},
        {"LANG_ESTONIAN", 0x25},
        {"LANG_FAEROESE", 0x38},
        {"LANG_FARSI", 0x29},
        {"LANG_FINNISH", 0x0b},
        {"LANG_FRENCH", 0x0c},
        {"LANG_GERMAN", 0x07},
        {"LANG_GREEK", 0x08},
        {"LANG_HEBREW", 0x0d},
        {"LANG_HUNGARIAN", 0x0e},
        {"LANG_ICELANDIC", 0x0f},
        {"LANG_INDONESIAN", 0x21},
        {"LANG_ITALIAN", 0x10},
        {"LANG_JAPANESE", 0x11},
        {"LANG_KOREAN", 0x12},
        {"LANG_LATVIAN", 0x26},
        {"LANG_LITHUANIAN", 0x27},
        {"LANG_NORWEGIAN", 0x14},
        {"LANG_POLISH", 0x15},
        {"LANG_PORTUGUESE", 0x16},
        {"LANG_ROMANIAN", 0x18},
        {"LANG_RUSSIAN", 0x19},
        {"LANG_SERBIAN", 0x1a},
        {"LANG_SLOVAK", 0x1b},
        {"LANG_SLOVENIAN", 0x24},
        {"LANG_SPANISH", 0x0a},
        {"LANG_SWEDISH", 0x1d},
        {"LANG_THAI", 0x1e},
        {"LANG_TURKISH", 0x1f},
        {"LANG_UKRAINIAN", 0x22},
        {"LANG_VIETNAMESE", 0x2a},
        {"faReadOnly", 1},
        {"faHidden", 2},
        {"faSysFile", 4},
        {"faDirectory", 16},
        {"faArchive", 32},
        {"faNormal", 128},
        {"faTemporary", 256},
        {"faSymLink", 1024},
        {"faCompressed", 2048},
        {"faEncrypted", 16384},
        {"faAnyFile", 511},
        // The registry roots are unsigned handles from 0x80000000 up, seen as signed 32 bits.
        {"HKEY_CURRENT_USER", std::int64_t(std::int32_t(0x80000001u))},
        {"HKEY_LOCAL_MACHINE", std::int64_t(std::int32_t(0x80000002u))},
        {"HKEY_CLASSES_ROOT", std::int64_t(std::int32_t(0x80000000u))},
        {"HKEY_USERS", std::int64_t(std::int32_t(0x80000003u))},
        {"HKEY_PERFORMANCE_DATA", std::int64_t(std::int32_t(0x80000004u))},
        {"HKEY_CURRENT_CONFIG", std::int64_t(std::int32_t(0x80000005u))},
        {"HKEY_DYN_DATA", std::int64_t(std::int32_t(0x80000006u))},
        {"KEY_ALL_ACCESS", 983103},
        {"KEY_READ", 131097},
        {"KEY_WRITE", 131078},
    };
    // Each entry is added as an Integer-typed constant; a repeated entry registers the same name
    // again with the same value.
    for (const auto& [name, value] : constants)
        r.addConstant(name, Value::fromInt(value), "Integer");
}

} // namespace

void installConstants(ScriptRegistry& r) {
    addSets(r);
    addEnums(r);
    addIntegerConstants(r);
}

} // namespace orv::scriptapi
