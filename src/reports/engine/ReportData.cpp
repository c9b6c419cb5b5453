/*
 * Implements the data sets the report engine reads: an in-memory set with case-insensitive field
 * lookup and a movable cursor, loaders that copy a database result set into one, and a provider
 * that owns sets and finds them by name. loadQuery runs the SQL and hands the cursor to
 * readResultSet. readResultSet buffers every row and infers each column's kind before it builds
 * the MemoryDataSet, so a cursor that fails midway yields nullptr rather than a partial set.
 */
#include "reports/engine/ReportData.h"

#include "db/Connection.h"

#include <algorithm>

namespace orv::reports {

// Linear scan with a case-insensitive compare; with duplicate names, the earliest field wins.
int ReportDataSet::fieldIndex(const QString& field) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryDataSet::MemoryDataSet(QString name, QStringList fields, std::vector<FieldKind> kinds)
    : name_(std::move(name)), fields_(std::move(fields)), kinds_(std::move(kinds)) {
    // Kinds are padded or cut to the field count, so each field has a kind; unknown ones are
    // Other.
    kinds_.resize(size_t(fields_.size()), FieldKind::Other);
    // Keys are upper-cased names; for a duplicate name, the later insert replaces the earlier, so
    // the last index wins here.
    for (int i = 0; i < fields_.size(); ++i)
        index_.insert(fields_[i].toUpper(), i);
}

void MemoryDataSet::addRow(std::vector<Value> row) {
    // Short rows are padded with default values and long ones are cut, so value() never indexes
    // past a row.
    row.resize(size_t(fields_.size()));
    rows_.push_back(std::move(row));
}

int MemoryDataSet::fieldIndex(const QString& field) const {
    // The query is upper-cased to match the keys built in the constructor.
    return index_.value(field.toUpper(), -1);
}

FieldKind MemoryDataSet::fieldKind(int field) const {
    return field >= 0 && size_t(field) < kinds_.size() ? kinds_[size_t(field)] : FieldKind::Other;
}

bool MemoryDataSet::first() {
    pos_ = 0;
    return !rows_.empty();
}

bool MemoryDataSet::next() {
    // The cursor stops at the eof position (rows_.size()) and never moves past it.
    if (pos_ < int(rows_.size()))
        ++pos_;
    return !eof();
}

bool MemoryDataSet::prior() {
    if (pos_ <= 0)
        return false;
    // From eof this lands on the last row: with 3 rows, pos_ 3 becomes 2.
    pos_ = std::min(pos_, int(rows_.size())) - 1;
    return true;
}

Value MemoryDataSet::value(int field) const {
    // The eof check keeps rows_ from being indexed at pos_ == size.
    if (eof() || field < 0 || field >= fields_.size())
        return Value::null();
    return rows_[size_t(pos_)][size_t(field)];
}

std::unique_ptr<MemoryDataSet> loadQuery(Connection& connection, const QString& sql,
                                         const QString& dataSetName, QString* error) {
    std::unique_ptr<ResultSet> rs = connection.query(sql);
    if (!rs) {
        if (error)
            *error = connection.lastError();
        return nullptr;
    }
    return readResultSet(*rs, dataSetName, error);
}

std::unique_ptr<MemoryDataSet> readResultSet(ResultSet& result, const QString& dataSetName,
                                             QString* error) {
    ResultSet* rs = &result;
    std::unique_ptr<MemoryDataSet> ds;
    // Kinds start as Other and are set from the values seen; a column holding only nulls stays
    // Other. A text value sets Text only while the kind is still Other, so any numeric, date-time
    // or blob value seen overrides it.
    std::vector<FieldKind> kinds(size_t(rs->columnCount()), FieldKind::Other);
    std::vector<std::vector<Value>> rows;
    while (rs->next()) {
        std::vector<Value> row;
        row.reserve(size_t(rs->columnCount()));
        for (int c = 0; c < rs->columnCount(); ++c) {
            const SqlValue v = rs->value(c);
            switch (v.kind()) {
            case SqlValue::Kind::Null:
                row.push_back(Value::null());
                break;
            case SqlValue::Kind::Integer:
                row.push_back(Value::fromInt(v.toInt64()));
                kinds[size_t(c)] = FieldKind::Number;
                break;
            case SqlValue::Kind::Float:
                row.push_back(Value::fromFloat(v.toDouble()));
                kinds[size_t(c)] = FieldKind::Number;
                break;
            case SqlValue::Kind::DateTime:
                // Date-times are kept as a floating day count from toDateTimeDays.
                row.push_back(Value::fromFloat(v.toDateTimeDays()));
                kinds[size_t(c)] = FieldKind::DateTime;
                break;
            case SqlValue::Kind::Blob:
                // Latin-1 maps each byte to one character, so the bytes can be recovered from the
                // string.
                row.push_back(Value::fromString(QString::fromLatin1(v.toBytes())));
                kinds[size_t(c)] = FieldKind::Blob;
                break;
            default:
                row.push_back(Value::fromString(v.toText()));
                if (kinds[size_t(c)] == FieldKind::Other)
                    kinds[size_t(c)] = FieldKind::Text;
            }
        }
        rows.push_back(std::move(row));
    }
    // next() returning false can mean either the end or a failure, so the cursor's error is
    // checked after the loop.
    if (!rs->error().isEmpty()) {
        if (error)
            *error = rs->error();
        return nullptr;
    }
    // Column names are read only after iteration, and the set is built only once all rows have
    // been read.
    ds = std::make_unique<MemoryDataSet>(dataSetName, rs->columnNames(), kinds);
    for (auto& r : rows)
        ds->addRow(std::move(r));
    return ds;
}

void SimpleDataProvider::add(std::unique_ptr<ReportDataSet> dataSet) {
    sets_.push_back(std::move(dataSet));
}

ReportDataSet* SimpleDataProvider::dataSet(const QString& name) {
    // Linear, case-insensitive search; among sets with the same name, the first one added wins.
    for (auto& s : sets_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

} // namespace orv::reports
