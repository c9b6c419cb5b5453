// Database and record functions: SQLExecute and SQLQuery with their error protocol, the last
// inserted id, SQLite transactions, escaping, and showing a record in a form.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"
#include "script/api/DataSetData.h"

#include "core/AppState.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"
#include "db/SqlErrorBox.h"
#include "forms/TAForm.h"

#include "actions/RecordActions.h"

namespace orv::scriptapi {

namespace {

// A failed statement of SQLExecute / SQLQuery: the script's OnSQLException is asked first
// (sender nil); unless it answers true, the SQL error box names the function. The error never
// reaches the script as an exception.
void reportScriptSqlError(const QString& function, const QString& error, const QString& sql) {
    const bool handled = callSqlExceptionHook(nullptr, error, sql);
    if (handled || error == QLatin1String("Cursor not returned from Query"))
        return;
    showSqlErrorBox(sqlErrorText(error, QStringLiteral("Script: \n") + function), sql, nullptr);
}

// Runs `sql` on the engine in use. Returns the rows (an empty, open set for a statement that
// returns none), or nullptr after reporting an error.
std::shared_ptr<DataSetRows> runScriptQuery(const QString& function, const QString& sql) {
    Connection& conn = databaseSession().active();
    auto rs = conn.query(sql);
    if (!rs) {
        const QString error = conn.lastError();
        if (conn.engine() == DbEngine::MySql && error == QLatin1String(kNoResultSetMessage)) {
            auto empty = std::make_shared<DataSetRows>();
            empty->active = true;
            return empty;
        }
        reportScriptSqlError(function, error, sql);
        return nullptr;
    }
    QString error;
    auto rows = readAllRows(*rs, &error);
    if (!error.isEmpty()) {
        reportScriptSqlError(function, error, sql);
        return nullptr;
    }
    return rows;
}

TAForm* formArg(const NativeCall& c, int i) {
    QObject* o = qobjectArg(c, i);
    auto* form = qobject_cast<TAForm*>(o);
    if (o && !form)
        script::raiseError("EInvalidCast", "Invalid class typecast: the object is not a form");
    return form;
}

struct TransactionObj {
    bool open = true;
};

} // namespace

void installDatabaseFunctions(ScriptRegistry& r) {
    const ScriptRegistry* reg = &r;
    r.addFunction("function SQLExecute(s: String): Variant", [](NativeCall& c) {
        auto rows = runScriptQuery(QStringLiteral("SQLExecute"), S(c, 0));
        if (!rows || rows->rows.empty() || rows->columns.isEmpty())
            return Value();
        return toScriptValue(rows->value(0));
    });
    r.addFunction(
        "function SQLQuery(SQL: String; var Results: TDataSet): integer", [reg](NativeCall& c) {
            c.arg(1) = Value::nil();
            auto rows = runScriptQuery(QStringLiteral("SQLQuery"), S(c, 0));
            if (!rows)
                return Value();
            const bool statementWithoutRows = rows->columns.isEmpty();
            c.arg(1) = newDataSet(*reg, rows);
            // Rows changed are counted for SQLite statements that change data; a
            // query's count is 0 rather than the count of an earlier statement.
            if (appState().IsMySQL)
                return Value();
            if (!statementWithoutRows)
                return num(0);
            return num(
                databaseSession().sqlite().scalar(QStringLiteral("SELECT changes()")).toInt64());
        });
    r.addFunction("function Last_Insert_id: integer",
                  [](NativeCall&) { return num(LastInsertId()); });
    r.addFunction("function Total_changes: integer", [](NativeCall&) {
        auto rs = databaseSession().sqlite().query(QStringLiteral("SELECT total_changes()"));
        if (!rs || !rs->next())
            return num(-1);
        return num(rs->value(0).toInt64());
    });
    r.addFunction("function escape_special_characters(Str: string): string",
                  [](NativeCall& c) { return str(SqlEscape(S(c, 0))); });
    r.addFunction("function BeginSQLiteTransaction: TDBXSqliteTransaction", [reg](NativeCall&) {
        SqliteConnection& db = databaseSession().sqlite();
        if (!db.execute(QStringLiteral("BEGIN")))
            script::raiseError("EDatabaseError", db.lastError());
        return reg->findClass("TDBXSqliteTransaction")->wrapOwned(new TransactionObj);
    });
    r.addFunction("procedure CommitSQLiteTransaction(Transaction: TDBXSqliteTransaction)",
                  [](NativeCall& c) {
                      ObjBox* box = toObject(c.arg(0));
                      if (!box || !box->instance())
                          script::raiseError("EAccessViolation",
                                             "Access violation: the transaction is nil or freed");
                      SqliteConnection& db = databaseSession().sqlite();
                      if (!db.execute(QStringLiteral("COMMIT")))
                          script::raiseError("EDatabaseError", db.lastError());
                      box->destroy();
                      return Value();
                  });
    r.addFunction("procedure UpdateDatabase(TableName: string)", [](NativeCall& c) {
        recordActions().FillDictionaries(S(c, 0));
        return Value();
    });
    r.addFunction("procedure ShowRecord(Form: TForm; TableName: string; id: integer)",
                  [](NativeCall& c) {
                      if (TAForm* form = formArg(c, 0))
                          recordActions().ShowRecord(form, S(c, 1), I(c, 2));
                      return Value();
                  });
    r.addFunction("procedure ShowRecordEx(Form: TForm; TableName: string; id: integer; "
                  "MySQLConnection: TMyConnection = nil)",
                  [](NativeCall& c) {
                      if (TAForm* form = formArg(c, 0))
                          recordActions().ShowRecord(form, S(c, 1), I(c, 2),
                                                     myConnectionOf(c.arg(3)));
                      return Value();
                  });
}

} // namespace orv::scriptapi
