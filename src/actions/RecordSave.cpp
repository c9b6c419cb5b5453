// The save of a form's bound controls (adbSaveRecord): one INSERT or UPDATE of the button's
// table, with pictures and stored files bound as blob parameters.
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
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/FormatSettings.h"
#include "core/lang/Lang.h"
#include "core/rtl/RtlNumbers.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "db/SqlExecution.h"
#include "db/StoredPath.h"
#include "forms/TAForm.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

using vcl::TTypeFileDatabase;

// Builds a save field that is not a blob parameter. Plain fields carry ordinary column values, and
// key fields carry a referenced id.
SaveField plainField(const QString& column, const QString& value) {
    return SaveField{column, value, SaveField::Column::Plain, false};
}
SaveField keyField(const QString& column, const QString& value) {
    return SaveField{column, value, SaveField::Column::Key, false};
}

// Only link-file and link-folder controls keep a link. Every other type, tflStore included, stores
// the content in the record.
StorageKind storageOf(TTypeFileDatabase type) {
    switch (type) {
    case TTypeFileDatabase::tflLinkFile:
        return StorageKind::LinkFile;
    case TTypeFileDatabase::tflLinkFolder:
        return StorageKind::LinkFolder;
    default:
        return StorageKind::Store;
    }
}

// Copies a linked file into the control's copy-to folder; returns the path to store, or
// `fileName` unchanged when there is no copy folder or the copy failed.
QString copiedPath(const QString& fileName, const QString& copyTo) {
    // With no copy folder or no linked file, there is nothing to copy, so the link stays as the
    // user chose it.
    if (copyTo.isEmpty() || fileName.isEmpty())
        return fileName;
    const CopyPath target = MakeCopyPath(fileName, appState().DatabaseFile, copyTo);
    // An empty destination means no copy path could be formed for this file and database.
    if (target.destination.isEmpty())
        return fileName;
    // The copy reads from the native form of the stored path. On failure the record keeps pointing
    // at the original file rather than at a copy that does not exist.
    if (!QFile::copy(storedPathToNative(fileName), target.destination))
        return fileName;
    // The stored form of the copy's path is returned, not the native destination, so it matches
    // how links are kept in the record.
    return target.storedPath;
}

// Everything the control loop gathers for one statement. It holds the columns with their SQL
// values, the blob parameters bound by name, the maps whose markers are written apart from the
// record, and the first stored file that could not be read.
struct Collected {
    QList<SaveField> fields;
    SqlParams params;
    QList<TdbMap*> markerMaps; // maps with ManyMarkers: their markers are saved by the map
    bool fileError = false;
    QString failedFile;
};

// Adds the picture's columns and, for each blob field, the encoded picture as a parameter. The
// parameter name is the field's value without its first character. When the form is about to
// close, the control's picture is dropped once its bytes have been taken.
void collectPicture(TdbImageDataBase& image, bool insert, bool closing, const SqlDialect& d,
                    Collected& out) {
    StoredFileState state;
    state.picture = true;
    state.storage = storageOf(image.dbType());
    state.field = image.dbField();
    state.changed = image.dbImageIsChanged();
    // A linked picture is copied only for a new record or a changed picture, so updating an
    // unchanged record does not copy it again.
    if (state.storage == StorageKind::LinkFile && (insert || state.changed))
        image.setdbFileName(copiedPath(image.dbFileName(), image.dbCopyTo()));
    state.fileName = image.dbFileName();
    const QList<SaveField> fields = storedFileFields(state, insert, d);
    for (const SaveField& f : fields) {
        if (!f.blob)
            continue;
        out.params.append(SqlParam{f.value.mid(1), image.encodedPicture()});
        if (closing)
            image.setPicture(QPixmap());
    }
    out.fields += fields;
}

// Adds the stored file's columns, reading the file's whole content for each blob field. If the
// file cannot be opened, it records the name and returns without adding any of this control's
// fields; doSave then stops before any SQL runs.
void collectFile(TdbFileToDatabase& file, bool insert, const SqlDialect& d, Collected& out) {
    StoredFileState state;
    state.picture = false;
    state.storage = storageOf(file.dbType());
    state.field = file.dbField();
    state.changed = file.dbFileIsChanged();
    if (state.storage == StorageKind::LinkFile && (insert || state.changed))
        file.setdbFileName(copiedPath(file.dbFileName(), file.dbCopyTo()));
    state.fileName = file.dbFileName();
    const QString native = storedPathToNative(state.fileName);
    // Whether the file exists is passed to storedFileFields, which decides from it and the storage
    // kind which columns to write.
    state.fileExists = QFileInfo(native).isFile();
    const QList<SaveField> fields = storedFileFields(state, insert, d);
    for (const SaveField& f : fields) {
        if (!f.blob)
            continue;
        QFile source(native);
        if (!source.open(QIODevice::ReadOnly)) {
            out.fileError = true;
            out.failedFile = state.fileName;
            return;
        }
        out.params.append(SqlParam{f.value.mid(1), source.readAll()});
    }
    out.fields += fields;
}

// An unchecked picker writes NULL. A checked time-only picker takes its date from the calendar or
// picker named by dbCalendarControl; with neither, it has no date. The control is set to the value
// actually saved, so the form shows what the record holds.
void collectPicker(TdbDateTimePicker& picker, TAForm& form, const SqlDialect&, Collected& out) {
    if (!picker.checked()) {
        out.fields << plainField(picker.dbField(), QStringLiteral("NULL"));
        return;
    }
    std::optional<double> calendarDate;
    if (picker.kind() == vcl::TDateTimeKind::dtkTime) {
        QWidget* other = findComponent(&form, picker.dbCalendarControl());
        if (auto* cal = qobject_cast<TdbMonthCalendar*>(other))
            calendarDate = cal->dateValue();
        else if (auto* p = qobject_cast<TdbDateTimePicker*>(other))
            calendarDate = p->dateTimeValue();
    }
    const PickerSave save = pickerSaveValue(
        picker.dateTimeValue(), GetFieldType(picker.dbTable(), picker.dbField()),
        picker.kind() == vcl::TDateTimeKind::dtkTime, picker.dbKind(), calendarDate);
    picker.setDateTimeValue(save.value);
    out.fields << plainField(picker.dbField(), save.sql);
}

// The first listed control whose value does not fit its column, as the text of the message;
// empty when every value fits. Runs before the save changes or writes anything.
QString unfitValueText(TAForm& f, const QStringList& names, bool insert, const SqlDialect& d) {
    for (const QString& name : names) {
        QWidget* w = findComponent(&f, name);
        FittedValue v;
        QString field, shown;
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            if (e->dbTable().isEmpty() || e->dbField().isEmpty())
                continue;
            v = editSaveValue(e->editValue(), GetFieldType(e->dbTable(), e->dbField()),
                              formatSettings(), d);
            field = e->dbField();
            shown = e->text();
        } else if (auto* counter = qobject_cast<TdbEditCount*>(w)) {
            // A new record numbers itself; what the control shows is replaced.
            if (counter->dbTable().isEmpty() || (insert && counter->isReadOnly()))
                continue;
            v = counterSaveValue(counter->text(), d);
            field = QStringLiteral("record_count");
            shown = counter->text();
        } else if (auto* memo = qobject_cast<TdbMemo*>(w)) {
            if (memo->dbTable().isEmpty() || memo->dbField().isEmpty())
                continue;
            shown = memo->toPlainText();
            v.fault = textFault(shown, d.mySql);
            field = memo->dbField();
        } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            // Only a checked picker holding text it could not read is reported. The fault follows
            // the picker's kind: time pickers report NotATime, all others NotADate.
            if (picker->dbTable().isEmpty() || picker->dbField().isEmpty() || !picker->checked() ||
                !picker->holdsUnfitText())
                continue;
            v.fault = picker->kind() == vcl::TDateTimeKind::dtkTime ? ValueFault::NotATime
                                                                    : ValueFault::NotADate;
            field = picker->dbField();
            shown = picker->shownText();
        }
        if (!v.fits())
            return valueFaultText(field, shown, v.fault);
    }
    return QString();
}

} // namespace

// Order matters. First the required-value check and the fit check, which change nothing; then the
// marker-form exit. Only then are values collected, which can change controls, copy files and
// write map markers. Last come the statement and what follows a new record's id. Names come from
// dbListControls split on commas as they stand.
bool RecordActions::doSave(TdbButton& b, TAForm& f) {
    const QStringList names = b.dbListControls().split(QLatin1Char(','));
    if (b.dbCheckNotNull() && !CheckNotNull(&f, names))
        return false;
    // A value that does not fit its column stops the save before anything changes: the form
    // keeps every text, the record id stays, nothing is written.
    const QString unfit =
        unfitValueText(f, names, b.dbGeneralTableId() == -1, SqlDialect::current());
    if (!unfit.isEmpty()) {
        showMessage(unfit + QStringLiteral("\nNothing was saved."), lang().Error, MsgIcon::Warning,
                    MbOk, &f);
        return false;
    }
    // Returns false even though the form closes, because no record is written here.
    if (f.IsMarkerForm()) {
        // The map reads the marker fields itself; the form only ends with OK.
        f.setIsMarkerForm(false);
        f.setProperty("ModalResult", 1);
        f.close();
        return false;
    }
    const SqlDialect d = SqlDialect::current();
    const bool insert = b.dbGeneralTableId() == -1;
    // The form closes after an update only when both flags are set. The insert path checks the
    // same two flags.
    const bool closing = b.dbCloseFormAfterSave() && b.dbDoCloseForm();
    const QString table = b.dbGeneralTable();
    Collected c;
    // Names with no matching component are skipped. Fields are added in the order the names are
    // listed.
    for (const QString& name : names) {
        QWidget* w = findComponent(&f, name);
        if (!w)
            continue;
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            if (e->dbTable().isEmpty() || e->dbField().isEmpty())
                continue;
            c.fields << plainField(e->dbField(),
                                   editSaveValue(e->editValue(),
                                                 GetFieldType(e->dbTable(), e->dbField()),
                                                 formatSettings(), d)
                                       .sql);
        } else if (auto* counter = qobject_cast<TdbEditCount*>(w)) {
            if (counter->dbTable().isEmpty())
                continue;
            // A read-only counter on a new record takes the next value for its table from the
            // active session. That value is shown in the control and then saved.
            if (insert && counter->isReadOnly())
                counter->setText(QString::number(NextCounterValue(
                    databaseSession().active(), counter->dbTable(), counter->dbBeginValue())));
            c.fields << SaveField{QStringLiteral("record_count"),
                                  counterSaveValue(counter->text(), d).sql,
                                  SaveField::Column::Counter, false};
        } else if (auto* m = qobject_cast<TdbMemo*>(w)) {
            if (!m->dbTable().isEmpty() && !m->dbField().isEmpty())
                c.fields << plainField(m->dbField(), memoSaveValue(m->toPlainText(), d));
        } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
            if (!box->dbTable().isEmpty() && !box->dbField().isEmpty())
                c.fields << plainField(box->dbField(), box->sqlValue());
        } else if (auto* combo = qobject_cast<TdbComboBox*>(w)) {
            if (!combo->dbForeignKeyShort().isEmpty())
                c.fields << keyField(combo->dbForeignKeyShort(), idSaveValue(combo->dbItemID()));
        } else if (isExactly(w, "TdbStringGridEx")) {
            auto* grid = static_cast<TdbStringGridEx*>(w);
            const QString t = grid->dbGeneralTable();
            if (t.isEmpty())
                continue;
            const int dot = t.indexOf(QLatin1Char('.'));
            c.fields << keyField(dot < 0 ? QStringLiteral("id_") + t : t.mid(dot + 1),
                                 idSaveValue(grid->dbItemID()));
        } else if (auto* tree = qobject_cast<TdbTreeView*>(w)) {
            const QString fk = tree->dbForeignKey();
            const int dot = fk.indexOf(QLatin1Char('.'));
            // On an insert, a tree only sets its key when the foreign key names a column after a
            // dot. On an update, a foreign key without a dot is used whole as the column.
            if (fk.isEmpty() || (insert && dot < 0))
                continue;
            c.fields << keyField(dot < 0 ? fk : fk.mid(dot + 1), idSaveValue(treeItemId(tree)));
        } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            if (!picker->dbTable().isEmpty() && !picker->dbField().isEmpty())
                collectPicker(*picker, f, d, c);
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
            if (cal->dbTable().isEmpty() || cal->dbField().isEmpty())
                continue;
            // The calendar is cut to a whole day, for example 45000.6 to 45000. The control then
            // shows the same date that is saved.
            cal->setDateValue(rtl::Int(cal->dateValue()));
            c.fields << plainField(cal->dbField(), calendarSaveValue(cal->dateValue()));
        } else if (auto* image = qobject_cast<TdbImageDataBase*>(w)) {
            if (!image->dbTable().isEmpty() && !image->dbField().isEmpty())
                collectPicture(*image, insert, closing, d, c);
        } else if (auto* file = qobject_cast<TdbFileToDatabase*>(w)) {
            if (!file->dbTable().isEmpty() && !file->dbField().isEmpty())
                collectFile(*file, insert, d, c);
            // Checked right after each file control, so the first unreadable file stops the save
            // before the statement is built or run.
            if (c.fileError) {
                showMessage(lang().File_not_found + QStringLiteral("\n") + c.failedFile,
                            lang().Error, MsgIcon::Error, MbOk, &f);
                return false;
            }
        } else if (auto* map = qobject_cast<TdbMap*>(w)) {
            if (map->dbTable().isEmpty() || map->dbFieldLatitude().isEmpty() ||
                map->dbFieldLongitude().isEmpty())
                continue;
            if (map->ManyMarkers()) {
                // The markers are rows of their own table: stored before the record's UPDATE,
                // or after its INSERT (they need the new id).
                if (!insert && map->markerCount() > 0)
                    saveChildMarkers(*map, QStringLiteral("id_") + table, b.dbGeneralTableId());
                c.markerMaps.append(map);
            } else {
                c.fields += singleMarkerSaveFields(*map);
            }
        }
    }

    SaveRequest request;
    request.table = table;
    // A record id of -1 tells buildSaveStatement to make an INSERT.
    request.recordId = insert ? -1 : b.dbGeneralTableId();
    request.fields = c.fields;
    // The tree parent and the parent table only apply when the record is created. An update leaves
    // those links as stored.
    if (insert) {
        if (f.IsTreeViewForm() && !f.ParentIDFieldTreeView().isEmpty()) {
            request.treeParentField = f.ParentIDFieldTreeView();
            request.treeParentId = f.ParentIDTreeView();
        }
        request.parentTable = b.dbParentTable();
        request.parentTableId = b.dbParentTableId();
    }
    const SaveStatement statement = buildSaveStatement(request, d);
    // Only an insert with nothing to add is refused. An update that yields no SQL goes on to
    // refresh the form, the dictionaries and the close.
    if (insert && statement.noDataToAdd) {
        showMessage(lang().No_data_to_add, lang().Error, MsgIcon::Information, MbOk, &f);
        return false;
    }
    if (!statement.sql.isEmpty()) {
        observe(statement.sql);
        // The blob parameters gathered by the collectors are bound to this one statement.
        if (!ExecSqlChecked(statement.sql, &f, &b, c.params))
            return false; // reported; the form stays open with what the user typed
    }                     // reported; the form stays open with what the user typed

    if (insert) {
        // The new id is read right after the INSERT. The button keeps it, so a second save on the
        // same form updates this record instead of adding another.
        const qint64 id = LastInsertId();
        b.setdbGeneralTableId(id);
        b.setProperty("dbGetSqlStatement", statement.sql);
        LastSavedId = id;
        LastSavedTable = table;
        FillDictionaries(table);
        setFormHint(&f, table);
        // Child markers are written only now, because their rows reference the new id.
        for (TdbMap* map : c.markerMaps)
            saveChildMarkers(*map, QStringLiteral("id_") + table, id);
        if (b.dbDoCloseForm()) {
            // The parent link is cleared once it has been used for this new record.
            b.setdbParentTable(QString());
            b.setdbParentTableId(-1);
            if (b.dbCloseFormAfterSave()) {
                f.setdbAction(QStringLiteral("SaveRecord"));
                f.close();
            }
        }
    } else {
        setFormHint(&f, table);
        FillDictionaries(table);
        if (closing) {
            f.setdbAction(QStringLiteral("SaveRecord"));
            f.close();
        }
    }
    // Closing the form after this point loses nothing. The close flag is set back to true for the
    // next save.
    f.markRecordClean(); // stored: closing now loses nothing
    b.setdbDoCloseForm(true);
    return true;
}

} // namespace orv
