/*
 * Implements the SQLite connection on the C library, opened without the library's own mutex and
 * serialised instead by one recursive mutex that the connection shares with each result set it
 * hands out. Statement texts are prepared piece by piece: execute runs each statement in turn,
 * executeOne refuses a text holding a second statement, and runQuery runs all but the last and
 * returns the last as a cursor whose first step is already taken. Parameters are bound per
 * statement by name or position, and a progress handler lets a worker stop a running statement.
 */
#include "db/SqliteConnection.h"
#include "db/SqliteUnicodeFunctions.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

namespace orv {

namespace {

constexpr int kBusyTimeoutMs = 3000;
// Virtual-machine steps between two looks at the running thread's stop flag.
constexpr int kStopCheckSteps = 1000;

// SQLite's progress handler: a non-zero answer ends the running step with SQLITE_INTERRUPT.
// Only a worker that named its flag (QueryStopScope) is ever stopped.
int stopCheck(void*) {
    return QueryStopScope::stopRequested() ? 1 : 0;
}

// Both an invalid QVariant and a null of any type bind as SQL NULL.
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Binds one value to parameter `index` (1-based) of `stmt`; returns the library's code.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (isNullValue(v))
        return sqlite3_bind_null(stmt, index);
    // Integer and bool types bind as 64-bit integers (true as 1), floating types as doubles, byte
    // arrays as blobs, and every other type as the UTF-8 of its toString text.
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes the library copy the bytes, which is needed because the local
        // array is freed when this case returns.
        return sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, text.constData(),
                                   static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

// Binds the parameters that belong to `stmt`: named ones wherever the statement names them,
// positional ones to the statement's unnamed slots in order, continuing from `*nextPositional`
// (so a list of positional values spreads over the statements of a multi-statement text).
int bindParams(sqlite3_stmt* stmt, const SqlParams& params, qsizetype* nextPositional) {
    const int slotCount = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= slotCount; ++i) {
        // Named slots look like ":id", "@id" or "$id"; a bare "?" gives a null name and a numbered
        // "?3" starts with '?', so both are filled positionally.
        const char* slotName = sqlite3_bind_parameter_name(stmt, i);
        const QVariant* value = nullptr;
        if (slotName && slotName[0] != '?') {
            // slotName + 1 drops the prefix character, so the slot ":Id" matches a parameter named
            // "id", ":id" or "@ID", compared without letter case.
            const QString name = QString::fromUtf8(slotName + 1);
            for (const SqlParam& p : params) {
                QString pn =
                    p.name.startsWith(u':') || p.name.startsWith(u'@') || p.name.startsWith(u'$')
                        ? p.name.mid(1)
                        : p.name;
                // The first matching parameter wins, and a parameter with an empty name never
                // matches a named slot.
                if (!p.name.isEmpty() && pn.compare(name, Qt::CaseInsensitive) == 0) {
                    value = &p.value;
                    break;
                }
            }
        } else {
            // Named parameters are skipped: with params {a=1 named, 2, 3} the first "?" gets 2 and
            // the next gets 3.
            while (*nextPositional < params.size() && !params[*nextPositional].name.isEmpty())
                ++*nextPositional;
            if (*nextPositional < params.size())
                value = &params[(*nextPositional)++].value;
        }
        if (!value)
            continue; // unbound parameters are NULL, as the library defines
        const int rc = bindValue(stmt, i, *value);
        // A failed bind stops binding, and the caller treats any non-OK code as the statement's
        // failure.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

bool onlySpaceOrComments(const char* text) {
    // sqlite3_prepare leaves `tail` at the text after the statement; a tail of blanks,
    // semicolons or comments holds no further statement.
    const char* p = text;
    while (*p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            // An unclosed block comment is taken as the end of the text, so it counts as no
            // further statement.
            if (!end)
                return true;
            p = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

// The type of a column from its declared type, as SQLite's affinity rules read it, with the
// date and time names told apart; a length from "VARCHAR(40)".
ColumnInfo declaredColumnInfo(const QString& declared) {
    ColumnInfo info;
    info.declaredType = declared;
    // The checks follow SQLite's affinity order, so "INT" wins over everything ("FLOATING POINT"
    // reads as Integer), and DATETIME and TIMESTAMP are tested before DATE and TIME because each
    // holds the shorter name.
    const QString t = declared.toUpper();
    using T = ColumnInfo::Type;
    if (t.isEmpty())
        info.type = T::Unknown;
    else if (t.contains(QLatin1String("INT")))
        info.type = T::Integer;
    else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
             t.contains(QLatin1String("TEXT")))
        info.type = T::Text;
    else if (t.contains(QLatin1String("BLOB")))
        info.type = T::Blob;
    else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
             t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("CURRENCY")))
        info.type = T::Float;
    else if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        info.type = T::DateTime;
    else if (t.contains(QLatin1String("DATE")))
        info.type = T::Date;
    else if (t.contains(QLatin1String("TIME")))
        info.type = T::Time;
    else if (t.contains(QLatin1String("BOOL")))
        info.type = T::Integer;
    else
        info.type = T::Decimal; // NUMERIC affinity
    // open > 0 requires a name before the bracket; "DECIMAL(10,2)" gives length 10 and decimals 2,
    // "VARCHAR(40)" gives 40 and 0, and a missing or unreadable number gives 0.
    const qsizetype open = t.indexOf(u'(');
    if (open > 0) {
        const QStringList parts = t.mid(open + 1).section(u')', 0, 0).split(u',');
        info.length = parts.value(0).trimmed().toInt();
        info.decimals = parts.value(1).trimmed().toInt();
    }
    return info;
}

// A cursor of the connection: every call takes the connection's lock (cheap when the reading
// thread already holds it through holdConnection()).
class SqliteResultSet final : public ResultSet {
public:
    // firstStep is the code of the step runQuery already took (SQLITE_ROW or SQLITE_DONE),
    // replayed by the first next().
    SqliteResultSet(sqlite3_stmt* stmt, int firstStep, std::shared_ptr<std::recursive_mutex> mutex)
        : stmt_(stmt), pending_(firstStep), mutex_(std::move(mutex)) {}
    ~SqliteResultSet() override {
        const std::lock_guard lock(*mutex_);
        // The statement uses the shared connection, so it is finalised under the lock; the shared
        // pointer keeps the mutex alive even if the connection object is destroyed first.
        sqlite3_finalize(stmt_);
    }

    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int column) const override {
        const std::lock_guard lock(*mutex_);
        const char* name = sqlite3_column_name(stmt_, column);
        return name ? QString::fromUtf8(name) : QString();
    }
    // Lets a reader hold the lock across many next() and value() calls; the mutex is recursive, so
    // the locks those calls take themselves do not deadlock.
    std::unique_lock<std::recursive_mutex> holdConnection() override {
        return std::unique_lock(*mutex_);
    }
    bool next() override {
        const std::lock_guard lock(*mutex_);
        // The first call consumes pending_ instead of stepping, so the row runQuery already
        // fetched is not skipped.
        int rc = pending_;
        pending_ = -1;
        if (rc < 0) {
            // Once the end was reached no further step is taken, because stepping a finished
            // statement would start it over.
            if (atEnd_)
                return false;
            rc = sqlite3_step(stmt_);
        }
        onRow_ = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW) {
            atEnd_ = true;
            // Only a real error leaves text in error_; reaching the end of the rows leaves it
            // empty.
            if (rc != SQLITE_DONE)
                error_ = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
        }
        return onRow_;
    }
    SqlValue value(int column) const override {
        // Before the first next(), after the end, or for an out-of-range column the value is null.
        if (!onRow_ || column < 0 || column >= columnCount())
            return {};
        const std::lock_guard lock(*mutex_);
        // The kind comes from each value's storage class, not from the column's declared type, so
        // one column can yield integers on some rows and texts on others.
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return SqlValue::fromInteger(sqlite3_column_int64(stmt_, column));
        case SQLITE_FLOAT:
            return SqlValue::fromFloat(sqlite3_column_double(stmt_, column));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            // The byte count is passed, so a text holding NUL characters keeps its full length.
            return SqlValue::fromText(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
            return SqlValue::fromBlob(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
        }
        default:
            return {};
        }
    }
    QString error() const override { return error_; }
    ColumnInfo columnInfo(int column) const override {
        if (column < 0 || column >= columnCount())
            return {};
        const std::lock_guard lock(*mutex_); // the metadata call uses the connection
        auto text = [](const char* p) { return p ? QString::fromUtf8(p) : QString(); };
        ColumnInfo info = declaredColumnInfo(text(sqlite3_column_decltype(stmt_, column)));
        info.table = text(sqlite3_column_table_name(stmt_, column));
        info.column = text(sqlite3_column_origin_name(stmt_, column));
        int notNull = 0, primaryKey = 0, autoInc = 0;
        // Expressions and computed columns have no origin table, so required and autoIncrement
        // keep their defaults.
        if (!info.table.isEmpty() &&
            sqlite3_table_column_metadata(
                sqlite3_db_handle(stmt_), sqlite3_column_database_name(stmt_, column),
                sqlite3_column_table_name(stmt_, column), sqlite3_column_origin_name(stmt_, column),
                nullptr, nullptr, &notNull, &primaryKey, &autoInc) == SQLITE_OK) {
            info.required = notNull != 0;
            info.autoIncrement = autoInc != 0;
        }
        return info;
    }

private:
    sqlite3_stmt* stmt_;
    int pending_; // result of a step already taken by query(), -1 when none
    std::shared_ptr<std::recursive_mutex> mutex_;
    bool onRow_ = false;
    bool atEnd_ = false;
    QString error_;
};

} // namespace

SqliteConnection::SqliteConnection() : mutex_(std::make_shared<std::recursive_mutex>()) {}

SqliteConnection::~SqliteConnection() {
    close();
}

// Stores the message in error_ and returns false, so a failing path can end with return fail(...).
bool SqliteConnection::fail(const QString& message) {
    error_ = message;
    return false;
}

bool SqliteConnection::failFromDb() {
    return fail(db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("not connected"));
}

bool SqliteConnection::open(const QString& path, bool failIfMissing) {
    const std::lock_guard lock(*mutex_);
    // Any earlier database is closed first, so a failed open leaves the connection closed.
    close();
    error_.clear();
    if (path.isEmpty())
        return fail(QStringLiteral("No database file was given."));
    if (failIfMissing && !QFileInfo::exists(path))
        return fail(QStringLiteral("The database file %1 does not exist.").arg(path));
    // The library's own locking is off: mutex_ serialises the threads (a worker reads a batch
    // of rows under one lock instead of one per call).
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    // The library may create an empty file only when a missing file is allowed.
    if (!failIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // When the library could not allocate a handle at all, db is null and the message comes
        // from the result code instead.
        const QString why =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // A handle the library did allocate must be closed even though opening failed; a null
        // handle is accepted too.
        sqlite3_close_v2(db);
        return fail(QStringLiteral("Cannot open the database file %1: %2").arg(path, why));
    }
    // Errors are reported as primary result codes, without the extended variants.
    sqlite3_extended_result_codes(db, 0);
    // Double-quoted strings are accepted as string literals when no column of that name exists, in
    // data statements and in schema statements alike.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    // Case-blind LIKE, lower() and upper() for every alphabet, not only ASCII.
    if (!installUnicodeFunctions(db)) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return fail(QStringLiteral("Cannot open the database file %1: %2").arg(path, why));
    }
    // stopCheck is asked every kStopCheckSteps virtual-machine steps, so a stop request ends the
    // running statement within about 1000 steps.
    sqlite3_progress_handler(db, kStopCheckSteps, &stopCheck, nullptr);
    // db_ is set before the probes, because execute and query refuse to run without it.
    db_ = db;
    fileName_ = path;
    // The probe reads page 1, which is where a foreign file shows itself.
    if (!execute(QStringLiteral("PRAGMA foreign_keys=ON;")) ||
        !execute(QStringLiteral("PRAGMA busy_timeout=%1;").arg(kBusyTimeoutMs)) ||
        !query(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        // The probe's cursor is dropped at once; only whether it opened matters, and its error
        // becomes the reason inside the final message.
        const QString why = error_;
        close();
        return fail(QStringLiteral("Cannot open the database file %1: %2").arg(path, why));
    }
    return true;
}

bool SqliteConnection::setBusyTimeout(int milliseconds) {
    if (!db_)
        return fail(QStringLiteral("not connected"));
    const std::lock_guard lock(*mutex_);
    // A failing call records the library's message through failFromDb and still yields false.
    return sqlite3_busy_timeout(db_, milliseconds) == SQLITE_OK || failFromDb();
}

void SqliteConnection::close() {
    const std::lock_guard lock(*mutex_);
    if (db_) {
        // sqlite3_close_v2 lets result sets that are still open finish; the handle is released
        // once they are all finalised.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

namespace {

// SQLite reads a statement text only up to its first NUL character, so a text with one would
// run cut short (or fail with a confusing token error). Such values travel as parameters.
const QString kNulInStatement =
    QStringLiteral("The statement text holds a NUL character (#0), which SQLite cannot read in a "
                   "statement; nothing was run. Pass such values as parameters.");

} // namespace

bool SqliteConnection::execute(const QString& sql, const SqlParams& params) {
    if (!db_)
        return fail(QStringLiteral("not connected"));
    if (sql.contains(QChar(0)))
        return fail(kNulInStatement);
    const std::lock_guard lock(*mutex_);
    error_.clear();
    const QByteArray text = sql.toUtf8();
    const char* head = text.constData();
    qsizetype nextPositional = 0;
    while (head && *head) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // A prepare error stops the run, but statements earlier in the text have already run and
        // stay applied.
        if (sqlite3_prepare_v2(db_, head, -1, &stmt, &tail) != SQLITE_OK)
            return failFromDb();
        head = tail;
        if (!stmt)
            continue; // blank or comment-only text
        int rc = bindParams(stmt, params, &nextPositional);
        if (rc == SQLITE_OK) {
            // Rows returned by a SELECT inside the text are stepped through and discarded.
            do {
                rc = sqlite3_step(stmt);
            } while (rc == SQLITE_ROW);
        }
        // A bind failure also ends up here with its code, and failFromDb reads the message while
        // the statement still exists.
        if (rc != SQLITE_DONE) {
            failFromDb();
            sqlite3_finalize(stmt);
            return false;
        }
        sqlite3_finalize(stmt);
    }
    return true;
}

bool SqliteConnection::executeOne(const QString& sql, const SqlParams& params) {
    if (!db_)
        return fail(QStringLiteral("not connected"));
    if (sql.contains(QChar(0)))
        return fail(kNulInStatement);
    const std::lock_guard lock(*mutex_);
    error_.clear();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), -1, &stmt, &tail) != SQLITE_OK)
        return failFromDb();
    // A text of only blanks or comments prepares to a null statement.
    if (!stmt)
        return fail(QStringLiteral("The statement text holds no statement."));
    // Checked before anything runs: "DELETE FROM t; DELETE FROM u" runs neither statement, while
    // "DELETE FROM t; -- done" runs the first.
    if (!onlySpaceOrComments(tail)) {
        sqlite3_finalize(stmt);
        return fail(QStringLiteral("The statement text holds more than one statement; "
                                   "nothing was run."));
    }
    qsizetype nextPositional = 0;
    int rc = bindParams(stmt, params, &nextPositional);
    if (rc == SQLITE_OK) {
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW);
    }
    // The message is taken while the failing statement still exists, before it is finalised.
    const bool ok = rc == SQLITE_DONE || failFromDb();
    sqlite3_finalize(stmt);
    return ok;
}

// Errors go to the connection's error_; queryDetached sends them to its caller instead and never
// touches error_.
std::unique_ptr<ResultSet> SqliteConnection::query(const QString& sql, const SqlParams& params) {
    error_.clear();
    return runQuery(sql, params, &error_);
}

std::unique_ptr<ResultSet> SqliteConnection::queryDetached(const QString& sql, QString* error) {
    QString why;
    auto rs = runQuery(sql, {}, &why);
    if (error)
        *error = why;
    return rs;
}

std::unique_ptr<ResultSet> SqliteConnection::runQuery(const QString& sql, const SqlParams& params,
                                                      QString* error) {
    const std::lock_guard lock(*mutex_); // before db_: a worker may call this
    if (!db_) {
        *error = QStringLiteral("not connected");
        return nullptr;
    }
    if (sql.contains(QChar(0))) {
        *error = kNulInStatement;
        return nullptr;
    }
    // The lambda reads the message while the lock is held, before another statement can change it.
    auto failed = [this, error]() -> std::unique_ptr<ResultSet> {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return nullptr;
    };
    const QByteArray text = sql.toUtf8();
    const char* head = text.constData();
    qsizetype nextPositional = 0;
    // Statements before the last one run to completion; the last one is the cursor.
    while (head && *head) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, head, -1, &stmt, &tail) != SQLITE_OK)
            return failed();
        head = tail;
        if (!stmt)
            continue;
        int rc = bindParams(stmt, params, &nextPositional);
        // Only the first step is taken here, so the last statement's first row is ready when the
        // cursor is handed out.
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        // last is judged from the remaining text: in "UPDATE t SET a=1; SELECT * FROM t;" the
        // SELECT becomes the cursor, and a trailing comment does not count as a statement.
        const bool last = onlySpaceOrComments(head);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            failed();
            sqlite3_finalize(stmt);
            return nullptr;
        }
        // The cursor takes ownership of stmt and shares the mutex; a last statement without rows
        // still gives a cursor whose first next() is false.
        if (last)
            return std::make_unique<SqliteResultSet>(stmt, rc, mutex_);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return failed();
    }
    *error = QStringLiteral("The query text holds no statement.");
    return nullptr;
}

// -1 when not connected; otherwise the rowid of the last successful INSERT on this handle from any
// thread using it, or 0 when there has been none.
qint64 SqliteConnection::lastInsertId() {
    if (!db_)
        return -1;
    const std::lock_guard lock(*mutex_);
    return sqlite3_last_insert_rowid(db_);
}

} // namespace orv
