// Enumerations and sets of the designer's property model.
//
// Projects store these values by name ("poScreenCenter", "adbSearch") and scripts compare them
// as numbers, so each member keeps the name and the number the designer uses. They are
// registered with Qt's meta-object system: the forms loader turns an attribute text into a
// member through the enumerator of the target property, and the script host can list them.
// Scoped enums let several types share a member name (bsNone of a form frame and of a control
// frame) the way the designer's units do.
#pragma once

#include <QObject>

namespace orv::vcl {
Q_NAMESPACE

// ---- forms ----
enum class TPosition {
    poDesigned = 0,
    poDefault = 1,
    poDefaultPosOnly = 2,
    poDefaultSizeOnly = 3,
    poScreenCenter = 4,
    poDesktopCenter = 5,
    poMainFormCenter = 6,
    poOwnerFormCenter = 7
};
Q_ENUM_NS(TPosition)

enum class TBiDiMode {
    bdLeftToRight = 0,
    bdRightToLeft = 1,
    bdRightToLeftNoAlign = 2,
    bdRightToLeftReadingOnly = 3
};
Q_ENUM_NS(TBiDiMode)

enum class TFormBorderStyle {
    bsNone = 0,
    bsSingle = 1,
    bsSizeable = 2,
    bsDialog = 3,
    bsToolWindow = 4,
    bsSizeToolWin = 5
};
Q_ENUM_NS(TFormBorderStyle)

enum class TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };
Q_ENUM_NS(TWindowState)

enum class TDefaultMonitor { dmDesktop = 0, dmPrimary = 1, dmMainForm = 2, dmActiveForm = 3 };
Q_ENUM_NS(TDefaultMonitor)

// Title bar buttons; a set is stored as the sum of its members' bits.
enum class TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
Q_ENUM_NS(TBorderIcon)

enum class TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSize = -22,
    crSizeAll = -22
};
Q_ENUM_NS(TCursor)

// ---- controls ----
enum class TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
Q_ENUM_NS(TAlignment)

// Alignment of a check box's caption relative to its box.
enum class TLeftRight { taLeftJustify = 0, taRightJustify = 1 };
Q_ENUM_NS(TLeftRight)

enum class TBevelCut { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };
Q_ENUM_NS(TBevelCut)

enum class TBevelKind { bkNone = 0, bkTile = 1, bkSoft = 2, bkFlat = 3 };
Q_ENUM_NS(TBevelKind)

enum class TBorderStyle { bsNone = 0, bsSingle = 1 };
Q_ENUM_NS(TBorderStyle)

enum class TButtonStyle { bsPushButton = 0, bsCommandLink = 1, bsSplitButton = 2 };
Q_ENUM_NS(TButtonStyle)

enum class TImageAlignment { iaLeft = 0, iaRight = 1, iaTop = 2, iaCenter = 4 };
Q_ENUM_NS(TImageAlignment)

enum class TEditCharCase { ecNormal = 0, ecUpperCase = 1, ecLowerCase = 2 };
Q_ENUM_NS(TEditCharCase)

enum class TScrollStyle { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };
Q_ENUM_NS(TScrollStyle)

enum class TCalAlignment { dtaLeft = 0, dtaRight = 1 };
Q_ENUM_NS(TCalAlignment)

enum class TTextLayout { tlTop = 0, tlCenter = 1, tlBottom = 2 };
Q_ENUM_NS(TTextLayout)

enum class TVerticalAlignment { taAlignTop = 0, taAlignBottom = 1, taVerticalCenter = 2 };
Q_ENUM_NS(TVerticalAlignment)

enum class TTabStyle { tsTabs = 0, tsButtons = 1, tsFlatButtons = 2 };
Q_ENUM_NS(TTabStyle)

enum class TTabPosition { tpTop = 0, tpBottom = 1, tpLeft = 2, tpRight = 3 };
Q_ENUM_NS(TTabPosition)

enum class TDateTimeKind { dtkDate = 0, dtkTime = 1 };
Q_ENUM_NS(TDateTimeKind)

enum class TDTDateFormat { dfShort = 0, dfLong = 1 };
Q_ENUM_NS(TDTDateFormat)

enum class TDTDateMode { dmComboBox = 0, dmUpDown = 1 };
Q_ENUM_NS(TDTDateMode)

// The action a button runs when clicked.
enum class TActionDbType {
    adbNone = 0,
    adbSearch = 1,
    adbNewRecord = 2,
    adbSaveRecord = 3,
    adbShowRecord = 4,
    adbDelete = 5,
    adbSQL = 6,
    adbReportNoSQL = 7,
    adbReport = 8,
    adbShowForm = 9,
    adbCloseForm = 10,
    adbGridToExcel = 11
};
Q_ENUM_NS(TActionDbType)

// Where a report goes.
enum class TReportOpenIn {
    rpoPreview = 0,
    rpoPrint = 1,
    rpoPrintQuick = 2,
    rpoExcel = 3,
    rpoWord = 4,
    rpoPDF = 5,
    rpoHTML = 6,
    rpoODT = 7,
    rpoODS = 8,
    rpoJPEG = 9,
    rpoTIFF = 10,
    rpoDesigner = 11
};
Q_ENUM_NS(TReportOpenIn)

enum class TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };
Q_ENUM_NS(TCheckBoxState)

enum class TComboBoxStyle {
    csDropDown = 0,
    csSimple = 1,
    csDropDownList = 2,
    csOwnerDrawFixed = 3,
    csOwnerDrawVariable = 4
};
Q_ENUM_NS(TComboBoxStyle)

// ---- grid and tree ----
enum class TGridLinesStyle {
    lsNormal = 0,
    lsActiveHorzOnly = 1,
    lsActiveRows = 2,
    lsFramed = 3,
    lsHorizontalOnly = 4,
    lsVerticalOnly = 5
};
Q_ENUM_NS(TGridLinesStyle)

enum class TGridStyle { gsReport = 0, gsSlides = 1 };
Q_ENUM_NS(TGridStyle)

enum class THeaderStyle {
    hsAuto = 0,
    hsFlatBorders = 1,
    hsOffice2007 = 2,
    hsOffice2010 = 3,
    hsOldStyle = 4,
    hsOutlook = 5,
    hsVista = 6
};
Q_ENUM_NS(THeaderStyle)

enum class THomeEndBehaviour { hebTopBottom = 0, hebLeftRight = 1 };
Q_ENUM_NS(THomeEndBehaviour)

enum class TSelectionMoveDirection { mdNone = 0, mdUp = 1, mdDown = 2, mdLeft = 3, mdRight = 4 };
Q_ENUM_NS(TSelectionMoveDirection)

enum class TSortedStyle { soDefault = 0, soDarker = 1, soWhite = 2 };
Q_ENUM_NS(TSortedStyle)

// Grid behaviour set (attribute Options); members in bit order.
enum class TGridOption {
    goArrowKeyExitEditing = 1 << 0,
    goCanHideColumn = 1 << 1,
    goDisableColumnMoving = 1 << 2,
    goDisableKeys = 1 << 3,
    goEscClearEdit = 1 << 4,
    goFooter = 1 << 5,
    goGrid = 1 << 6,
    goHeader = 1 << 7,
    goIndicator = 1 << 8,
    goInput = 1 << 9,
    goLockFixedCols = 1 << 10,
    goMultiSelect = 1 << 11,
    goRowResizing = 1 << 12,
    goRowMoving = 1 << 13,
    goSecondClickEdit = 1 << 14,
    goSelectFullRow = 1 << 15,
    goUseDefaultValues = 1 << 16,
    goInplaceEditEvents = 1 << 17
};
Q_ENUM_NS(TGridOption)

// Grid appearance set (attribute AppearanceOptions); members in bit order.
enum class TAppearanceOption {
    ao3DGridLines = 1 << 0,
    aoAlphaBlendedSelection = 1 << 1,
    aoBoldTextSelection = 1 << 2,
    aoDontFillCells = 1 << 3,
    aoHideFocus = 1 << 4,
    aoHideSelection = 1 << 5,
    aoHighlightSlideCells = 1 << 6,
    aoHintMarks = 1 << 7,
    aoIndicateSelectedCell = 1 << 8,
    aoIndicateSortedColumn = 1 << 9
};
Q_ENUM_NS(TAppearanceOption)

// ---- stored files and the map ----
// How a picture or file column keeps its content.
enum class TTypeFileDatabase { tflStore = 0, tflLinkFile = 1, tflLinkFolder = 2 };
Q_ENUM_NS(TTypeFileDatabase)

enum class TMapType { mtDefault = 0, mtSatellite = 1, mtHybrid = 2, mtTerrain = 3 };
Q_ENUM_NS(TMapType)

enum class TLanguage {
    lnDefault,
    lnArabic,
    lnBasque,
    lnBulgarian,
    lnBengali,
    lnCatalan,
    lnCzech,
    lnDanish,
    lnGerman,
    lnGreek,
    lnEnglish,
    lnEnglish_Australian,
    lnEnglish_GreatBritain,
    lnSpanish,
    lnFarsi,
    lnFinnish,
    lnFilipino,
    lnFrench,
    lnGalician,
    lnGujarati,
    lnHindi,
    lnCroatian,
    lnHungarian,
    lnIndonesian,
    lnItalian,
    lnHebrew,
    lnJapanese,
    lnKannada,
    lnKorean,
    lnLithuanian,
    lnLatvian,
    lnMalayalam,
    lnMarathi,
    lnDutch,
    lnNorwegian,
    lnPolish,
    lnPortuguese,
    lnPortuguese_Brazil,
    lnPortuguese_Portugal,
    lnRomanian,
    lnRussian,
    lnSlovak,
    lnSlovenian,
    lnSerbian,
    lnSwedish,
    lnTagalog,
    lnTamil,
    lnTelugu,
    lnThai,
    lnTurkish,
    lnUkrainian,
    lnVietnamese,
    lnChinese_Simplified,
    lnChinese_Tradtional
};
Q_ENUM_NS(TLanguage)

// Default sets of a new grid or tree.
inline constexpr int kDefaultGridOptions =
    int(TGridOption::goGrid) | int(TGridOption::goHeader) | int(TGridOption::goSelectFullRow) |
    int(TGridOption::goDisableColumnMoving) | int(TGridOption::goSecondClickEdit);
inline constexpr int kDefaultAppearanceOptions = int(TAppearanceOption::aoAlphaBlendedSelection);
inline constexpr int kDefaultBorderIcons =
    int(TBorderIcon::biSystemMenu) | int(TBorderIcon::biMinimize);

} // namespace orv::vcl
