// The names a button refers to for its action, and the search of a grid or search button:
// list fields, captions, footers, sort field and the joins between the tables.
#include "forms/check/CheckContext.h"
#include "query/BindingNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orv::check {

namespace {

// Checks a button's action attributes and the search definition that search buttons share with
// grids, reporting errors and warnings through the CheckContext. checkButton picks the checks by
// dbActionType, and an action it does not list gets none. A search runs checkSearch, which
// validates the general table, the list fields, the captions and the footers. It then gathers the
// "table.field" entries of the listed controls through searchEntries and verifies that every table
// they name can be joined through an id_ key. A save maps each listed control to the column it
// writes through savedColumn.
const QString kGeneralTable = QStringLiteral("dbGeneralTable");
const QString kListFields = QStringLiteral("dbListFields");
const QString kListControls = QStringLiteral("dbListControls");
const QString kResult = QStringLiteral("dbResultControl");
const QString kFormName = QStringLiteral("dbFormName");
const QString kSql = QStringLiteral("dbSQL");

const QString kGrid = QStringLiteral("TdbStringGrid");
const QString kTree = QStringLiteral("TdbTreeView");
const QString kCombo = QStringLiteral("TdbComboBox");

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Case-insensitive membership, used for table names and footer kinds.
bool containsIgnoringCase(const QStringList& list, const QString& name) {
    return std::any_of(list.cbegin(), list.cend(), [&](const QString& s) { return same(s, name); });
}

// The "table.field" entries a search control adds to the tables of a search, whatever its
// value (any value may be chosen at run time); empty for classes that take no part.
QStringList searchEntries(const ControlFact& c) {
    auto v = [&](const char* attr) { return c.el->value(QLatin1String(attr)).trimmed(); };
    if (c.cls == u"TdbEdit" || c.cls == u"TdbMemo" || c.cls == u"TdbCheckBox" ||
        c.cls == u"TdbDateTimePicker" || c.cls == u"TdbMonthCalendar")
        return {v("dbTable") + u'.' + v("dbField")};
    // A counter names no real field; only the table part of this entry is used, when joinedTables
    // collects the search's tables.
    if (c.cls == u"TdbEditCount")
        return {v("dbTable") + QStringLiteral(".null")};
    // A combo box or tree adds two entries: its field in the dictionary table and its raw
    // dbForeignKey, so the table before the key's dot also counts as joined.
    if (c.cls == kCombo || c.cls == kTree)
        return {DictionaryTableName(v("dbForeignKey")) + u'.' + v("dbField"), v("dbForeignKey")};
    if (c.cls == kGrid)
        return {v("dbGeneralTable") + QStringLiteral(".id")};
    return {};
}

// The tables other than `main` that "table.field" items name, each once.
QStringList joinedTables(const QString& main, const QStringList& items) {
    QStringList out;
    for (const QString& list : items)
        for (const QString& item : list.split(u',')) {
            const qsizetype dot = item.indexOf(u'.');
            const QString t = item.left(dot).trimmed();
            // With main "orders" and the items "orders.date, customers.name" and "Customers.city",
            // the result is just "customers": orders is main and the second customers matches
            // without case. Items without a dot, such as "#", are skipped.
            if (dot > 0 && !t.isEmpty() && !same(t, main) && !containsIgnoringCase(out, t))
                out << t;
        }
    return out;
}

// Whether the search can join `t`: one of the candidate tables has the key id_t, or t has the
// key of one of them.
bool joinable(const SchemaFacts& schema, const QString& t, const QStringList& candidates) {
    const TableFact* joined = schema.table(t);
    for (const QString& u : candidates) {
        // A table never joins to itself.
        if (same(u, t))
            continue;
        const TableFact* other = schema.table(u);
        // Example: t "customers" joins when orders has id_customers or customers has id_orders. A
        // table the schema lacks simply leaves that direction out.
        if ((other && other->field(QStringLiteral("id_") + t)) ||
            (joined && joined->field(QStringLiteral("id_") + u)))
            return true;
    }
    return false;
}

void checkFooters(CheckContext& ctx, const Where& w, int columnCount) {
    static const QString attr = QStringLiteral("dbListFooters");
    static const QStringList kinds = {QStringLiteral("Sum"),     QStringLiteral("Count"),
                                      QStringLiteral("Average"), QStringLiteral("Maximum"),
                                      QStringLiteral("Minimum"), QStringLiteral("Distinct"),
                                      QStringLiteral("None")};
    // Empty entries are skipped but keep their position, so ",Sum:Total^" puts the sum under the
    // second column.
    const QStringList items = valueOf(w, attr).split(u',');
    for (int i = 0; i < items.size(); ++i) {
        const QString& e = items[i];
        if (e.trimmed().isEmpty())
            continue;
        const qsizetype colon = e.indexOf(u':');
        // A footer needs a colon and a '^' after it; in "Sum:Total: ^" the kind is "Sum", and the
        // later colon is plain text.
        if (colon < 0 || e.indexOf(u'^', colon + 1) < 0) {
            ctx.error(w, attr,
                      QStringLiteral("dbListFooters entry %1 \"%2\" is not a footer definition; "
                                     "the grid reads kind:text before^text after, for example "
                                     "Sum:Total: ^")
                          .arg(i + 1)
                          .arg(e));
            continue;
        }
        // The kind is the text before the first colon, matched without case.
        if (!containsIgnoringCase(kinds, e.left(colon)))
            ctx.error(w, attr,
                      QStringLiteral("dbListFooters entry %1 has the kind \"%2\"; the grid "
                                     "knows %3")
                          .arg(i + 1)
                          .arg(e.left(colon), kinds.join(QStringLiteral(", "))));
        // Checked only for well-formed entries. With two list fields columnCount is 3, so entry 4
        // (i = 3) warns and nothing after it is checked.
        if (i >= columnCount) {
            ctx.warning(w, attr,
                        QStringLiteral("dbListFooters entry %1 lies past the last column; the "
                                       "grid stops reading footers there")
                            .arg(i + 1));
            return;
        }
    }
}

// The controls of a search button's dbListControls; returns their entries.
QStringList checkSearchControls(CheckContext& ctx, const Where& w, const QStringList& names) {
    QStringList out;
    for (const QString& name : names) {
        const ControlFact* c = w.form->control(name);
        if (!c) {
            ctx.error(w, kListControls,
                      QStringLiteral("dbListControls names \"%1\", which is no control of form "
                                     "%2")
                          .arg(name, w.form->name));
            continue;
        }
        // A class with no entries warns but adds nothing, so it cannot affect the join check.
        const QStringList e = searchEntries(*c);
        if (e.isEmpty())
            ctx.warning(w, kListControls,
                        QStringLiteral("dbListControls names %1, a %2, which takes no part in "
                                       "a search")
                            .arg(c->name, c->cls));
        out << e;
    }
    return out;
}

// The column a save writes for control `c`, or empty when `c` writes nothing (with a
// warning saying why).
QString savedColumn(CheckContext& ctx, const Where& w, const ControlFact& c) {
    auto v = [&](const char* attr) { return c.el->value(QLatin1String(attr)).trimmed(); };
    QString column;
    bool bound = true;
    if (c.cls == u"TdbEdit" || c.cls == u"TdbMemo" || c.cls == u"TdbCheckBox" ||
        c.cls == u"TdbDateTimePicker" || c.cls == u"TdbMonthCalendar" ||
        c.cls == u"TdbImageDataBase" || c.cls == u"TdbFileToDatabase") {
        bound = !v("dbTable").isEmpty() && !v("dbField").isEmpty();
        column = v("dbField");
    } else if (c.cls == u"TdbEditCount") {
        bound = !v("dbTable").isEmpty();
        column = QStringLiteral("record_count");
    } else if (c.cls == kCombo || c.cls == kTree) {
        bound = !v("dbForeignKey").isEmpty();
        column = ForeignKeyShort(v("dbForeignKey"));
        // A tree key without a dot writes no column, and the tree is left out without a warning.
        if (c.cls == kTree && !v("dbForeignKey").contains(u'.'))
            return {}; // a tree without a key column takes part in updates of itself only
    } else if (c.cls == kGrid) {
        bound = !v("dbGeneralTable").isEmpty();
        // A grid writes the key column that GridKeyColumn derives from its dbGeneralTable.
        column = GridKeyColumn(v("dbGeneralTable"));
    } else if (c.cls == u"TdbMap") {
        return {}; // the map writes its own marker fields (checked with the map)
    } else {
        ctx.warning(w, kListControls,
                    QStringLiteral("dbListControls names %1, a %2, which a save does not write")
                        .arg(c.name, c.cls));
        return {};
    }
    // A supported class whose attributes are unset warns and writes nothing, so no column test
    // follows.
    if (!bound) {
        ctx.warning(w, kListControls,
                    QStringLiteral("dbListControls names %1, which is not bound to a field, so "
                                   "the save writes nothing for it")
                        .arg(c.name));
        return {};
    }
    return column;
}

void checkSave(CheckContext& ctx, const Where& w) {
    const QString tableName = valueOf(w, kGeneralTable);
    if (tableName.isEmpty()) {
        ctx.error(w, kGeneralTable,
                  QStringLiteral("dbGeneralTable is empty; a save needs the "
                                 "table it writes"));
        return;
    }
    // An unknown table leaves table null. The controls are still checked for existence and
    // binding, and only the column test is skipped.
    const TableFact* table = ctx.requireTable(w, kGeneralTable, tableName);
    for (const QString& name : entries(valueOf(w, kListControls))) {
        const ControlFact* c = w.form->control(name);
        if (!c) {
            ctx.error(w, kListControls,
                      QStringLiteral("dbListControls names \"%1\", which is no control of form "
                                     "%2")
                          .arg(name, w.form->name));
            continue;
        }
        const QString column = savedColumn(ctx, w, *c);
        if (table && !column.isEmpty() && !table->hasColumn(column))
            ctx.error(w, kListControls,
                      QStringLiteral("%1 would be saved into column %2, which table \"%3\" does "
                                     "not have")
                          .arg(c->name, column, table->name));
    }
}

// {name} placeholders of an SQL action are filled from the form's components; others stay in
// the text as they are.
void checkPlaceholders(CheckContext& ctx, const Where& w) {
    // Only identifier-shaped names in braces count, so "{1}" or "{a b}" are no placeholders.
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QStringList reported;
    for (const QRegularExpressionMatch& m : re.globalMatch(valueOf(w, kSql))) {
        const QString name = m.captured(1);
        // Each missing name is warned once, matched without case, however often it appears.
        if (w.form->control(name) || containsIgnoringCase(reported, name))
            continue;
        reported << name;
        ctx.warning(w, kSql,
                    QStringLiteral("dbSQL has the placeholder {%1}, but form %2 has no control "
                                   "of that name, so it stays in the statement")
                        .arg(name, w.form->name));
    }
}

// The template lies in the project's Report folder; without one the report designer opens.
void checkReport(CheckContext& ctx, const Where& w) {
    static const QString attr = QStringLiteral("dbReportFile");
    QString file = valueOf(w, attr);
    if (!file.isEmpty()) {
        // Backslashes become slashes, and the value is always appended to the Report folder path.
        file.replace(u'\\', u'/');
        if (!QFileInfo(ctx.folder() + QStringLiteral("Report/") + file).isFile())
            ctx.error(w, attr,
                      QStringLiteral("dbReportFile \"%1\": no such file in the project's Report "
                                     "folder")
                          .arg(valueOf(w, attr)));
    }
}

} // namespace

void checkSearch(CheckContext& ctx, const Where& w, const QStringList& controls) {
    const QString general = valueOf(w, kGeneralTable);
    const QStringList fields = entries(valueOf(w, kListFields));
    if (general.isEmpty() || fields.isEmpty()) {
        ctx.error(w, general.isEmpty() ? kGeneralTable : kListFields,
                  QStringLiteral("a search needs both dbGeneralTable and dbListFields; with one "
                                 "of them empty it shows nothing"));
        return;
    }
    // The main table is derived by GeneralTableName; a dotted general table also has its key
    // column checked, by table part and name part.
    const QString main = GeneralTableName(general);
    const bool mainKnown = ctx.requireTable(w, kGeneralTable, main) != nullptr;
    if (general.contains(u'.'))
        ctx.requireColumn(w, kGeneralTable, ForeignKeyTablePart(general),
                          ForeignKeyNamePart(general));
    bool fieldsKnown = true;
    // requireEntry comes first in the && so every field is reported, not just the first bad one.
    for (const QString& f : fields)
        if (f != u"#")
            fieldsKnown = ctx.requireEntry(w, kListFields, f) && fieldsKnown;

    const QStringList captions = valueOf(w, QStringLiteral("dbListFieldsNames")).split(u',');
    // Captions are compared by count only when set; "Name,City" for three fields warns with 2 for
    // 3.
    if (!valueOf(w, QStringLiteral("dbListFieldsNames")).isEmpty() &&
        captions.size() != fields.size())
        ctx.warning(w, QStringLiteral("dbListFieldsNames"),
                    QStringLiteral("dbListFieldsNames has %1 caption(s) for %2 list field(s)")
                        .arg(captions.size())
                        .arg(fields.size()));
    // Footers are checked against one more column than there are list fields.
    checkFooters(ctx, w, int(fields.size()) + 1);

    const QStringList controlEntries = checkSearchControls(ctx, w, controls);
    // The joined tables come from both the list fields and the listed controls' entries.
    const QStringList tables = joinedTables(main, controlEntries + fields);
    // The candidates hold main and every joined table, so a table may join through another joined
    // table, not only through main.
    QStringList candidates{main};
    candidates << tables;
    // Join errors wait until main and every field are known, and skip tables the schema lacks. The
    // error goes on dbListFields when a list field names the table, otherwise on dbListControls.
    if (mainKnown && fieldsKnown)
        for (const QString& t : tables)
            if (ctx.schema.table(t) && !joinable(ctx.schema, t, candidates))
                ctx.error(w, joinedTables(main, fields).contains(t) ? kListFields : kListControls,
                          QStringLiteral("table \"%1\" cannot be joined to the search of "
                                         "\"%2\": no table of the search has the key id_%1, "
                                         "and \"%1\" has no key to any of them")
                              .arg(t, main));

    static const QString sort = QStringLiteral("dbSortField");
    const QString sortField = valueOf(w, sort);
    // The sort table, the part before the dot, must be main or a table the search joins.
    if (!sortField.isEmpty() && ctx.requireEntry(w, sort, sortField)) {
        const QString t = sortField.left(sortField.indexOf(u'.'));
        if (!same(t, main) && !containsIgnoringCase(tables, t))
            ctx.error(w, sort,
                      QStringLiteral("dbSortField sorts by table \"%1\", which is not part of "
                                     "the search")
                          .arg(t));
    }
}

void checkButton(CheckContext& ctx, const Where& w) {
    const QString action = valueOf(w, QStringLiteral("dbActionType"));
    // An empty or unlisted action gets no checks.
    if (action == u"adbSearch") {
        ctx.requireControl(w, kResult, {kGrid}, true);
        checkSearch(ctx, w, entries(valueOf(w, kListControls)));
    } else if (action == u"adbNewRecord" || action == u"adbShowForm") {
        ctx.requireForm(w, kFormName, true);
    } else if (action == u"adbSaveRecord") {
        checkSave(ctx, w);
    } else if (action == u"adbShowRecord") {
        ctx.requireForm(w, kFormName, true);
        ctx.requireControl(w, kResult, {kGrid, kCombo, kTree}, true);
    } else if (action == u"adbDelete") {
        ctx.requireControl(w, kResult, {kGrid, kTree}, true);
    } else if (action == u"adbSQL") {
        if (valueOf(w, kSql).isEmpty())
            ctx.error(w, kSql, QStringLiteral("dbSQL is empty; adbSQL runs it"));
        ctx.requireControl(w, kResult, {kGrid});
        checkPlaceholders(ctx, w);
    } else if (action == u"adbReport" || action == u"adbReportNoSQL") {
        checkReport(ctx, w);
        if (action == u"adbReport")
            ctx.requireControl(w, kResult, {kGrid});
    } else if (action == u"adbGridToExcel") {
        ctx.requireControl(w, kResult, {kGrid, kTree}, true);
    }
}

} // namespace orv::check
