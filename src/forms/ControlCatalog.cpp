/*
 * Builds the fixed table of control classes that forms.xml elements can name. For each class it
 * records the element name, a factory that makes the widget inside a parent, the class's own
 * attribute specs in reading order, the CommonGroup bits read after them, and whether child
 * elements are allowed. Shared runs of specs (placement, grid look and grid behaviour) come from
 * small helpers spliced in with join, so each class keeps its exact reading order. controlClasses
 * builds the table on first use, and findControlClass searches it by exact element name.
 */
#include "forms/ControlCatalog.h"
#include "controls/TdbButton.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbFileToDatabase.h"
#include "controls/TdbGroupBox.h"
#include "controls/TdbImage.h"
#include "controls/TdbImageDataBase.h"
#include "controls/TdbLabel.h"
#include "controls/TdbMap.h"
#include "controls/TdbMemo.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbPanel.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTabSheet.h"
#include "controls/TdbTreeView.h"

namespace orv {

namespace {

using K = AttrKind;

// The factory stored in ControlClass::create. Each instantiation returns a new widget of one
// control type with `parent` as its Qt parent.
template <class T> QWidget* make(QWidget* parent) {
    return new T(parent);
}

// Name is read before the table (it decides whether the control may exist at all).
std::vector<AttrSpec> place() {
    // Placement shared by most classes, spliced in wherever each class puts it. TdbPageControl,
    // TdbImage, TdbImageDataBase and TdbFileToDatabase list their own placement instead: they put
    // other specs between these, swap Height and Width, or leave Height out.
    return {{"Left", K::Left, "0"},
            {"Top", K::Top, "0"},
            {"Width", K::Width, "0"},
            {"Height", K::Height, "0"},
            {"dbAnchors", K::Anchors}};
}

// Concatenates the parts in the order given. The resulting order is the reading order for the
// class, and duplicate names are not removed.
std::vector<AttrSpec> join(std::initializer_list<std::vector<AttrSpec>> parts) {
    std::vector<AttrSpec> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The default Options set. Both grid and tree get it through gridBehaviour.
const char* const kGridOptionsDefault =
    "[goGrid,goHeader,goSelectFullRow,goDisableColumnMoving,goSecondClickEdit]";

// AppearanceOptions through MouseWheelEnabled: the same for grid and tree.
std::vector<AttrSpec> gridLook() {
    // Returned by value on every call, so grid and tree each splice in their own copy of the same
    // specs.
    return {{"AppearanceOptions", K::Set, "[aoAlphaBlendedSelection]", nullptr, nullptr,
             "TAppearanceOption"},
            {"AutoScroll", K::Bool, "False"},
            {"Caption", K::Text, ""},
            {"EnableVisualStyles", K::Bool, "True"},
            {"FixedCols", K::Int, "0"},
            {"FooterSize", K::ScaledInt, "18"},
            {"GridLinesColor", K::Color, "-16777201"},
            {"GridLinesStyle", K::Enum, "lsActiveRows"},
            {"GridStyle", K::Enum, "gsReport"},
            {"HeaderSize", K::ScaledInt, "18"},
            {"HeaderStyle", K::Enum, "hsAuto"},
            {"HideScrollBar", K::Bool, "True"},
            {"HighlightedTextColor", K::Color, "-16777208"},
            {"HomeEndBehaviour", K::Enum, "hebTopBottom"},
            {"InactiveSelectionColor", K::Color, "-16777201"},
            {"InputSize", K::ScaledInt, "16"},
            {"KeepUserSort", K::Bool, "False"},
            {"MouseWheelEnabled", K::Bool, "True"}};
}

// Options through WantTabs: the same for grid and tree.
std::vector<AttrSpec> gridBehaviour() {
    // A separate helper from gridLook because the tree view puts its own specs between the two
    // runs.
    return {{"Options", K::Set, kGridOptionsDefault, nullptr, nullptr, "TGridOption"},
            {"ReadOnly", K::Bool, "False"},
            {"SelectionColor", K::Color, "-16777203"},
            {"SelectionMoveDirection", K::Enum, "mdDown"},
            {"SortedStyle", K::Enum, "soDefault"},
            {"TabLeaveControl", K::Bool, "True"},
            {"WantReturns", K::Bool, "False"},
            {"WantTabs", K::Bool, "False"}};
}

// Classes are appended in a fixed order. findControlClass returns the first match, so each element
// name should appear only once here.
std::vector<ControlClass> buildCatalog() {
    std::vector<ControlClass> c;
    // TdbButton reads Style, Caption and dbIconName before its placement, unlike most classes
    // whose placement comes first. Its dbActionType is read here so that afterOwnAttributes can
    // act on it. dbSQL uses the SqlText kind, while the other texts use plain Text.
    c.push_back({"TdbButton", make<TdbButton>,
                 join({{{"Style", K::Enum, "bsPushButton"},
                        {"Caption", K::Text, ""},
                        {"dbIconName", K::Text, ""}},
                       place(),
                       {{"dbActionType", K::Enum, "adbNone"},
                        {"Cancel", K::Bool, "False"},
                        {"Default", K::Bool, "False"},
                        {"dbReportOpenIn", K::EnumKeep, "rpoPreview"},
                        {"dbGeneralTable", K::Text, ""},
                        {"dbListControls", K::Text, ""},
                        {"dbListFields", K::Text, ""},
                        {"dbListFieldsNames", K::Text, ""},
                        {"dbListFooters", K::Text, ""},
                        {"dbResultControl", K::Text, ""},
                        {"dbFormName", K::Text, ""},
                        {"dbSQL", K::SqlText, ""},
                        {"dbCustomOrderBy", K::Text, ""},
                        {"dbSortField", K::Text, ""},
                        {"dbSortAsc", K::ExactTrue, "False"},
                        {"dbConfirmDelete", K::ExactTrue, "False"},
                        {"dbCloseFormAfterSave", K::Bool, "True"},
                        {"dbCheckNotNull", K::Bool, "True"},
                        {"dbReportFile", K::Text, ""},
                        {"ImageAlignment", K::Enum, "iaLeft"},
                        {"CommandLinkHint", K::Text, ""},
                        {"WordWrap", K::Bool, "False"}}}),
                 GroupFont | GroupTab, true});
    // TdbEdit is the only class here with GroupEditLike. Only its loading therefore records a
    // default font colour, style and cursor. Its dbFilter uses the EditFilter kind, while the date
    // controls use DateFilter; both default to "=".
    c.push_back({"TdbEdit", make<TdbEdit>,
                 join({place(),
                       {{"ReadOnly", K::Bool, "False"},
                        {"NumbersOnly", K::Bool, "False"},
                        {"dbCurrency", K::Bool, "False"},
                        {"dbAccuracy", K::Int, "2"},
                        {"dbPrefix", K::Text, ""},
                        {"dbSuffix", K::Text, ""},
                        {"dbThousandSeparator", K::Bool, "False"},
                        {"dbDefaultValue", K::Text, ""},
                        {"dbEditMask", K::Text, ""},
                        {"dbIncremSearch", K::Text, ""},
                        {"dbFilter", K::EditFilter, "="},
                        {"dbTable", K::Text, ""},
                        {"dbField", K::Text, ""},
                        {"AutoSelect", K::Bool, "True"},
                        {"AutoSize", K::Bool, "True"},
                        {"CharCase", K::Enum, "ecNormal"},
                        {"MaxLength", K::Int, "0"},
                        {"PasswordChar", K::Text, ""},
                        {"TextHint", K::Text, ""},
                        {"Text", K::Text, ""}}}),
                 GroupFont | GroupTab | GroupAlignment | GroupBevel | GroupBorder |
                     GroupWindowColor | GroupEditLike,
                 true});
    // TdbEditCount defaults ReadOnly to "True", unlike TdbEdit and TdbMemo, and reads no dbField.
    c.push_back(
        {"TdbEditCount", make<TdbEditCount>,
         join({place(),
               {{"ReadOnly", K::Bool, "True"},
                {"dbTable", K::Text, ""},
                {"dbBeginValue", K::Int, "0"},
                {"AutoSelect", K::Bool, "True"},
                {"AutoSize", K::Bool, "True"}}}),
         GroupFont | GroupTab | GroupAlignment | GroupBevel | GroupBorder | GroupWindowColor,
         true});
    // TdbMemo defaults WantReturns and WordWrap to "True". The grid's shared behaviour defaults
    // WantReturns to "False".
    c.push_back(
        {"TdbMemo", make<TdbMemo>,
         join({place(),
               {{"ReadOnly", K::Bool, "False"},
                {"dbDefaultValue", K::Text, ""},
                {"dbTable", K::Text, ""},
                {"dbField", K::Text, ""},
                {"CharCase", K::Enum, "ecNormal"},
                {"HideSelection", K::Bool, "True"},
                {"MaxLength", K::Int, "0"},
                {"ScrollBars", K::Enum, "ssNone"},
                {"Text", K::Text, ""},
                {"WantReturns", K::Bool, "True"},
                {"WantTabs", K::Bool, "False"},
                {"WordWrap", K::Bool, "True"}}}),
         GroupFont | GroupTab | GroupAlignment | GroupBevel | GroupBorder | GroupWindowColor,
         true});
    // Alignment is an own spec here with default taRightJustify. TdbCheckBox lacks GroupAlignment,
    // so the alignment step in applyCommon never runs for it.
    c.push_back({"TdbCheckBox", make<TdbCheckBox>,
                 join({place(),
                       {{"Caption", K::Text, ""},
                        {"dbIncremSearch", K::Text, ""},
                        {"dbTable", K::Text, ""},
                        {"dbField", K::Text, ""},
                        {"AllowGrayed", K::ExactTrue, "False"},
                        {"dbDefaultState", K::EnumKeep, "cbUnchecked"},
                        {"WordWrap", K::Bool, "False"},
                        {"Alignment", K::Enum, "taRightJustify"}}}),
                 GroupFont | GroupTab, true});
    // The Kind spec carries a fourth string, "dbKind", as do TabIndex and ShowButtons further
    // down. DateFormat and DateMode are given no default text.
    c.push_back({"TdbDateTimePicker", make<TdbDateTimePicker>,
                 join({place(),
                       {{"Kind", K::Text, "", "dbKind"},
                        {"Format", K::Text, ""},
                        {"dbFilter", K::DateFilter, "="},
                        {"DateFormat", K::EnumKeep},
                        {"DateMode", K::EnumKeep},
                        {"dbTable", K::Text, ""},
                        {"dbField", K::Text, ""},
                        {"dbCalendarControl", K::Text, ""},
                        {"dbIncremSearch", K::Text, ""},
                        {"dbDefaultChecked", K::Bool, "False"},
                        {"CalAlignment", K::Enum, "dtaLeft"},
                        {"ShowCheckbox", K::Bool, "True"}}}),
                 GroupFont | GroupTab | GroupBevel, true});
    // TdbMonthCalendar has only GroupTab among the common groups. applyFont is never called for
    // it, and neither bevel, border nor colour is read.
    c.push_back({"TdbMonthCalendar", make<TdbMonthCalendar>,
                 join({place(),
                       {{"dbFilter", K::DateFilter, "="},
                        {"dbTable", K::Text, ""},
                        {"dbField", K::Text, ""},
                        {"dbIncremSearch", K::Text, ""},
                        {"AutoSize", K::Bool, "False"},
                        {"BorderWidth", K::Int, "0"},
                        {"MaxSelectRange", K::Int, "31"},
                        {"MultiSelect", K::Bool, "False"},
                        {"ShowToday", K::Bool, "True"},
                        {"ShowTodayCircle", K::Bool, "True"},
                        {"WeekNumbers", K::Bool, "False"}}}),
                 GroupTab, true});
    // TdbLabel reads AutoSize and WordWrap before its placement, and afterOwnAttributes then sizes
    // the label from them. It has no GroupTab, so it never enters the tab order. It is not a
    // container.
    c.push_back({"TdbLabel", make<TdbLabel>,
                 join({{{"AutoSize", K::Bool, "False"},
                        {"WordWrap", K::Bool, "False"},
                        {"Caption", K::Text, ""}},
                       place(),
                       {{"Layout", K::Enum, "tlTop"}, {"Transparent", K::Bool, "True"}}}),
                 GroupFont | GroupAlignment | GroupFaceColor, false});
    // TdbPanel is the only class with GroupPanelLook. In applyCommon this flag changes the
    // defaults to bevel inner bvNone, outer bvRaised and border bsNone.
    c.push_back({"TdbPanel", make<TdbPanel>,
                 join({place(),
                       {{"AutoSize", K::Bool, "False"},
                        {"BevelWidth", K::Int, "0"},
                        {"BorderWidth", K::Int, "0"},
                        {"Caption", K::Text, ""},
                        {"ShowCaption", K::Bool, "False"},
                        {"VerticalAlignment", K::Enum, "taVerticalCenter"}}}),
                 GroupFont | GroupTab | GroupAlignment | GroupBevel | GroupBorder | GroupFaceColor |
                     GroupPanelLook,
                 true});
    // TdbGroupBox reads nothing of its own but Caption and placement, yet it may hold child
    // controls.
    c.push_back({"TdbGroupBox", make<TdbGroupBox>, join({{{"Caption", K::Text, ""}}, place()}),
                 GroupFont | GroupTab, true});
    // Placement is listed by hand so that Style and TabPosition sit between Height and dbAnchors.
    // TabIndex is read here; applyPageControlTabIndexes later asks each page control to apply its
    // tab index.
    c.push_back({"TdbPageControl", make<TdbPageControl>,
                 std::vector<AttrSpec>{{"Left", K::Left, "0"},
                                       {"Top", K::Top, "0"},
                                       {"Width", K::Width, "0"},
                                       {"Height", K::Height, "0"},
                                       {"Style", K::EnumKeep, "tsTabs"},
                                       {"TabPosition", K::EnumKeep, "tpTop"},
                                       {"dbAnchors", K::Anchors},
                                       {"HotTrack", K::Bool, "False"},
                                       {"Multiline", K::Bool, "False"},
                                       {"RaggedRight", K::Bool, "False"},
                                       {"ScrollOpposite", K::Bool, "False"},
                                       {"TabIndex", K::Int, "0", "dbTabIndex"}},
                 GroupFont | GroupTab, true});
    // Tab sheets are read by the loader itself (their reading order interleaves with moving
    // the page into place); only the element name is registered here.
    c.push_back({"TdbTabSheet", make<TdbTabSheet>, {}, 0, true});
    // With common set to 0, applyCommon reads only dbEnabled, dbVisible, Cursor, BiDiMode, Hint,
    // ShowHint and the size limits for TdbImage. Height comes before Width here.
    c.push_back({"TdbImage",
                 make<TdbImage>,
                 {{"dbFileName", K::Text, ""},
                  {"Proportional", K::ExactTrue, "False"},
                  {"Stretch", K::ExactTrue, "False"},
                  {"Transparent", K::ExactTrue, "False"},
                  {"Left", K::Left, "0"},
                  {"Top", K::Top, "0"},
                  {"Height", K::Height, "0"},
                  {"Width", K::Width, "0"},
                  {"dbAnchors", K::Anchors},
                  {"AutoSize", K::Bool, "False"},
                  {"Center", K::Bool, "False"}},
                 0,
                 false});
    // The combo box's dbFilter is plain Text, not one of the filter kinds used by edits and date
    // controls.
    c.push_back({"TdbComboBox", make<TdbComboBox>,
                 join({place(),
                       {{"dbForeignKey", K::Text, ""},
                        {"dbField", K::Text, ""},
                        {"dbDefaultID", K::Int, "0"},
                        {"DropDownCount", K::Int, "8"},
                        {"dbParentCombo", K::Text, ""},
                        {"dbFilter", K::Text, ""},
                        {"dbSort", K::Bool, "False"},
                        {"dbIncremSearch", K::Text, ""},
                        {"AutoCloseUp", K::Bool, "False"},
                        {"AutoComplete", K::Bool, "True"},
                        {"AutoCompleteDelay", K::Int, "500"},
                        {"AutoDropDown", K::Bool, "False"},
                        {"CharCase", K::Enum, "ecNormal"},
                        {"MaxLength", K::Int, "0"},
                        {"Style", K::Enum, "csDropDownList"},
                        {"MultiSelect", K::Bool, "False"},
                        {"FirstEmptyItem", K::Bool, "True"},
                        {"TextHint", K::Text, ""},
                        {"Searchable", K::Bool, "False"}}}),
                 GroupFont | GroupTab | GroupBevel | GroupWindowColor, true});
    // The element name TdbStringGrid creates a TdbStringGridEx. The reading order is placement,
    // own specs, gridLook, gridBehaviour, then the Allow flags and SecondClickEdit.
    c.push_back({"TdbStringGrid", make<TdbStringGridEx>,
                 join({place(),
                       {{"DefaultRowHeight", K::ScaledInt, "18"},
                        {"dbGeneralTable", K::Text, ""},
                        {"dbListFields", K::Text, ""},
                        {"dbListFieldsNames", K::Text, ""},
                        {"dbListFooters", K::Text, ""},
                        {"dbFilter", K::Text, ""},
                        {"dbAutoExecute", K::Bool, "False"},
                        {"dbCustomOrderBy", K::Text, ""},
                        {"dbSortField", K::Text, ""},
                        {"dbSortAsc", K::ExactTrue, "False"},
                        {"dbIncremSearch", K::Text, ""}},
                       gridLook(),
                       gridBehaviour(),
                       {{"AllowCreate", K::Bool, "False"},
                        {"AllowCreateEmpty", K::Bool, "False"},
                        {"AllowEdit", K::Bool, "False"},
                        {"AllowDelete", K::Bool, "False"},
                        {"SecondClickEdit", K::Bool, "True"}}}),
                 GroupFont | GroupTab | GroupWindowColor, true});
    // The tree view places its own ExpandLock through Form between gridLook and gridBehaviour.
    // Unlike the grid, it has no dbGeneralTable, dbAutoExecute, AllowCreateEmpty or
    // SecondClickEdit.
    c.push_back({"TdbTreeView", make<TdbTreeView>,
                 join({place(),
                       {{"dbForeignKey", K::Text, ""},
                        {"dbFieldParentID", K::Text, ""},
                        {"dbField", K::Text, ""},
                        {"DefaultRowHeight", K::ScaledInt, "18"},
                        {"dbListFields", K::Text, ""},
                        {"dbListFieldsNames", K::Text, ""},
                        {"dbListFooters", K::Text, ""},
                        {"dbFilter", K::Text, ""},
                        {"dbCustomOrderBy", K::Text, ""},
                        {"dbSortField", K::Text, ""},
                        {"dbSortAsc", K::ExactTrue, "False"},
                        {"dbIncremSearch", K::Text, ""}},
                       gridLook(),
                       {{"ExpandLock", K::Bool, "False"},
                        {"FirstEmptyItem", K::Bool, "False"},
                        {"ShowLines", K::Bool, "True"},
                        {"Form", K::Text, ""}},
                       gridBehaviour(),
                       {{"AllowCreate", K::Bool, "False"},
                        {"AllowEdit", K::Bool, "False"},
                        {"AllowDelete", K::Bool, "False"}}}),
                 GroupFont | GroupTab | GroupWindowColor, true});
    // Like TdbImage, this class has common 0 and is not a container. Its dbType spec carries a
    // fifth string, "tflStore,tflLinkFile", which TdbFileToDatabase's dbType does not.
    c.push_back({"TdbImageDataBase",
                 make<TdbImageDataBase>,
                 {{"dbTable", K::Text, ""},
                  {"dbField", K::Text, ""},
                  {"Proportional", K::ExactTrue, "False"},
                  {"Stretch", K::ExactTrue, "False"},
                  {"Transparent", K::ExactTrue, "False"},
                  {"Left", K::Left, "0"},
                  {"Top", K::Top, "0"},
                  {"Height", K::Height, "0"},
                  {"Width", K::Width, "0"},
                  {"dbAnchors", K::Anchors},
                  {"dbCopyTo", K::Text, ""},
                  // A stored picture is kept in the column or linked to one file; a folder
                  // link is a stored file's option only.
                  {"dbType", K::EnumKeep, "tflStore", nullptr, "tflStore,tflLinkFile"},
                  {"AutoSize", K::Bool, "False"},
                  {"Center", K::Bool, "False"},
                  {"EnablePreview", K::Bool, "True"},
                  {"ShowButtons", K::Bool, "True", "dbShowButtons"}},
                 0,
                 false});
    // TdbFileToDatabase reads no Height. afterOwnAttributes sets the height from the widget's size
    // hint after the own specs are applied.
    c.push_back(
        {"TdbFileToDatabase",
         make<TdbFileToDatabase>,
         {{"Left", K::Left, "0"},
          {"Top", K::Top, "0"},
          {"Width", K::Width, "0"},
          {"dbAnchors", K::Anchors},
          {"dbTable", K::Text, ""},
          {"dbField", K::Text, ""},
          {"dbCopyTo", K::Text, ""},
          {"dbType", K::EnumKeep, "tflStore"},
          {"AutoSelect", K::Bool, "True"},
          {"AutoSize", K::Bool, "True"},
          {"CharCase", K::Enum, "ecNormal"},
          {"HideSelection", K::Bool, "True"},
          {"MaxLength", K::Int, "0"},
          {"ReadOnly", K::Bool, "True"},
          {"TextHint", K::Text, ""},
          {"Text", K::Text, ""}},
         GroupFont | GroupTab | GroupAlignment | GroupBevel | GroupBorder | GroupWindowColor,
         true});
    // GroupNoPointer makes applyCommon skip Cursor, BiDiMode, Hint and ShowHint, and without
    // GroupFont no font is read. afterOwnAttributes handles DefaultLatitude and DefaultLongitude.
    c.push_back({"TdbMap", make<TdbMap>,
                 join({place(),
                       {{"dbTable", K::Text, ""},
                        {"dbFieldLatitude", K::Text, ""},
                        {"dbFieldLongitude", K::Text, ""},
                        {"APIKey", K::Text, ""},
                        // DefaultLatitude and DefaultLongitude are read as a pair by the loader.
                        {"DefaultToCurrentLocation", K::Bool, "False"},
                        {"DisableDoubleClickZoom", K::Bool, "True"},
                        {"DisableMenu", K::Bool, "False"},
                        {"DisablePOI", K::Bool, "False"},
                        {"Draggable", K::Bool, "True"},
                        {"EnableKeyboard", K::Bool, "True"},
                        {"FormMarker", K::Text, ""},
                        {"Language", K::Enum, "lnDefault"},
                        {"MapType", K::Enum, "mtDefault"},
                        {"MarkersDraggable", K::Bool, "False"},
                        {"MarkerInfoHTML", K::CrLfText, ""},
                        {"ScrollWheel", K::Bool, "True"},
                        {"ShowBicycling", K::Bool, "False"},
                        {"ShowTraffic", K::Bool, "False"},
                        {"ZoomMap", K::Int, "10"}}}),
                 GroupTab | GroupNoPointer, true});
    return c;
}

} // namespace

const std::vector<ControlClass>& controlClasses() {
    // A function-local static, built once on the first call with thread-safe initialisation. It
    // lives until program exit, so findControlClass can hand out pointers into it.
    static const std::vector<ControlClass> catalog = buildCatalog();
    return catalog;
}

const ControlClass* findControlClass(const QString& element) {
    // A linear, case-sensitive comparison: "tdbedit" finds nothing.
    for (const ControlClass& c : controlClasses())
        if (element == QLatin1String(c.element))
            return &c;
    return nullptr;
}

} // namespace orv
