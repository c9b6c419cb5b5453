// Data sets as the report engine sees them: named, rewindable cursors over rows whose values
// are script values (the engine evaluates expressions with the script interpreter). A provider
// hands them out by name, letter case ignored.
#pragma once

#include "script/engine/ScriptValue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orv {
class Connection;
class ResultSet;
} // namespace orv

namespace orv::reports {

using script::Value;

enum class FieldKind { Other, Number, Text, Date, DateTime, Time, Boolean, Blob };

class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;
    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    // Index of a field (letter case ignored), -1 when there is none.
    virtual int fieldIndex(const QString& field) const;
    virtual FieldKind fieldKind(int field) const = 0;
    virtual int recordCount() const = 0;
    // Moves to the first record; false when there is none.
    virtual bool first() = 0;
    virtual bool next() = 0;
    // Moves back one record (also from eof to the last one); false when it cannot: at the
    // first record, or in a data set that only goes forward.
    virtual bool prior() { return false; }
    virtual bool eof() const = 0;
    virtual int recNo() const = 0; // 0-based, recordCount() at the end
    // The current record's value of `field`; null at eof or for an unknown field.
    virtual Value value(int field) const = 0;
};

// Rows kept in memory: the shared result set of a report run, test data, generated data.
class MemoryDataSet : public ReportDataSet {
public:
    MemoryDataSet(QString name, QStringList fields, std::vector<FieldKind> kinds = {});
    void addRow(std::vector<Value> row);

    QString name() const override { return name_; }
    QStringList fieldNames() const override { return fields_; }
    int fieldIndex(const QString& field) const override;
    FieldKind fieldKind(int field) const override;
    int recordCount() const override { return int(rows_.size()); }
    bool first() override;
    bool next() override;
    bool prior() override;
    bool eof() const override { return pos_ >= int(rows_.size()); }
    int recNo() const override { return pos_; }
    Value value(int field) const override;

private:
    QString name_;
    QStringList fields_;
    std::vector<FieldKind> kinds_;
    QHash<QString, int> index_;
    std::vector<std::vector<Value>> rows_;
    int pos_ = 0;
};

// Runs `sql` on `connection` and keeps the rows (date-time columns as TDateTime values).
// nullptr with `error` set when the query fails.
std::unique_ptr<MemoryDataSet> loadQuery(Connection& connection, const QString& sql,
                                         const QString& dataSetName, QString* error);
// Reads the rest of `result` (a cursor not yet stepped) the same way.
std::unique_ptr<MemoryDataSet> readResultSet(ResultSet& result, const QString& dataSetName,
                                             QString* error);

class ReportDataProvider {
public:
    virtual ~ReportDataProvider() = default;
    // The data set of that name, or nullptr; the provider keeps ownership.
    virtual ReportDataSet* dataSet(const QString& name) = 0;
    // A master band moved to its next record: a provider with linked detail data sets
    // refreshes them here. The default does nothing (details iterate all their rows).
    virtual void masterMoved(const QString& masterName) { (void)masterName; }
};

// A provider over data sets it owns.
class SimpleDataProvider : public ReportDataProvider {
public:
    void add(std::unique_ptr<ReportDataSet> dataSet);
    ReportDataSet* dataSet(const QString& name) override;

private:
    std::vector<std::unique_ptr<ReportDataSet>> sets_;
};

} // namespace orv::reports
