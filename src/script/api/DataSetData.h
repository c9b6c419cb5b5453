// The objects behind the script's data-set classes: a data set holds the rows of one query
// read in full (so First, Last, Prior and RecordCount work on both engines), fields and the
// field list are views on it, parameters are shared between a parameter list and the TParam
// objects the script holds.
#pragma once

#include "db/Connection.h"
#include "script/engine/ScriptValue.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace orv::scriptapi {

struct DataSetRows {
    QStringList columns;
    std::vector<ColumnInfo> infos; // one per column when the engine described them
    std::vector<std::vector<SqlValue>> rows;
    int pos = 0;     // current row; meaningless when rows is empty
    bool eof = true; // moved past the last row, or no rows at all
    bool bof = true; // moved before the first row, or just opened
    bool active = false;

    // Index of `name` (letter case ignored), -1 when absent.
    int columnIndex(const QString& name) const;
    // Value of `column` in the current row; null without a current row.
    SqlValue value(int column) const;
    void first();
    void last();
    void next();
    void prior();
};

// Reads every row of `rs`; on a cursor error sets `error` and returns what was read.
std::shared_ptr<DataSetRows> readAllRows(ResultSet& rs, QString* error);

// Instance of TDataSet and its descendants (TMyQuery derives from it).
class DataSetObj {
public:
    virtual ~DataSetObj() = default;
    // Opens a closed data set: a query runs its statement again; others have nothing to run.
    virtual void open() { data->active = true; }
    std::shared_ptr<DataSetRows> data = std::make_shared<DataSetRows>();
};

struct FieldObj {
    std::shared_ptr<DataSetRows> data;
    int column = 0;
};

struct FieldsObj {
    std::shared_ptr<DataSetRows> data;
};

struct ParamData {
    QString name;
    QVariant value; // invalid: NULL
    bool bound = false;
};

struct ParamsObj {
    std::vector<std::shared_ptr<ParamData>> items;
    // Set by a query: brings the list in line with the parameter names of its SQL text.
    std::function<void()> sync;

    std::shared_ptr<ParamData> find(const QString& name) const;
    // The list as bound parameters of the db layer (named).
    SqlParams toSqlParams() const;
    // Makes the list hold exactly `names` (in order), keeping the values of names kept.
    void setNames(const QStringList& names);
};

// Instance of TParams: a query and the script may hold the same list.
struct ParamsRef {
    std::shared_ptr<ParamsObj> p;
};

struct ParamRef {
    std::shared_ptr<ParamData> p;
};

// The text the MySQL connection reports for a statement that ran but returned no rows (an
// UPDATE given to a query call): not an error for the script's query functions.
inline constexpr const char* kNoResultSetMessage = "The statement returned no result set.";

// The script value of a SQL value: NULL as Null, numbers as numbers, texts and blobs as text,
// date-times as TDateTime.
script::Value toScriptValue(const SqlValue& v);
// The names of the ":name" parameters of `sql`, each once, in order of first use; quoted
// texts, quoted names and "::" are skipped.
QStringList parameterNames(const QString& sql);

} // namespace orv::scriptapi
