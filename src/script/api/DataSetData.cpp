/*
 * Holds a query's rows in memory, behind a simple cursor, and keeps the list of shared parameters.
 * readAllRows copies the column descriptions and every row, marks the set active and calls first.
 * From then on, first, last, next and prior only move pos and set the bof and eof flags over rows
 * already held. Parameters are shared ParamData objects, so setNames can rebuild the list while
 * the TParam objects a script holds keep their values.
 */
#include "script/api/DataSetData.h"

#include "db/ParameterMarkers.h"

namespace orv::scriptapi {

int DataSetRows::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// pos is not checked against rows here; the navigation methods keep it within 0..size-1 while rows
// is non-empty. A row shorter than columns gives null for the cells it lacks.
SqlValue DataSetRows::value(int column) const {
    if (rows.empty() || column < 0 || column >= columns.size())
        return {};
    const auto& row = rows[size_t(pos)];
    return size_t(column) < row.size() ? row[size_t(column)] : SqlValue();
}

void DataSetRows::first() {
    pos = 0;
    bof = true;
    eof = rows.empty();
}

void DataSetRows::last() {
    // With no rows, pos stays 0 and both flags are set. With rows, eof is set even though pos sits
    // on the last row.
    pos = rows.empty() ? 0 : int(rows.size()) - 1;
    eof = true;
    bof = rows.empty();
}

void DataSetRows::next() {
    // On the last row, pos stays where it is and only eof is set. For example, with three rows and
    // pos 2, eof becomes true and pos stays 2.
    if (pos + 1 < int(rows.size())) {
        ++pos;
        bof = false;
    } else {
        eof = true;
    }
}

void DataSetRows::prior() {
    if (pos > 0) {
        --pos;
        eof = false;
    } else {
        bof = true;
    }
}

std::shared_ptr<DataSetRows> readAllRows(ResultSet& rs, QString* error) {
    auto d = std::make_shared<DataSetRows>();
    d->columns = rs.columnNames();
    const int n = rs.columnCount();
    for (int i = 0; i < n; ++i)
        d->infos.push_back(rs.columnInfo(i));
    while (rs.next()) {
        std::vector<SqlValue> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            row.push_back(rs.value(i));
        d->rows.push_back(std::move(row));
    }
    // The text is written even when empty, so the caller's earlier text is replaced. Rows read
    // before a cursor error are kept.
    if (error)
        *error = rs.error();
    d->active = true;
    d->first();
    return d;
}

std::shared_ptr<ParamData> ParamsObj::find(const QString& name) const {
    for (const auto& p : items)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

SqlParams ParamsObj::toSqlParams() const {
    SqlParams out;
    for (const auto& p : items)
        out.append(SqlParam{p->name, p->value});
    return out;
}

void ParamsObj::setNames(const QStringList& names) {
    std::vector<std::shared_ptr<ParamData>> next;
    for (const QString& n : names) {
        // The old list is searched, ignoring case, before it is replaced, so a kept name reuses
        // the same shared object and its value. A name not in the old list gets a fresh, unbound
        // ParamData.
        auto p = find(n);
        if (!p) {
            p = std::make_shared<ParamData>();
            p->name = n;
        }
        next.push_back(p);
    }
    items = std::move(next);
}

script::Value toScriptValue(const SqlValue& v) {
    switch (v.kind()) {
    case SqlValue::Kind::Null:
        return script::Value::null();
    case SqlValue::Kind::Integer:
        return script::Value::fromInt(v.toInt64());
    case SqlValue::Kind::Float:
        return script::Value::fromFloat(v.toDouble());
    case SqlValue::Kind::DateTime:
        // A date-time becomes a float count of days, the form a TDateTime takes.
        return script::Value::fromFloat(v.toDateTimeDays());
    case SqlValue::Kind::Text:
    case SqlValue::Kind::Blob:
        break;
    }
    return script::Value::fromString(v.toText());
}

QStringList parameterNames(const QString& sql) {
    QStringList found;
    // found lists each marker every time it appears. Empty names and repeats (ignoring case) are
    // dropped, and names keep the order of first use.
    replaceNamedMarkers(sql, &found);
    QStringList out;
    for (const QString& n : found)
        if (!n.isEmpty() && !out.contains(n, Qt::CaseInsensitive))
            out << n;
    return out;
}

} // namespace orv::scriptapi
