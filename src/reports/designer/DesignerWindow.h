// The report designer window: menus and tool bar, the page canvas in a scroll area with page
// tabs, the object tree, the data tree and the property inspector. It edits one template at a
// time (File -> New, Open, Save, Save As in the report folder) and asks before unsaved
// changes are lost.
#pragma once

#include "reports/designer/DesignerDocument.h"
#include "reports/designer/ModelEdit.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QTabBar;

namespace orv::reports::design {

class DesignCanvas;
class DataTree;
class ObjectTree;
class PropertyInspector;

struct DesignerSetup {
    QString folder; // where Open and Save As start (the Report folder)
    QString dataSet = QStringLiteral("Report");
    QStringList fields; // the fields of `dataSet` (the last report's rows)
    QStringList suppliedDataSets = {QStringLiteral("Report")};
    // Prepares the template into the preview; empty: the command says it is not available.
    std::function<void(const Report& report, const QString& title, QWidget* owner)> preview;
};

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(std::unique_ptr<Report> report, const QString& path, DesignerSetup setup,
                   QWidget* parent = nullptr);
    ~DesignerWindow() override;

    DesignerDocument& document() { return *doc_; }
    DesignCanvas* canvas() const { return canvas_; }
    ObjectTree* objectTree() const { return tree_; }
    PropertyInspector* inspector() const { return inspector_; }
    DataTree* dataTree() const { return data_; }

    // Inserts a band of `kind` on the shown page and selects it.
    Band* insertBand(BandKind kind);
    // Inserts an object of `className` on the selected band (or the band of the selected
    // object, else the page's first data band, else its first band) and selects it; nullptr
    // and a message when the page has no band.
    ReportObject* insertObject(const QString& className);
    // Aligns, sizes or spaces the selected views as a group (one undoable step); false when
    // nothing moved.
    bool arrangeSelection(Arrange how);
    void copySelection();
    void cutSelection();
    void paste();
    void deleteSelection();

    // File commands. save() asks for a name when the report has none; false when nothing was
    // written (cancelled or failed, the reason shown).
    void newReport();
    bool openReport();
    bool save();
    bool saveAs();
    void preview();
    void editScript();
    void editMemo(MemoView& memo);

    // Closing the window (Escape, the close button, File -> Close) goes through reject(),
    // which asks first.
    // Asks whether to save unsaved changes (Save / Discard / Cancel through the dialog
    // service); true when the window may close.
    bool confirmClose();

protected:
    void reject() override;

private:
    void buildMenus();
    void updateTitle();
    void rebuildPageTabs();
    Band* targetBand() const;
    // The name of the report's first data band (aggregates count over it), or empty.
    QString firstDataBand() const;
    void refillDataTree();
    // The status line: the selected object's place and size in centimetres.
    void updateStatus();

    std::unique_ptr<DesignerDocument> doc_;
    DesignerSetup setup_;
    DesignCanvas* canvas_ = nullptr;
    ObjectTree* tree_ = nullptr;
    PropertyInspector* inspector_ = nullptr;
    DataTree* data_ = nullptr;
    QTabBar* pageTabs_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* status_ = nullptr;
    QString clipboard_;
    QString dataTreeBand_; // the data band the data tree's aggregates name
};

} // namespace orv::reports::design
