// New record (adbNewRecord, NewRecordPrepare), delete (adbDelete) and the required-field check
// (CheckNotNull) that stops a save.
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
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "core/rtl/RtlDateTime.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "db/SqlExecution.h"
#include "forms/TAForm.h"
#include "query/SqlDialect.h"

#include <QPixmap>

namespace orv {

using vcl::TActionDbType;

// The parent record is stored first. A failure, or a button deleted during that save, stops the
// click.
bool RecordActions::doNewRecord(TdbButton& b, TAForm& f) {
    QPointer<TdbButton> guard(&b);
    if (!StoreParentFirst(b, f, false) || !guard)
        return false;
    TAForm* target = formByName(b.dbFormName());
    if (!target)
        return true;
    NewRecordPrepare(target, b.dbParentTable(), b.dbParentTableId());
    // Hint is cleared so that after the form closes it names only a table saved during this visit.
    // An empty Hint makes refreshAfterChild do nothing.
    setFormHint(target, QString());
    target->setdbAction(QStringLiteral("NewRecord"));
    target->setCalledForm(&f);
    if (!target->isVisible())
        runModal(*target);
    // The modal form may have deleted this button; the guard then stops the click before
    // refreshAfterChild uses it.
    if (!guard)
        return false;
    refreshAfterChild(f, formHint(target), &b);
    return true;
}

// A null form does nothing. The form's own table comes from its first save button and decides,
// further down, whether a map holds many markers.
void RecordActions::NewRecordPrepare(TAForm* form, const QString& parentTable, qint64 parentId) {
    if (!form)
        return;
    // The table of the form's own records: that of its first save button.
    QString ownTable;
    for (TdbButton* b : formComponentsOf<TdbButton>(form))
        if (b->dbActionType() == TActionDbType::adbSaveRecord) {
            ownTable = b->dbGeneralTable();
            break;
        }
    for (QWidget* w : formComponents(form)) {
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            if (e->dbCurrency()) {
                bool ok = false;
                const double v = e->dbDefaultValue().toDouble(&ok); // "." separator
                e->setValue(ok ? v : 0);
                e->Refresh();
            } else {
                e->setText(e->dbDefaultValue());
            }
        } else if (auto* m = qobject_cast<TdbMemo*>(w)) {
            m->setPlainText(m->dbDefaultValue());
        } else if (auto* combo = qobject_cast<TdbComboBox*>(w)) {
            // A child combo box is emptied because its list depends on the parent's selection. A
            // top-level one selects its default position, and a default at or beyond count()
            // selects nothing: a default of 3 in a 3-item list gives -1.
            if (!combo->dbParentCombo().isEmpty())
                combo->Clear();
            else
                // The default is a position in the list, the empty first item counted.
                combo->setCurrentIndex(combo->dbDefaultID() < combo->count() ? combo->dbDefaultID()
                                                                             : -1);
        } else if (isExactly(w, "TdbStringGridEx")) {
            auto* grid = static_cast<TdbStringGridEx*>(w);
            grid->dbFillColumnsName();
            if (grid->dbAutoExecute())
                grid->dbExecute();
        } else if (isExactly(w, "TdbTreeView")) {
            setTreeItemId(w, -1);
            expandTree(w, true);
        } else if (auto* b = qobject_cast<TdbButton*>(w)) {
            // New-record buttons lose their parent table, and report buttons forget their record.
            // Save buttons go back to insert (-1) and take the parent link given by the caller.
            switch (b->dbActionType()) {
            case TActionDbType::adbNewRecord:
                b->setdbParentTable(QString());
                break;
            case TActionDbType::adbReport:
            case TActionDbType::adbReportNoSQL:
                b->setdbGeneralTableId(-1);
                break;
            case TActionDbType::adbSaveRecord:
                b->setdbGeneralTableId(-1);
                b->setdbParentTable(parentTable);
                b->setdbParentTableId(parentId);
                break;
            default:
                break;
            }
        } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
            box->setState(box->dbDefaultState());
        } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            picker->Now();
            picker->setChecked(picker->dbDefaultChecked());
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
            cal->setDateValue(rtl::Date());
        } else if (auto* image = qobject_cast<TdbImageDataBase*>(w)) {
            clearStoredPicture(*image);
        } else if (auto* file = qobject_cast<TdbFileToDatabase*>(w)) {
            clearStoredFile(*file);
        } else if (auto* map = qobject_cast<TdbMap*>(w)) {
            // Markers are cleared, and marker fields are read from the marker form when one is
            // found.
            map->clearMarkers(); // a new record has no position yet
            if (!map->FormMarker().isEmpty())
                if (TAForm* markerForm = formByName(map->FormMarker()))
                    findMarkerFields(*map, markerForm);
            // ManyMarkers is set when the map's table has a column "id_" plus the own table, so
            // each marker is a child row. For example, own table "orders" and a column "id_orders"
            // give true; an empty own table always gives false.
            map->setManyMarkers(!ownTable.isEmpty() &&
                                FieldExists(map->dbTable(), QStringLiteral("id_") + ownTable));
        } else if (auto* counter = qobject_cast<TdbEditCount*>(w)) {
            // The counter shows the next value from the active session; a counter without a table
            // keeps its text.
            if (!counter->dbTable().isEmpty())
                counter->setText(QString::number(NextCounterValue(
                    databaseSession().active(), counter->dbTable(), counter->dbBeginValue())));
        }
    }
    // Marking the record clean keeps the defaults just written from counting as changes.
    form->markRecordClean(); // an empty record with its defaults is nothing to save yet
}

bool RecordActions::doDelete(TdbButton& b, TAForm& f) {
    // The id is reset first, so a click that stops before a row is found leaves the button at -1.
    b.setdbGeneralTableId(-1);
    QWidget* source = findComponent(&f, b.dbResultControl());
    qint64 id = -1;
    QString table;
    // A tree is recognised through qobject_cast, subclasses included, while a grid must be exactly
    // TdbStringGridEx. Any other source leaves the id at -1 and shows the "not selected" message.
    const bool tree = qobject_cast<TdbTreeView*>(source) != nullptr;
    if (isExactly(source, "TdbStringGridEx")) {
        id = static_cast<TdbStringGridEx*>(source)->dbItemID();
        table = static_cast<TdbStringGridEx*>(source)->dbGeneralTable();
    } else if (tree) {
        id = treeItemId(source);
        table = treeTableName(source);
    }
    if (id == -1) {
        showMessage(lang().Entry_to_be_deleted_is_not_selected, lang().Info, MsgIcon::Information,
                    MbOk, &f);
        return false;
    }
    // The id is stored on the button before the confirmation, so it stays set even when the user
    // answers No.
    b.setdbGeneralTableId(id);
    if (b.dbConfirmDelete() &&
        showMessage(lang().Are_you_sure_you_want_to_delete_the_record, lang().Confirm,
                    MsgIcon::Question, MbYes | MbNo, &f) != MbYes)
        return false;
    // Trees delete through their own routine. Grids get a DELETE by numeric id on the quoted
    // table, and a failed statement stops the click.
    if (tree) {
        deleteTreeRecord(source, id);
    } else {
        const QString sql = QStringLiteral("DELETE FROM ") + SqlDialect::current().quoted(table) +
                            QStringLiteral(" WHERE id=") + QString::number(id);
        observe(sql);
        if (!ExecSqlChecked(sql, &f, &b))
            return false;
    }
    // Only grids named by dbResultControl are refreshed: they use their own SQL when they have
    // one, otherwise their search.
    for (QWidget* w : formComponents(&f)) {
        if (!isExactly(w, "TdbStringGridEx") || w->objectName() != b.dbResultControl())
            continue;
        auto* grid = static_cast<TdbStringGridEx*>(w);
        if (!grid->dbSQL().isEmpty())
            runGridSql(*grid);
        else
            grid->dbExecute();
    }
    FillDictionaries(table);
    return true;
}

// A null form passes. The check stops at the first failing control, in formComponents order.
bool RecordActions::CheckNotNull(TAForm* form, const QStringList& controls) {
    if (!form)
        return true;
    // Names match case-insensitively, and an empty list includes every control.
    auto takesPart = [&](const QWidget* w) {
        if (controls.isEmpty())
            return true;
        for (const QString& name : controls)
            if (name.compare(w->objectName(), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A foreign key has the form "table.field", so it is split before the required-column lookup.
    auto required = [](const QString& tableDotField) {
        const auto [table, field] = SplitTableField(tableDotField);
        return IsRequiredField(table, field);
    };
    for (QWidget* w : formComponents(form)) {
        if (!takesPart(w))
            continue;
        const QString table = w->property("dbTable").toString();
        const QString field = w->property("dbField").toString();
        bool fails = false;
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            fails = e->IsEmpty() && IsRequiredField(table, field);
        } else if (auto* m = qobject_cast<TdbMemo*>(w)) {
            fails = m->toPlainText().isEmpty() && IsRequiredField(table, field);
        } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
            // A grayed check box counts as having no value.
            fails = box->state() == vcl::TCheckBoxState::cbGrayed && IsRequiredField(table, field);
        } else if (auto* combo = qobject_cast<TdbComboBox*>(w)) {
            // A multi-select combo box fails at once, even when its column is not required; the
            // message explains the reason.
            if (combo->multiSelect()) {
                showMessage(lang().Component + QStringLiteral(": ") + form->objectName() +
                                QLatin1Char('.') + combo->objectName() + QStringLiteral("\n\n") +
                                lang().Not_permitted_to_use_ComboBox_for_saving_record,
                            lang().Error, MsgIcon::Information, MbOk, form);
                return false;
            }
            fails = combo->dbItemID() == -1 && required(combo->dbForeignKey());
        } else if (isExactly(w, "TdbStringGridEx")) {
            auto* grid = static_cast<TdbStringGridEx*>(w);
            fails = grid->dbItemID() == -1 &&
                    IsRequiredField(grid->dbGetFKTable(), grid->dbGetFKName());
        } else if (auto* tree = qobject_cast<TdbTreeView*>(w)) {
            fails = treeItemId(tree) == -1 && required(tree->dbForeignKey());
        } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            fails = !picker->checked() && IsRequiredField(table, field);
        } else if (auto* image = qobject_cast<TdbImageDataBase*>(w)) {
            fails = image->dbFileName().isEmpty() && IsRequiredField(table, field);
        } else if (auto* file = qobject_cast<TdbFileToDatabase*>(w)) {
            fails = file->dbFileName().isEmpty() && IsRequiredField(table, field);
        } else if (auto* map = qobject_cast<TdbMap*>(w)) {
            // Only a single-marker map with no markers can fail, and only when either coordinate
            // column is required.
            fails = !map->ManyMarkers() && map->property("MarkerCount").toInt() == 0 &&
                    (IsRequiredField(map->dbTable(), map->dbFieldLatitude()) ||
                     IsRequiredField(map->dbTable(), map->dbFieldLongitude()));
        }
        if (fails) {
            // Without the balloon hook the check still fails, but silently.
            if (showBalloonHint)
                showBalloonHint(w, lang().This_Field_is_required);
            return false;
        }
    }
    return true;
}

} // namespace orv
