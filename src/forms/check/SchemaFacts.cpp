/*
 * Loads tables.ini into one TableFact per section, holding one FieldFact for each key with a
 * column kind prefix, and gathers problems along the way. These are the file's own parse messages,
 * names that need SQL quoting, unprefixed keys, counters not named record_count, foreign keys not
 * named id_<table>, and references to undeclared tables. Table and field lookups ignore case.
 * hasColumn also accepts the implicit "id" column and a "<field>_filename" column when that field
 * has one. The problems are returned sorted by line.
 */
#include "forms/check/SchemaFacts.h"

#include "db/Dialect.h"
#include "db/IniDocument.h"

#include <QRegularExpression>

#include <algorithm>

namespace orv::check {

namespace {

const QString kForeignKeyPrefixes = QStringLiteral(">+^~");
const QString kColumnPrefixes = QStringLiteral("_-*%");

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

LoadProblem problem(const QString& file, int line, LoadProblem::Severity severity,
                    const QString& message) {
    // Column 1 when a line is known, 0 when the problem belongs to the whole file.
    return {file, line, line > 0 ? 1 : 0, severity, message};
}

// IniDocument's own messages read "<file>:<line>: <text>".
LoadProblem placed(const QString& path, const QString& message) {
    static const QRegularExpression re(QStringLiteral("^(.*):(\\d+): (.*)$"));
    const QRegularExpressionMatch m = re.match(message);
    if (m.hasMatch())
        return problem(m.captured(1), m.captured(2).toInt(), LoadProblem::Severity::Error,
                       m.captured(3));
    return problem(path, 0, LoadProblem::Severity::Error, message);
}

// A name the runtime has to quote in every statement: it works, but a quote, ";" or blank in a
// table or column name is far more often a slip (or an attack) than a wish.
// `table` empty: `name` is a table's name, else a column of `table`.
void warnUnusualName(QList<LoadProblem>& out, const QString& path, int line, const QString& table,
                     const QString& name) {
    if (!IdentifierNeedsQuoting(name))
        return;
    const QString what = table.isEmpty() ? QStringLiteral("table \"%1\"").arg(name)
                                         : QStringLiteral("[%1] column \"%2\"").arg(table, name);
    out.append(problem(path, line, LoadProblem::Severity::Warning,
                       what + QStringLiteral(" needs quoting in SQL: use only letters, digits "
                                             "and \"_\", not starting with a digit")));
}

} // namespace

bool FieldFact::isForeignKey() const {
    return kForeignKeyPrefixes.contains(prefix);
}

const FieldFact* TableFact::field(const QString& name) const {
    for (const FieldFact& f : fields)
        if (same(f.name, name))
            return &f;
    return nullptr;
}

bool TableFact::hasColumn(const QString& name) const {
    // "id" is a column of every table without being declared.
    if (same(name, QStringLiteral("id")) || field(name))
        return true;
    static const QString suffix = QStringLiteral("_filename");
    // "photo_filename" is a column only when the field "photo" exists and reports a file-name
    // column.
    if (!name.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    const FieldFact* owner = field(name.left(name.size() - suffix.size()));
    return owner && owner->hasFileNameColumn();
}

const TableFact* SchemaFacts::table(const QString& name) const {
    for (const TableFact& t : tables_)
        if (same(t.name, name))
            return &t;
    return nullptr;
}

SchemaFacts SchemaFacts::load(const QString& path) {
    SchemaFacts facts;
    facts.path_ = path;
    const IniDocument doc = IniDocument::load(path);
    facts.exists_ = doc.exists();
    for (const QString& p : doc.problems())
        facts.problems_.append(placed(path, p));
    for (const IniDocument::Section& s : doc.sections()) {
        // Every section becomes a table, even one with no fields; isDictionary stays false unless
        // the key below sets it.
        TableFact table{s.name, false, s.line, {}};
        warnUnusualName(facts.problems_, path, s.line, QString(), s.name);
        for (qsizetype i = 0; i < s.keys.size(); ++i) {
            const auto& [key, value] = s.keys[i];
            // When keyLines is shorter than keys, the section's line stands in.
            const int line = i < s.keyLines.size() ? s.keyLines[i] : s.line;
            if (same(key, QStringLiteral("isdictionary"))) {
                // Only "true" (any case) or "1" makes a dictionary; the key is never a field.
                table.isDictionary = same(value, QStringLiteral("true")) || value == u"1";
                continue;
            }
            if (key.startsWith(u'@'))
                continue;
            const QChar prefix = key.isEmpty() ? QChar() : key.at(0);
            // A lone prefix such as "_" has no name and is rejected like an unprefixed key.
            if (key.size() < 2 ||
                !(kForeignKeyPrefixes.contains(prefix) || kColumnPrefixes.contains(prefix))) {
                facts.problems_.append(problem(path, line, LoadProblem::Severity::Warning,
                                               QStringLiteral("[%1] key \"%2\" has no column "
                                                              "kind prefix and is ignored")
                                                   .arg(s.name, key)));
                continue;
            }
            // "_title=varchar(50)" gives the field "title" with the type "VARCHAR(50)".
            FieldFact f{key.mid(1), prefix, value.toUpper(), {}, line};
            // Calculated "%" columns are exempt from the quoting warning.
            if (prefix != u'%')
                warnUnusualName(facts.problems_, path, line, s.name, f.name);
            // ">id_customer=customer" gives an INTEGER field whose value, "customer", is the table
            // it refers to.
            if (f.isForeignKey()) {
                f.type = QStringLiteral("INTEGER");
                f.refTable = value;
            } else if (prefix == u'%') {
                f.type = QStringLiteral("CALC");
            } else if (prefix == u'*' && !same(f.name, QStringLiteral("record_count"))) {
                facts.problems_.append(
                    problem(path, line, LoadProblem::Severity::Warning,
                            QStringLiteral("[%1] counter \"%2\": the runtime counts only a column "
                                           "named record_count")
                                .arg(s.name, f.name)));
            }
            // A counter with another name is still kept as a field after its warning.
            table.fields.append(f);
        }
        facts.tables_.append(table);
    }
    // Searches and saves find the key of table T by the name id_T (digits may follow).
    for (const TableFact& t : facts.tables_)
        for (const FieldFact& f : t.fields) {
            if (!f.isForeignKey())
                continue;
            // For the table "customer", "id_customer", "id_customer2" and "ID_Customer12" pass,
            // while "id_customer123" and "customer_id" warn.
            static const QRegularExpression digits(QStringLiteral("^\\d{0,2}$"));
            const QString expected = QStringLiteral("id_") + f.refTable;
            if (!f.name.startsWith(expected, Qt::CaseInsensitive) ||
                !digits.match(f.name.mid(expected.size())).hasMatch())
                facts.problems_.append(
                    problem(path, f.line, LoadProblem::Severity::Warning,
                            QStringLiteral("[%1] foreign key %2 refers to \"%3\"; searches and "
                                           "forms link the tables only through a key named %4")
                                .arg(t.name, f.name, f.refTable, expected)));
        }
    // This runs as a separate pass after all sections are read, so a reference to a table declared
    // later still resolves. The lookup ignores case.
    for (const TableFact& t : facts.tables_)
        for (const FieldFact& f : t.fields)
            if (f.isForeignKey() && !facts.table(f.refTable))
                facts.problems_.append(
                    problem(path, f.line, LoadProblem::Severity::Error,
                            QStringLiteral("[%1] %2%3 refers to table \"%4\", which is not "
                                           "declared")
                                .arg(t.name, QString(f.prefix), f.name, f.refTable)));
    std::stable_sort(facts.problems_.begin(), facts.problems_.end(),
                     [](const LoadProblem& a, const LoadProblem& b) { return a.line < b.line; });
    return facts;
}

} // namespace orv::check
