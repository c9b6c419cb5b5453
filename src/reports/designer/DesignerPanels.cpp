/*
 * Provides three side panels of the designer window: an object tree, a property table and a data
 * tree. The object tree and the property table are rebuilt from the DesignerDocument on its
 * changed and selectionChanged signals, and they write back through select() and edit(). The flags
 * syncing_, filling_ and applying_ keep the panels' own updates from being taken as user input.
 * The data tree holds no document. It lists fields, variables, system variables and function
 * snippets as expressions and hands the chosen one out as drag data under kExpressionMime.
 */
#include "reports/designer/DesignerPanels.h"

#include "reports/designer/DesignCanvas.h"
#include "reports/designer/ModelEdit.h"
#include "reports/designer/PropertyEditors.h"

#include "core/Dialogs.h"

#include <QHeaderView>
#include <QMimeData>

namespace orv::reports::design {

namespace {

// A band shows its kind's title; any other object shows its class without a leading "Tfrx", e.g.
// "Page1 (TfrxReportPage)" becomes "Page1 (ReportPage)".
QString describe(const ReportObject& o) {
    if (o.kind == ObjectKind::Band)
        return o.name + QStringLiteral(" (") + bandKindTitle(static_cast<const Band&>(o).bandKind) +
               u')';
    QString cls = o.className;
    if (cls.startsWith(QLatin1String("Tfrx")))
        cls = cls.mid(4);
    return o.name + QStringLiteral(" (") + cls + u')';
}

} // namespace

// ------------------------------------------------------------------------------ ObjectTree

ObjectTree::ObjectTree(DesignerDocument& doc, QWidget* parent) : QTreeWidget(parent), doc_(doc) {
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(&doc_, &DesignerDocument::changed, this, &ObjectTree::rebuild);
    connect(&doc_, &DesignerDocument::selectionChanged, this, &ObjectTree::showSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Item selection changes made while the tree is refilled or mirrors the document's
        // selection are ignored, so they are not written back.
        if (syncing_)
            return;
        std::vector<ReportObject*> sel;
        for (QTreeWidgetItem* item : selectedItems())
            if (ReportObject* o = objects_.value(item))
                sel.push_back(o);
        // Choosing an object of another page shows that page.
        if (!sel.empty()) {
            // The loop walks up the parents of the first selected object to its page; an object
            // with no page above it matches no page and leaves the page as it is.
            ReportObject* pageOf = sel.front();
            while (pageOf && pageOf->kind != ObjectKind::ReportPage)
                pageOf = pageOf->parent;
            // The page is switched before select(), because setPageIndex() clears the selection
            // and would otherwise wipe the new one.
            const auto pages = doc_.pages();
            for (size_t i = 0; i < pages.size(); ++i)
                if (pages[i] == pageOf)
                    doc_.setPageIndex(int(i));
        }
        doc_.select(sel);
    });
    rebuild();
}

void ObjectTree::rebuild() {
    // clear() on a tree with selected items can emit itemSelectionChanged, which without the flag
    // would empty the document's selection.
    syncing_ = true;
    clear();
    objects_.clear();
    auto* root = new QTreeWidgetItem(this, {QStringLiteral("Report")});
    objects_.insert(root, &doc_.report());
    for (ReportPage* page : doc_.pages()) {
        auto* pageItem = new QTreeWidgetItem(root, {describe(*page)});
        objects_.insert(pageItem, page);
        // Bands come in bandsOf order with their views below them; the page's other non-band
        // children follow after the bands.
        for (Band* band : bandsOf(*page)) {
            auto* bandItem = new QTreeWidgetItem(pageItem, {describe(*band)});
            objects_.insert(bandItem, band);
            for (auto& v : band->children)
                objects_.insert(new QTreeWidgetItem(bandItem, {describe(*v)}), v.get());
        }
        for (auto& v : page->children)
            if (v->kind != ObjectKind::Band)
                objects_.insert(new QTreeWidgetItem(pageItem, {describe(*v)}), v.get());
    }
    expandAll();
    syncing_ = false;
    // The flag is cleared before the call because showSelection() sets and clears it itself.
    showSelection();
}

void ObjectTree::showSelection() {
    syncing_ = true;
    clearSelection();
    const auto& sel = doc_.selection();
    // Each item whose object is selected is highlighted and scrolled to; with several, the view
    // ends at the last one in the map's iteration order.
    for (auto it = objects_.cbegin(); it != objects_.cend(); ++it)
        if (std::find(sel.begin(), sel.end(), it.value()) != sel.end()) {
            it.key()->setSelected(true);
            scrollToItem(it.key());
        }
    syncing_ = false;
}

// ------------------------------------------------------------------------------ inspector

PropertyInspector::PropertyInspector(DesignerDocument& doc, QWidget* parent)
    : QTableWidget(parent), doc_(doc) {
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegateForColumn(1, new PropertyDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(&doc_, &DesignerDocument::selectionChanged, this, &PropertyInspector::rebuild);
    connect(&doc_, &DesignerDocument::changed, this, &PropertyInspector::rebuild);
    // Only value-column changes apply; filling_ is set while rebuild() sets items, which also
    // emits itemChanged.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != 1)
            return;
        // Applied at once, to the objects selected now; the table itself is rebuilt after
        // this signal, not from inside it.
        const QString attr = this->item(item->row(), 0)->text();
        // While applying_ is set, rebuild() calls triggered by the edit's signals are deferred, so
        // the table is not replaced while this item is still being handled.
        applying_ = true;
        setValue(attr, item->text());
        applying_ = false;
    });
    rebuild();
}

std::vector<ReportObject*> PropertyInspector::edited() const {
    // With nothing selected, the inspector edits the shown page.
    if (doc_.selection().empty())
        return {&doc_.page()};
    return doc_.selection();
}

void PropertyInspector::rebuild() {
    // Several signals during one edit queue only one rebuild; rebuildQueued_ blocks duplicates,
    // and the queued call runs once control returns to the event loop.
    if (applying_) {
        if (!rebuildQueued_) {
            rebuildQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rebuildQueued_ = false;
                    rebuild();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    filling_ = true;
    const std::vector<ReportObject*> sel = edited();
    // Rows are the properties common to the selection; sharedValue() gives nothing when the
    // objects differ, and the cell then stays empty with a tooltip.
    const QStringList names = commonProperties(sel);
    setRowCount(int(names.size()));
    const ValueContext& cx = doc_.report().fileFormat;
    for (int row = 0; row < names.size(); ++row) {
        auto* name = new QTableWidgetItem(names[row]);
        name->setFlags(Qt::ItemIsEnabled);
        setItem(row, 0, name);
        const std::optional<QString> v = sharedValue(sel, names[row], cx);
        auto* value = new QTableWidgetItem(v.value_or(QString()));
        if (!v)
            value->setToolTip(tr("The selected objects differ"));
        if (v && isColourAttribute(names[row])) {
            // A swatch beside the number; none for clNone (transparent).
            const QColor c = toQColor(v->toInt());
            if (c.isValid())
                value->setData(Qt::DecorationRole, c);
            else
                value->setToolTip(tr("None (transparent)"));
        }
        setItem(row, 1, value);
    }
    resizeColumnToContents(0);
    filling_ = false;
}

bool PropertyInspector::setValue(const QString& attr, const QString& text) {
    std::vector<ReportObject*> sel = edited();
    if (sel.empty())
        return false;
    const ValueContext cx = doc_.report().fileFormat;
    // Entering the value already shared by all objects records no undo step and counts as success.
    if (sharedValue(sel, attr, cx) == text)
        return true;
    QString error;
    bool ok = true;
    // ok carries setProperty's result out of the lambda; when it is false, edit() pushes no step.
    doc_.edit(tr("Set %1").arg(attr), [&](Report&) {
        ok = design::setProperty(sel, attr, text, cx, &error);
        return ok;
    });
    if (!ok) {
        showMessage(error, tr("Report designer"), MsgIcon::Warning, MbOk, this);
        // The cell still holds the rejected text, so the table is rebuilt from the model.
        rebuild();
    }
    return ok;
}

// Returns the text shown for `attr`, or an empty string when no row has that name.
QString PropertyInspector::shownValue(const QString& attr) const {
    for (int row = 0; row < rowCount(); ++row)
        if (item(row, 0)->text() == attr)
            return item(row, 1)->text();
    return QString();
}

// ------------------------------------------------------------------------------ data tree

DataTree::DataTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void DataTree::fill(const QString& dataSet, const QStringList& fields,
                    const QList<ReportVariable>& variables, const QString& dataBand) {
    clear();
    // Each leaf stores its expression under kExpressionRole and shows it as a tooltip; headings
    // and the placeholder have none, so mimeData() gives them no drag.
    const auto leaf = [](QTreeWidgetItem* parent, const QString& text, const QString& expr) {
        auto* item = new QTreeWidgetItem(parent, {text});
        item->setData(0, kExpressionRole, expr);
        item->setToolTip(0, expr);
        return item;
    };
    auto* data = new QTreeWidgetItem(this, {tr("Data: %1").arg(dataSet)});
    for (const QString& f : fields)
        leaf(data, f, QStringLiteral("[%1.\"%2\"]").arg(dataSet, f));
    if (fields.isEmpty())
        new QTreeWidgetItem(data, {tr("(run a report to see its fields)")});
    auto* vars = new QTreeWidgetItem(this, {tr("Variables")});
    QTreeWidgetItem* category = vars;
    // A category variable opens a new group that holds the following variables until the next
    // category; variables before the first category sit directly under Variables.
    for (const ReportVariable& v : variables) {
        if (v.isCategory()) {
            category = new QTreeWidgetItem(vars, {v.name.trimmed()});
            continue;
        }
        leaf(category, v.name, QStringLiteral("[%1]").arg(v.name));
    }
    auto* system = new QTreeWidgetItem(this, {tr("System variables")});
    for (const char* name :
         {"Date", "Time", "Page", "Page#", "TotalPages#", "Line", "Line#", "CopyName#"})
        leaf(system, QString::fromLatin1(name), QStringLiteral("[%1]").arg(QLatin1String(name)));
    auto* functions = new QTreeWidgetItem(this, {tr("Functions")});
    // The snippets use the first field, or Field when no fields are known.
    const QString first = fields.isEmpty() ? QStringLiteral("Field") : fields.first();
    for (const char* fn : {"SUM", "AVG", "MIN", "MAX"}) {
        const QString f = QString::fromLatin1(fn);
        // With dataBand "Band1", SUM becomes [SUM(<Report."Name">,Band1)]; with no band, the
        // argument is left out.
        const QString band = dataBand.isEmpty() ? QString() : u',' + dataBand;
        leaf(functions, f, QStringLiteral("[%1(<%2.\"%3\">%4)]").arg(f, dataSet, first, band));
    }
    // COUNT takes a band, so it is listed only when one is given.
    if (!dataBand.isEmpty())
        leaf(functions, QStringLiteral("COUNT"), QStringLiteral("[COUNT(%1)]").arg(dataBand));
    leaf(functions, QStringLiteral("FormatFloat"),
         QStringLiteral("[FormatFloat('#,##0.00', <%1.\"%2\">)]").arg(dataSet, first));
    leaf(functions, QStringLiteral("FormatDateTime"),
         QStringLiteral("[FormatDateTime('dd.mm.yyyy', <Date>)]"));
    expandToDepth(0);
}

QStringList DataTree::mimeTypes() const {
    return {QString::fromLatin1(kExpressionMime)};
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only the first dragged item counts; returning null for an item without an expression means
    // no drag starts.
    const QString expr =
        items.isEmpty() ? QString() : items.first()->data(0, kExpressionRole).toString();
    if (expr.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    // The expression is stored both under the custom type and as plain text, so targets that take
    // only text also accept it.
    mime->setData(QString::fromLatin1(kExpressionMime), expr.toUtf8());
    mime->setText(expr);
    return mime;
}

} // namespace orv::reports::design
