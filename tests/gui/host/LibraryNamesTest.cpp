// The library classes and window functions scripts are written against, named as a project
// script names them: each row is a small script using every member of one class with the
// declared arguments, compiled by the interpreter against the host's registry. A missing class,
// member or function (or a changed declaration) fails with the compiler's message naming it;
// the compiler resolves every name up front, so one missing name would cost a project its
// whole script.
#include "script/engine/ScriptProgram.h"
#include "script/host/ScriptHost.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>

using namespace orv;
using namespace orv::script;

namespace {

// One table entry: a class name, the parent the registry is expected to report for it, and a
// fragment compiled as the body of a procedure taking `o` of that class. Entries are only
// compiled, never run, so a body may call Create, Free or file and device methods without any
// effect.
struct NameRow {
    const char* cls;      // the class the fragment uses as `o`
    const char* parent;   // its registered parent ("" for none)
    const char* body;     // statements over o (and the helper variables below)
    // Rows that keep the default false make the test fail when anything is missing for them.
    bool planned = false; // brought by other work (reports, map): reported while missing
};

// Helper variables every fragment may use.
constexpr const char* kVars =
    "var v: Variant; s: string; i: Integer; b: Boolean; d: Double; sl: TStringList;\n"
    "  comp: TComponent; bmp: TBitmap; ser: TChartSeries; ax: TChartAxis; "
    "node: TTreeNode;\n";

// A function-local static, built on the first call and returned by reference afterwards. Rows
// whose body is only "v := o;" check just that the class name resolves as a parameter type and
// that its parent matches, since a Variant takes any value. Each body may use only o and the
// helpers from kVars, and event properties are given handler names as strings, matching the
// procedures programFor declares first.
const std::vector<NameRow>& rows() {
    // Rows with a Create call assign the new object to o itself; rows without one use o as passed.
    static const std::vector<NameRow> r = {
        {"TScreen", "TComponent",
         "o.Cursor := 0; i := o.Width + o.Height + o.WorkAreaLeft + o.WorkAreaTop + "
         "o.WorkAreaWidth + o.WorkAreaHeight + o.FormCount + o.PixelsPerInch; v := o.Forms[0];"},
        {"TMainMenu", "TMenu", "v := o;"},
        {"TMyConnection", "TCustomMyConnection",
         "o := TMyConnection.Create(nil); o.Connect; o.Disconnect; o.ExecSQL('x'); "
         "b := o.Connected; o.LoginPromt := False; o.Free;"},
        {"TMyQuery", "TCustomMyDataSet",
         "o := TMyQuery.Create(nil); o.Execute; o.Next; o.First; o.Last; "
         "v := o.FieldByName('a'); b := o.Eof; v := o.SQL; o.Connection := nil; o.Free;"},
        {"TSQLConnection", "TCustomConnection", "i := o.Execute('x', nil);"},
        {"TDBXSqliteTransaction", "TDBXTransaction", "v := o;"},
        {"TDataSet", "TComponent", "i := o.RecordCount;"},
        {"TClientDataSet", "TCustomClientDataSet", "v := o;"},
        {"TField", "TComponent", "b := o.IsBlob;"},
        {"TFields", "TObject", "v := o.FieldByNumber(1); v := o.FieldByName('a');"},
        {"TParams", "TPersistent", "i := o.Count;"},
        {"TList", "TObject", "i := o.Add2(nil);"},
        {"TStringList", "TStrings",
         "o.SaveToFile('a'); o.LoadFromFile('a'); o.SaveToFileAnsi('a'); "
         "o.LoadFromFileAnsi('a');"},
        {"TApplication", "TComponent",
         "b := o.HelpContext(1); b := o.HelpKeyword('k'); i := o.HelpContents; "
         "i := o.HelpIndex('k'); i := o.HelpSearch; s := o.SettingsFile; o.HintHidePause := 1; "
         "o.HintPause := 1; o.HelpFile := 'h';"},
        {"TWinControl", "TControl", "v := o.FindNextControl(nil, True, True, False);"},
        {"TBitmap", "TGraphic", "o.SetSize(1, 1);"},
        {"TMenuItem", "TComponent", "o.Click;"},
        {"TSizeConstraints", "TPersistent", "v := o;"},
        {"TMargins", "TPersistent", "v := o;"},
        {"TColumnPart", "TPersistent", "v := o;"},
        {"TColumnHeader", "TColumnPart", "v := o;"},
        {"TNxSlideBounds", "TPersistent", "v := o;"},
        {"TNxListColumn", "TNxStringsColumn", "v := o;"},
        {"TNxDateColumn", "TNxPopupColumn", "v := o;"},
        {"TNxNumberColumn", "TNxCustomNumberColumn", "v := o;"},
        {"TNxTextColumn", "TNxCustomColumn", "v := o;"},
        {"TNxGraphicColumn", "TNxCustomColumn", "v := o;"},
        {"TNxCheckBoxColumn", "TNxCustomColumn", "v := o;"},
        {"TRegistry", "TObject",
         "o := TRegistry.Create; b := o.OpenKey('k', True); o.CloseKey; b := o.DeleteKey('k'); "
         "b := o.DeleteValue('n'); b := o.KeyExists('k'); b := o.ValueExists('n'); "
         "d := o.ReadCurrency('n'); b := o.ReadBool('n'); d := o.ReadDate('n'); "
         "d := o.ReadDateTime('n'); d := o.ReadFloat('n'); i := o.ReadInteger('n'); "
         "s := o.ReadString('n'); d := o.ReadTime('n'); o.RenameValue('a', 'b'); "
         "o.WriteCurrency('n', 1.5); o.WriteBool('n', True); o.WriteDate('n', Now); "
         "o.WriteDateTime('n', Now); o.WriteFloat('n', 1.5); o.WriteInteger('n', 1); "
         "o.WriteString('n', 's'); o.WriteTime('n', Now); o.RootKey := HKEY_CURRENT_USER; "
         "o.Access := KEY_READ; i := o.RootKey + o.Access; o.Free;"},
        {"TComPort", "TComponent",
         "o := TComPort.Create(nil); b := o.Open; b := o.Close; i := o.ReadString(s, 10); "
         "i := o.WriteString('x'); sl := TStringList.Create; o.GetComPorts(sl); "
         "b := o.Connected; o.OnRecieveData := 'RecvProc'; o.Port := 'COM1'; "
         "o.BaudRate := br9600; o.ByteSize := bs8; o.Parity := paNone; o.StopBits := sb1; "
         "o.Destroy; o := TComPort.Create(nil); o.Free;"},
        {"TTreeView", "TCustomTreeView",
         "o := TTreeView.Create(nil); o.OnExpanding := 'ExpandingProc'; "
         "node := o.Items.Add(nil, 'a'); node := o.Items.AddChild(node, 'b'); "
         "node := o.Selected; i := o.Items.Count; o.Items.Clear; o.Free;"},
        {"TTreeNode", "TPersistent",
         "o.Expand(True); o.DeleteChildren; node := o.getFirstChild; o.Selected := True; "
         "b := o.Selected; s := o.Text; o.Text := 'x'; i := o.Count; node := o.Parent; "
         "node := o.Item[0]; b := o.Expanded; o.Collapse(False); i := o.Level; "
         "i := o.Index; b := o.HasChildren; o.Delete;"},
        {"TMediaPlayer", "TCustomControl",
         "o.PlayFile('f'); o.Play; o.Pause; o.Stop; o.Close; o.Open; "
         "o.DisplayRect(0, 0, 1, 1); i := o.NotifyValue; o.Notify := True; "
         "o.OnNotify := 'NotifyProc';"},
        {"TWebBrowser", "TOleControl",
         "o := TWebBrowser.Create(nil); o.Navigate('about:blank'); o.Refresh; o.Refresh2; "
         "o.Stop; o.GoBack; o.GoForward; s := o.GetHTMLBody; b := o.ClickElement('a', 'b'); "
         "s := o.GetAllInnerText('p'); s := o.GetElementById('i', 'value'); "
         "b := o.FillElementByID('i', 'v'); b := o.FillElementByName('n', 'v'); "
         "s := o.LocationName + o.LocationURL; i := o.ReadyState; "
         "o.OnDownloadBegin := 'BeginProc'; o.OnStatusTextChange := 'StatusProc'; "
         "o.OnProgressChange := 'ProgressProc'; o.Free;"},
        {"TChart", "TCustomChart",
         "o := TChart.Create(nil); ser := o.AddSeries(TLineSeries.Create(nil)); "
         "o.SaveToBitmapFile('a.bmp'); o.SaveToMetaFile('a.wmf'); o.SaveToMetaFileEnh('a.emf'); "
         "o.CopyToClipboardBitmap; o.CopyToClipboardMetafile(True); o.Print; o.Preview; "
         "ser := o.Series[0]; ax := o.Axes.Bottom; i := o.SeriesCount; o.View3D := False; "
         "o.Title.Text.Add('t'); o.Legend.Visible := True; ax := o.LeftAxis; "
         "ax := o.BottomAxis; o.RemoveAllSeries; o.Free;"},
        {"TChartSeries", "TComponent",
         "i := o.AddXY(1, 2, 'a', clRed); i := o.AddXY(1, 2); i := o.AddNull(1); "
         "i := o.AddNullXY(1, 2, 'a'); i := o.AddX(1, 'a', clTeeColor); i := o.AddY(1); "
         "i := o.Add(1, 'a'); o.Title := 't'; v := o.XValues; v := o.YValues; "
         "o.XValues.DateTime := True; o.VertAxis := aLeftAxis; o.HorizAxis := aBottomAxis; "
         "o.SeriesColor := clBlue; o.ColorEachPoint := True; i := o.Count; o.Clear; "
         "o.Pointer.Visible := True; o.Marks.Visible := True; o.Active := True;"},
        {"TChartAxes", "TList", "ax := o.Bottom; ax := o.Left; ax := o.Top; ax := o.Right;"},
        {"TChartAxis", "TCustomChartAxis",
         "o.AdjustMaxMin; b := o.IsDateTime; o.Ticks.Visible := True; o.Ticks := o.Ticks; "
         "o.Automatic := False; o.Minimum := 0; o.Maximum := 1; o.SetMinMax(0, 1); "
         "o.Title.Caption := 'x'; o.DateTimeFormat := 'dd.mm'; o.Increment := 1;"},
        {"TChartValueList", "TPersistent",
         "o.DateTime := True; b := o.DateTime; d := o.Value[0]; i := o.Count;"},
        {"TSeriesPointer", "TPersistent",
         "o.Size := 3; i := o.Size; o.Color := clRed; o.Frame.Color := clBlue; "
         "o.Frame := o.Frame; o.Visible := True;"},
        {"TChartPen", "TPen", "o.Color := clRed; i := o.Color; o.Visible := True;"},
        {"TGanttSeries", "TCustomSeries",
         "o := TGanttSeries.Create(nil); i := o.AddGantt(1, 2, 0, 'a'); i := o.AddGantt(1, 2, 0); "
         "o.Free;"},
        {"TLineSeries", "TCustomSeries", "o := TLineSeries.Create(nil); o.Free;"},
        {"TBarSeries", "TCustomBarSeries", "o := TBarSeries.Create(nil); o.Free;"},
        {"THorizBarSeries", "TCustomBarSeries", "o := THorizBarSeries.Create(nil); o.Free;"},
        {"TPieSeries", "TCircledSeries", "o := TPieSeries.Create(nil); o.Free;"},
        {"TAreaSeries", "TCustomSeries", "o := TAreaSeries.Create(nil); o.Free;"},
        {"TPointSeries", "TCustomSeries", "o := TPointSeries.Create(nil); o.Free;"},
        {"TFastLineSeries", "TChartSeries", "o := TFastLineSeries.Create(nil); o.Free;"},
        {"THorizLineSeries", "TLineSeries", "o := THorizLineSeries.Create(nil); o.Free;"},
        {"THorizAreaSeries", "TAreaSeries", "o := THorizAreaSeries.Create(nil); o.Free;"},
        {"TChartShape", "TChartSeries", "o := TChartShape.Create(nil); o.Free;"},
        {"TBubbleSeries", "TPointSeries", "o := TBubbleSeries.Create(nil); o.Free;"},
        {"TArrowSeries", "TPointSeries", "o := TArrowSeries.Create(nil); o.Free;"},
        {"TAxisGridPen", "TDottedGrayPen", "v := o;"},
        {"TCustomTeePanel", "TCustomPanelNoCaption", "v := o;"},
        {"TTeeFont", "TFont", "v := o;"},
        {"TTicks", "TChartPen", "v := o;"},
        {"TChartHiddenPen", "TChartPen", "v := o;"},
        {"TPrinter", "TObject",
         "o := Printer; o.Abort; o.BeginDoc; o.EndDoc; o.NewPage; o.Refresh; b := o.Aborted; "
         "o.Canvas.TextOut(0, 0, 'x'); v := o.Fonts; i := o.Handle; "
         "i := o.PageHeight + o.PageWidth; sl := TStringList.Create; sl.Assign(o.Printers); "
         "b := o.Printing; o.Copies := 1; o.Orientation := poPortrait; o.PrinterIndex := -1; "
         "o.Title := 't'; o.FileName := 'a.pdf';"},
        {"TImageList", "TCustomImageList",
         "o := TImageList.Create(nil); i := o.AddPng('a.png'); o.ColorDepth := cd32Bit; "
         "i := o.Count + o.Width + o.Height; o.GetBitmap(0, bmp); o.Clear; o.Free;"},
        {"TGIFImage", "TGraphic",
         "o := TGIFImage.Create; v := o.Add(bmp, 10); v := o.Add(bmp); o.Loops(0); "
         "o.SaveToFile('a.gif'); o.LoadFromFile('a.gif'); o.AnimationSpeed := 100; "
         "o.Animate := True; i := o.Images.Count; o.Free;"},
        {"TdbStringGridEx", "TNextGrid", "v := o.dbSQLConnection; v := o.dbMySQLConnection;"},
        // Report and map classes.
        {"TfrxReport", "TComponent",
         "v := o.DataSets; o.DesignReport; b := o.PrepareReport(True); b := o.Export(nil);"},
        {"TfrxPDFExport", "TfrxCustomExportFilter", "v := o;"},
        {"TfrxJPEGExport", "TfrxCustomExportFilter", "o.SeparateFiles := True;"},
        {"TMarkers", "TCollection", "v := o.Add(1, 2); v := o.Bounds;"},
    };
    // The reference stays valid for the whole test run.
    return r;
}

// The window and system functions, called with their declared arguments.
constexpr const char* kFunctionCalls =
    "b := SetWindowPos(0, HWND_TOPMOST, 0, 0, 1, 1, SWP_NOMOVE or SWP_NOSIZE);\n"
    "i := SetWindowLong(0, GWL_EXSTYLE, WS_EX_APPWINDOW); i := GetWindowLong(0, GWL_EXSTYLE);\n"
    "i := SetParent(0, 0); b := ChangeKeyboardLayout(LANG_ENGLISH); Beep(440, 10);\n"
    "MessageBeep(0); i := FindWindow('0', 'x'); s := GetHardDiskSerial('C');\n"
    "v := Calculator('1+2'); ChartPreview(nil, nil);\n";

// Wraps one fragment into a whole program: the handler procedures, then Use(o: cls) with the
// helper variables between its header and begin, and an empty main block, so Use is declared but
// never called. The three-argument arg fills %1, %2 and %3 in one pass, so a '%' inside a body is
// not substituted again. For TList the header reads "procedure Use(o: TList);".
QString programFor(const QString& cls, const QString& body) {
    // Event handlers the fragments assign.
    return QStringLiteral("procedure RecvProc(Sender: TObject; Data: string); begin end;\n"
                          "procedure NotifyProc(Sender: TObject); begin end;\n"
                          "procedure BeginProc(Sender: TObject); begin end;\n"
                          "procedure StatusProc(Sender: TObject; Text: string); begin end;\n"
                          "procedure ProgressProc(Sender: TObject; P, M: Integer); begin end;\n"
                          "procedure ExpandingProc(Sender: TObject; Node: TTreeNode;\n"
                          "  var AllowExpansion: Boolean); begin end;\n"
                          "procedure Use(o: %1);\n%2begin\n%3\nend;\nbegin\nend.\n")
        .arg(cls, QString::fromLatin1(kVars), body);
}

// "" when the program compiles, else every compile error (one per line).
QString compileErrors(const ScriptRegistry& reg, const QString& source) {
    // The program is given the registry by address; the caller's host owns it for the whole call.
    ScriptProgram program(&reg);
    // compile returns true on success; only the failing case reads the collected errors, and ""
    // stands for success for every caller.
    if (program.compile(source))
        return QString();
    // Collects one line per reported error.
    QStringList out;
    // Each error becomes its position followed by its message.
    for (const ScriptError& e : program.compileErrors())
        out << e.position() + u' ' + e.message;
    // Errors are joined with line breaks, which the caller indents under the class name.
    return out.join(u'\n');
}

} // namespace

// A row fails when its fragment does not compile or when the registry reports a different parent.
// Every row is checked and its problems collected, so one run lists all missing classes, members
// and wrong parents instead of stopping at the first.
TEST(LibraryNames, EveryClassAndMemberCompilesAsScriptsWriteThem) {
    // The host is built only for its registry; no form or script is attached.
    ScriptHost host;
    QStringList failures, planned;
    // Each row is compiled into a fresh program against the same registry, so one row's errors
    // cannot mask another's.
    for (const NameRow& row : rows()) {
        // Table strings are ASCII literals, read as Latin-1.
        const QString cls = QString::fromLatin1(row.cls);
        const QString errors =
            compileErrors(host.registry(), programFor(cls, QString::fromLatin1(row.body)));
        // The parent check needs the registered class; when the class is unknown, the compile
        // errors alone report it and no parent problem is added.
        const ScriptClass* k = host.registry().findClass(cls);
        // Stays empty when the class is unknown or its parent matches.
        QString parentProblem;
        if (k) {
            // A class without a parent yields an empty name, which matches rows that expect no
            // parent.
            const QString parent = k->parent() ? k->parent()->name() : QString();
            // The comparison ignores case, so a registered "TCOMPONENT" would match the row's
            // "TComponent".
            if (parent.compare(QLatin1String(row.parent), Qt::CaseInsensitive) != 0)
                parentProblem = QStringLiteral("parent is \"%1\", expected \"%2\"")
                                    .arg(parent, QLatin1String(row.parent));
        }
        // Joining then trimming drops the separating line break when either part is empty; a row
        // with only a parent mismatch gives just the parent line. An empty result means the row
        // passed.
        const QString problem = (errors + u'\n' + parentProblem).trimmed();
        if (problem.isEmpty())
            continue;
        (row.planned ? planned : failures)
            << cls + QStringLiteral(":\n  ") + QString(problem).replace(u'\n', "\n  ");
    }
    // All failures go out in one message, one class block after another.
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    // Planned rows never fail the test; their problems are only printed to standard output.
    if (!planned.isEmpty())
        std::cout << "planned, not complete yet:\n" << planned.join(u'\n').toStdString() << '\n';
}

// The calls sit in the main block of a program with just the four variables they assign, and the
// source is only compiled, so none of the window or system functions runs.
TEST(LibraryNames, WindowAndSystemFunctionsCompileAsDeclared) {
    ScriptHost host;
    const QString source = QStringLiteral("var v: Variant; s: string; i: Integer; b: Boolean;\n"
                                          "begin\n%1end.\n")
                               .arg(QString::fromLatin1(kFunctionCalls));
    // Any mismatch shows up as the joined compiler messages in the failure output.
    EXPECT_EQ(compileErrors(host.registry(), source), QString());
}

// The table itself must be able to fail: an unknown member is reported with its name.
TEST(LibraryNames, AMissingMemberIsReportedByName) {
    // TRegistry itself is known, so the only error left is the unknown member, and its name must
    // appear in the text. Without this, a compileErrors that always returned "" would let the
    // table test pass.
    ScriptHost host;
    const QString errors =
        compileErrors(host.registry(),
                      programFor(QStringLiteral("TRegistry"), QStringLiteral("o.NoSuchMember;")));
    // The error text is streamed on failure so that a changed message format is visible.
    EXPECT_TRUE(errors.contains(QStringLiteral("NoSuchMember"))) << errors.toStdString();
}
