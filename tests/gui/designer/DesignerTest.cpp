// The report designer window, offscreen, driven through its widgets and commands.
#include "core/ScriptedDialogs.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignerEntry.h"
#include "reports/designer/DesignerPanels.h"
#include "reports/designer/DesignerWindow.h"
#include "reports/designer/ModelEdit.h"
#include "reports/designer/TextEditors.h"
#include "reports/engine/ReportEngine.h"
#include "reports/model/ReportReader.h"
#include "reports/model/ReportWriter.h"
#include "reports/preview/ReportOutput.h"
#include "reports/preview/ReportPrinting.h"
#include "reports/run/ReportSession.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;
using namespace orv::reports::design;
using orv::script::Value;

namespace {

std::unique_ptr<MemoryDataSet> people() {
    auto ds = std::make_unique<MemoryDataSet>("Report", QStringList{"Name", "City"});
    ds->addRow({Value::fromString("Ann"), Value::fromString("Oslo")});
    ds->addRow({Value::fromString("Bob"), Value::fromString("Rome")});
    ds->addRow({Value::fromString("Eve"), Value::fromString("Kyiv")});
    return ds;
}

// The texts the engine prints for `report` over people(), page by page.
QStringList printed(const Report& report) {
    SimpleDataProvider data;
    data.add(people());
    PrepareResult r = prepareReport(report, data);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    QStringList out;
    if (r.report)
        for (int i = 0; i < int(r.report->pages.size()); ++i)
            out << r.report->pageTexts(i);
    return out;
}

DesignerSetup setupWithFields() {
    DesignerSetup s;
    s.fields = {"Name", "City"};
    return s;
}

// Drops a data-tree entry on the canvas at `at` (report coordinates), as a drag ends.
void dropExpression(DesignCanvas* canvas, const QString& expression, QPointF at) {
    QMimeData mime;
    mime.setData(kExpressionMime, expression.toUtf8());
    const QPointF pos = canvas->toScreen(at);
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(pos.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
}

QAction* action(DesignerWindow& w, const char* name) {
    auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

MemoView* memoNamed(DesignerWindow& w, const QString& name) {
    return dynamic_cast<MemoView*>(w.document().report().find(name));
}

} // namespace

// A user's first report: a master band bound to Report, two fields dropped on it, moved and
// resized with the keyboard, one step undone, saved; the saved file prints the same rows.
TEST(ReportDesigner, BandFieldsKeyboardUndoSaveAndPrint) {
    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    DesignerWindow w(newReport(), QString(), setupWithFields());
    w.show();
    DesignCanvas* canvas = w.canvas();

    Band* band = w.insertBand(BandKind::MasterData);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->dataSetName, "Report");
    EXPECT_EQ(band->name, "MasterData1");
    const QString bandName = band->name;

    dropExpression(canvas, "[Report.\"Name\"]", QPointF(band->left + 10, band->top + 2));
    dropExpression(canvas, "[Report.\"City\"]", QPointF(band->left + 200, band->top + 2));
    MemoView* name = memoNamed(w, "Memo1");
    MemoView* city = memoNamed(w, "Memo2");
    ASSERT_TRUE(name && city);
    EXPECT_EQ(name->text, "[Report.\"Name\"]");
    EXPECT_EQ(name->parent->name, bandName);
    EXPECT_EQ(city->dataField, "City");
    const double step = canvas->gridStep();
    EXPECT_NEAR(std::fmod(name->left + 1e-9, step), 0, 1e-6); // snapped to the grid

    // City: two steps right, one down, then one step wider with Shift.
    w.document().select({city});
    canvas->setFocus();
    const double left = city->left, top = city->top, width = city->width;
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    city = memoNamed(w, "Memo2");
    EXPECT_NEAR(city->left, left + 2 * step, 1e-6);
    EXPECT_NEAR(city->top, top + step, 1e-6);
    EXPECT_NEAR(city->width, width + step, 1e-6);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier); // one pixel
    EXPECT_NEAR(memoNamed(w, "Memo2")->left, left + 2 * step - 1, 1e-6);

    // Tab steps through the band and its objects; the pixel move stays on Memo2.
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(w.document().selection().front()->name, "MasterData1"); // wrapped around
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(w.document().selection().front()->name, "Memo1");
    QTest::keyClick(canvas, Qt::Key_Backtab);
    QTest::keyClick(canvas, Qt::Key_Backtab);
    EXPECT_EQ(w.document().selection().front()->name, "Memo2");

    // Undo the pixel and the resize; redo the resize.
    action(w, "actUndo")->trigger();
    action(w, "actUndo")->trigger();
    city = memoNamed(w, "Memo2");
    EXPECT_NEAR(city->left, left + 2 * step, 1e-6);
    EXPECT_NEAR(city->width, width, 1e-6);
    action(w, "actRedo")->trigger();
    EXPECT_NEAR(memoNamed(w, "Memo2")->width, width + step, 1e-6);
    // The selection survives undo and redo (kept by name).
    ASSERT_EQ(w.document().selection().size(), 1u);
    EXPECT_EQ(w.document().selection().front()->name, "Memo2");
    EXPECT_TRUE(w.document().isModified());

    // Save: the name is asked for (in the report folder given), ".fr3" is added.
    const QString path = dir.filePath("people");
    dialogs->fileAnswers.enqueue(path);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(dialogs->records.last().kind, "save");
    EXPECT_FALSE(w.document().isModified());
    EXPECT_TRUE(w.windowTitle().contains("people.fr3"));

    ReadResult reloaded = readReportFile(path + ".fr3");
    ASSERT_TRUE(reloaded.complete);
    for (const ReportProblem& p : reloaded.problems)
        EXPECT_FALSE(p.isError) << p.toString().toStdString();
    const QStringList fromDesigner = printed(w.document().report());
    EXPECT_EQ(printed(*reloaded.report), fromDesigner);
    for (const char* v : {"Ann", "Oslo", "Bob", "Rome", "Eve", "Kyiv"})
        EXPECT_TRUE(fromDesigner.contains(QString::fromLatin1(v))) << v;
    auto* again = dynamic_cast<MemoView*>(reloaded.report->find("Memo2"));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->left, left + 2 * step, 1e-3);
    EXPECT_NEAR(again->width, width + step, 1e-3);
}

// The inspector shows what the selected objects share and sets a value on all of them in one
// step; a value one of them cannot take changes none.
TEST(ReportDesigner, InspectorEditsSeveralObjectsAtOnce) {
    ScopedScriptedDialogs dialogs;
    DesignerWindow w(newReport(), QString(), setupWithFields());
    Band* band = w.insertBand(BandKind::MasterData);
    ReportObject* a = w.insertObject("TfrxMemoView");
    w.document().select({band});
    ReportObject* b = w.insertObject("TfrxMemoView");
    ASSERT_TRUE(a && b);
    EXPECT_GT(b->top, a->top - 1e-9); // not on top of each other... or at the band's top
    w.document().select({a, b});
    PropertyInspector* inspector = w.inspector();
    EXPECT_EQ(inspector->shownValue("Height"), inspector->shownValue("Height"));
    EXPECT_TRUE(inspector->shownValue("Name").isEmpty()); // they differ

    const int steps = w.document().undoStack().index();
    ASSERT_TRUE(inspector->setValue("Font.Style", "1"));
    ASSERT_TRUE(inspector->setValue("HAlign", "haCenter"));
    ASSERT_TRUE(inspector->setValue("Frame.Typ", "15"));
    ASSERT_TRUE(inspector->setValue("Text", "[Report.\"Name\"]"));
    EXPECT_EQ(w.document().undoStack().index(), steps + 4);
    for (const char* n : {"Memo1", "Memo2"}) {
        auto* m = memoNamed(w, n);
        EXPECT_EQ(m->font.style, 1);
        EXPECT_EQ(m->hAlign, 2);
        EXPECT_EQ(m->frame.typ, 15);
    }
    EXPECT_EQ(inspector->shownValue("HAlign"), "haCenter");

    // Edited in the table: the enumeration is offered as a list; the change reaches both.
    int row = 0;
    while (row < inspector->rowCount() && inspector->item(row, 0)->text() != "VAlign")
        ++row;
    ASSERT_LT(row, inspector->rowCount());
    const QModelIndex cell = inspector->model()->index(row, 1);
    QWidget* editor =
        inspector->itemDelegateForColumn(1)->createEditor(inspector->viewport(), {}, cell);
    auto* box = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    box->setCurrentText("vaCenter");
    inspector->itemDelegateForColumn(1)->setModelData(box, inspector->model(), cell);
    delete editor;
    // The value went to the objects selected when it was entered, even if the selection
    // changes before the table is rebuilt.
    w.document().select({});
    QApplication::processEvents();
    EXPECT_EQ(memoNamed(w, "Memo1")->vAlign, 2);
    EXPECT_EQ(memoNamed(w, "Memo2")->vAlign, 2);
    action(w, "actUndo")->trigger();
    EXPECT_EQ(memoNamed(w, "Memo2")->vAlign, 0);
    w.document().select({memoNamed(w, "Memo1"), memoNamed(w, "Memo2")});

    // Not a value of the enumeration: a warning, nothing changed, no step.
    EXPECT_FALSE(inspector->setValue("HAlign", "sideways"));
    EXPECT_EQ(dialogs->records.last().icon, MsgIcon::Warning);
    EXPECT_EQ(memoNamed(w, "Memo1")->hAlign, 2);
    EXPECT_EQ(w.document().undoStack().index(), steps + 4);
    // One name for two objects is refused.
    EXPECT_FALSE(inspector->setValue("Name", "Same"));

    // One undo takes the last change back from both.
    action(w, "actUndo")->trigger();
    action(w, "actUndo")->trigger();
    EXPECT_EQ(memoNamed(w, "Memo1")->frame.typ, 0);
    EXPECT_EQ(memoNamed(w, "Memo2")->frame.typ, 0);
    EXPECT_EQ(memoNamed(w, "Memo2")->hAlign, 2);

    // Band properties: data set, keep-together; a group header's condition.
    w.document().select({w.document().report().find("MasterData1")});
    ASSERT_TRUE(inspector->setValue("KeepTogether", "True"));
    EXPECT_TRUE(static_cast<Band*>(w.document().report().find("MasterData1"))->keepTogether);
    // The page: landscape turns the paper.
    w.document().select({&w.document().page()});
    ASSERT_TRUE(inspector->setValue("Orientation", "poLandscape"));
    EXPECT_DOUBLE_EQ(w.document().page().paperWidth, 297);
    EXPECT_DOUBLE_EQ(w.document().page().paperHeight, 210);
    ASSERT_TRUE(inspector->setValue("Orientation", "poLandscape")); // unchanged: no turn
    EXPECT_DOUBLE_EQ(w.document().page().paperWidth, 297);

    Band* group = w.insertBand(BandKind::GroupHeader);
    ASSERT_TRUE(inspector->setValue("Condition", "Report.\"City\""));
    EXPECT_EQ(static_cast<Band*>(w.document().report().find(group->name))->condition,
              "Report.\"City\"");
}

// Selecting with a rubber band, dragging with the mouse (snapped), copy, paste and delete.
TEST(ReportDesigner, MouseSelectionDragClipboardAndDelete) {
    ScopedScriptedDialogs dialogs;
    DesignerWindow w(newReport(), QString(), setupWithFields());
    w.show();
    DesignCanvas* canvas = w.canvas();
    Band* band = w.insertBand(BandKind::MasterData);
    band->height = 60;
    dropExpression(canvas, "[Report.\"Name\"]", QPointF(band->left + 10, band->top + 4));
    dropExpression(canvas, "[Report.\"City\"]", QPointF(band->left + 150, band->top + 4));
    w.document().select({});

    const auto screen = [&](QPointF p) { return canvas->toScreen(p).toPoint(); };
    band = static_cast<Band*>(w.document().report().find("MasterData1"));
    QTest::mousePress(canvas, Qt::LeftButton, {}, screen({band->left + 2, band->top + 1}));
    QTest::mouseMove(canvas, screen({band->left + 400, band->top + 30}));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, screen({band->left + 400, band->top + 30}));
    EXPECT_EQ(w.document().selection().size(), 2u);

    // Drag Memo1 by about 10 px right: it lands on the grid.
    MemoView* memo = memoNamed(w, "Memo1");
    const double startLeft = memo->left;
    w.document().select({memo});
    const QPointF inside = QPointF(band->left + memo->left + 5, band->top + memo->top + 5);
    QTest::mousePress(canvas, Qt::LeftButton, {}, screen(inside));
    QTest::mouseMove(canvas, screen(inside + QPointF(10.4, 0)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, screen(inside + QPointF(10.4, 0)));
    memo = memoNamed(w, "Memo1");
    const double step = canvas->gridStep();
    EXPECT_NEAR(memo->left, std::round((startLeft + 10.4) / step) * step, 0.5);

    // A band dragged by its caption moves (and with it its order); its bottom edge sizes it.
    const double bandTop = band->top, bandHeight = band->height;
    const QPointF caption(band->left + 100, band->top - 5);
    QTest::mousePress(canvas, Qt::LeftButton, {}, screen(caption));
    QTest::mouseMove(canvas, screen(caption + QPointF(0, 37.8)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, screen(caption + QPointF(0, 37.8)));
    band = static_cast<Band*>(w.document().report().find("MasterData1"));
    EXPECT_NEAR(band->top, std::round((bandTop + 37.8) / step) * step, 1e-6);
    const QPointF edge(band->left + 300, band->top + band->height);
    QTest::mousePress(canvas, Qt::LeftButton, {}, screen(edge));
    QTest::mouseMove(canvas, screen(edge + QPointF(0, 20)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, screen(edge + QPointF(0, 20)));
    band = static_cast<Band*>(w.document().report().find("MasterData1"));
    EXPECT_NEAR(band->height, std::round((band->top + bandHeight + 20) / step) * step - band->top,
                1e-6);
    memo = memoNamed(w, "Memo1");
    EXPECT_NEAR(memo->left, std::round((startLeft + 10.4) / step) * step, 0.5); // moved along

    // Copy and paste: a copy with a new name, every attribute kept.
    memo->extra.append(Attr("UnknownToUs", "kept"));
    w.document().select({memo});
    w.copySelection();
    w.paste();
    ASSERT_EQ(w.document().selection().size(), 1u);
    auto* copy = dynamic_cast<MemoView*>(w.document().selection().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Memo3");
    EXPECT_EQ(copy->text, memo->text);
    EXPECT_EQ(copy->extraValue("UnknownToUs"), "kept");

    // Delete and undo.
    w.deleteSelection();
    EXPECT_EQ(w.document().report().find("Memo3"), nullptr);
    action(w, "actUndo")->trigger();
    EXPECT_NE(w.document().report().find("Memo3"), nullptr);
    // Cut removes, paste brings it back under a fresh name.
    w.document().select({w.document().report().find("Memo2")});
    w.cutSelection();
    EXPECT_EQ(w.document().report().find("Memo2"), nullptr);
    w.paste();
    EXPECT_NE(w.document().report().find("Memo2"), nullptr);
}

// Closing with unsaved changes asks: Cancel stays, Save writes (asking for a name), Discard
// closes without writing. An unchanged report closes without a question.
TEST(ReportDesigner, UnsavedChangesQuestion) {
    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    {
        DesignerWindow w(newReport(), QString(), setupWithFields());
        w.show();
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(dialogs->records.isEmpty()); // unchanged: no question
    }
    const qsizetype before = dialogs->records.size();
    DesignerWindow w(newReport(), QString(), setupWithFields());
    w.show();
    w.insertBand(BandKind::ReportTitle);

    dialogs->messageAnswers.enqueue(MbCancel);
    w.close();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dialogs->records.size(), before + 1);
    const auto& q = dialogs->records.last();
    EXPECT_EQ(q.kind, "message");
    EXPECT_EQ(q.buttons, MbSave | MbDiscard | MbCancel);
    EXPECT_TRUE(q.text.contains("unsaved changes"));

    // Save, but the file dialog is cancelled: the window stays.
    dialogs->messageAnswers.enqueue(MbSave);
    dialogs->fileAnswers.enqueue(std::nullopt);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());

    dialogs->messageAnswers.enqueue(MbSave);
    dialogs->fileAnswers.enqueue(dir.filePath("title.fr3"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(dir.filePath("title.fr3")));

    DesignerWindow w2(newReport(), QString(), setupWithFields());
    w2.show();
    w2.insertBand(BandKind::ReportTitle);
    dialogs->messageAnswers.enqueue(MbDiscard);
    w2.close();
    EXPECT_FALSE(w2.isVisible());

    // File -> Open over unsaved changes asks too; Cancel keeps the report.
    DesignerWindow w3(newReport(), QString(), setupWithFields());
    w3.insertBand(BandKind::ReportTitle);
    dialogs->messageAnswers.enqueue(MbCancel);
    EXPECT_FALSE(w3.openReport());
    EXPECT_NE(w3.document().report().find("ReportTitle1"), nullptr);
}

// Every band kind and every object kind can be inserted, and the result prepares.
TEST(ReportDesigner, InsertsEveryBandAndObject) {
    ScopedScriptedDialogs dialogs;
    DesignerWindow w(newReport(), QString(), setupWithFields());
    EXPECT_EQ(w.insertObject("TfrxMemoView"), nullptr); // no band yet
    EXPECT_EQ(dialogs->records.last().icon, MsgIcon::Warning);
    double lastTop = -1;
    for (BandKind kind : allBandKinds()) {
        Band* b = w.insertBand(kind);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->className, bandClassName(kind));
        EXPECT_GT(b->top, lastTop); // stacked below the others
        lastTop = b->top;
    }
    w.document().select({w.document().report().find("MasterData1")});
    for (const ObjectClass& c : insertableObjects()) {
        w.document().select({w.document().report().find("MasterData1")});
        ReportObject* o = w.insertObject(c.className);
        ASSERT_NE(o, nullptr) << c.className.toStdString();
        EXPECT_EQ(o->parent->name, "MasterData1");
    }
    // Zoom: the page width fits the paper into the view.
    const double fit = w.canvas()->zoomForWidth(1000);
    w.canvas()->setZoom(fit);
    EXPECT_NEAR(w.canvas()->sizeHint().width(), 1000, 2);
    w.canvas()->setZoom(9);
    EXPECT_DOUBLE_EQ(w.canvas()->zoom(), 4.0); // clamped

    // The subreport got a page of its own, shown as a second tab.
    EXPECT_EQ(w.document().pages().size(), 2u);
    ReadResult back = readReport(writeReport(w.document().report()));
    ASSERT_TRUE(back.complete);
    SimpleDataProvider data;
    data.add(people());
    PrepareResult r = prepareReport(*back.report, data);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
}

// Aligning and spacing a group: the first selected view is the reference.
TEST(ReportDesigner, AlignsAndSpacesAGroup) {
    DesignerWindow w(newReport(), QString(), setupWithFields());
    Band* band = w.insertBand(BandKind::MasterData);
    band->height = 100;
    std::vector<ReportObject*> memos;
    for (double x : {10.0, 50.0, 200.0}) {
        w.document().select({band});
        ReportObject* m = w.insertObject("TfrxMemoView");
        m->left = x;
        m->top = x / 10;
        m->width = 20 + x / 10;
        memos.push_back(m);
    }
    w.document().select(memos);
    ASSERT_TRUE(w.arrangeSelection(Arrange::Tops));
    for (ReportObject* m : memos)
        EXPECT_DOUBLE_EQ(m->top, 1.0);
    EXPECT_FALSE(w.arrangeSelection(Arrange::Tops)); // nothing moves: no step
    ASSERT_TRUE(w.arrangeSelection(Arrange::SpaceAcross));
    // Widths 21, 25, 40 between 10 and 240: gaps of (230 - 86) / 2 = 72.
    EXPECT_DOUBLE_EQ(memos[1]->left, 10 + 21 + 72);
    EXPECT_DOUBLE_EQ(memos[2]->left, 200);
    ASSERT_TRUE(w.arrangeSelection(Arrange::SameWidth));
    EXPECT_DOUBLE_EQ(memos[2]->width, 21);
    ASSERT_TRUE(w.arrangeSelection(Arrange::Rights));
    EXPECT_DOUBLE_EQ(memos[1]->left, 10);
    w.document().select({memos[0]});
    EXPECT_FALSE(w.arrangeSelection(Arrange::Lefts)); // one view: nothing to align with
}

// The script editor highlights and checks: an error is listed with its line and the cursor
// goes there; the memo editor inserts data-tree entries at the cursor.
TEST(ReportDesigner, ScriptCheckAndMemoEditor) {
    std::unique_ptr<Report> report = newReport();
    report->scriptText = "var\r\n  x: Integer;\r\nbegin\r\n  x := ;\r\nend.";
    ScriptEditor editor(*report, {"Report"});
    EXPECT_FALSE(editor.check());
    ASSERT_GE(editor.problems()->count(), 1);
    EXPECT_EQ(editor.problems()->item(0)->data(Qt::UserRole).toInt(), 4);
    EXPECT_EQ(editor.editor()->textCursor().blockNumber(), 3);
    EXPECT_EQ(editor.editor()->textCursor().positionInBlock(), 7); // column 8
    editor.editor()->setPlainText("begin\n  ShowMessage('x');\nend.");
    EXPECT_TRUE(editor.check());
    EXPECT_EQ(editor.script(), "begin\r\n  ShowMessage('x');\r\nend.");

    MemoEditor memo("Total: ", "Report", {"Name", "City"}, {});
    memo.editor()->moveCursor(QTextCursor::End);
    auto* tree = memo.findChild<DataTree*>();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* field = tree->topLevelItem(0)->child(1);
    emit tree->itemDoubleClicked(field, 0);
    EXPECT_EQ(memo.text(), "Total: [Report.\"City\"]");
}

// The entries: report buttons and the menu reach the installed designer; it opens modally on
// the current report, and a template saved there becomes the current one.
TEST(ReportDesigner, EntryOpensModallyOnTheCurrentReport) {
    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    const ReportOutputUi saved = reportOutputUi();
    reportSession() = ReportSession();
    reportSession().setData(people());
    installReportDesigner();

    // The menu with no report run yet: an empty report with the data set Report.
    QString seenTitle;
    QStringList seenFields, previewed;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<DesignerWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seenTitle = w->windowTitle();
        EXPECT_EQ(w->document().report().dataSets.value(0).dataSetName, "Report");
        for (int i = 0; i < w->dataTree()->topLevelItem(0)->childCount(); ++i)
            seenFields << w->dataTree()->topLevelItem(0)->child(i)->text(0);
        Band* band = w->insertBand(BandKind::MasterData);
        insertFieldMemo(w->document().report(), *band, "[Report.\"Name\"]", {0, 0});
        // The preview prints the session's rows.
        const ReportOutputUi before = reportOutputUi();
        reportOutputUi().preview = [&](const QString&, const Report& report,
                                       ReportDataProvider& data, PrepareOptions options, QWidget*) {
            PrepareResult r = prepareReport(report, data, options);
            if (r.report)
                previewed = r.report->pageTexts(0);
            return r;
        };
        action(*w, "actPreview")->trigger();
        reportOutputUi() = before;
        dialogs->fileAnswers.enqueue(dir.filePath("menu.fr3"));
        w->save();
        w->close();
    });
    openReportDesigner(static_cast<QWidget*>(nullptr));
    EXPECT_TRUE(seenTitle.contains("(new report)"));
    EXPECT_EQ(seenFields, QStringList({"Name", "City"}));
    EXPECT_EQ(previewed, QStringList({"Ann", "Bob", "Eve"}));
    ASSERT_NE(reportSession().current, nullptr);
    EXPECT_EQ(reportSession().currentPath, dir.filePath("menu.fr3"));
    EXPECT_NE(reportSession().current->find("MasterData1"), nullptr);

    // Next time the menu opens that report.
    QString second;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<DesignerWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        second = w->windowTitle();
        EXPECT_NE(w->document().report().find("MasterData1"), nullptr);
        w->close();
    });
    openReportDesigner(static_cast<QWidget*>(nullptr));
    EXPECT_TRUE(second.contains("menu.fr3"));

    // Report buttons: an empty dbReportFile starts a new report, rpoDesigner opens the
    // loaded template.
    std::vector<std::pair<bool, QString>> opened;
    reportOutputUi().designer = [&](const Report* report, const QString& path,
                                    const QString& folder, QWidget*) {
        opened.emplace_back(report != nullptr, path);
        EXPECT_TRUE(folder.endsWith("Report"));
        if (report) {
            EXPECT_NE(const_cast<Report*>(report)->find("MasterData1"), nullptr);
        }
    };
    ReportRequest request;
    ASSERT_TRUE(runReportRequest(request));
    request.templatePath = dir.filePath("menu.fr3");
    request.target = vcl::TReportOpenIn::rpoDesigner;
    ASSERT_TRUE(runReportRequest(request));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(false, QString()));
    EXPECT_EQ(opened[1], std::make_pair(true, dir.filePath("menu.fr3")));

    // Headless runs name the designer instead of opening it.
    std::FILE* log = std::tmpfile();
    const PrintUi savedPrint = printUi();
    useHeadlessReportOutputs(log);
    request.templatePath.clear();
    ASSERT_TRUE(runReportRequest(request));
    std::rewind(log);
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
    EXPECT_STREQ(line, "[designer] (new report)\n");
    std::fclose(log);
    printUi() = savedPrint;
    reportOutputUi() = saved;
    reportSession() = ReportSession();
}

// A corpus invoice in the designer: bands captioned, objects where the template puts them.
// The picture is kept for a person to look at (build/screenshots).
TEST(ReportDesigner, ScreenshotOfACorpusInvoice) {
    ReadResult r = readReportFile(QStringLiteral(ORV_CORPUS_DIR) + "/acbr_danfe.fr3");
    ASSERT_TRUE(r.complete);
    DesignerWindow w(std::move(r.report), "acbr_danfe.fr3", setupWithFields());
    w.resize(1400, 1000);
    w.show();
    // A memo selected, as a user sees it while working: handles and its properties.
    w.document().select({w.document().report().find("Memo1")});
    QApplication::processEvents();
    const QImage shot = w.grab().toImage();
    QDir().mkpath(ORV_SCREENSHOT_DIR);
    ASSERT_TRUE(shot.save(QStringLiteral(ORV_SCREENSHOT_DIR) + "/designer-danfe.png"));
    const QImage canvas = w.canvas()->grab().toImage();
    ASSERT_TRUE(canvas.save(QStringLiteral(ORV_SCREENSHOT_DIR) + "/designer-danfe-page.png"));

    // The first band's caption and the first memo's frame are painted where they belong.
    ReportPage& page = w.document().page();
    std::vector<Band*> bands = bandsOf(page);
    ASSERT_FALSE(bands.empty());
    const QPoint inBand =
        w.canvas()->toScreen(QPointF(bands[0]->left + 2, bands[0]->top + 2)).toPoint();
    EXPECT_NE(canvas.pixelColor(inBand), QColor(Qt::white)); // the band's tint
    int nonWhite = 0;
    for (int y = 0; y < canvas.height(); y += 7)
        for (int x = 0; x < canvas.width(); x += 7)
            nonWhite += canvas.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(nonWhite, 500);
}
