/*
 * Keeps the edited report, the shown page, the selection and the undo history together. Each
 * edit() copies the whole report before and after the change and pushes both copies as one
 * SnapshotCommand. Undo and redo put a fresh copy of a snapshot in place through restore(), which
 * rebuilds the selection by object name, because the old pointers belong to the report that was
 * replaced. reset() and saveAs() move the undo stack's clean mark, and forcedModified_ keeps a
 * page added by ensurePage() counted as an unsaved change.
 */
#include "reports/designer/DesignerDocument.h"

#include "reports/model/ReportWriter.h"

#include <QUndoCommand>

namespace orv::reports::design {

namespace {

// clone() returns a ReportObject, so the cast holds only because cloning a Report yields a Report.
std::unique_ptr<Report> copyOf(const Report& report) {
    std::unique_ptr<ReportObject> copy = report.clone();
    return std::unique_ptr<Report>(static_cast<Report*>(copy.release()));
}

} // namespace

// One change: the whole report before and after it. Templates are small (hundreds of
// objects), so a copy per step costs little and restores unknown attributes too.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignerDocument& doc, const QString& label, std::unique_ptr<Report> before,
                    std::unique_ptr<Report> after)
        : QUndoCommand(label), doc_(doc), before_(std::move(before)), after_(std::move(after)) {}

    void undo() override { doc_.restore(*before_); }
    void redo() override {
        // QUndoStack::push calls redo() at once, but edit() has already applied the change; that
        // first call only clears the flag, and later redos restore the after copy.
        if (first_) {
            first_ = false; // the change is already in the document
            return;
        }
        doc_.restore(*after_);
    }

private:
    DesignerDocument& doc_;
    std::unique_ptr<Report> before_, after_;
    bool first_ = true;
};

DesignerDocument::DesignerDocument(std::unique_ptr<Report> report, QString path, QObject* parent)
    : QObject(parent), report_(std::move(report)), path_(std::move(path)) {
    ensurePage();
    connect(&undo_, &QUndoStack::cleanChanged, this, [this] { emit changed(); });
}

DesignerDocument::~DesignerDocument() {
    // Clearing here destroys the commands while the document they hold a reference to still
    // exists.
    undo_.clear(); // the commands refer to this document
}

void DesignerDocument::ensurePage() {
    if (!report_->reportPages().empty())
        return;
    // A report without pages gets one named Page1; forcedModified_ makes isModified() true
    // although no undo step records the addition.
    auto page = createObject(QStringLiteral("TfrxReportPage"));
    page->name = QStringLiteral("Page1");
    report_->addChild(std::move(page));
    forcedModified_ = true;
}

std::vector<ReportPage*> DesignerDocument::pages() const {
    return report_->reportPages();
}

ReportPage& DesignerDocument::page() const {
    const std::vector<ReportPage*> all = pages();
    // The index is clamped on read, so an index past the end shows the last page.
    return *all[size_t(std::clamp(pageIndex_, 0, int(all.size()) - 1))];
}

void DesignerDocument::setPageIndex(int index) {
    const int clamped = std::clamp(index, 0, int(pages().size()) - 1);
    if (clamped == pageIndex_)
        return;
    pageIndex_ = clamped;
    selection_.clear();
    emit pageChanged();
    emit selectionChanged();
}

void DesignerDocument::select(std::vector<ReportObject*> objects) {
    // Choosing the same objects in the same order emits nothing, so listeners are not notified
    // again.
    if (objects == selection_)
        return;
    selection_ = std::move(objects);
    emit selectionChanged();
}

bool DesignerDocument::edit(const QString& label, const std::function<bool(Report&)>& change) {
    std::unique_ptr<Report> before = copyOf(*report_);
    // When change returns false, the copy is dropped and no step is pushed.
    if (!change(*report_))
        return false;
    undo_.push(new SnapshotCommand(*this, label, std::move(before), copyOf(*report_)));
    // Objects removed by the change leave the selection.
    std::vector<ReportObject*> still;
    // A selected pointer stays only if some object in the report still has that address; the whole
    // tree is walked once for each selected object.
    for (ReportObject* o : selection_) {
        bool present = false;
        report_->forEach([&](ReportObject& x) { present = present || &x == o; });
        if (present)
            still.push_back(o);
    }
    selection_ = std::move(still);
    emit changed();
    emit selectionChanged();
    return true;
}

void DesignerDocument::restore(const Report& snapshot) {
    // Names are saved before report_ is replaced, because the selected pointers go away with the
    // old report; unnamed objects and names not found in the snapshot leave the selection.
    QStringList names;
    for (ReportObject* o : selection_)
        names << o->name;
    report_ = copyOf(snapshot);
    selection_.clear();
    for (const QString& n : names)
        if (ReportObject* o = n.isEmpty() ? nullptr : report_->find(n))
            selection_.push_back(o);
    // The snapshot may have fewer pages than the report it replaces, so the page index is clamped
    // again.
    pageIndex_ = std::clamp(pageIndex_, 0, int(pages().size()) - 1);
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::reset(std::unique_ptr<Report> report, QString path) {
    undo_.clear();
    report_ = std::move(report);
    path_ = std::move(path);
    forcedModified_ = false;
    // forcedModified_ is cleared before ensurePage(), so a loaded report without pages still
    // counts as modified.
    ensurePage();
    pageIndex_ = 0;
    selection_.clear();
    undo_.setClean();
    emit pageChanged();
    emit changed();
    emit selectionChanged();
}

bool DesignerDocument::saveAs(const QString& path, QString* error) {
    if (!writeReportFile(*report_, path, error))
        return false;
    path_ = path;
    forcedModified_ = false;
    // The current undo position becomes the clean one; undoing past it makes the document modified
    // again, and cleanChanged re-emits changed().
    undo_.setClean();
    emit changed();
    return true;
}

} // namespace orv::reports::design
