/*
 * The preview window for a prepared report: a toolbar over a splitter of page thumbnails and
 * outline beside the page view, a hidden find bar and a status line with progress and Cancel.
 * prepare() runs the engine on the GUI thread and shows pages as they arrive, because its
 * pagesReady callback pumps events; the finished pages are then kept in owned_, and setPrepared()
 * installs pages prepared elsewhere. shown_ points at what the view displays, and print, export
 * and find all work on it but are refused while preparing_ or exporting_. Both long jobs share
 * cancel_: Cancel, closing and Esc set it, and the progress callbacks return false to stop the
 * work.
 */
#include "reports/preview/ReportPreview.h"

#include "core/Dialogs.h"
#include "reports/charts/ChartRenderer.h"
#include "reports/model/ReportValues.h"
#include "reports/output/PdfExport.h"
#include "reports/preview/PageThumbnails.h"
#include "reports/preview/PageView.h"
#include "reports/preview/ReportPrinting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace orv::reports {

namespace {

// Throttles both prepare() and exportTo(): repainting and processEvents run at most about 16 times
// a second (1000 / 60), however often the engine reports, except on the first page.
constexpr int kRepaintMs = 60; // least time between two looks at a growing report

// The Export menu lists these after PDF, in this order, and each entry calls exportTo() with its
// format.
const ExportFormat kOtherFormats[] = {ExportFormat::Xlsx, ExportFormat::Rtf, ExportFormat::Html,
                                      ExportFormat::Odt,  ExportFormat::Ods, ExportFormat::Jpeg,
                                      ExportFormat::Tiff};

} // namespace

ReportPreview::ReportPreview(const QString& title, QWidget* parent)
    : QDialog(parent), title_(title) {
    setWindowTitle(title.isEmpty() ? tr("Preview") : tr("Preview - %1").arg(title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    // Room for the page list and an A4 page at 100 %, within the screen.
    QSize size(1100, 840);
    // The 1100 x 840 default shrinks to 92 % of the free screen area, e.g. 1920 x 1040 available
    // gives a bound of 1766 x 956, so the default is kept.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.92);
    resize(size);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QToolBar(this);
    layout->addWidget(toolBar_);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split_ = split;
    side_ = new QTabWidget(split);
    thumbnails_ = new PageThumbnails(side_);
    side_->addTab(thumbnails_, tr("Pages"));
    outline_ = new QTreeWidget(side_);
    outline_->setHeaderHidden(true);
    side_->addTab(outline_, tr("Outline"));
    view_ = new PageView(split);
    split->addWidget(side_);
    split->addWidget(view_);
    split->setStretchFactor(1, 1);
    // applyPreviewOptions() reads the first size as the width the side panel takes from the page
    // area.
    split->setSizes({170, 830});
    layout->addWidget(split, 1);

    buildFindBar(this);
    layout->addWidget(findBar_);

    auto* statusBar = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(6, 2, 6, 2);
    status_ = new QLabel(statusBar);
    progress_ = new QProgressBar(statusBar);
    // A 0..0 range shows a busy indicator; exportTo() switches it to a page count and back.
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(220);
    progress_->setTextVisible(false);
    cancelButton_ = new QPushButton(tr("Cancel"), statusBar);
    connect(cancelButton_, &QPushButton::clicked, this, &ReportPreview::cancelPreparation);
    statusLayout->addWidget(status_, 1);
    statusLayout->addWidget(progress_);
    statusLayout->addWidget(cancelButton_);
    layout->addWidget(statusBar);
    // needPages_ is still empty here, so the actions buildToolBar() adds start enabled; only
    // progress and Cancel are hidden.
    setBusy(false);

    buildToolBar();
    // Scrolling the view keeps the thumbnails and the page box in step.
    connect(view_, &PageView::currentPageChanged, this, [this](int page) {
        thumbnails_->setCurrentPage(page);
        updatePageStatus();
    });
    connect(thumbnails_, &PageThumbnails::pageChosen, this, [this](int page) {
        view_->goToPage(page);
        view_->setFocus();
    });
    // fillOutline() stores the page under UserRole and the vertical position under UserRole + 1; a
    // 1 x 1 rectangle there makes the view scroll to that spot.
    connect(outline_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int page = item->data(0, Qt::UserRole).toInt();
        const double y = item->data(0, Qt::UserRole + 1).toDouble();
        view_->showRect(page, QRectF(0, y, 1, 1));
        view_->clearMark();
    });
    view_->setFocus();
}

ReportPreview::~ReportPreview() = default;

// Every action in needPages_ is disabled by setBusy(true), so printing and exporting cannot start
// while pages are being prepared or written.
void ReportPreview::buildToolBar() {
    QToolBar* t = toolBar_;
    QAction* print = t->addAction(QIcon::fromTheme(QStringLiteral("document-print")), tr("Print"),
                                  this, &ReportPreview::print);
    print->setShortcut(QKeySequence::Print);
    print->setToolTip(tr("Print (Ctrl+P)"));
    needPages_ << print;

    auto* exportButton = new QToolButton(t);
    exportButton->setText(tr("Export"));
    exportButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    QAction* pdf = menu->addAction(tr("PDF file..."), this, &ReportPreview::exportPdf);
    pdf->setShortcut(QKeySequence::Save);
    // The PDF action is also added to the dialog itself, so Ctrl+S works while the Export menu is
    // closed.
    addAction(pdf); // the shortcut works without the menu open
    for (const ExportFormat format : kOtherFormats)
        menu->addAction(tr("%1 file...").arg(exportFormatName(format)), this,
                        [this, format] { exportTo(format); });
    exportButton->setMenu(menu);
    QAction* exportAction = t->addWidget(exportButton);
    needPages_ << exportAction << pdf;
    t->addSeparator();

    QAction* find = t->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), tr("Find"), this,
                                 &ReportPreview::showFindBar);
    find->setShortcut(QKeySequence::Find);
    find->setToolTip(tr("Find text (Ctrl+F)"));
    t->addSeparator();

    t->addAction(QIcon::fromTheme(QStringLiteral("zoom-out")), tr("Zoom out"), view_,
                 &PageView::zoomOut)
        ->setShortcut(QKeySequence::ZoomOut);
    zoomBox_ = new QComboBox(t);
    zoomBox_->setEditable(true);
    zoomBox_->addItems({tr("Page width"), tr("Whole page"), QStringLiteral("25%"),
                        QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                        QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("400%")});
    zoomBox_->setToolTip(tr("Zoom"));
    zoomBox_->setMinimumContentsLength(10);
    t->addWidget(zoomBox_);
    // Typed values lose the percent sign and spaces before parsing, e.g. "75 %" becomes 0.75; text
    // that is not a number, or is zero or below, changes nothing.
    connect(zoomBox_, &QComboBox::textActivated, this, [this](const QString& text) {
        if (text == tr("Page width")) {
            view_->setZoomMode(ZoomMode::PageWidth);
        } else if (text == tr("Whole page")) {
            view_->setZoomMode(ZoomMode::WholePage);
        } else {
            bool ok = false;
            const double percent = QString(text).remove(u'%').trimmed().toDouble(&ok);
            if (ok && percent > 0)
                view_->setZoom(percent / 100.0);
        }
        view_->setFocus();
    });
    // The box text follows the zoom only in factor mode, rounded to whole percent (1.234 shows
    // "123%"); in the fit modes it keeps the mode's name.
    connect(view_, &PageView::zoomChanged, this, [this](double z) {
        if (view_->zoomMode() == ZoomMode::Factor)
            zoomBox_->setEditText(QString::number(std::lround(z * 100)) + u'%');
    });
    zoomBox_->setCurrentIndex(0);
    t->addAction(QIcon::fromTheme(QStringLiteral("zoom-in")), tr("Zoom in"), view_,
                 &PageView::zoomIn)
        ->setShortcut(QKeySequence::ZoomIn);
    t->addSeparator();

    t->addAction(QIcon::fromTheme(QStringLiteral("go-first")), tr("First page"), this,
                 [this] { goToPage(0); });
    t->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), tr("Previous page"), this,
                 [this] { goToPage(currentPage() - 1); });
    pageBox_ = new QSpinBox(t);
    // The range stays 1..1 until showPages() learns the page count.
    pageBox_->setRange(1, 1);
    pageBox_->setToolTip(tr("Page"));
    // Without keyboard tracking, typing "12" does not jump to page 1 first; the page changes on
    // Enter or when focus leaves.
    pageBox_->setKeyboardTracking(false);
    t->addWidget(pageBox_);
    // The comparison skips navigation when the box already shows the page in view.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != currentPage())
            goToPage(page - 1);
    });
    pageOf_ = new QLabel(t);
    t->addWidget(pageOf_);
    t->addAction(QIcon::fromTheme(QStringLiteral("go-next")), tr("Next page"), this,
                 [this] { goToPage(currentPage() + 1); });
    t->addAction(QIcon::fromTheme(QStringLiteral("go-last")), tr("Last page"), this,
                 [this] { goToPage(view_->pageCount() - 1); });
    t->addSeparator();
    QAction* panel = t->addAction(tr("Pages"), this, [this](bool on) { side_->setVisible(on); });
    panel->setCheckable(true);
    panel->setChecked(true);
    panel->setToolTip(tr("Show the page list and outline"));
    t->addAction(QIcon::fromTheme(QStringLiteral("window-close")), tr("Close"), this,
                 &QDialog::close);
}

// Enter and Next search forward, Previous searches backwards, and Close hides the bar and removes
// the match mark.
void ReportPreview::buildFindBar(QWidget* parent) {
    findBar_ = new QWidget(parent);
    auto* row = new QHBoxLayout(findBar_);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(tr("Find:"), findBar_));
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setClearButtonEnabled(true);
    row->addWidget(findEdit_, 1);
    auto* previous = new QPushButton(tr("Previous"), findBar_);
    auto* next = new QPushButton(tr("Next"), findBar_);
    matchCase_ = new QCheckBox(tr("Match case"), findBar_);
    findStatus_ = new QLabel(findBar_);
    auto* close = new QPushButton(tr("Close"), findBar_);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(matchCase_);
    row->addWidget(findStatus_);
    row->addWidget(close);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { find(findEdit_->text()); });
    connect(next, &QPushButton::clicked, this, [this] { find(findEdit_->text()); });
    connect(previous, &QPushButton::clicked, this, [this] { find(findEdit_->text(), true); });
    connect(close, &QPushButton::clicked, this, [this] {
        findBar_->hide();
        view_->clearMark();
        view_->setFocus();
    });
    findBar_->hide();
}

// Busy means progress and Cancel are visible and the page-dependent actions are off.
void ReportPreview::setBusy(bool busy) {
    progress_->setVisible(busy);
    cancelButton_->setVisible(busy);
    for (QAction* a : needPages_)
        a->setEnabled(!busy);
}

const PreparedReport* ReportPreview::report() const {
    return shown_;
}

// `report` may be null, for an empty view; `complete` is false while a growing report is shown
// during the final pass. The page range never drops below 1..1, so the spin box stays valid with
// zero pages.
void ReportPreview::showPages(const PreparedReport* report, bool complete) {
    shown_ = report;
    view_->setReport(report, complete);
    thumbnails_->pages()->setReport(report, complete);
    const int pages = view_->pageCount();
    pageBox_->setRange(1, std::max(1, pages));
    updatePageStatus();
}

// The signal blocker keeps the value change from looping back through valueChanged into
// goToPage(). A current page below 0 (no page) leaves the box alone.
void ReportPreview::updatePageStatus() {
    const int pages = view_->pageCount();
    const int current = currentPage();
    pageOf_->setText(tr(" of %1 ").arg(pages));
    if (current >= 0 && pageBox_->value() != current + 1) {
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(current + 1);
    }
    if (preparing_)
        status_->setText(tr("Preparing the report: %n page(s) so far...", nullptr, pages));
    else if (pages == 0)
        status_->setText(tr("The report has no pages."));
    else
        status_->setText(tr("Page %1 of %2").arg(current + 1).arg(pages));
}

// The flat outline becomes a tree through a stack of open parents, one per level. Levels 0, 1, 1,
// 0 give A at the root, B under A, C under A (the stack is cut back to [A]), and D at the root
// again. Tab 1 is Outline and is disabled when the report has no entries.
void ReportPreview::fillOutline() {
    outline_->clear();
    if (!shown_ || shown_->outline.empty()) {
        side_->setTabEnabled(1, false);
        return;
    }
    side_->setTabEnabled(1, true);
    QList<QTreeWidgetItem*> parents;
    for (const OutlineEntry& e : shown_->outline) {
        while (parents.size() > e.level)
            parents.removeLast();
        auto* item =
            parents.isEmpty() ? new QTreeWidgetItem(outline_) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.text);
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.y);
        parents << item;
    }
}

// Neither a recognised mode nor a usable factor leaves the zoom as it was.
void ReportPreview::applyPreviewOptions(const Report& report) {
    // The template's own choice: a mode, or a factor (1 = 100 %, what designers write).
    const QString mode = report.extraValue(QStringLiteral("PreviewOptions.ZoomMode"));
    const std::optional<double> factor =
        parseNumber(report.extraValue(QStringLiteral("PreviewOptions.Zoom")));
    // The many-pages mode has no equivalent here and is shown as a whole page.
    if (mode == QLatin1String("zmWholePage") || mode == QLatin1String("zmManyPages")) {
        view_->setZoomMode(ZoomMode::WholePage);
        zoomBox_->setCurrentIndex(1);
    } else if (mode == QLatin1String("zmPageWidth")) {
        view_->setZoomMode(ZoomMode::PageWidth);
        zoomBox_->setCurrentIndex(0);
    } else if (factor && *factor >= 0.1 && *factor <= 10) {
        // A factor whose page would not fit across the window shows the page width instead.
        const std::vector<ReportPage*> pages = report.reportPages();
        // Paper width in millimetres becomes pixels at 96 dpi, with A4 (210 mm) when the template
        // has no page: 210 * 96 / 25.4 = 793.7 px. In a 1100 px window with a 170 px side panel,
        // room is 870, so factor 1 (794 px) is applied but 1.5 (1191 px) is not.
        const double pagePx = (pages.empty() ? 210.0 : pages.front()->paperWidth) * 96 / 25.4;
        const int room = width() - split_->sizes().value(0) - 60;
        if (pagePx * *factor <= room) {
            view_->setZoom(*factor);
            zoomBox_->setEditText(QString::number(std::lround(*factor * 100)) + u'%');
        }
    }
}

// Runs synchronously and shows the window modelessly if it is hidden, starting from an empty view.
// Pages reported in earlier passes only update the status text; final-pass pages are shown as they
// grow. The callback captures sinceLook by reference, which holds because prepareReport() returns
// before this method does.
PrepareResult ReportPreview::prepare(const Report& report, ReportDataProvider& data,
                                     PrepareOptions options) {
    applyPreviewOptions(report);
    cancel_ = false;
    preparing_ = true;
    preparedPages_ = 0;
    setBusy(true);
    showPages(nullptr, true);
    if (!isVisible())
        show();
    QElapsedTimer sinceLook;
    sinceLook.start();
    options.cancel = &cancel_;
    // Charts use the default renderer unless the caller supplied one.
    if (!options.chartRenderer)
        options.chartRenderer = renderChart;
    options.pagesReady = [this, &sinceLook](const PreparedReport& sofar, int pages, bool final) {
        preparedPages_ = pages;
        // The first page at once, then no more often than the eye needs.
        if (pages == 1 || sinceLook.elapsed() >= kRepaintMs) {
            if (final)
                showPages(&sofar, false);
            else
                status_->setText(
                    tr("Preparing the report (first pass): %n page(s)...", nullptr, pages));
            QApplication::processEvents();
            sinceLook.restart();
        }
        // Returning false tells the engine to stop.
        return !cancel_.load();
    };
    PrepareResult result = prepareReport(report, data, options);
    preparing_ = false;
    setBusy(false);
    // The pages move into owned_, so the returned result no longer carries them; the window keeps
    // them for as long as it lives.
    owned_ = std::move(result.report);
    showPages(owned_.get(), true);
    fillOutline();
    // After a stop, this message replaces the page status set by showPages().
    if (result.cancelled)
        status_->setText(tr("Stopped: %n page(s) were prepared.", nullptr, view_->pageCount()));
    return result;
}

void ReportPreview::setPrepared(std::unique_ptr<PreparedReport> report) {
    owned_ = std::move(report);
    showPages(owned_.get(), true);
    fillOutline();
}

// Sets the flag only while a job runs; prepare() and exportTo() clear it before starting anyway.
void ReportPreview::cancelPreparation() {
    if (preparing_ || exporting_)
        cancel_ = true;
}

int ReportPreview::currentPage() const {
    return view_->currentPage();
}

// Out-of-range requests are clamped, so Next on the last page stays there; with no pages nothing
// happens.
void ReportPreview::goToPage(int index) {
    const int pages = view_->pageCount();
    if (pages == 0)
        return;
    view_->goToPage(std::clamp(index, 0, pages - 1));
    updatePageStatus();
}

// Repeating the same text continues from the last match kept in findFrom_, in either direction. A
// new text starts at the page in view: forward from {current, -1}, backwards from {current + 1,
// 0}. When that page lies past the end, the start becomes {-1, 0}. Toggling Match case does not
// restart the search.
bool ReportPreview::find(const QString& text, bool backwards) {
    if (!shown_ || text.isEmpty())
        return false;
    if (text != lastFind_) {
        lastFind_ = text;
        // A new search starts at the page in view.
        findFrom_ =
            backwards ? TextPosition{currentPage() + 1, 0} : TextPosition{currentPage(), -1};
        if (findFrom_.page >= view_->pageCount())
            findFrom_ = {-1, 0};
    }
    const Qt::CaseSensitivity cs =
        matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const std::optional<TextMatch> m = findText(*shown_, text, findFrom_, backwards, cs);
    if (!m) {
        findStatus_->setText(tr("Not found"));
        view_->clearMark();
        return false;
    }
    findStatus_->setText(tr("Page %1").arg(m->at.page + 1));
    findFrom_ = m->at;
    view_->showRect(m->at.page, m->rect);
    updatePageStatus();
    return true;
}

// Selecting the old text lets typing replace it.
void ReportPreview::showFindBar() {
    findBar_->show();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

// Ignored while busy or with no pages. An error is shown in a message box, a printed job is
// reported in the status line, and a dialog closed without printing leaves everything unchanged.
void ReportPreview::print() {
    if (preparing_ || exporting_ || !shown_)
        return;
    PrintJob job;
    job.title = title_;
    job.owner = this;
    const PrintOutcome out = printReport(*shown_, job);
    if (!out.error.isEmpty())
        showMessage(out.error, tr("Print"), MsgIcon::Error, MbOk, this);
    else if (out.printed)
        status_->setText(tr("Sent to the printer %1.").arg(out.printerName));
}

void ReportPreview::exportPdf() {
    exportTo(ExportFormat::Pdf);
}

// The suggested file name is the title plus the extension, or "report" plus the extension when the
// title is empty. JPEG is written as one file per page. The progress callback captures `name` and
// sinceLook by reference, which holds because exportReport() runs to completion on this thread.
void ReportPreview::exportTo(ExportFormat format) {
    if (preparing_ || exporting_ || !shown_)
        return;
    const QString name = exportFormatName(format);
    const QString ext = exportExtension(format);
    FileRequest request;
    request.caption = tr("Export to %1").arg(name);
    request.fileName = (title_.isEmpty() ? QStringLiteral("report") : title_) + ext;
    request.filter = tr("%1 files (*%2)").arg(name, ext);
    request.owner = this;
    const std::optional<QString> path = dialogs().saveFile(request);
    if (!path)
        return;
    ExportOptions options;
    options.title = title_;
    options.separateFiles = format == ExportFormat::Jpeg;
    // The pages are written on this thread; the status line shows how far it got and Cancel
    // (or Esc) stops it.
    cancel_ = false;
    exporting_ = true;
    setBusy(true);
    // The bar counts the pages of shown_, matching the page numbers the callback reports.
    progress_->setRange(0, int(shown_->pages.size()));
    progress_->setValue(0);
    QElapsedTimer sinceLook;
    sinceLook.start();
    options.progress = [this, &sinceLook, &name](int page, int pages) {
        if (page == 1 || sinceLook.elapsed() >= kRepaintMs) {
            progress_->setValue(page);
            status_->setText(
                tr("Exporting to %1: page %2 of %3...").arg(name).arg(page).arg(pages));
            QApplication::processEvents();
            sinceLook.restart();
        }
        return !cancel_.load();
    };
    QString error;
    const bool written = exportReport(*shown_, format, *path, options, &error);
    // The flag is read before it is cleared, so a stop is reported as a stop rather than as a
    // failure.
    const bool stopped = cancel_.load();
    exporting_ = false;
    cancel_ = false;
    setBusy(false);
    progress_->setRange(0, 0);
    if (stopped)
        status_->setText(tr("The export was stopped; no file was written."));
    else if (!written)
        showMessage(error, tr("Export to %1").arg(name), MsgIcon::Error, MbOk, this);
    else
        status_->setText(tr("Exported to %1.").arg(*path));
}

// Only the flag is set here: the window closes while the engine finishes its current step, and
// prepare() returns afterwards.
void ReportPreview::closeEvent(QCloseEvent* event) {
    // Closing while the engine runs stops it; the window goes when preparation has returned.
    cancelPreparation();
    QDialog::closeEvent(event);
}

// Esc with the cursor in the find field closes just the find bar; otherwise it stops any running
// job and closes the window.
void ReportPreview::reject() {
    if (findBar_->isVisible() && findEdit_->hasFocus()) {
        findBar_->hide();
        view_->clearMark();
        view_->setFocus();
        return;
    }
    cancelPreparation();
    QDialog::reject();
}

// F3 finds the next match and Shift+F3 the previous one; with an empty search field, F3 opens the
// find bar instead.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) {
        if (findEdit_->text().isEmpty())
            showFindBar();
        else
            find(findEdit_->text(), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orv::reports
