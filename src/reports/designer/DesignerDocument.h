// The template a designer window edits: the report model, its file, the page shown, the
// selected objects and the undo stack. Every change goes through edit(), which records the
// report before and after the change, so undo and redo restore exactly what was there
// (attributes the designer does not know included).
#pragma once

#include "reports/model/ReportModel.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <vector>

namespace orv::reports::design {

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    // Takes `report`, read from `path` (empty for a new, unsaved report).
    DesignerDocument(std::unique_ptr<Report> report, QString path, QObject* parent = nullptr);
    ~DesignerDocument() override;

    Report& report() const { return *report_; }
    const QString& path() const { return path_; }
    QUndoStack& undoStack() { return undo_; }
    bool isModified() const { return !undo_.isClean() || forcedModified_; }

    // The report pages and the one shown (never null: a report without pages gets one).
    std::vector<ReportPage*> pages() const;
    ReportPage& page() const;
    int pageIndex() const { return pageIndex_; }
    void setPageIndex(int index);

    // The selected objects (views, bands or a page), in selection order.
    const std::vector<ReportObject*>& selection() const { return selection_; }
    void select(std::vector<ReportObject*> objects);

    // Runs `change` on the report as one undoable step named `label`. `change` returns false
    // when it changed nothing (no step is recorded). Selected objects that the change removed
    // leave the selection; `change` may call select() for new ones.
    bool edit(const QString& label, const std::function<bool(Report&)>& change);

    // Replaces the whole document (File -> New / Open): the undo history starts again.
    void reset(std::unique_ptr<Report> report, QString path);
    // Writes the report to `path` and makes it the document's file. False with `error` set.
    bool saveAs(const QString& path, QString* error);

signals:
    // The model changed (an edit, undo, redo or reset): views rebuild from it.
    void changed();
    void selectionChanged();
    void pageChanged();

private:
    friend class SnapshotCommand;
    // Makes a copy of `snapshot` the current report (undo/redo); the selection is kept by name.
    void restore(const Report& snapshot);
    void ensurePage();

    std::unique_ptr<Report> report_;
    QString path_;
    QUndoStack undo_;
    int pageIndex_ = 0;
    std::vector<ReportObject*> selection_;
    bool forcedModified_ = false;
};

} // namespace orv::reports::design
