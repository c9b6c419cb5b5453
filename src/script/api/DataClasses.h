// Shared pieces of the data-access classes, used by the database functions.
#pragma once

#include "script/api/DataSetData.h"
#include "script/engine/ScriptRegistry.h"

#include <memory>
#include <vector>

namespace orv {
class Connection;
class MySqlConnection;
} // namespace orv

namespace orv::scriptapi {

// Calls method (or reads / writes property) `name` of a script object, as the script would.
script::Value callMember(const script::Value& object, const QString& name,
                         std::vector<script::Value> args = {});

// A new TDataSet over `rows`, owned by the script.
script::Value newDataSet(const script::ScriptRegistry& r, std::shared_ptr<DataSetRows> rows);

// The MySQL connection behind a TMyConnection object; nullptr for nil.
MySqlConnection* myConnectionOf(const script::Value& object);

// The run's own TMyConnection object (behind every grid's dbMySQLConnection and the main
// form's MySQLConnection), made on first use.
void* sessionConnectionOf(script::ScriptRegistry& r);

// TSQLConnection, TDBXSqliteTransaction, TMyConnection, TMyQuery and their ancestors.
void installConnectionClasses(script::ScriptRegistry& r);

} // namespace orv::scriptapi
