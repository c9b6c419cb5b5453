// The preview window of a report: the pages (continuous, zoomable), a side panel with page
// pictures and the report's outline, navigation, find text, print and export.
//
// Preparing and showing overlap: prepare() shows the window and runs the band engine on this
// (the user-interface) thread; after every finished page the engine hands over the pages made
// so far, the view takes them, and pending events are processed, so the first pages can be
// read, scrolled and zoomed while the rest is prepared. A progress bar and Cancel sit in the
// status line; closing the window also cancels. Running the engine here rather than on a worker
// thread is deliberate: the report script, SQLExecute on the project's connection and the
// project script's frxReportBeforePrint all belong to this thread. The window is application
// modal, so no other window's commands run while a report is prepared.
//
// Keys: PgUp/PgDn scroll a screen, Ctrl+PgUp/PgDn and Home/End go by page, Ctrl+F finds,
// F3 / Shift+F3 find the next / previous match, Ctrl+P prints, Ctrl+S exports to PDF, + and -
// zoom, Esc closes (or cancels the running preparation).
#pragma once

#include "reports/engine/ReportEngine.h"
#include "reports/export/ReportExport.h"
#include "reports/output/TextSearch.h"

#include <QDialog>

#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace orv::reports {

class PageThumbnails;
class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const QString& title, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows the window and prepares `report` into it (see above). Returns the engine's result
    // without its pages, which the window keeps. After a cancel the pages finished before it
    // stay shown. Call exec() afterwards to let the user work with them.
    PrepareResult prepare(const Report& report, ReportDataProvider& data, PrepareOptions options);
    // Shows pages that were prepared elsewhere.
    void setPrepared(std::unique_ptr<PreparedReport> report);

    const PreparedReport* report() const;
    bool isPreparing() const { return preparing_; }
    // Asks the running preparation (or PDF export) to stop after the page it is on.
    void cancelPreparation();

    // The commands of the tool bar, for keys and tests.
    void goToPage(int index); // 0-based
    int currentPage() const;
    // Finds the next (or previous) occurrence of `text` after the current match and shows it.
    // False when the report has none.
    bool find(const QString& text, bool backwards = false);
    void print();
    // Exports to PDF at a path asked through the dialog service, with progress and Cancel in
    // the status line.
    void exportPdf();
    // The same for any format (the pictures at 96 dpi, JPEG one file per page, TIFF one file).
    void exportTo(ExportFormat format);
    bool isExporting() const { return exporting_; }

    PageView* pageView() const { return view_; }
    PageThumbnails* thumbnails() const { return thumbnails_; }
    QTreeWidget* outline() const { return outline_; }
    QLabel* statusLabel() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLineEdit* findEdit() const { return findEdit_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildToolBar();
    void buildFindBar(QWidget* parent);
    void showPages(const PreparedReport* report, bool complete);
    void updatePageStatus();
    void fillOutline();
    void showFindBar();
    void setBusy(bool busy);
    // The zoom that the template asks for (PreviewOptions), when the page fits at it.
    void applyPreviewOptions(const Report& report);

    QString title_;
    std::unique_ptr<PreparedReport> owned_;
    const PreparedReport* shown_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool preparing_ = false;
    bool exporting_ = false;
    int preparedPages_ = 0;
    TextPosition findFrom_{-1, 0};
    QString lastFind_;

    QToolBar* toolBar_ = nullptr;
    PageView* view_ = nullptr;
    PageThumbnails* thumbnails_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QTabWidget* side_ = nullptr;
    QSplitter* split_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageOf_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QList<QAction*> needPages_; // print and export: only with finished pages
};

} // namespace orv::reports
