// The preview window, offscreen: pages shown while they are prepared, Cancel, navigation by
// buttons and keys, the zoom modes, find text, export, and the template list.
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "core/ScriptedDialogs.h"
#include "reports/preview/PageThumbnails.h"
#include "reports/preview/PageView.h"
#include "reports/preview/ReportPreview.h"
#include "reports/preview/TemplateList.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;
using orv::script::Value;

namespace {

// Reads a list template titled "Rows" whose band prints "Row " followed by the data field n. An
// incomplete read fails the test, but the report is still returned to the caller.
std::unique_ptr<Report> rowsTemplate() {
    ReadResult r = readReport(orv::test::listTemplate("Rows", "Row [Report.\"n\"]"));
    EXPECT_TRUE(r.complete);
    return std::move(r.report);
}

// Builds a provider holding one data set named "Report", with the single column "n" and rows 1 to
// n in order. The set is moved into the provider, so the provider owns it.
SimpleDataProvider rows(int n) {
    auto ds = std::make_unique<MemoryDataSet>("Report", QStringList{"n"});
    for (int i = 1; i <= n; ++i)
        ds->addRow({Value::fromInt(i)});
    SimpleDataProvider data;
    data.add(std::move(ds));
    return data;
}

// The page a row is printed on (rows are the same height, 45 to a page or so).
int pageOfRow(const PreparedReport& r, int row) {
    // This is a substring match, so "Row 25" is also found inside "Row 250". The rows print in
    // order, so the first page that holds the text is the page of the asked row itself. The result
    // is -1 when no page holds it.
    const QString needle = QStringLiteral("Row %1").arg(row);
    for (int p = 0; p < int(r.pages.size()); ++p)
        if (r.pageTexts(p).contains(needle))
            return p;
    return -1;
}

// Each test gets a fresh 900 by 700 preview titled "Rows". The scripted dialogs record every box
// shown and take the answers for file dialogs from a queue.
class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        preview = std::make_unique<ReportPreview>("Rows");
        // The zoom tests measure the page against the viewport, so the window size has to be fixed
        // before show.
        preview->resize(900, 700);
    }
    std::unique_ptr<ReportPreview> preview;
    ScopedScriptedDialogs dialogs;
};

TEST_F(Preview, FirstPagesShowWhileTheRestIsPrepared) {
    auto report = rowsTemplate();
    SimpleDataProvider data = rows(2000);
    int pagesSeen = -1;
    bool busyShown = false;
    // A zero timer only runs once prepare lets the event loop turn. The lambda therefore sees the
    // window part way through preparation, with some pages made and the progress bar up.
    QTimer::singleShot(0, preview.get(), [&] {
        pagesSeen = preview->pageView()->pageCount();
        busyShown = preview->isPreparing() && preview->progressBar()->isVisible();
        // The user can already move around the pages made so far.
        preview->goToPage(pagesSeen - 1);
    });
    // Returns only after all 2000 rows are laid out, well after the timer has run.
    const PrepareResult r = preview->prepare(*report, data, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_GE(pagesSeen, 1);
    EXPECT_TRUE(busyShown);
    const int total = preview->pageView()->pageCount();
    // More pages at the end than when the timer ran proves that pages were already on view while
    // the rest were still being made.
    EXPECT_GT(total, pagesSeen);
    EXPECT_FALSE(preview->progressBar()->isVisible());
    // The page list holds one entry per page. The status text counts pages from 1, so current page
    // 0 reads "Page 1 of N".
    EXPECT_EQ(preview->thumbnails()->model()->rowCount(), total);
    EXPECT_EQ(preview->statusLabel()->text(),
              QStringLiteral("Page %1 of %2").arg(preview->currentPage() + 1).arg(total));
}

TEST_F(Preview, CancelStopsAndKeepsThePagesMadeSoFar) {
    auto report = rowsTemplate();
    SimpleDataProvider data = rows(5000);
    // The cancel arrives through the events that prepare lets through, long before 5000 rows are
    // laid out.
    QTimer::singleShot(0, preview.get(), [&] { preview->cancelPreparation(); });
    const PrepareResult r = preview->prepare(*report, data, {});
    EXPECT_TRUE(r.cancelled);
    const int shown = preview->pageView()->pageCount();
    EXPECT_GE(shown, 1);
    // At about 45 rows a page, 5000 rows need more than 100 pages, so fewer than 50 shows that
    // preparation stopped early.
    EXPECT_LT(shown, 50);
    EXPECT_TRUE(preview->statusLabel()->text().startsWith("Stopped"));
    // What was made can still be looked at.
    EXPECT_TRUE(preview->find("Row 1"));
}

TEST_F(Preview, NavigationByCommandsAndKeys) {
    auto report = rowsTemplate();
    SimpleDataProvider data = rows(400);
    ASSERT_TRUE(preview->prepare(*report, data, {}).ok);
    preview->show();
    PageView* view = preview->pageView();
    const int last = view->pageCount() - 1;
    // 400 rows at about 45 a page give roughly nine pages; at least five are needed for the moves
    // below.
    ASSERT_GE(last, 4);
    preview->goToPage(3);
    EXPECT_EQ(preview->currentPage(), 3);
    // Key clicks go to the view, so it needs the focus for Home, End and the page keys to act.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(preview->currentPage(), last);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(preview->currentPage(), 0);
    // With Ctrl the page keys move a whole page. Plain PageDown, below, only scrolls the view.
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(preview->currentPage(), 1);
    QTest::keyClick(view, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(preview->currentPage(), 0);
    // Plain PageDown changes the scroll position and not necessarily the current page, so only the
    // scroll bar value is compared.
    const int before = view->verticalScrollBar()->value();
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_GT(view->verticalScrollBar()->value(), before);
    preview->goToPage(last + 10); // past the end: the last page
    EXPECT_EQ(preview->currentPage(), last);
    // Choosing a page in the page list goes there.
    Q_EMIT preview->thumbnails()->pageChosen(2);
    EXPECT_EQ(preview->currentPage(), 2);
}

TEST_F(Preview, ZoomModesFitThePageToTheWindow) {
    auto report = rowsTemplate();
    SimpleDataProvider data = rows(100);
    ASSERT_TRUE(preview->prepare(*report, data, {}).ok);
    preview->show();
    PageView* view = preview->pageView();
    // The viewport is measured once, after show; the window is not resized afterwards, so every
    // mode is compared with the same size.
    const QSize port = view->viewport()->size();

    // Whole page fits the height: the page may not be taller than the viewport and may leave at
    // most 40 pixels free.
    view->setZoomMode(ZoomMode::WholePage);
    QRect page = view->pageRect(0);
    EXPECT_LE(page.height(), port.height());
    EXPECT_GT(page.height(), port.height() - 40);

    // Page width fits the width in the same way, within 40 pixels of the viewport width.
    view->setZoomMode(ZoomMode::PageWidth);
    page = view->pageRect(0);
    EXPECT_LE(page.width(), port.width());
    EXPECT_GT(page.width(), port.width() - 40);

    view->setZoom(1.0);
    // At zoom 1.0 a page 210 mm wide is 210 / 25.4 * 96 ≈ 793.7 pixels at 96 pixels per inch. The
    // 1.5 pixel tolerance allows for rounding.
    EXPECT_NEAR(view->pageRect(0).width(), 210 / 25.4 * 96, 1.5);
    view->zoomIn();
    EXPECT_GT(view->zoom(), 1.0);
    view->setFocus();
    // One step in and two steps out end below 1.0. Any hand-set zoom leaves the fit modes and
    // becomes ZoomMode::Factor.
    QTest::keyClick(view, Qt::Key_Minus);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_LT(view->zoom(), 1.0);
    EXPECT_EQ(view->zoomMode(), ZoomMode::Factor);
}

TEST_F(Preview, OpensAtTheZoomOfTheTemplateWhenThePageFits) {
    // One template setup with the mode it should open in; factor is checked only when the expected
    // mode is Factor.
    struct Case {
        const char* attributes;
        ZoomMode mode;
        double factor; // for ZoomMode::Factor
    };
    // Zoom is written with a decimal comma, so "0,5" is read as 0.5. A zoom of 3 would make the
    // page wider than the 900-wide window, so the preview falls back to page width. An explicit
    // ZoomMode wins over a Zoom value, and a template without either opens at page width.
    const Case cases[] = {
        {"PreviewOptions.ZoomMode=\"zmWholePage\"", ZoomMode::WholePage, 0},
        {"PreviewOptions.ZoomMode=\"zmPageWidth\" PreviewOptions.Zoom=\"0,5\"", ZoomMode::PageWidth,
         0},
        {"PreviewOptions.Zoom=\"0,5\"", ZoomMode::Factor, 0.5},
        {"PreviewOptions.Zoom=\"3\"", ZoomMode::PageWidth, 0}, // wider than the window
        {"", ZoomMode::PageWidth, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case builds its own window, so the zoom chosen for one template cannot carry over
        // to the next; the fixture's preview is not used here.
        ReportPreview window("Rows");
        window.resize(900, 700);
        ReadResult read = readReport(orv::test::listTemplate("Rows", "Row", c.attributes));
        ASSERT_TRUE(read.complete);
        SimpleDataProvider data = rows(3);
        ASSERT_TRUE(window.prepare(*read.report, data, {}).ok);
        EXPECT_EQ(window.pageView()->zoomMode(), c.mode);
        if (c.mode == ZoomMode::Factor) {
            // An exact compare is fine here because 0.5 is exactly representable as a double.
            EXPECT_DOUBLE_EQ(window.pageView()->zoom(), c.factor);
        }
    }
}

TEST_F(Preview, FindShowsEachMatchInTurn) {
    auto report = rowsTemplate();
    SimpleDataProvider data = rows(300);
    ASSERT_TRUE(preview->prepare(*report, data, {}).ok);
    preview->show();
    // The prepared report held by the preview, used to look up on which page a given row ended up.
    const PreparedReport& r = *preview->report();
    // "Row 25" matches rows 25 and 250..259.
    ASSERT_TRUE(preview->find("row 25"));
    EXPECT_EQ(preview->currentPage(), pageOfRow(r, 25));
    // The same text again moves on from the row 25 match to the next one, row 250.
    ASSERT_TRUE(preview->find("row 25"));
    EXPECT_EQ(preview->currentPage(), pageOfRow(r, 250));
    // Searching backwards from the row 250 match comes back to row 25.
    ASSERT_TRUE(preview->find("row 25", /*backwards=*/true));
    EXPECT_EQ(preview->currentPage(), pageOfRow(r, 25));
    // Only 300 rows exist, so no page contains "Row 301" and find reports failure.
    EXPECT_FALSE(preview->find("Row 301"));
    // Ctrl+F opens the find bar; Enter finds.
    QTest::keyClick(preview->pageView(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(preview->findEdit()->isVisible());
    // The text is typed into the find bar. Return starts the search from there, not from the view.
    QTest::keyClicks(preview->findEdit(), "Row 299");
    QTest::keyClick(preview->findEdit(), Qt::Key_Return);
    EXPECT_EQ(preview->currentPage(), pageOfRow(r, 299));
}

TEST_F(Preview, ExportsPdfAndTheOtherFormats) {
    auto report = rowsTemplate();
    SimpleDataProvider data = rows(60);
    ASSERT_TRUE(preview->prepare(*report, data, {}).ok);
    // The temporary folder and everything written into it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.pdf");
    // The queued path is the answer the save dialog opened by exportPdf receives; one dialog of
    // kind "save" must be recorded.
    dialogs->fileAnswers.enqueue(path);
    preview->exportPdf();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].kind, "save");
    const QString text = orv::test::pdfText(path);
    EXPECT_TRUE(text.contains("Row 60")) << text.toStdString();
    // The PDF's Title entry carries the template title "Rows".
    EXPECT_EQ(orv::test::pdfInfo(path, "Title"), "Rows");
    const QString xlsx = dir.filePath("rows.xlsx");
    // Each export asks for its own file, so a second answer is queued for the Excel export.
    dialogs->fileAnswers.enqueue(xlsx);
    preview->exportTo(ExportFormat::Xlsx);
    EXPECT_EQ(dialogs->records.last().caption, "Export to Excel");
    QProcess unzip;
    // An xlsx file is a zip archive. unzip -p writes the first sheet's XML to standard output, so
    // the cell text can be searched there; the wait is capped at 30 seconds.
    unzip.start("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(30000);
    EXPECT_TRUE(unzip.readAllStandardOutput().contains("Row 60"));
}

TEST_F(Preview, ExportShowsProgressAndCancelStopsIt) {
    auto report = rowsTemplate();
    SimpleDataProvider data = rows(400);
    ASSERT_TRUE(preview->prepare(*report, data, {}).ok);
    preview->show();
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.pdf");
    dialogs->fileAnswers.enqueue(path);
    bool busyShown = false;
    // The first page lets events through: the user sees the progress and presses Cancel.
    QTimer::singleShot(0, preview.get(), [&] {
        // A progress value of at least 1 shows that a page was counted before Cancel was pressed.
        busyShown = preview->isExporting() && preview->progressBar()->isVisible() &&
                    preview->progressBar()->value() >= 1;
        QTest::mouseClick(preview->cancelButton(), Qt::LeftButton);
    });
    preview->exportPdf();
    EXPECT_TRUE(busyShown);
    EXPECT_FALSE(preview->isExporting());
    EXPECT_FALSE(preview->progressBar()->isVisible());
    // A cancelled export must leave nothing at the chosen path, not even a partly written file.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(preview->statusLabel()->text(), "The export was stopped; no file was written.");
    // The next export runs to the end.
    dialogs->fileAnswers.enqueue(path);
    preview->exportPdf();
    EXPECT_TRUE(orv::test::pdfText(path).contains("Row 400"));
    EXPECT_EQ(preview->statusLabel()->text(), "Exported to " + path + ".");
}

// reportTemplates returns only .fr3 files, searching subfolders too, as sorted paths relative to
// the folder. notes.txt is left out, and the file in "sub" appears as "sub/c.fr3".
TEST(TemplateList, ListsTheTemplatesOfTheFolderAndOpensTheChosenOne) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sub");
    for (const char* name : {"b.fr3", "A.fr3", "sub/c.fr3", "notes.txt"}) {
        // The files are left empty; only their names matter to the listing.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(reportTemplates(dir.path()), (QStringList{"A.fr3", "b.fr3", "sub/c.fr3"}));
    QString opened;
    // The callback receives the full path of the chosen template, built from the folder and the
    // listed relative name.
    TemplateList list(dir.path(), "note", [&](const QString& path) { opened = path; });
    ASSERT_EQ(list.list()->count(), 3);
    // Row 2 is "sub/c.fr3", the third entry of the sorted list.
    list.list()->setCurrentRow(2);
    list.openSelected();
    EXPECT_EQ(opened, QDir(dir.path()).filePath("sub/c.fr3"));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(reportTemplates(dir.filePath("missing")).isEmpty());
}

} // namespace
