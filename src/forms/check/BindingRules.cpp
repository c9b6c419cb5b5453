// The names that data-bound controls (everything but buttons) refer to.
#include "forms/check/CheckContext.h"
#include "query/BindingNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orv::check {

namespace {

// Checks the data bindings of one control on a form and reports problems through the CheckContext
// as errors or warnings. checkBindings picks the rules by the control's class. Plain edits need a
// valid dbTable/dbField pair. Date and file controls also check that field's declared type. Combo
// boxes and trees check their dictionary table and key columns, and grids hand over to
// checkSearch. Maps, counters and pictures check their own attributes. Every class, matched or
// not, then gets the dbIncremSearch check. The helpers keep no state; all lookups go through the
// context's schema and the form's controls.
const QString kTable = QStringLiteral("dbTable");
const QString kField = QStringLiteral("dbField");

// Case-insensitive equality; here it lets a key column written "ID" or "Id" count as the plain id.
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// dbTable and dbField: both or neither; the field must be a column of the table.
// Returns the field's declaration when both are set and valid.
const FieldFact* checkTableField(CheckContext& ctx, const Where& w) {
    const QString table = valueOf(w, kTable);
    const QString field = valueOf(w, kField);
    // An unbound control is allowed: with neither attribute set there is nothing to check and no
    // declaration to return.
    if (table.isEmpty() && field.isEmpty())
        return nullptr;
    if (table.isEmpty() || field.isEmpty()) {
        // The warning goes on the attribute that is missing; with only dbTable set it is reported
        // on dbField.
        ctx.warning(w, table.isEmpty() ? kField : kTable,
                    QStringLiteral("dbTable and dbField go together; with only one set the "
                                   "control is not bound to the database"));
        return nullptr;
    }
    // Only when requireColumn succeeds is the field's declaration looked up; the lookup below
    // relies on that success.
    if (!ctx.requireColumn(w, kTable, kField, table, field))
        return nullptr;
    return ctx.schema.table(table)->field(field);
}

// A picture or file control keeps its file name in "<field>_filename", which only IMAGE and
// FILE fields have.
void checkFileField(CheckContext& ctx, const Where& w, const FieldFact* f) {
    // A null fact means the binding is unset or was already reported by checkTableField, so the
    // type check is skipped and one mistake gives one message.
    if (f && !f->hasFileNameColumn())
        ctx.error(w, kField,
                  QStringLiteral("dbField \"%1\" is of type %2; a %3 needs an IMAGE or FILE "
                                 "field")
                      .arg(f->name, f->type, w.control->cls));
}

void checkDateField(CheckContext& ctx, const Where& w, const FieldFact* f) {
    // Type names match exactly, with case; CALC is accepted beside the three date types, and a
    // field of any other type gets a warning, not an error.
    static const QStringList dated = {QStringLiteral("DATE"), QStringLiteral("TIME"),
                                      QStringLiteral("DATETIME"), QStringLiteral("CALC")};
    if (f && !dated.contains(f->type))
        ctx.warning(w, kField,
                    QStringLiteral("dbField \"%1\" is of type %2; dates are stored and searched "
                                   "in DATE, TIME or DATETIME fields")
                        .arg(f->name, f->type));
}

// dbIncremSearch names a button of the same form whose action is a search or an SQL action;
// anything else does nothing when the value changes.
void checkIncremSearch(CheckContext& ctx, const Where& w) {
    static const QString attr = QStringLiteral("dbIncremSearch");
    const QString name = valueOf(w, attr);
    if (name.isEmpty())
        return;
    // The target is looked up only among the controls of the same form as w.
    const ControlFact* target = w.form->control(name);
    if (!target) {
        ctx.error(w, attr,
                  QStringLiteral("dbIncremSearch names \"%1\", which is no control of form %2")
                      .arg(name, w.form->name));
        return;
    }
    const QString action = target->el->value(QStringLiteral("dbActionType"));
    // Class and action must both match exactly, with case, so a TdbEdit target and a button with
    // adbSaveRecord both get this warning.
    if (target->cls != u"TdbButton" || (action != u"adbSearch" && action != u"adbSQL"))
        ctx.warning(w, attr,
                    QStringLiteral("dbIncremSearch names %1, which is not a button with the "
                                   "action adbSearch or adbSQL, so typing runs no search")
                        .arg(target->name));
}

// The fields of a display template "{a}, {b}" (or the one plain field).
QStringList templateFields(const QString& field) {
    // Without any brace the whole value is one field, e.g. "name" gives ["name"].
    if (!field.contains(u'{') && !field.contains(u'}'))
        return {field};
    QStringList out;
    qsizetype at = 0;
    // Trace for "{a}, {b}": the first pass finds braces at 0 and 2, takes "a" and resumes at 3;
    // the second takes "b" and resumes at 8; the third finds no '{' and stops.
    for (;;) {
        const qsizetype open = field.indexOf(u'{', at);
        const qsizetype close = field.indexOf(u'}', at);
        // A missing or reversed pair ends the scan, so "a}{b" yields an empty list and text
        // outside braces is never checked.
        if (open < 0 || close < 0 || close < open)
            break;
        out << field.mid(open + 1, close - open - 1).trimmed();
        at = close + 1;
    }
    return out;
}

// dbForeignKey of a combo box or tree: its dictionary table, and the key column when it names
// one ("orders.id_customers"). Returns the dictionary table's facts.
const TableFact* checkForeignKey(CheckContext& ctx, const Where& w) {
    static const QString attr = QStringLiteral("dbForeignKey");
    const QString key = valueOf(w, attr);
    if (key.isEmpty())
        return nullptr;
    // The dictionary table is derived from the whole key by DictionaryTableName; a null result
    // makes the callers skip their column checks.
    const TableFact* dictionary = ctx.requireTable(w, attr, DictionaryTableName(key));
    const qsizetype dot = key.indexOf(u'.');
    // For "orders.id_customers" the dot is at 6, so column id_customers is required in table
    // orders. A key ending in ".id" (any case), a leading dot or no dot skips this check.
    if (dot > 0 && !same(key.mid(dot + 1), QStringLiteral("id")))
        ctx.requireColumn(w, attr, key.left(dot), key.mid(dot + 1));
    return dictionary;
}

void checkComboBox(CheckContext& ctx, const Where& w) {
    const TableFact* dictionary = checkForeignKey(ctx, w);
    const QString field = valueOf(w, kField);
    // Every field of a display template must be a column of the dictionary table, e.g. "{name},
    // {city}" checks name and city.
    if (dictionary && !field.isEmpty())
        for (const QString& f : templateFields(field))
            if (!dictionary->hasColumn(f))
                ctx.error(w, kField,
                          QStringLiteral("dbField names field \"%1\", which table \"%2\" does "
                                         "not have")
                              .arg(f, dictionary->name));
    // Warns when exactly one of the two is set, on the one that is empty.
    if (valueOf(w, QStringLiteral("dbForeignKey")).isEmpty() != field.isEmpty())
        ctx.warning(w, field.isEmpty() ? kField : QStringLiteral("dbForeignKey"),
                    QStringLiteral("dbForeignKey and dbField go together; with only one set the "
                                   "list stays empty"));
    // dbParentCombo may name only another TdbComboBox of the form.
    const ControlFact* parent =
        ctx.requireControl(w, QStringLiteral("dbParentCombo"), {QStringLiteral("TdbComboBox")});
    // The parent's key is shortened by ForeignKeyShort and gets the id_ prefix unless it already
    // starts with it in any case. A short key "regions" becomes "id_regions", while "ID_regions"
    // stays as it is.
    if (parent && dictionary) {
        // The child's table holds the parent's key column.
        QString key = ForeignKeyShort(parent->el->value(QStringLiteral("dbForeignKey")).trimmed());
        if (!key.startsWith(QLatin1String("id_"), Qt::CaseInsensitive))
            key = QStringLiteral("id_") + key;
        if (!dictionary->hasColumn(key))
            ctx.error(w, QStringLiteral("dbParentCombo"),
                      QStringLiteral("dbParentCombo names %1, but table \"%2\" has no column %3 "
                                     "linking its rows to the parent's choice")
                          .arg(parent->name, dictionary->name, key));
    }
}

void checkTree(CheckContext& ctx, const Where& w) {
    if (!valueOf(w, QStringLiteral("dbForeignKey")).isEmpty() &&
        valueOf(w, QStringLiteral("dbListFields")).isEmpty())
        ctx.error(w, QStringLiteral("dbForeignKey"),
                  QStringLiteral("dbListFields is empty; a tree loads only the fields it lists "
                                 "(the first one is the tree column), so it stays empty"));
    if (const TableFact* t = checkForeignKey(ctx, w)) {
        // With a known dictionary table, the parent-id column and dbField must both be its
        // columns; unset attributes are skipped.
        for (const QString& attr : {QStringLiteral("dbFieldParentID"), kField}) {
            const QString f = valueOf(w, attr);
            if (!f.isEmpty())
                ctx.requireColumn(w, attr, t->name, f);
        }
    }
    // Entries "#" are passed over; every other list field goes through requireEntry.
    for (const QString& e : entries(valueOf(w, QStringLiteral("dbListFields"))))
        if (e != u"#")
            ctx.requireEntry(w, QStringLiteral("dbListFields"), e);
    // The Form attribute is checked with requireForm whatever the other attributes hold.
    ctx.requireForm(w, QStringLiteral("Form"));
}

void checkMap(CheckContext& ctx, const Where& w) {
    const QString table = valueOf(w, kTable);
    // Latitude and longitude columns are checked only when dbTable is set and requireTable finds
    // it.
    if (!table.isEmpty() && ctx.requireTable(w, kTable, table))
        for (const QString& attr :
             {QStringLiteral("dbFieldLatitude"), QStringLiteral("dbFieldLongitude")}) {
            const QString f = valueOf(w, attr);
            if (!f.isEmpty())
                ctx.requireColumn(w, kTable, attr, table, f);
        }
    // FormMarker is checked whether or not the table is set.
    ctx.requireForm(w, QStringLiteral("FormMarker"));
}

void checkEditCount(CheckContext& ctx, const Where& w) {
    const QString table = valueOf(w, kTable);
    if (table.isEmpty())
        return;
    // The counter test runs only for a table that requireTable finds.
    if (const TableFact* t = ctx.requireTable(w, kTable, table); t && !t->hasCounter())
        ctx.error(w, kTable,
                  QStringLiteral("table \"%1\" has no counter: a TdbEditCount shows the column "
                                 "record_count (declare *record_count in tables.ini)")
                      .arg(t->name));
}

// A picture of the form itself: its file in the project folder (or in the picture pack).
void checkImage(CheckContext& ctx, const Where& w) {
    static const QString attr = QStringLiteral("dbFileName");
    QString file = valueOf(w, attr);
    // When graphics.dll exists in the project folder, no file is checked at all, whatever
    // dbFileName says.
    if (file.isEmpty() || QFileInfo::exists(ctx.folder() + QStringLiteral("graphics.dll")))
        return;
    // Backslashes become slashes before the test, so a relative path such as "img\logo.png"
    // resolves under the project folder; the warning still quotes the value as written.
    file.replace(u'\\', u'/');
    const QString path = QFileInfo(file).isAbsolute() ? file : ctx.folder() + file;
    if (!QFileInfo(path).isFile())
        ctx.warning(w, attr,
                    QStringLiteral("dbFileName \"%1\": no such picture file in the project "
                                   "folder")
                        .arg(valueOf(w, attr)));
}

} // namespace

void checkBindings(CheckContext& ctx, const Where& w) {
    const QString& cls = w.control->cls;
    if (cls == u"TdbEdit" || cls == u"TdbMemo" || cls == u"TdbCheckBox") {
        checkTableField(ctx, w);
    } else if (cls == u"TdbDateTimePicker" || cls == u"TdbMonthCalendar") {
        // checkTableField's result feeds the type check, so a date control with a broken binding
        // gets only the binding message.
        checkDateField(ctx, w, checkTableField(ctx, w));
        if (cls == u"TdbDateTimePicker")
            ctx.requireControl(
                w, QStringLiteral("dbCalendarControl"),
                {QStringLiteral("TdbDateTimePicker"), QStringLiteral("TdbMonthCalendar")});
    } else if (cls == u"TdbImageDataBase" || cls == u"TdbFileToDatabase") {
        checkFileField(ctx, w, checkTableField(ctx, w));
    } else if (cls == u"TdbEditCount") {
        checkEditCount(ctx, w);
    } else if (cls == u"TdbComboBox") {
        checkComboBox(ctx, w);
    } else if (cls == u"TdbStringGrid") {
        // A grid without dbGeneralTable or dbListFields is no search and is skipped. With either
        // one set, checkSearch runs without list controls and reports the empty one.
        if (!valueOf(w, QStringLiteral("dbGeneralTable")).isEmpty() ||
            !valueOf(w, QStringLiteral("dbListFields")).isEmpty())
            checkSearch(ctx, w, {});
    } else if (cls == u"TdbTreeView") {
        checkTree(ctx, w);
    } else if (cls == u"TdbMap") {
        checkMap(ctx, w);
    } else if (cls == u"TdbImage") {
        checkImage(ctx, w);
    }
    // Runs for every control class, including those no branch above matched.
    checkIncremSearch(ctx, w);
}

} // namespace orv::check
