/*
 * Moves marker data between a TdbMap, its table in the database and the marker form named by
 * FormMarker. findMarkerFields takes the marker columns from the marker form's save-record button,
 * and showChildMarkers loads the rows linked to a parent record into markers that carry those
 * columns' values. showMarkerForm shows one marker's values in that form modally and reads the
 * edited values back, while saveChildMarkers turns the markers' flags into insert, delete and
 * update statements. singleMarkerSaveFields and showRecordMarker serve a map whose one marker
 * lives in the record's own columns, and installMapHooks makes showMarkerForm the map's
 * marker-form hook.
 */
#include "actions/MapMarkers.h"

#include "actions/ControlAccess.h"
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
#include "controls/map/MapMath.h"
#include "core/AppState.h"
#include "core/FormatSettings.h"
#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlDateTime.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "db/SqlErrorBox.h"
#include "db/SqlExecution.h"
#include "forms/TAForm.h"
#include "query/ChildMarkerSql.h"

#include <cmath>

namespace orv {

namespace {

// 999 lies outside every latitude and longitude, so it marks an unreadable coordinate; a row or
// record with it gets no marker.
constexpr double kNoCoordinate = 999;

// The table part of a combo box's dbForeignKey (the text before the first ".").
QString comboTable(const TdbComboBox& combo) {
    // "city.name" gives "city"; a key without a dot is its own table.
    return combo.dbForeignKey().section(QLatin1Char('.'), 0, 0);
}

bool isFieldControl(const QWidget* w) {
    return qobject_cast<const TdbEdit*>(w) || qobject_cast<const TdbMemo*>(w) ||
           qobject_cast<const TdbDateTimePicker*>(w) || qobject_cast<const TdbMonthCalendar*>(w) ||
           qobject_cast<const TdbCheckBox*>(w);
}

// Whether `w` edits a column of `table`.
bool belongsTo(const QWidget* w, const QString& table, Qt::CaseSensitivity cs) {
    // Combo boxes match through their dbForeignKey table, and field controls and record counters
    // through their dbTable property; pictures, files, maps and buttons never match.
    if (auto* combo = qobject_cast<const TdbComboBox*>(w))
        return comboTable(*combo).compare(table, cs) == 0;
    if (isFieldControl(w) || qobject_cast<const TdbEditCount*>(w))
        return w->property("dbTable").toString().compare(table, cs) == 0;
    return false;
}

QString fieldOf(const QWidget* w) {
    return w->property("dbField").toString();
}

// The marker's value of `column` (names without letter case); null when it has none.
QVariant valueOf(const TdbMap::Marker& m, const QString& column) {
    // The scan stops at the shorter of the two lists.
    for (int i = 0; i < m.arrayFields.size() && i < m.arrayValues.size(); ++i)
        if (m.arrayFields[i].compare(column, Qt::CaseInsensitive) == 0)
            return m.arrayValues[i];
    return nullMarkerValue();
}

bool isNullish(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

TAForm* markerForm(const TdbMap& map) {
    // The form found by name is used only when its object name equals FormMarker exactly, letter
    // case included.
    TAForm* f = recordActions().formByName(map.FormMarker());
    return f && f->objectName() == map.FormMarker() ? f : nullptr;
}

// The empty state of the marker form before a marker's values go in.
void clearMarkerForm(QWidget* form) {
    // Every component is emptied, whatever table it edits: pickers are set to now and unchecked,
    // calendars get a default rtl::Date, and maps lose their markers.
    for (QWidget* w : formComponents(form)) {
        if (auto* e = qobject_cast<TdbEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<TdbEditCount*>(w))
            c->clear();
        else if (auto* m = qobject_cast<TdbMemo*>(w))
            m->clear();
        else if (auto* combo = qobject_cast<TdbComboBox*>(w))
            combo->setdbItemID(-1);
        else if (auto* image = qobject_cast<TdbImageDataBase*>(w))
            clearStoredPicture(*image);
        else if (auto* file = qobject_cast<TdbFileToDatabase*>(w))
            file->ClearEx();
        else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            picker->Now();
            picker->setChecked(false);
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w))
            cal->setDateValue(rtl::Date());
        else if (auto* map = qobject_cast<TdbMap*>(w))
            map->clearMarkers();
    }
}

void applyPickerCalendar(QWidget* form, TdbDateTimePicker& picker) {
    QWidget* other = findComponent(form, picker.dbCalendarControl());
    if (auto* cal = qobject_cast<TdbMonthCalendar*>(other)) {
        cal->setDateValue(std::floor(picker.dateTimeValue()));
    } else if (auto* p = qobject_cast<TdbDateTimePicker*>(other)) {
        p->setDateTimeValue(picker.dateTimeValue());
        p->setChecked(true);
    }
}

// The marker's values into the controls of the map's table.
void fillMarkerForm(QWidget* form, const TdbMap& map, const TdbMap::Marker& m) {
    // Every check box on the form first returns to its default state, so a box with no value for
    // this marker shows that default.
    for (TdbCheckBox* box : formComponentsOf<TdbCheckBox>(form))
        box->setState(box->dbDefaultState());
    for (QWidget* w : formComponents(form)) {
        // Only controls of the map's table are filled, and the table comparison ignores letter
        // case.
        if (!belongsTo(w, map.dbTable(), Qt::CaseInsensitive))
            continue;
        const QString field = fieldOf(w);
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            if (field.isEmpty())
                continue;
            const QVariant v = valueOf(m, field);
            // A text value goes in as text, and any other value goes in as a number through
            // setValue.
            if (isNullish(v))
                e->clear();
            else if (v.typeId() == QMetaType::QString)
                e->setText(v.toString());
            else
                e->setValue(v.toDouble()); // a currency edit formats its display itself
        } else if (auto* c = qobject_cast<TdbEditCount*>(w)) {
            // A record counter always reads the "record_count" value, whatever its dbField.
            const QVariant v = valueOf(m, QStringLiteral("record_count"));
            if (!isNullish(v))
                c->setText(v.toString());
        } else if (auto* memo = qobject_cast<TdbMemo*>(w)) {
            const QVariant v = valueOf(m, field);
            if (!field.isEmpty() && !isNullish(v))
                memo->setPlainText(v.toString());
        } else if (auto* combo = qobject_cast<TdbComboBox*>(w)) {
            // A combo box is looked up by its short foreign key, but it is skipped when its
            // dbField is empty.
            const QVariant v = valueOf(m, combo->dbForeignKeyShort());
            if (!field.isEmpty() && !isNullish(v))
                combo->setdbItemID(v.toLongLong());
        } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            if (field.isEmpty())
                continue;
            const QVariant v = valueOf(m, field);
            if (isNullish(v)) {
                picker->setChecked(false);
                continue;
            }
            // The value arrives as SQL date text and is then passed on to the picker's calendar
            // control.
            picker->setChecked(true);
            picker->setdbSQLDateTime(v.toString());
            applyPickerCalendar(form, *picker);
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
            const QVariant v = valueOf(m, field);
            if (!field.isEmpty() && !isNullish(v))
                cal->setdbSQLDateTime(v.toString());
        } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
            if (field.isEmpty())
                continue;
            const QVariant v = valueOf(m, field);
            // A missing value grays the box, while a non-boolean value leaves the default state
            // set above.
            if (isNullish(v))
                box->setState(vcl::TCheckBoxState::cbGrayed);
            else if (v.typeId() == QMetaType::Bool)
                box->setState(v.toBool() ? vcl::TCheckBoxState::cbChecked
                                         : vcl::TCheckBoxState::cbUnchecked);
        }
    }
}

// Compares against the exact upper-case type names that GetFieldType gives.
bool isNumberType(const QString& type) {
    return type == QLatin1String("REAL") || type == QLatin1String("CURRENCY") ||
           type == QLatin1String("INTEGER");
}

// The form's values back into the marker, in creation order.
void readMarkerForm(QWidget* form, const TdbMap& map, TdbMap::Marker& m) {
    // The marker's arrays are rebuilt from nothing, in form creation order rather than list order;
    // only components named in MarkerComponents that also edit the map's table count.
    m.arrayFields.clear();
    m.arrayValues.clear();
    auto add = [&m](const QString& column, const QVariant& value) {
        m.arrayFields << column;
        m.arrayValues << value;
    };
    for (QWidget* w : formComponents(form)) {
        if (!map.MarkerComponents.contains(w->objectName(), Qt::CaseInsensitive) ||
            !belongsTo(w, map.dbTable(), Qt::CaseInsensitive))
            continue;
        const QString field = fieldOf(w);
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            if (field.isEmpty())
                continue;
            // An empty edit stores null; for a numeric column the edit stores its number, and for
            // other columns its text.
            if (e->IsEmpty())
                add(field, nullMarkerValue());
            else if (isNumberType(GetFieldType(e->dbTable(), field)))
                add(field, e->Value());
            else
                add(field, e->vclText());
        } else if (auto* memo = qobject_cast<TdbMemo*>(w)) {
            if (field.isEmpty())
                continue;
            const QString text = memo->toPlainText();
            add(field, text.isEmpty() ? nullMarkerValue() : QVariant(text));
        } else if (auto* c = qobject_cast<TdbEditCount*>(w)) {
            bool ok = false;
            const qint64 n = c->text().toLongLong(&ok);
            // Text that is not a whole number stores null.
            add(QStringLiteral("record_count"), ok ? QVariant(n) : nullMarkerValue());
        } else if (auto* combo = qobject_cast<TdbComboBox*>(w)) {
            if (field.isEmpty())
                continue;
            const qint64 id = combo->dbItemID();
            // An id of -1 means nothing is selected, and it stores null.
            add(combo->dbForeignKeyShort(), id == -1 ? nullMarkerValue() : QVariant(id));
        } else if (auto* picker = qobject_cast<TdbDateTimePicker*>(w)) {
            if (field.isEmpty())
                continue;
            if (!picker->checked()) {
                add(field, nullMarkerValue());
                continue;
            }
            std::optional<double> calendarDate;
            const bool timeKind = picker->kind() == vcl::TDateTimeKind::dtkTime;
            // A time-only picker takes its date from the control it names as dbCalendarControl,
            // when that is a calendar or another picker.
            if (timeKind) {
                QWidget* other = findComponent(form, picker->dbCalendarControl());
                if (auto* cal = qobject_cast<TdbMonthCalendar*>(other))
                    calendarDate = cal->dateValue();
                else if (auto* p = qobject_cast<TdbDateTimePicker*>(other))
                    calendarDate = p->dateTimeValue();
            }
            // The picker is set to the value pickerSaveValue computes from its value, the column
            // type, its kinds and that date, so dbStringDateTime then yields the text that is
            // stored.
            const PickerSave save =
                pickerSaveValue(picker->dateTimeValue(), GetFieldType(picker->dbTable(), field),
                                timeKind, picker->dbKind(), calendarDate);
            picker->setDateTimeValue(save.value);
            add(field, picker->dbStringDateTime());
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
            if (field.isEmpty())
                continue;
            // The calendar is cut to a whole day before its text is read.
            cal->setDateValue(std::floor(cal->dateValue()));
            add(field, cal->dbStringDateTime());
        } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
            if (field.isEmpty())
                continue;
            const auto state = box->state();
            // Grayed stores null; otherwise checked stores true and unchecked stores false.
            add(field, state == vcl::TCheckBoxState::cbGrayed
                           ? nullMarkerValue()
                           : QVariant(state == vcl::TCheckBoxState::cbChecked));
        }
    }
}

// A coordinate of a loaded row: numbers from MySQL, texts from SQLite; 999 when unreadable.
double coordinateOf(const SqlValue& v, bool mySql) {
    if (mySql) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? d : kNoCoordinate;
    }
    // SQLite text is parsed with the application's decimal separator, and anything unparsable
    // becomes 999.
    return map::parseCoordinate(v.toText(), formatSettings().DecimalSeparator)
        .value_or(kNoCoordinate);
}

// Passes each statement to the record actions' statementObserver when one is set.
void observe(const QString& sql) {
    if (recordActions().statementObserver)
        recordActions().statementObserver(sql);
}

} // namespace

// Turns a loaded column into a marker value by its declared type. Numbers parse in the C locale
// after trimming, so " 12.50 " gives 12.5 and unparsable text gives 0.0. BOOLEAN accepts
// "1"/"True" and "0"/"False", and anything else gives an invalid QVariant. MySQL DATE, DATETIME
// and TIME columns that arrive as date-times become "yyyy-mm-dd hh:nn:ss.000" text; everything
// else is its text, or an empty string when null.
QVariant markerValueFromColumn(const SqlValue& v, const QString& type, bool mySql) {
    if (isNumberType(type)) {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.toText().trimmed(), &ok);
        return ok ? d : 0.0;
    }
    if (type == QLatin1String("BOOLEAN")) {
        const QString t = v.isNull() ? QString() : v.toText();
        if (t == QLatin1String("1") || t == QLatin1String("True"))
            return true;
        if (t == QLatin1String("0") || t == QLatin1String("False"))
            return false;
        return {};
    }
    if (mySql && !v.isNull() &&
        (type == QLatin1String("DATE") || type == QLatin1String("DATETIME") ||
         type == QLatin1String("TIME")) &&
        v.kind() == SqlValue::Kind::DateTime)
        return rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.000"), v.toDateTimeDays(),
                                   formatSettings());
    return v.isNull() ? QString() : v.toText();
}

// Takes the dbListControls of the marker form's first save-record button as MarkerComponents.
// MarkerFields gets one column for each listed control of the map's table, compared with letter
// case here: a combo box's short foreign key, "record_count" for a record counter, and dbField for
// the rest. Returns false when there is no such button or no field.
bool findMarkerFields(TdbMap& map, QWidget* form) {
    map.MarkerFields.clear();
    map.MarkerComponents.clear();
    TdbButton* save = nullptr;
    for (TdbButton* b : formComponentsOf<TdbButton>(form))
        if (b->dbActionType() == vcl::TActionDbType::adbSaveRecord) {
            save = b;
            break;
        }
    if (!save)
        return false;
    // Every listed name is kept, including controls of other tables; readMarkerForm filters them
    // again.
    map.MarkerComponents = save->dbListControls().split(QLatin1Char(','));
    for (const QString& name : std::as_const(map.MarkerComponents)) {
        QWidget* w = findComponent(form, name);
        if (!w || !belongsTo(w, map.dbTable(), Qt::CaseSensitive))
            continue;
        if (auto* combo = qobject_cast<TdbComboBox*>(w))
            map.MarkerFields << combo->dbForeignKeyShort();
        else if (qobject_cast<TdbEditCount*>(w))
            map.MarkerFields << QStringLiteral("record_count");
        else
            map.MarkerFields << fieldOf(w);
    }
    return !map.MarkerFields.isEmpty();
}

// Shows marker `index` in the marker form and, when confirmed, reads the form back into that
// marker. Returns true only when the form was not already visible, its ModalResult property is 1
// after the modal run, and both the map and the index still exist. A form that is already visible
// gets the values but no modal run, and the call returns false.
bool showMarkerForm(TdbMap& map, int index, bool asNewRecord) {
    TAForm* form = markerForm(map);
    if (!form || index < 0 || index >= map.markerCount())
        return false;
    setFormHint(form, QString());
    // A new record is prepared by NewRecordPrepare instead of the clear-and-fill below.
    if (asNewRecord) {
        recordActions().NewRecordPrepare(form, QString(), -1);
        form->setdbAction(QStringLiteral("NewRecord"));
    } else {
        form->setdbAction(QStringLiteral("ShowRecord"));
    }
    // The calling form is the map's window when that is a TAForm, and none otherwise.
    form->setCalledForm(qobject_cast<TAForm*>(map.window()));
    if (!asNewRecord) {
        clearMarkerForm(form);
        fillMarkerForm(form, map, map.markers()[index]);
    }
    form->setIsMarkerForm(true);
    bool confirmed = false;
    if (!form->isVisible()) {
        // The modal run may destroy the map or drop markers, hence the guard and the index check
        // before writing.
        const QPointer<TdbMap> guard(&map);
        // Reset so that a result left from an earlier run is not taken as confirmation.
        form->setProperty("ModalResult", 0);
        recordActions().runModal(*form);
        confirmed =
            form->property("ModalResult").toInt() == 1 && guard && index < map.markerCount();
        if (confirmed) {
            TdbMap::Marker& m = map.markerList()[index];
            // Only a marker already stored (dbID of 0 or more) is flagged as changed.
            if (m.dbID >= 0)
                m.DataChanged = true;
            readMarkerForm(form, map, m);
        }
    }
    form->setIsMarkerForm(false);
    return confirmed;
}

// Replaces the map's markers with the rows that childMarkersSelect picks for `foreignKey` and
// `parentId`, each marker carrying its MarkerFields values, and then fits the view. Columns 0, 1
// and 2 of the result are read as latitude, longitude and id. A query error shows the SQL error
// box and keeps the current markers.
void showChildMarkers(TdbMap& map, const QString& foreignKey, qint64 parentId) {
    const bool mySql = appState().IsMySQL;
    const ChildMarkerTable t{map.dbTable(), map.dbFieldLatitude(), map.dbFieldLongitude(),
                             appState().SqlQuote, mySql};
    const QString sql = childMarkersSelect(t, map.MarkerFields, foreignKey, parentId);
    observe(sql);
    Connection& conn = databaseSession().active();
    std::unique_ptr<ResultSet> rs = conn.query(sql);
    if (!rs) {
        // Reported without asking the script, and owned by no window.
        showSqlErrorBox(sqlErrorText(conn.lastError(), componentContext(map.window(), &map)), sql,
                        nullptr);
        return;
    }
    QList<int> fieldColumns;
    QStringList fieldTypes;
    for (const QString& f : std::as_const(map.MarkerFields)) {
        // Column positions and types are looked up once by name; a field missing from the result
        // (index below 0) is left out of every marker.
        fieldColumns << rs->columnIndex(f);
        fieldTypes << GetFieldType(map.dbTable(), f);
    }
    bool cleared = false;
    while (rs->next()) {
        // Markers are cleared only when the first row arrives, so an empty result leaves the
        // existing markers on the map.
        if (!cleared) {
            map.clearMarkers();
            cleared = true;
        }
        const SqlValue lat = rs->value(0), lng = rs->value(1);
        // A row is skipped when a coordinate is null or unreadable, or when its id is not an
        // integer.
        if (lat.isNull() || lng.isNull())
            continue;
        const double la = coordinateOf(lat, mySql), lo = coordinateOf(lng, mySql);
        bool ok = false;
        qint64 id = rs->value(2).toText().toLongLong(&ok);
        if (!ok)
            id = -1;
        if (la == kNoCoordinate || lo == kNoCoordinate || id == -1)
            continue;
        const int index = map.AddMarker(la, lo, id, QString());
        TdbMap::Marker& m = map.markerList()[index];
        for (int i = 0; i < map.MarkerFields.size(); ++i) {
            if (fieldColumns[i] < 0)
                continue;
            m.arrayFields << map.MarkerFields[i];
            m.arrayValues << markerValueFromColumn(rs->value(fieldColumns[i]), fieldTypes[i],
                                                   mySql);
        }
    }
    // A single marker is centred with the zoom capped at 16, several markers are fitted into view,
    // and with none the view stays as it is.
    if (map.markerCount() == 1) {
        map.panTo({map.markers().first().latitude, map.markers().first().longitude});
        if (map.ZoomMap() >= 17)
            map.setZoomMap(16);
    } else if (map.markerCount() > 1) {
        map.zoomToBounds(map.markersBounds());
    }
    map.markersChanged();
}

// Builds the insert, delete and update statements for the markers, where a marker whose data is
// "delete" is flagged for removal, and runs them in that order. A failed insert or delete stops
// the save, but failed updates do not. Once past the insert and delete, every control showing the
// map's table is reloaded.
void saveChildMarkers(TdbMap& map, const QString& foreignKey, qint64 parentId) {
    const ChildMarkerTable t{map.dbTable(), map.dbFieldLatitude(), map.dbFieldLongitude(),
                             appState().SqlQuote, appState().IsMySQL};
    QList<ChildMarker> markers;
    for (const TdbMap::Marker& m : map.markers())
        markers << ChildMarker{
            m.dbID,       m.latitude,    m.longitude,   m.data == QLatin1String("delete"),
            m.PosChanged, m.DataChanged, m.arrayFields, m.arrayValues};
    const ChildMarkerStatements s = childMarkerStatements(t, foreignKey, parentId, markers);
    QWidget* form = map.window();
    auto run = [&](const QString& sql) {
        observe(sql);
        // ExecSqlChecked reports a failure itself, using the map's window and the map as context.
        return ExecSqlChecked(sql, form, &map);
    };
    if (!s.insert.isEmpty() && !run(s.insert))
        return;
    if (!s.remove.isEmpty() && !run(s.remove))
        return;
    for (const QString& sql : s.updates)
        run(sql); // a failure was reported; the other markers still go
    recordActions().FillDictionaries(map.dbTable());
}

// For a map stored in the record's own columns: with no marker both coordinate columns become
// NULL. Otherwise the first marker's coordinates and values become SQL text, and a value whose SQL
// text is empty is left out.
QList<SaveField> singleMarkerSaveFields(const TdbMap& map) {
    auto field = [](const QString& column, const QString& value) {
        SaveField f;
        f.column = column;
        f.value = value;
        return f;
    };
    QList<SaveField> out;
    if (map.markers().isEmpty()) {
        out << field(map.dbFieldLatitude(), QStringLiteral("NULL"))
            << field(map.dbFieldLongitude(), QStringLiteral("NULL"));
        return out;
    }
    const TdbMap::Marker& m = map.markers().first();
    out << field(map.dbFieldLatitude(), coordinateSql(m.latitude))
        << field(map.dbFieldLongitude(), coordinateSql(m.longitude));
    for (int i = 0; i < m.arrayFields.size() && i < m.arrayValues.size(); ++i) {
        const QString sql = markerValueSql(m.arrayValues[i], appState().IsMySQL);
        if (!sql.isEmpty()) // an empty value leaves the column as it is
            out << field(m.arrayFields[i], sql);
    }
    return out;
}

// Shows the record's single marker, with id 0, and centres on it, but only when both coordinates
// are readable. When the marker form is usable, the marker also gets the MarkerFields values that
// `column` yields; a field for which it yields nothing is skipped.
void showRecordMarker(TdbMap& map, const SqlValue& latitude, const SqlValue& longitude,
                      const std::function<std::optional<SqlValue>(const QString&)>& column) {
    map.clearMarkers();
    const bool mySql = appState().IsMySQL;
    const double la = latitude.isNull() ? kNoCoordinate : coordinateOf(latitude, mySql);
    const double lo = longitude.isNull() ? kNoCoordinate : coordinateOf(longitude, mySql);
    if (la == kNoCoordinate || lo == kNoCoordinate)
        return;
    const int index = map.AddMarker(la, lo, 0, QString());
    map.panTo({la, lo});
    if (map.FormMarker().isEmpty())
        return;
    TAForm* form = markerForm(map);
    if (!form || !findMarkerFields(map, form))
        return;
    TdbMap::Marker& m = map.markerList()[index];
    for (const QString& f : std::as_const(map.MarkerFields)) {
        const std::optional<SqlValue> v = column(f);
        if (!v)
            continue;
        m.arrayFields << f;
        m.arrayValues << markerValueFromColumn(*v, GetFieldType(map.dbTable(), f), mySql);
    }
}

void installMapHooks() {
    TdbMap::markerFormHook() = showMarkerForm;
}

} // namespace orv
