// Showing a record (adbShowRecord, FillForm, FillForm2, TAForm.ShowRecord): read one row, clear
// the target form's bound controls, fill them, point its buttons and child grids at the record.
#include "actions/ControlAccess.h"
#include "actions/MapMarkers.h"
#include "actions/RecordActions.h"
#include "controls/TdbButton.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbFileToDatabase.h"
#include "controls/TdbImageDataBase.h"
#include "controls/TdbMap.h"
#include "controls/TdbMemo.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTreeView.h"
#include "controls/pictures/StoredLink.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlNumbers.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "db/SqlErrorBox.h"
#include "db/StoredPath.h"
#include "forms/TAForm.h"
#include "query/ShowRecordBuilder.h"

#include <QFileInfo>
#include <QPixmap>

namespace orv {

using vcl::TActionDbType;

namespace {

// Lists the value, stored-file and map controls of the form with their dbTable and dbField
// properties. buildShowRecordQuery uses this list. Combos, trees, grids and counters are not
// listed; their values are found among the row's columns by name.
QList<ShowRecordControl> boundControls(QWidget* form) {
    QList<ShowRecordControl> out;
    for (QWidget* w : formComponents(form)) {
        ShowRecordControl c;
        if (qobject_cast<TdbEdit*>(w) || qobject_cast<TdbMemo*>(w) ||
            qobject_cast<TdbCheckBox*>(w) || qobject_cast<TdbDateTimePicker*>(w) ||
            qobject_cast<TdbMonthCalendar*>(w)) {
            c.kind = ShowRecordControl::Kind::Value;
        } else if (qobject_cast<TdbImageDataBase*>(w) || qobject_cast<TdbFileToDatabase*>(w)) {
            c.kind = ShowRecordControl::Kind::StoredFile;
        } else if (auto* map = qobject_cast<TdbMap*>(w)) {
            c.kind = ShowRecordControl::Kind::Map;
            c.latitudeField = map->dbFieldLatitude();
            c.longitudeField = map->dbFieldLongitude();
        } else {
            continue;
        }
        c.dbTable = w->property("dbTable").toString();
        c.dbField = w->property("dbField").toString();
        out.append(c);
    }
    return out;
}

// The bound controls' state of "no record": what FillForm starts from.
void clearControls(QWidget* form) {
    for (QWidget* w : formComponents(form)) {
        if (auto* e = qobject_cast<TdbEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<TdbEditCount*>(w))
            c->clear();
        else if (auto* m = qobject_cast<TdbMemo*>(w))
            m->clear();
        else if (auto* combo = qobject_cast<TdbComboBox*>(w))
            combo->setdbItemID(-1);
        else if (auto* tree = qobject_cast<TdbTreeView*>(w))
            setTreeItemId(tree, -1);
        else if (auto* image = qobject_cast<TdbImageDataBase*>(w)) {
            clearStoredPicture(*image);
        } else if (auto* file = qobject_cast<TdbFileToDatabase*>(w)) {
            clearStoredFile(*file);
        } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            picker->Now();
            picker->setChecked(false);
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
            cal->setDateValue(rtl::Date());
        }
    }
}

// Index of the first column of `rs` that holds `table`.`field`, or -1.
int matchingColumn(const QStringList& columns, const QString& table, const QString& field,
                   const QString& mainTable) {
    for (int i = 0; i < columns.size(); ++i)
        if (showRecordColumnMatches(columns[i], table, field, mainTable))
            return i;
    return -1;
}

// The same search as matchingColumn, for the column that holds a foreign key.
int keyColumn(const QStringList& columns, const QString& foreignKey, const QString& mainTable) {
    for (int i = 0; i < columns.size(); ++i)
        if (showRecordKeyColumnMatches(columns[i], foreignKey, mainTable))
            return i;
    return -1;
}

// A stored date-time value into a picker or calendar: MySQL gives date-time values, SQLite
// the stored text.
double dateTimeOf(const SqlValue& v) {
    return v.kind() == SqlValue::Kind::DateTime ? v.toDateTimeDays() : -1;
}

// A calendar takes only the day. A picker keeps its own time of day and takes the day. For
// example, a value of 45000.75 gives a calendar 45000, and a picker at 0.25 becomes 45000.25.
void setDateFromOther(QWidget* form, const QString& name, double value) {
    QWidget* other = findComponent(form, name);
    if (auto* cal = qobject_cast<TdbMonthCalendar*>(other))
        cal->setDateValue(rtl::Int(value));
    else if (auto* p = qobject_cast<TdbDateTimePicker*>(other))
        p->setDateTimeValue(
            rtl::ComposeDateTime(rtl::Int(value), timeOfDayOnly(p->dateTimeValue())));
}

// A map shows the record's own position (a map on the main table), or the record's child
// markers (a map on a table that points at the record).
void showMapOfRecord(TdbMap& map, ResultSet* rs, const QStringList& columns, const QString& table,
                     const QString& mainTable, qint64 id) {
    if (map.dbTable().isEmpty() || map.dbFieldLatitude().isEmpty() ||
        map.dbFieldLongitude().isEmpty())
        return;
    // When a column is absent, an empty SqlValue is passed. The lookup is also handed on for any
    // further fields the marker needs.
    if (table.compare(mainTable, Qt::CaseInsensitive) == 0) {
        auto at = [&](const QString& field) -> std::optional<SqlValue> {
            const int i = matchingColumn(columns, table, field, mainTable);
            return i < 0 ? std::nullopt : std::optional<SqlValue>(rs->value(i));
        };
        showRecordMarker(map, at(map.dbFieldLatitude()).value_or(SqlValue()),
                         at(map.dbFieldLongitude()).value_or(SqlValue()), at);
        return;
    }
    const QString key = QStringLiteral("id_") + mainTable;
    // The map lists child markers only when its table has an "id_" plus main-table column.
    // ManyMarkers is set again for each shown record.
    map.setManyMarkers(FieldExists(map.dbTable(), key));
    if (!map.ManyMarkers())
        return;
    // Marker fields are found on the form named by FormMarker, when that form exists.
    if (!map.FormMarker().isEmpty())
        if (TAForm* f = recordActions().formByName(map.FormMarker()))
            findMarkerFields(map, f);
    showChildMarkers(map, key, id);
}

} // namespace

// Returns the hint the target form holds once it is shown. The hint is cleared just before
// showing, and a save on the form sets it to the saved table, so a non-empty result means a record
// was saved there. A missing button, missing form or failed query returns empty. Another
// connection always uses the MySQL dialect.
QString RecordActions::FillForm(qint64 id, TdbButton* button, const QString& generalTable,
                                Connection* anotherConnection) {
    if (!button)
        return {};
    TAForm* target = formByName(button->dbFormName());
    if (!target)
        return {};
    const QString mainTable = button->dbGeneralTable();
    SqlDialect d = SqlDialect::current();
    if (anotherConnection)
        d = SqlDialect::mysql();
    const QString sql = buildShowRecordQuery(mainTable, id, boundControls(target), d);
    Connection& conn = anotherConnection ? *anotherConnection : databaseSession().active();

    // A hook on the form may handle the error; otherwise an error box shows it with the SQL. In
    // both cases the form is not shown.
    auto fail = [&](const QString& error) {
        if (!callSqlExceptionHook(target, error, sql)) {
            const QString context =
                QStringLiteral("Action (Show Record): \n") + target->objectName();
            showSqlErrorBox(sqlErrorText(error, context), sql, target);
        }
        return QString();
    };
    observe(sql);
    std::unique_ptr<ResultSet> rs = conn.query(sql);
    if (!rs)
        return fail(conn.lastError());
    // The form is cleared only after the query runs. A failed query leaves it as it was, but a
    // query that finds no row leaves it cleared and still shows it.
    clearControls(target);
    const bool hasRow = rs->next();
    if (!hasRow && !rs->error().isEmpty())
        return fail(rs->error());

    // The shown form's CalledForm is the button's form, or the main form when the button has none.
    QWidget* caller = ownerForm(button);
    if (!caller)
        caller = TAForm::mainForm();
    if (hasRow) {
        const QStringList columns = rs->columnNames();
        for (QWidget* w : formComponents(target)) {
            const QString table = w->property("dbTable").toString();
            const QString field = w->property("dbField").toString();
            if (auto* e = qobject_cast<TdbEdit*>(w)) {
                const int i = matchingColumn(columns, table, field, mainTable);
                if (i >= 0) {
                    e->setText(rs->value(i).toText());
                    if (e->dbCurrency())
                        e->Refresh();
                }
            } else if (auto* counter = qobject_cast<TdbEditCount*>(w)) {
                // A counter is filled only on the main table, from a column named exactly
                // record_count.
                if (counter->dbTable().compare(mainTable, Qt::CaseInsensitive) == 0) {
                    const int i = columns.indexOf(QStringLiteral("record_count"));
                    if (i >= 0)
                        counter->setText(rs->value(i).toText());
                }
            } else if (auto* m = qobject_cast<TdbMemo*>(w)) {
                const int i = matchingColumn(columns, table, field, mainTable);
                if (i >= 0)
                    m->setPlainText(rs->value(i).toText());
            } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
                const int i = matchingColumn(columns, table, field, mainTable);
                // checkBoxStateOf gives no state for a value it cannot read, which leaves the box
                // as cleared.
                if (i >= 0)
                    if (const auto state = checkBoxStateOf(rs->value(i)))
                        box->setState(
                            *state == CheckBoxState::Checked     ? vcl::TCheckBoxState::cbChecked
                            : *state == CheckBoxState::Unchecked ? vcl::TCheckBoxState::cbUnchecked
                                                                 : vcl::TCheckBoxState::cbGrayed);
            } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
                const int i = matchingColumn(columns, table, field, mainTable);
                // A NULL or missing value leaves the picker unchecked. A filled picker also sets
                // the date of the control named by dbCalendarControl.
                if (i < 0 || rs->value(i).isNull())
                    continue;
                picker->setChecked(true);
                const SqlValue v = rs->value(i);
                if (const double t = dateTimeOf(v); t >= 0)
                    picker->setDateTimeValue(t);
                else
                    picker->setdbSQLDateTime(v.toText());
                setDateFromOther(target, picker->dbCalendarControl(), picker->dateTimeValue());
            } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
                const int i = matchingColumn(columns, table, field, mainTable);
                if (i < 0)
                    continue;
                const SqlValue v = rs->value(i);
                if (const double t = dateTimeOf(v); t >= 0)
                    cal->setDateValue(t);
                else
                    cal->setdbSQLDateTime(v.toText());
            } else if (auto* combo = qobject_cast<TdbComboBox*>(w)) {
                const int i = keyColumn(columns, combo->dbForeignKey(), mainTable);
                if (i < 0)
                    continue;
                const SqlValue v = rs->value(i);
                // A NULL or non-integer key becomes -1, meaning no item. A combo with a parent
                // combo is set through SetLinkedComboBoxValue, but only for a real key.
                bool ok = !v.isNull();
                qint64 key = ok ? v.toInt64(&ok) : -1;
                if (!ok)
                    key = -1;
                if (!combo->dbParentCombo().isEmpty() && key != -1)
                    SetLinkedComboBoxValue(combo, key);
                else
                    combo->setdbItemID(key);
            } else if (auto* tree = qobject_cast<TdbTreeView*>(w)) {
                const int i = keyColumn(columns, tree->dbForeignKey(), mainTable);
                if (i < 0)
                    continue;
                bool ok = false;
                const qint64 key = rs->value(i).toInt64(&ok);
                setTreeItemId(tree, ok ? key : -1);
                expandTree(tree, false);
            } else if (auto* b = qobject_cast<TdbButton*>(w)) {
                // Save buttons on the shown table get the id, so saving updates this record. SQL
                // and report buttons get it too. New-record buttons inherit the asking button's
                // parent.
                switch (b->dbActionType()) {
                case TActionDbType::adbSaveRecord:
                    if (b->dbGeneralTable().compare(generalTable, Qt::CaseInsensitive) == 0)
                        b->setdbGeneralTableId(id);
                    break;
                case TActionDbType::adbSQL:
                case TActionDbType::adbReportNoSQL:
                case TActionDbType::adbReport:
                    b->setdbGeneralTableId(id);
                    break;
                case TActionDbType::adbNewRecord:
                    b->setdbParentTable(button->dbParentTable());
                    b->setdbParentTableId(button->dbParentTableId());
                    break;
                default:
                    break;
                }
            } else if (isExactly(w, "TdbStringGridEx")) {
                auto* grid = static_cast<TdbStringGridEx*>(w);
                const QString gridTable = grid->dbGeneralTable();
                if (grid->dbListFields().isEmpty() || gridTable.isEmpty())
                    continue;
                // An auto-executing grid only refreshes its columns. Any other grid takes the
                // asking button's parent and drops its list controls before it runs.
                if (grid->dbAutoExecute()) {
                    grid->dbFillColumnsName();
                } else {
                    grid->setdbParentTable(button->dbParentTable());
                    grid->setdbParentTableId(button->dbParentTableId());
                    grid->setdbListControls(QString());
                }
                grid->dbExecute();
                // The row to select is found in the key column named as in the save: "id_" plus
                // the table, or the part after the dot.
                const int dot = gridTable.indexOf(QLatin1Char('.'));
                const QString key =
                    dot < 0 ? QStringLiteral("id_") + gridTable : gridTable.mid(dot + 1);
                const int i = columns.indexOf(key);
                if (i >= 0 && !rs->value(i).isNull())
                    grid->setdbItemID(rs->value(i).toInt64());
            } else if (auto* image = qobject_cast<TdbImageDataBase*>(w)) {
                const QString nameColumn = field + QStringLiteral("_filename");
                int n = matchingColumn(columns, table, nameColumn, mainTable);
                const QString fileName = n >= 0 ? rs->value(n).toText() : QString();
                // A stored picture needs a non-NULL blob column; otherwise the image keeps its
                // cleared state.
                if (image->dbType() == vcl::TTypeFileDatabase::tflStore) {
                    const int i = matchingColumn(columns, table, field, mainTable);
                    if (i < 0 || rs->value(i).isNull() ||
                        rs->value(i).kind() != SqlValue::Kind::Blob)
                        continue;
                    image->setdbFileName(fileName);
                    image->LoadPictureFromStream(rs->value(i).toBytes());
                } else if (!fileName.isEmpty()) {
                    // A link starting with one backslash lies beside the database.
                    image->setdbFileName(fileName);
                    image->LoadPictureFromFile(resolveStoredLink(fileName));
                }
                // The loaded picture counts as unchanged, so saving without editing it does not
                // write it again.
                image->setdbImageIsChanged(false);
            } else if (auto* file = qobject_cast<TdbFileToDatabase*>(w)) {
                const int i =
                    matchingColumn(columns, table, field + QStringLiteral("_filename"), mainTable);
                if (i < 0 || rs->value(i).isNull())
                    continue;
                const QString stored = rs->value(i).toText();
                file->setdbFileName(stored);
                // A link-folder control shows the whole stored value; the others show only the
                // file-name part.
                file->setText(file->dbType() == vcl::TTypeFileDatabase::tflLinkFolder
                                  ? stored
                                  : storedFileNamePart(stored));
                file->setdbID(int(id));
                file->setdbFileIsChanged(false);
                file->rightButtonAction()->setEnabled(true);
            } else if (auto* map = qobject_cast<TdbMap*>(w)) {
                showMapOfRecord(*map, rs.get(), columns, table, mainTable, id);
            }
        }
    }
    // The result set is released before the form may run modally.
    rs.reset();
    target->markRecordClean(); // what it shows now is the stored record
    setFormHint(target, QString());
    target->setdbAction(QStringLiteral("ShowRecord"));
    target->setCalledForm(qobject_cast<TAForm*>(caller));
    // Only a hidden form is run modally. An already visible form returns at once, with the hint
    // cleared above.
    if (!target->isVisible())
        runModal(*target);
    return formHint(target);
}

// Points the form's buttons at record id of table. Save buttons update it, new-record buttons
// create children of it, and SQL and report buttons take it as their parent.
void RecordActions::FillForm2(qint64 id, TAForm* form, const QString& table) {
    for (TdbButton* b : formComponentsOf<TdbButton>(form)) {
        switch (b->dbActionType()) {
        case TActionDbType::adbSaveRecord:
            b->setdbGeneralTableId(id);
            break;
        case TActionDbType::adbNewRecord:
            b->setdbParentTable(table);
            b->setdbParentTableId(id);
            b->setdbGeneralTableId(id);
            break;
        case TActionDbType::adbSQL:
        case TActionDbType::adbReportNoSQL:
        case TActionDbType::adbReport:
            b->setdbParentTable(table);
            b->setdbParentTableId(id);
            break;
        default:
            break;
        }
    }
}

// A hidden temporary button on the main form carries the table and id into FillForm. When the
// shown form saved a record, that table's dictionaries are reloaded.
QString RecordActions::ShowRecord(TAForm* form, const QString& tableName, qint64 id,
                                  Connection* anotherConnection) {
    if (!form)
        return {};
    // The asking button belongs to the main form, so the shown form's CalledForm is the main
    // form; it lives only for this call.
    TdbButton asking(TAForm::mainForm());
    asking.hide();
    asking.setdbFormName(form->objectName());
    asking.setdbGeneralTable(tableName);
    asking.setdbParentTable(tableName);
    asking.setdbParentTableId(id);
    const QString result = FillForm(id, &asking, tableName, anotherConnection);
    if (!result.isEmpty())
        FillDictionaries(result);
    return result;
}

// Reports only whether a form was given, not whether a record was found or shown.
bool RecordActions::FillForm(TAForm* form, const QString& table, qint64 id) {
    ShowRecord(form, table, id);
    return form != nullptr;
}

// The record comes from the control named by dbResultControl, which is a grid, a combo or a tree.
// Any other control makes this a no-op that still returns true. The id is -1 when nothing is
// selected.
bool RecordActions::doShowRecord(TdbButton& b, TAForm& f) {
    QWidget* source = findComponent(&f, b.dbResultControl());
    qint64 id = -1;
    QString table;
    enum { Grid, Combo, Tree } kind;
    if (isExactly(source, "TdbStringGridEx")) {
        auto* grid = static_cast<TdbStringGridEx*>(source);
        id = grid->dbItemID();
        table = grid->dbGeneralTable();
        kind = Grid;
    } else if (auto* combo = qobject_cast<TdbComboBox*>(source)) {
        id = combo->dbItemID();
        table = combo->dbGetTableName();
        kind = Combo;
    } else if (auto* tree = qobject_cast<TdbTreeView*>(source)) {
        id = treeItemId(tree);
        table = treeTableName(tree);
        kind = Tree;
    } else {
        return true;
    }
    if (id == -1) {
        showMessage(lang().Entry_to_edit_is_no_selected, lang().Error, MsgIcon::Information, MbOk,
                    &f);
        return false;
    }
    b.setdbGeneralTable(table);
    b.setdbParentTable(table);
    b.setdbParentTableId(id);
    // The shown form runs modally and may remove the source control meanwhile. The guard tells
    // whether it still exists before it is touched again.
    QPointer<QWidget> guard(source);
    const QString changed = FillForm(id, &b, table);
    // A grid refreshes through refreshAfterChild and always returns true.
    if (kind == Grid) {
        if (!changed.isEmpty())
            refreshAfterChild(f, changed, nullptr);
        return true;
    }
    // For a combo or tree, false means nothing was saved on the shown form. After a save, the
    // dictionaries are reloaded and the shown record is selected again.
    if (changed.isEmpty())
        return false;
    FillDictionaries(changed);
    if (!guard)
        return true;
    if (kind == Combo)
        static_cast<TdbComboBox*>(source)->setdbItemID(id);
    else
        setTreeItemId(source, id);
    return true;
}

} // namespace orv
