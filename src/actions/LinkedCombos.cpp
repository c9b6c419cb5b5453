// Linked dictionary combo boxes (OnComboChange, SetLinkedComboBoxValue) and the reloading of
// grids, combo boxes and trees after a table changed (FillDictionaries).
#include "actions/ControlAccess.h"
#include "actions/RecordActions.h"
#include "controls/DictionaryTemplate.h"
#include "controls/TdbButton.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTreeView.h"
#include "core/ScriptBridge.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "forms/TAForm.h"
#include "query/SqlDialect.h"

#include <QPointer>

namespace orv {

using vcl::TActionDbType;

namespace {

// The first combo box of `form` whose dbParentCombo names `parent` (exact comparison).
TdbComboBox* firstChildOf(QWidget* form, const TdbComboBox* parent) {
    // Only one child per combo box is returned, so below the first level the chain walk in
    // OnComboChange follows a single branch.
    for (TdbComboBox* c : formComponentsOf<TdbComboBox>(form))
        if (c != parent && c->dbParentCombo() == parent->objectName())
            return c;
    return nullptr;
}

} // namespace

// Reloads `child` with the rows of its table whose `keyColumn` equals `parentId`, each shown
// through the dbField template. Calculated fields are expanded in the select list but left out of
// ORDER BY, which is added only when dbSort is set. E.g. table "city", template "{name}", key
// "id_country" and parentId 7 select the id and name columns where id_country=7.
void RecordActions::loadChildCombo(TdbComboBox& child, qint64 parentId, const QString& keyColumn) {
    child.Clear();
    const QString table = child.dbGetTableName();
    const QStringList fields = templateFields(child.dbField());
    // A child without a table or display field cannot be loaded; it stays empty.
    if (table.isEmpty() || fields.isEmpty() || keyColumn.isEmpty())
        return;
    const SqlDialect d = SqlDialect::current();
    QStringList select, sort;
    for (const QString& field : fields) {
        select << d.column(table, field);
        if (!IsCalcField(table + QLatin1Char('.') + field))
            sort << d.column(table, field);
    }
    QString sql = QStringLiteral("SELECT id, ") + ExpandCalcFields(select.join(u','), false) +
                  QStringLiteral(" FROM ") + d.quoted(table) + QStringLiteral(" WHERE ") +
                  d.quoted(keyColumn) + QLatin1Char('=') + QString::number(parentId);
    if (!child.dbFilter().isEmpty())
        sql += QStringLiteral(" AND ") + child.dbFilter();
    if (child.dbSort() && !sort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort.join(u',');
    observe(sql);
    Connection& conn = databaseSession().active();
    std::unique_ptr<ResultSet> rs = conn.query(sql);
    if (!rs)
        return; // the combo box stays as far as it was loaded
    while (rs->next()) {
        QStringList values;
        // Column 0 is the id, so the values start at column 1, in the same order as the template
        // fields.
        for (int i = 1; i < rs->columnCount(); ++i)
            values << rs->value(i).toText();
        child.dbAddRecord(rs->value(0).toInt64(), applyTemplate(child.dbField(), fields, values));
    }
}

void RecordActions::OnComboChange(TdbComboBox* combo) {
    if (!combo)
        return;
    // The script may delete the combo box; the guard then turns null and nothing further touches
    // it.
    QPointer<TdbComboBox> guard(combo);
    if (!combo->dbOnChange().isEmpty()) {
        QVariantList args{QVariant::fromValue<QObject*>(combo)};
        callScript(combo->dbOnChange(), args);
        if (!guard)
            return;
    }
    QWidget* form = ownerForm(combo);
    // Each direct child starts a chain in which every level is reloaded from the rows matching the
    // id currently selected one level up, so grandchildren follow the new selection too.
    for (TdbComboBox* child : formComponentsOf<TdbComboBox>(form)) {
        if (child == combo || child->dbParentCombo() != combo->objectName())
            continue;
        TdbComboBox* parent = combo;
        TdbComboBox* current = child;
        QList<TdbComboBox*> visited{combo};
        // A chain that names itself again would never end; each box is loaded once.
        while (current && !visited.contains(current)) {
            visited << current;
            // The parent's short foreign key gets an "id_" prefix when it lacks one: "country"
            // becomes "id_country", while "id_country" stays.
            QString key = parent->dbForeignKeyShort();
            if (!key.startsWith(QLatin1String("id_")))
                key.prepend(QLatin1String("id_"));
            loadChildCombo(*current, parent->dbItemID(), key);
            parent = current;
            current = firstChildOf(form, current);
        }
    }
    // A combo box that is not searchable fires the button named in its dbIncremSearch, but only a
    // search or SQL action button.
    if (!combo->searchable()) {
        auto* button = qobject_cast<TdbButton*>(findComponent(form, combo->dbIncremSearch()));
        if (button && (button->dbActionType() == TActionDbType::adbSearch ||
                       button->dbActionType() == TActionDbType::adbSQL))
            OnButtonClick(button);
    }
}

// Walks upward from `combo`. At each level the parent's key is read from the child's table for the
// current id, the child is reloaded with that parent's rows and given the id, and then the parent
// becomes the child with the id just read. Here the key column is the parent's dbForeignKeyShort
// exactly as it stands.
void RecordActions::SetLinkedComboBoxValue(TdbComboBox* combo, qint64 id) {
    if (!combo)
        return;
    QWidget* form = ownerForm(combo);
    TdbComboBox* child = combo;
    auto* parent = qobject_cast<TdbComboBox*>(findComponent(form, child->dbParentCombo()));
    QList<TdbComboBox*> visited{child};
    Connection& conn = databaseSession().active();
    const SqlDialect d = SqlDialect::current();
    // Stops at a box with no parent combo, or at one already visited when the names form a loop.
    while (parent && !visited.contains(parent)) {
        visited << parent;
        const QString key = parent->dbForeignKeyShort();
        // No row for the child's id: it has no parent.
        qint64 parentId = -1;
        const QString sql = QStringLiteral("SELECT ") + d.quoted(key) + QStringLiteral(" FROM ") +
                            d.quoted(child->dbGetTableName()) + QStringLiteral(" WHERE id=") +
                            QString::number(id);
        observe(sql);
        if (std::unique_ptr<ResultSet> rs = conn.query(sql); rs && rs->next()) {
            bool ok = false;
            parentId = rs->value(0).toInt64(&ok);
            if (!ok)
                parentId = -1;
        }
        // With no row or an unreadable value, parentId stays -1: the child is loaded with rows
        // whose key is -1, and the walk goes on upward with -1.
        loadChildCombo(*child, parentId, key);
        child->setdbItemID(id);
        id = parentId;
        child = parent;
        parent = qobject_cast<TdbComboBox*>(findComponent(form, child->dbParentCombo()));
    }
    // The topmost box reached is not reloaded; it only receives the last id.
    child->setdbItemID(id);
}

// On every form, reloads the controls that show `tableName`. An empty name reloads every top-level
// combo box and tree but no grid, and grids reload only on visible forms.
void RecordActions::FillDictionaries(const QString& tableName) {
    for (TAForm* form : allForms()) {
        // A reload may replace child widgets of its control (a grid's input-line editors):
        // those gone by the time their turn comes are skipped.
        const QList<QWidget*> components = formComponents(form);
        const QList<QPointer<QWidget>> guarded(components.cbegin(), components.cend());
        for (QWidget* w : guarded) {
            if (!w)
                continue;
            // Exact class test: a class derived from TdbStringGridEx is not reloaded as a grid
            // here.
            if (isExactly(w, "TdbStringGridEx")) {
                auto* grid = static_cast<TdbStringGridEx*>(w);
                if (tableName.isEmpty() || !form->isVisible() ||
                    grid->dbGeneralTable().compare(tableName, Qt::CaseInsensitive) != 0)
                    continue;
                // A grid with its own SQL text reruns that text and records it as its current
                // statement; any other grid reruns its generated query.
                if (!grid->dbSQL().isEmpty()) {
                    runGridSql(*grid);
                    grid->setdbGetSqlStatement(grid->dbSQL());
                } else {
                    grid->dbExecute();
                }
            } else if (auto* combo = qobject_cast<TdbComboBox*>(w)) {
                // Combo boxes linked to a parent are skipped, because their rows depend on the
                // parent's selection and loadChildCombo loads them.
                if ((tableName.isEmpty() ||
                     combo->dbGetTableName().compare(tableName, Qt::CaseInsensitive) == 0) &&
                    combo->dbParentCombo().isEmpty())
                    combo->dbUpdate();
            } else if (auto* tree = qobject_cast<TdbTreeView*>(w)) {
                if (tableName.isEmpty() ||
                    treeTableName(tree).compare(tableName, Qt::CaseInsensitive) == 0)
                    runTreeQuery(tree);
            }
        }
    }
}

} // namespace orv
