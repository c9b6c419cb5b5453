/*
 * Keeps the parsed field list of the project's tables.ini in one process-wide SchemaLists and
 * answers schema questions from it. LoadFieldTypes must run first: it rebuilds FieldTypeList as
 * "table=field=type" lines and CalcFieldList as "table.field=expression" lines, and the lookups
 * scan those lines with case-insensitive matching. Other options (the dictionary flag, required
 * markers, number formats, affixes) are read by loading tables.ini again on each call. The
 * remaining helpers build SQL fragments, quoting identifiers with the given quote or the
 * application's default.
 */
#include "db/Schema.h"

#include "core/AppState.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/IniDocument.h"

#include <algorithm>

namespace orv {

namespace {

// Only the first character of a key is tested against these and stripped from the stored field
// name.
const QString kPrefixes = QStringLiteral("_->^~+*%");

bool isForeignKeyPrefix(QChar c) {
    return c == u'>' || c == u'^' || c == u'+' || c == u'~';
}

QString quoteOrDefault(const QString& quote) {
    return quote.isEmpty() ? appState().SqlQuote : quote;
}

struct FieldLine {
    QString table;
    QString field;
    QString type;
};

// A FieldTypeList line split at its first "=" and the rest at its first "=".
FieldLine splitLine(const QString& line) {
    FieldLine f;
    const qsizetype a = line.indexOf(u'=');
    if (a < 0)
        return {line, {}, {}};
    f.table = line.left(a);
    const QString rest = line.mid(a + 1);
    const qsizetype b = rest.indexOf(u'=');
    f.field = b < 0 ? rest : rest.left(b);
    f.type = b < 0 ? QString() : rest.mid(b + 1);
    return f;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Reads a boolean option as the designer writes it: a number (non-zero is true) or
// true/false in any letter case; anything else gives `fallback`.
bool readBool(const std::optional<QString>& v, bool fallback) {
    if (!v)
        return fallback;
    bool ok = false;
    // "2" and "-1" read as true, "0" as false, "yes" gives the fallback.
    const qint64 n = v->toLongLong(&ok);
    if (ok)
        return n != 0;
    if (same(*v, QStringLiteral("true")))
        return true;
    if (same(*v, QStringLiteral("false")))
        return false;
    return fallback;
}

} // namespace

SchemaLists& schemaLists() {
    // Created on first use and shared by every lookup in this file.
    static SchemaLists lists;
    return lists;
}

QString tablesIniPath() {
    return appState().ProjectFolder + QStringLiteral("tables.ini");
}

void LoadFieldTypes(const QString& path) {
    SchemaLists& lists = schemaLists();
    // Reset before loading, so fields of an earlier project never remain; the ini's problems are
    // kept for the caller.
    lists = SchemaLists{};
    const IniDocument doc = IniDocument::load(path);
    lists.problems = doc.problems();
    for (const IniDocument::Section& section : doc.sections()) {
        for (const auto& [rawKey, rawValue] : section.keys) {
            // The dictionary flag and the "@" keys (display options read by the functions below)
            // are not fields.
            if (same(rawKey, QStringLiteral("isdictionary")) || rawKey.startsWith(u'@'))
                continue;
            QString key = rawKey;
            QString value = rawValue;
            // A "%" key is a calculated field: its expression goes to CalcFieldList under
            // "table.field" and its stored type becomes CALC.
            if (key.startsWith(u'%')) {
                key.remove(0, 1);
                lists.CalcFieldList << section.name + u'.' + key + u'=' + value;
                value = QStringLiteral("CALC");
            }
            // A key with a foreign key prefix is typed INTEGER whatever its value, e.g.
            // ">customer=..." in section "orders" gives "orders=customer=INTEGER".
            if (!key.isEmpty() && isForeignKeyPrefix(key[0]))
                value = QStringLiteral("INTEGER");
            if (!key.isEmpty() && kPrefixes.contains(key[0]))
                key.remove(0, 1);
            lists.FieldTypeList << section.name + u'=' + key + u'=' + value;
        }
    }
}

QString GetFieldType(const QString& table, const QString& field) {
    // record_count is COUNTER for any table, even one without that line; an unknown field gives an
    // empty type.
    if (field == QLatin1String("record_count"))
        return QStringLiteral("COUNTER");
    for (const QString& line : schemaLists().FieldTypeList) {
        const FieldLine f = splitLine(line);
        if (same(f.table, table) && same(f.field, field))
            return f.type;
    }
    return {};
}

bool FieldExists(const QString& table, const QString& field) {
    for (const QString& line : schemaLists().FieldTypeList) {
        const FieldLine f = splitLine(line);
        if (same(f.table, table) && same(f.field, field))
            return true;
    }
    return false;
}

qint64 GetCounterStart(const QString& table) {
    // The start is the value of the table's record_count line, matched case-insensitively; a
    // missing line or a non-number gives 0.
    const QString head = table + QStringLiteral("=record_count=");
    for (const QString& line : schemaLists().FieldTypeList) {
        if (line.startsWith(head, Qt::CaseInsensitive)) {
            bool ok = false;
            const qint64 v = line.mid(head.size()).trimmed().toLongLong(&ok);
            return ok ? v : 0;
        }
    }
    return 0;
}

qint64 NextCounterValue(Connection& connection, const QString& table, qint64 start,
                        QString* error) {
    // MySQL quotes identifiers with backticks, other engines with double quotes.
    const QString q =
        connection.engine() == DbEngine::MySql ? QStringLiteral("`") : QStringLiteral("\"");
    qint64 candidate = start;
    auto rs = connection.query(QStringLiteral("SELECT max(record_count) FROM ") +
                               QuoteIdentifier(table, q));
    if (!rs) {
        if (error)
            *error = connection.lastError();
    } else if (rs->next()) {
        const SqlValue v = rs->value(0);
        bool ok = true;
        // An empty table gives NULL, read as 0, so the next value is 1 unless start is higher:
        // with start 100, max 41 gives 100 and max 141 gives 142. A failed query returns start
        // with the error copied out.
        const qint64 max = v.isNull() ? 0 : v.toInt64(&ok);
        if (ok)
            candidate = max + 1;
    }
    return std::max(candidate, start);
}

bool IsDictionaryTable(const QString& table) {
    return readBool(IniDocument::load(tablesIniPath()).value(table, QStringLiteral("isdictionary")),
                    false);
}

bool IsRequiredField(const QString& table, const QString& field) {
    const IniDocument doc = IniDocument::load(tablesIniPath());
    // A field is required when its key appears with a "-", "~" or "+" prefix, whatever its value.
    for (const QChar prefix : {u'-', u'~', u'+'})
        if (doc.value(table, prefix + field))
            return true;
    return false;
}

QString GetNumberFormat(const QString& table, const QString& field) {
    const IniDocument doc = IniDocument::load(tablesIniPath());
    int decimals = 2;
    // Decimals come from the "@3" key and grouping from "@4": 3 decimals with grouping give
    // "#,##0.000", while 0 or a negative count gives "0".
    if (const auto v = doc.value(table, QStringLiteral("@3") + field)) {
        bool ok = false;
        const int n = v->toInt(&ok);
        if (ok)
            decimals = n;
    }
    const bool thousands = readBool(doc.value(table, QStringLiteral("@4") + field), false);
    QString mask = QStringLiteral("0");
    if (decimals > 0)
        mask += u'.' + QString(decimals, u'0');
    if (thousands)
        mask.prepend(QStringLiteral("#,##"));
    return mask;
}

QString GetFieldAffix(const QString& table, const QString& field, int kind) {
    const QString key = u'@' + QString::number(kind) + field;
    const QString v = IniDocument::load(tablesIniPath()).value(table, key).value_or(QString());
    // The designer stores the text as "(text)" so that its spaces survive; a text it did not
    // wrap is shown as it is.
    if (v.size() >= 4 && v.startsWith(QLatin1String("\"(")) && v.endsWith(QLatin1String(")\"")))
        return v.mid(2, v.size() - 4);
    return v;
}

QString SelectFieldList(const QString& table, const QString& quote) {
    const QString q = quoteOrDefault(quote);
    QString out;
    for (const QString& line : schemaLists().FieldTypeList) {
        const FieldLine f = splitLine(line);
        if (!same(f.table, table))
            continue;
        out += QuoteIdentifier(table, q) + u'.' + QuoteIdentifier(f.field, q) + u',';
        // FILE and IMAGE columns are followed by their companion column, e.g.
        // `t`.`photo`,`t`.`photo_filename`.
        if (same(f.type, QStringLiteral("FILE")) || same(f.type, QStringLiteral("IMAGE")))
            out += QuoteIdentifier(table, q) + u'.' +
                   QuoteIdentifier(f.field + QStringLiteral("_filename"), q) + u',';
    }
    if (out.endsWith(u','))
        out.chop(1);
    return out;
}

bool IsCalcField(const QString& tableDotField) {
    for (const QString& line : schemaLists().CalcFieldList)
        if (line.left(line.indexOf(u'=')) == tableDotField)
            return true;
    return false;
}

QString decodeCalcExpression(const QString& stored) {
    QString e = stored;
    // Undoes the ini's encoding: the literal text \r\n (backslash, r, backslash, n) becomes a
    // space and "^equally^" becomes "=".
    e.replace(QLatin1String("\\r\\n"), QLatin1String(" "));
    e.replace(QLatin1String("^equally^"), QLatin1String("="));
    return e;
}

QString CalcFieldExpression(const QString& table, const QString& field) {
    const QString name = table + u'.' + field;
    for (const QString& line : schemaLists().CalcFieldList) {
        const qsizetype eq = line.indexOf(u'=');
        if (same(line.left(eq), name))
            return u'(' + decodeCalcExpression(line.mid(eq + 1)) + u')';
    }
    return {};
}

QString ExpandCalcFields(const QString& list, bool qualified, const QString& quote) {
    if (list.isEmpty())
        return list;
    const QString q = quoteOrDefault(quote);
    // Items are compared whole, so extra spaces around a comma prevent a match; unmatched items
    // are kept unchanged.
    QStringList items = list.split(u',');
    for (QString& item : items) {
        for (const QString& line : schemaLists().CalcFieldList) {
            const qsizetype eq = line.indexOf(u'=');
            const QString name = line.left(eq);
            const qsizetype dot = name.indexOf(u'.');
            const QString t = name.left(dot);
            const QString f = name.mid(dot + 1);
            const QString plain = QuoteIdentifier(t, q) + u'.' + QuoteIdentifier(f, q);
            // An item matches the quoted column or the same column aliased as the quoted
            // "table.field", e.g. `t`.`total` or `t`.`total` AS `t.total`.
            if (!same(item, plain) &&
                !same(item, plain + QStringLiteral(" AS ") + QuoteIdentifier(name, q)))
                continue;
            QString expression = decodeCalcExpression(line.mid(eq + 1));
            if (expression.isEmpty() || expression == QLatin1String(" "))
                expression = QStringLiteral("' '");
            // The alias is a string literal escaped for the quote's engine: "table.field" when
            // qualified, else the field name only, e.g. "a+b AS 't.total'".
            item = expression + QStringLiteral(" AS '") +
                   SqlEscape(qualified ? name : f, BackslashEscapes(q == QLatin1String("`"))) + u'\'';
            break;
        }
    }
    QString out = items.join(u',');
    if (out.endsWith(u','))
        out.chop(1);
    return out;
}

QStringList TablesOfFieldList(const QString& mainTable, const QString& list) {
    QStringList tables;
    for (const QString& item : list.split(u',')) {
        // An item without "." names no table; skipping it keeps an empty name out of the joins.
        const qsizetype dot = item.indexOf(u'.');
        const QString t = item.left(dot).trimmed();
        if (dot < 0 || t.isEmpty() || same(t, mainTable))
            continue;
        if (std::none_of(tables.cbegin(), tables.cend(),
                         [&](const QString& known) { return same(known, t); }))
            tables << t;
    }
    // Names are sorted case-insensitively; then each dictionary table the loop reaches is swapped
    // with the last entry.
    std::stable_sort(tables.begin(), tables.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (IsDictionaryTable(tables[i]))
            tables.swapItemsAt(i, tables.size() - 1);
    return tables;
}

QPair<QString, QString> SplitTableField(const QString& tableDotField) {
    // Splits at the first dot: "t.a.b" gives ("t", "a.b"); text without a dot is all table with an
    // empty field.
    const qsizetype dot = tableDotField.indexOf(u'.');
    if (dot < 0)
        return {tableDotField, {}};
    return {tableDotField.left(dot), tableDotField.mid(dot + 1)};
}

} // namespace orv
