// The vocabulary scripts are promised: every class with its script parent and the members it
// offers (with their kind, and read-only where scripts may only read), and every global
// function, resolved through the host's registry as the compiler resolves them.
#include "script/host/ScriptHost.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>

using namespace orv;
using namespace orv::script;

namespace {

// Member lists: "Name:K" separated by spaces. K is M (method), C (constructor), P (property
// scripts may write), R (read-only property), I (indexed property), E (event).
constexpr const char* kFocus = "SetFocus:M CanFocus:M Focused:M";
// Shared member lists, reused by several rows through parts() so that related classes are checked
// against the same promise.
constexpr const char* kLifetime = "Create:C Free:M";
constexpr const char* kEditOps = "Clear:M CopyToClipboard:M CutToClipboard:M "
                                 "PasteFromClipboard:M GetTextLen:M SelectAll:M";
constexpr const char* kEditProps = "Repaint:M SelLength:P SelStart:P SelText:P";
constexpr const char* kEditEvents = "OnChange:E OnEnter:E OnExit:E OnKeyPress:E OnKeyUp:E "
                                    "OnKeyDown:E";

// One expected class: its name, its parent's name, and members written as "Name:K" with K as
// explained above. `members` is left empty where only registration and the parent are checked.
struct ClassRow {
    const char* cls;
    const char* parent; // "" for none
    QStringList members;
    // Planned with the work that brings them (the map, the file and document classes):
    // reported while missing, not yet required.
    bool planned = false;
};

// Joins several space-separated lists into one list of "Name:K" entries. Repeated or trailing
// spaces make no empty entries because of SkipEmptyParts.
QStringList parts(std::initializer_list<const char*> lists) {
    QStringList out;
    for (const char* l : lists)
        out += QString::fromLatin1(l).split(u' ', Qt::SkipEmptyParts);
    return out;
}

// Built once on first call and kept for the life of the process. Parents are compared by name
// only, without regard to case. An empty parent means the class must have no parent at all.
const std::vector<ClassRow>& classRows() {
    static const std::vector<ClassRow> rows = {
        {"TdbButton", "TButton", parts({"Click:M dbGetSqlStatement:R", kFocus})},
        {"TdbEdit", "TMaskEdit", parts({kLifetime, "Parent:P", kEditOps, kEditProps, kEditEvents})},
        {"TdbEditCount", "TEdit", parts({kEditOps, kEditProps, "BiDiMode:P", kEditEvents})},
        {"TdbMemo", "TMemo",
         parts({kEditOps, kEditProps, "SaveToFileUTF8:M Text:P Lines:P CaretPosY:R CaretPosX:R",
                "OnChange:E OnEnter:E OnExit:E"})},
        {"TdbCheckBox", "TCheckBox", parts({kFocus})},
        {"TdbDateTimePicker", "TDateTimePicker", parts({kFocus, "OpenCalendar:M DateTime:P"})},
        {"TdbMonthCalendar", "TMonthCalendar", parts({kFocus, "BoldDays:M OnGetMonthInfo:E"})},
        {"TdbComboBox", "TComboBox",
         parts({kFocus, "GetCount:M DoOnChange:M Clear:M SetAllCheckBoxes:M dbAddRecord:M "
                        "dbEditRecord:M dbDeleteRecord:M dbSQLExecute:M dbIndexToID:M "
                        "dbUpdate:M SelStart:P ItemsChecked:I"})},
        {"TdbImage", "TImage", {}},
        {"TdbImageDataBase", "TImage", parts({"Clear:M LoadFromDatabase:M LoadPicture:M"})},
        {"TdbFileToDatabase", "TButtonedEdit", parts({kEditOps, "ClearEx:M"})},
        {"TEditButton", "TPersistent", {}},
        {"TdbLabel", "TLabel", {}},
        {"TdbPanel", "TPanel", parts({kFocus, "Handle:R Canvas:R"})},
        {"TdbGroupBox", "TGroupBox", parts({kFocus, "FindComponent:M"})},
        {"TdbPageControl", "TPageControl", parts({kFocus, "ActivePageIndex:P"})},
        {"TdbTabSheet", "TTabSheet", parts({kFocus, "TabIndex:R"})},
        {"TdbStringGridEx", "TNextGrid",
         parts({kLifetime, kFocus,
                "ScrollToRow:M AddRow:M InsertRow:M DeleteRow:M ClearRows:M BeginUpdate:M "
                "EndUpdate:M CalculateFooter:M BestFitColumns:M BestFitRow:M SelectAll:M "
                "Refresh:M GetRowAtPos:M GetColumnAtPos:M SortColumn:M AddChildRow:M "
                "LoadFromTextFile:M SaveToTextFile:M SaveToHtml:M dbUpdate:M dbSQLExecute:M "
                "dbIndexToID:M",
                "VisibleRows:R FixedCols:P RowCount:P SelectedRow:P SelectedColumn:P "
                "SelectedCount:R ClientWidth:P ClientHeight:P Parent:P Canvas:R "
                "VertScrollBar:R HorzScrollBar:R SortedColumn:R LastAddedRow:R",
                "Cells:I Cell:I RowHeight:I Selected:I RowVisible:I Expanded:I Row:I",
                "OnCellClick:E OnChange:E OnKeyUp:E OnRowMove:E OnAfterRowMove:E OnExpand:E "
                "OnApplyEditText:E OnBeforeEdit:E OnEditAccept:E OnInputAccept:E "
                "OnInputSelectCell:E"})},
        {"TdbTreeView", "TdbStringGridEx",
         parts({"CollapseAll:M ExpandAll:M ExpandNode:M DeleteRecord:M GetChildCount:M "
                "GetFirstChild:M GetLastChild:M GetLevel:M GetNextSibling:M GetParent:M "
                "GetPrevSibling:M HasChildren:M MoveRow:M dbIndexToID:M Cells:I"})},
        {"TdbMap", "TWebGMaps", {}},
        {"TdbMap", "TWebGMaps",
         parts({"DeleteMapMarker:M DeleteMapPolyline:M DeleteMapPolygon:M ScreenShot:M "
                "OpenMarkerInfoWindowHtml:M CloseMarkerInfoWindowHtml:M MapPanTo:M "
                "MapZoomTo:M MapPanBy:M XYToLonLat:M LonLatToXY:M SwitchToStreetView:M "
                "SwitchToMap:M Distance:M GetCurrentLocation:M LoadGPSRoute:M "
                "LoadMarkersFromPoi:M SaveMarkersToPoi:M SetFocus:M Launch:M "
                "CreateMapPolygon:M UpdateMapPolygon:M ClearPolygons:M CreateMapPolyline:M "
                "UpdateMapPolyline:M ClearPolylines:M GetModifiedMapPolyline:M "
                "GetModifiedMapPolygon:M AddGeoImage:M CloseAllMarkersInfoWindow:M",
                "CurrentLocation:P APIChannel:P APIClientID:P APISignature:P "
                "APIClientAuthURL:P Visible:P FormMarkerName:P Markers:R Polylines:R "
                "Polygons:R MapOptions:R"})},
        {"TMapOptions", "TPersistent", parts({"ZoomMap:P DefaultLatitude:P"})},
        {"TLocation", "TPersistent", parts({"Latitude:P Longitude:P"})},
        {"TPolyline", "TPersistent", parts({"Path:R Color:P Width:P Opacity:P Visible:P"})},
        {"TMapPolygon", "TPersistent",
         parts({"Path:R PolygonType:P Center:R Radius:P Bounds:R BackgroundColor:P "
                "BorderColor:P"})},
        {"TWebGMapsAddress", "TPersistent", parts({"Street:R City:R Country:R"})},
        {"TBounds", "TPersistent", parts({"Create:C Free:M NorthEast:R SouthWest:R"})},
        {"TMapLabel", "TPersistent", parts({"OffsetLeft:P OffsetTop:P"})},
        {"TMarker", "TCollectionItem", parts({"Latitude:P Longitude:P Title:P Index:R"})},
        {"TPolylineItem", "TCollectionItem", parts({"Polyline:R"})},
        {"TPathItem", "TCollectionItem", parts({"Latitude:P Longitude:P"})},
        {"TPolygonItem", "TCollectionItem", parts({"Polygon:R Index:P"})},
        {"TMarkers", "TCollection", parts({"Add:M Bounds:M Count:R Items:I"})},
        {"TPolylines", "TCollectionItem", parts({"Add:M Bounds:M Delete:M Count:R Items:I"})},
        {"TPolygons", "TCollectionItem", parts({"Add:M Bounds:M Delete:M Count:R Items:I"})},
        {"TPath", "TOwnedCollection", parts({"Add:M Count:R Items:I"})},
        {"TWebGMapsGeocoding", "TWebGMapsGeocodingService",
         parts({"Create:C Free:M LaunchGeocoding:M Address:P ResultLatitude:P "
                "ResultLongitude:P"})},
        {"TWebGMapsReverseGeocoding", "TWebGMapsGeocodingService",
         parts({"Create:C Free:M LaunchReverseGeocoding:M Latitude:P Longitude:P "
                "ResultAddress:R"})},
        {"TAForm", "TForm",
         parts({kFocus, "SetFocusNextControl:M FindComponent:M ShowRecord:M",
                "ComponentCount:R ControlCount:R Handle:R Scaled:P OnWheel:P",
                "Controls:I Components:I OnMouseWheel:E"})},
        {"TfrmMainVelmo", "TAForm", {}},
        {"TSearchObj", "TObject",
         parts({"FindFirst:M FindNext:M FindClose:M Name:P Size:P Attr:P Time:P DateTime:P"})},
        {"TWord", "TObject",
         parts({"Create:C Destroy:M Free:M Open:M FindAndReplace:M AddDocument:M "
                "AddTemplate:M DocumentsCount:M GetDocumentName:M ActivateDocument:M "
                "ActiveDocumentText:M Insert:M InsertBefore:M InsertAfter:M InsertFile:M "
                "SetRange:M RangeInsertBefore:M RangeInsertAfter:M SaveAs:M "
                "ActiveDocumentClose:M Quit:M Visible:P"})},
        {"TRegExp", "",
         parts({"Create:C Free:M Destroy:M Exec:M ExecNext:M InputString:P Match:R"})},
        {"TTurboSmsUa", "",
         parts({"Create:C Destroy:M Free:M Auth:M SendSMS:M GetBalance:M GetMessageStatus:M "
                "Connected:R"})},
        {"TClickatellCom", "",
         parts({"Create:C Destroy:M Free:M SendSMS:M GetBalance:M GetMessageStatus:M"})},
        // The mail classes scripts use to receive mail.
        {"TIdPOP3", "TIdMessageClient",
         parts({kLifetime, "Destroy:M Connect:M Disconnect:M Connected:M CheckMessages:M "
                           "Retrieve:M RetrieveHeader:M Delete:M RetrieveMsgSize:M Host:P Port:P "
                           "Username:P Password:P UseTLS:P"})},
        {"TIdMessage", "TIdBaseComponent", parts({kLifetime, "Destroy:M Clear:M MessageParts:R"})},
        {"TIdMessageParts", "TOwnedCollection", parts({"Count:R Items:I"})},
        {"TIdEMailAddressItem", "TCollectionItem", {}},
        {"TIdAttachment", "TIdMessagePart", parts({"SaveToFile:M"})},
        {"TIdText", "TIdMessagePart", parts({"Body:P"})},
    };
    // Returned by reference to the static table, so callers never copy the rows.
    return rows;
}

// The global functions scripts may call besides the engine's own library.
constexpr const char* kGlobalFunctions =
    "AccessedFileTime Beep BeginSQLiteTransaction Calculator ChangeFileExt "
    "ChangeKeyboardLayout ChartPreview ClipboardGet ClipboardSet CommitSQLiteTransaction "
    "CopyFile CreateDir CreatedFileTime DaysBetween DecimalSeparator DecodeString DeleteFile "
    "DirectoryCopy DirectoryExists DirectoryMove EncodeString ExtractFileDir ExtractFileDrive "
    "ExtractFileExt ExtractFileName ExtractFilePath FileExists FindWindow ForceDirectories "
    "GetComputerName GetDirectories GetEnvironmentVariable GetFileCreationTime "
    "GetFileLastAccessTime GetFileLastWriteTime GetFileSize GetFilesList GetHardDiskSerial "
    "GetTempFileName GetTickCount GetUserName GetWindowLong HoursBetween IncMonth IntPower "
    "IntToHex Last_Insert_id MessageBeep MessageBox MessageDlgTimeOut MilliSecondsBetween "
    "MinutesBetween ModifiedFileTime MonthsBetween ObjectToInt OpenFile OpenURL ParamCount "
    "ParamStr PlaySound PosEx Power RGB RemoveDir RenameFile ReplaceStr SQLDateTimeToDateTime "
    "SQLExecute SQLQuery SecondsBetween SelectDirectory SetParent SetWindowLong SetWindowPos "
    "ShowHint ShowRecord ShowRecordEx Sleep SplitString StrToCurrency StrToMD5 ToWords "
    "ToWordsRu Total_changes Translate UpdateDatabase WeekOfTheYear WeekOfTheYear2 "
    "WeeksBetween WriteLnToFile YearsBetween escape_special_characters "
    "GetAdaptersInfo GetFirstMacAddress HTTPEncode HTTPGet HTTPGetFile HTTPPost Ping PingEx "
    "SendMail";

// The file and data functions: packs, RC5, pictures, stored files, XML export, MySQL tables.
constexpr const char* kFileDataFunctions =
    "CompressDirectory CompressFile DecompressFiles DecryptFileRC5 DecryptRC5 DecryptStreamRC5 "
    "EncryptFileRC5 EncryptRC5 EncryptStreamRC5 JpegResize PictureResizeToJpg "
    "CreateDatabaseTablesMySQL DataSetToXML SaveFileFromDataBase";

// Functions of a group still being built are listed here while missing (none now).
constexpr const char* kPlannedFunctions = "";

// Splits a space-separated name list. An empty string such as kPlannedFunctions gives an empty
// list.
QStringList words(const char* list) {
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

// "" when `m` is what `kind` promises, else what it is instead.
QString kindMismatch(const ClassMember& m, QChar kind) {
    const bool writable = bool(m.set);
    switch (kind.toLatin1()) {
    case 'M':
        return m.kind == ClassMember::Method ? QString() : QStringLiteral("not a method");
    case 'C':
        return m.kind == ClassMember::Constructor ? QString() : QStringLiteral("not a constructor");
    case 'P':
        if (m.kind != ClassMember::Property)
            return QStringLiteral("not a property");
        return writable ? QString() : QStringLiteral("read-only");
    case 'R':
        if (m.kind != ClassMember::Property)
            return QStringLiteral("not a property");
        return writable ? QStringLiteral("writable") : QString();
    case 'I':
        return m.kind == ClassMember::IndexedProperty ? QString()
                                                      : QStringLiteral("not an indexed property");
    case 'E':
        return m.kind == ClassMember::Event ? QString() : QStringLiteral("not an event");
    default:
        return QStringLiteral("bad kind in the test table");
    }
}

} // namespace

// Every problem is collected into `missing` instead of failing at the first one, so a single run
// lists all gaps. A missing class skips its parent and member checks. For a planned row, each
// absent member (or every member, if the class itself is absent) is printed to standard output and
// never fails the test.
TEST(ScriptVocabulary, EveryClassHasItsParentAndMembers) {
    ScriptHost host;
    const ScriptRegistry& reg = host.registry();
    QStringList missing, planned;
    for (const ClassRow& row : classRows()) {
        const QString name = QString::fromLatin1(row.cls);
        const ScriptClass* cls = reg.findClass(name);
        if (row.planned) {
            for (const QString& entry : row.members)
                if (!cls || !cls->findMember(entry.section(u':', 0, 0)))
                    planned << name + u'.' + entry.section(u':', 0, 0);
            continue;
        }
        if (!cls) {
            missing << name + QStringLiteral(": class not registered");
            continue;
        }
        // A class without a parent yields an empty name, which matches a row's "" parent.
        const QString parent = cls->parent() ? cls->parent()->name() : QString();
        if (parent.compare(QLatin1String(row.parent), Qt::CaseInsensitive) != 0)
            missing << name + QStringLiteral(": parent is \"%1\"").arg(parent);
        for (const QString& entry : row.members) {
            const QString member = entry.section(u':', 0, 0);
            const ClassMember* m = cls->findMember(member);
            if (!m) {
                missing << name + u'.' + member + QStringLiteral(": missing");
                continue;
            }
            // The character after the colon is the kind letter, for example 'R' in "Match:R".
            const QString wrong = kindMismatch(*m, entry.section(u':', 1, 1).at(0));
            if (!wrong.isEmpty())
                missing << name + u'.' + member + QStringLiteral(": ") + wrong;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    if (!planned.isEmpty())
        std::cout << "planned, not registered yet: " << planned.join(u' ').toStdString() << '\n';
}

// The fixed total guards the lists themselves: dropping or splitting a name changes the word count
// from 115 and fails even if every remaining name is registered. Names in the first two lists must
// be found. Planned names, none at present, are only printed.
TEST(ScriptVocabulary, EveryGlobalFunctionIsRegistered) {
    ScriptHost host;
    EXPECT_EQ(words(kGlobalFunctions).size() + words(kFileDataFunctions).size() +
                  words(kPlannedFunctions).size(),
              115);
    QStringList missing, planned;
    for (const QString& f : words(kGlobalFunctions) + words(kFileDataFunctions))
        if (!host.registry().findFunction(f))
            missing << f;
    for (const QString& f : words(kPlannedFunctions))
        if (!host.registry().findFunction(f))
            planned << f;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    if (!planned.isEmpty())
        std::cout << "planned, not registered yet: " << planned.join(u' ').toStdString() << '\n';
}
