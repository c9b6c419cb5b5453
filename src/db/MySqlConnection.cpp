/*
 * Implements the MySQL connection on the MariaDB/MySQL C client. connectTo opens one TCP session;
 * execute and query send plain statements directly, or, when parameters are given, run a prepared
 * statement whose markers become "?" and whose values are bound marker by marker. A plain result
 * stays in the client as a StoredResultSet and converts cells on demand, while prepared results
 * are copied into a MaterializedResultSet at once; both use fieldValue and serverColumnInfo to
 * turn server column types into SqlValue and ColumnInfo. mutex_ serialises use of the session, and
 * killMutex_ with the detached fields lets another thread stop a running queryDetached statement
 * through a second session.
 */
#include "db/MySqlConnection.h"

#include "core/rtl/RtlDateTime.h"
#include "db/ParameterMarkers.h"

#include <mysql.h>

#include <cstring>
#include <vector>

namespace orv {

namespace {

// The character set number the server gives binary columns; it tells BLOB and BINARY data apart
// from text of the same field type.
constexpr unsigned kBinaryCharset = 63;

bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Days since 1899-12-30 of a server date/time text: "YYYY-MM-DD", "YYYY-MM-DD hh:mm:ss[.f]"
// or "[-]hhh:mm:ss[.f]". Zero dates ("0000-00-00 ...") and unreadable texts give 0.
double serverDateTimeDays(const QString& text) {
    QString datePart;
    QString timePart;
    // A text counts as having a date when its fifth character is '-'. The date part is then the
    // first 10 characters and the time starts after the separator at index 10, so a bare
    // "YYYY-MM-DD" has an empty time.
    if (text.size() >= 10 && text[4] == u'-') {
        datePart = text.left(10);
        timePart = text.mid(11);
    } else {
        timePart = text;
    }
    double days = 0;
    if (!datePart.isEmpty()) {
        const int y = datePart.left(4).toInt();
        const int m = datePart.mid(5, 2).toInt();
        const int d = datePart.mid(8, 2).toInt();
        // A zero date such as "0000-00-00" has month and day 0, fails to encode and gives 0,
        // whatever its time.
        if (!rtl::TryEncodeDate(y, m, d, days))
            return 0;
    }
    double fraction = 0;
    if (!timePart.isEmpty()) {
        const bool negative = timePart.startsWith(u'-');
        const QStringList hms = timePart.mid(negative ? 1 : 0).split(u':');
        // A time must have exactly three parts, or it adds nothing. Hours may go beyond 23, as
        // TIME values do, and a sign makes the fraction negative: "-12:00:00" gives -43200 / 86400
        // = -0.5.
        if (hms.size() == 3) {
            const double seconds =
                hms[0].toInt() * 3600.0 + hms[1].toInt() * 60.0 + hms[2].toDouble();
            fraction = (negative ? -seconds : seconds) / 86400.0;
        }
    }
    return datePart.isEmpty() ? fraction : rtl::ComposeDateTime(days, fraction);
}

// Converts one value as the server sent it (text form, or raw bytes for binary columns).
SqlValue fieldValue(const MYSQL_FIELD& field, const char* data, unsigned long length) {
    // A null data pointer is SQL NULL and gives the default SqlValue.
    if (!data)
        return {};
    const QByteArray bytes(data, static_cast<qsizetype>(length));
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
        bool ok = false;
        // For example, 18446744073709551615 from a BIGINT UNSIGNED does not fit qint64, so it
        // comes back as a float near 1.8e19.
        const qint64 v = bytes.toLongLong(&ok);
        if (ok)
            return SqlValue::fromInteger(v);
        return SqlValue::fromFloat(bytes.toDouble()); // unsigned beyond the signed range
    }
    case MYSQL_TYPE_BIT: {
        // BIT values arrive as raw big-endian bytes, not as text: the bytes 0x01 0x02 give 258.
        quint64 v = 0;
        for (const char c : bytes)
            v = (v << 8) | static_cast<unsigned char>(c);
        return SqlValue::fromInteger(static_cast<qint64>(v));
    }
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return SqlValue::fromFloat(bytes.toDouble());
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME: {
        const QString text = QString::fromLatin1(bytes);
        // The server's own text is passed along with the days, so zero dates and their exact form
        // are not lost when the days are 0.
        return SqlValue::fromDateTime(serverDateTimeDays(text), text);
    }
    default:
        break;
    }
    // Only string and blob columns with the binary character set become blobs. The same types with
    // a text character set are decoded as UTF-8, the character set asked for at connect time.
    if (field.charsetnr == kBinaryCharset &&
        (field.type == MYSQL_TYPE_BLOB || field.type == MYSQL_TYPE_TINY_BLOB ||
         field.type == MYSQL_TYPE_MEDIUM_BLOB || field.type == MYSQL_TYPE_LONG_BLOB ||
         field.type == MYSQL_TYPE_STRING || field.type == MYSQL_TYPE_VAR_STRING ||
         field.type == MYSQL_TYPE_GEOMETRY))
        return SqlValue::fromBlob(bytes);
    return SqlValue::fromText(QString::fromUtf8(bytes));
}

// Type, size and origin of a result column as the server describes it.
ColumnInfo serverColumnInfo(const MYSQL_FIELD& f) {
    using T = ColumnInfo::Type;
    ColumnInfo info;
    info.table = QString::fromUtf8(f.org_table ? f.org_table : "");
    info.column = QString::fromUtf8(f.org_name ? f.org_name : "");
    info.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
    info.required = (f.flags & NOT_NULL_FLAG) != 0;
    info.decimals = int(f.decimals);
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        info.type = T::Integer;
        info.declaredType =
            f.type == MYSQL_TYPE_LONGLONG ? QStringLiteral("BIGINT") : QStringLiteral("INT");
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        info.type = T::Float;
        info.declaredType = QStringLiteral("DOUBLE");
        break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        info.type = T::Decimal;
        info.declaredType = QStringLiteral("DECIMAL");
        // The display length counts the sign and the point.
        info.length =
            int(f.length) - (f.decimals > 0 ? 1 : 0) - ((f.flags & UNSIGNED_FLAG) != 0 ? 0 : 1);
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        info.type = T::Date;
        info.declaredType = QStringLiteral("DATE");
        break;
    case MYSQL_TYPE_TIME:
        info.type = T::Time;
        info.declaredType = QStringLiteral("TIME");
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        info.type = T::DateTime;
        info.declaredType = QStringLiteral("DATETIME");
        break;
    default:
        if (f.charsetnr == kBinaryCharset) {
            info.type = T::Blob;
            info.declaredType = QStringLiteral("BLOB");
        } else {
            info.type = T::Text;
            info.declaredType = f.type == MYSQL_TYPE_BLOB || f.type == MYSQL_TYPE_MEDIUM_BLOB ||
                                        f.type == MYSQL_TYPE_LONG_BLOB ||
                                        f.type == MYSQL_TYPE_TINY_BLOB
                                    ? QStringLiteral("TEXT")
                                    : QStringLiteral("VARCHAR");
            // The server gives bytes: as many per character as the character set may take.
            const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr);
            const unsigned perChar = cs && cs->char_maxlen > 0 ? cs->char_maxlen : 1;
            // The server gives the length in bytes: VARCHAR(50) in utf8mb4 reports 200, and
            // char_maxlen 4 brings it back to 50. An unknown character set divides by 1.
            info.length = int(f.length / perChar);
        }
        break;
    }
    return info;
}

// A result held entirely by the client: rows are converted as the cursor reaches them.
class StoredResultSet final : public ResultSet {
public:
    // The result set owns res and frees it in the destructor; the field array belongs to res and
    // lives as long as it does.
    explicit StoredResultSet(MYSQL_RES* res) : res_(res) {
        fields_ = mysql_fetch_fields(res_);
        count_ = static_cast<int>(mysql_num_fields(res_));
    }
    ~StoredResultSet() override { mysql_free_result(res_); }
    int columnCount() const override { return count_; }
    QString columnName(int column) const override {
        return column >= 0 && column < count_ ? QString::fromUtf8(fields_[column].name) : QString();
    }
    bool next() override {
        // A row pointer and its lengths are valid only until the next fetch, so value() converts
        // from them on each call. The lengths are needed because binary cells may hold zero bytes.
        row_ = mysql_fetch_row(res_);
        lengths_ = row_ ? mysql_fetch_lengths(res_) : nullptr;
        return row_ != nullptr;
    }
    SqlValue value(int column) const override {
        if (!row_ || column < 0 || column >= count_)
            return {};
        return fieldValue(fields_[column], row_[column], lengths_[column]);
    }
    // A stored result has already been read in full, so errors came before this object existed and
    // there is none to report.
    QString error() const override { return {}; }
    ColumnInfo columnInfo(int column) const override {
        return column >= 0 && column < count_ ? serverColumnInfo(fields_[column]) : ColumnInfo();
    }

private:
    MYSQL_RES* res_;
    MYSQL_FIELD* fields_ = nullptr;
    int count_ = 0;
    MYSQL_ROW row_ = nullptr;
    unsigned long* lengths_ = nullptr;
};

// Rows of a prepared statement, copied out when the statement ran.
class MaterializedResultSet final : public ResultSet {
public:
    QStringList names;
    std::vector<ColumnInfo> infos;
    std::vector<std::vector<SqlValue>> rows;

    int columnCount() const override { return static_cast<int>(names.size()); }
    QString columnName(int column) const override { return names.value(column); }
    // The cursor starts at -1: the first next() moves to row 0, and value() before that returns
    // the default SqlValue.
    bool next() override { return ++current_ < static_cast<qsizetype>(rows.size()); }
    SqlValue value(int column) const override {
        if (current_ < 0 || current_ >= static_cast<qsizetype>(rows.size()) || column < 0 ||
            column >= columnCount())
            return {};
        return rows[static_cast<size_t>(current_)][static_cast<size_t>(column)];
    }
    QString error() const override { return {}; }
    ColumnInfo columnInfo(int column) const override {
        return column >= 0 && size_t(column) < infos.size() ? infos[size_t(column)] : ColumnInfo();
    }

private:
    qsizetype current_ = -1;
};

// Owns a prepared statement handle.
struct StmtGuard {
    // Closes the statement on every return path of runPrepared, the early stmtFail ones included;
    // a null handle from a failed init is skipped.
    MYSQL_STMT* stmt;
    ~StmtGuard() {
        if (stmt)
            mysql_stmt_close(stmt);
    }
};

// Storage behind the MYSQL_BIND array of the parameters.
struct ParamBuffers {
    // Each MYSQL_BIND points into these vectors, so they are sized once before binding and never
    // grown, which keeps the pointers valid until the statement has run.
    std::vector<MYSQL_BIND> binds;
    std::vector<QByteArray> bytes;
    std::vector<long long> ints;
    std::vector<double> doubles;
    std::vector<unsigned long> lengths;
};

void bindParam(ParamBuffers& b, size_t i, const QVariant& v) {
    MYSQL_BIND& bind = b.binds[i];
    // The bind is zeroed first, so the fields this type does not set (is_null, length) stay null.
    std::memset(&bind, 0, sizeof bind);
    if (isNullValue(v)) {
        bind.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (v.metaType().id()) {
    // Bool and every integer type go to the server as a 64-bit integer.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        b.ints[i] = v.toLongLong();
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &b.ints[i];
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        b.doubles[i] = v.toDouble();
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &b.doubles[i];
        return;
    case QMetaType::QByteArray:
        b.bytes[i] = v.toByteArray();
        bind.buffer_type = MYSQL_TYPE_BLOB;
        break;
    default:
        // Any other type, dates and strings alike, goes as its QString form in UTF-8.
        b.bytes[i] = v.toString().toUtf8();
        bind.buffer_type = MYSQL_TYPE_STRING;
        break;
    }
    // buffer and length point into b.bytes[i] and b.lengths[i], which live until runPrepared has
    // executed the statement.
    b.lengths[i] = static_cast<unsigned long>(b.bytes[i].size());
    bind.buffer = b.bytes[i].data();
    bind.buffer_length = b.lengths[i];
    bind.length = &b.lengths[i];
}

// The parameter for marker `name` ("" = next positional one).
const QVariant* paramFor(const SqlParams& params, const QString& name, qsizetype* nextPositional) {
    // Positional markers take the unnamed parameters in order, skipping named ones: for params
    // (named a = 1, then 2, then 3) the first "?" gets 2 and the second 3. A named marker matches
    // a name with or without a leading ':', ignoring letter case. No match gives nullptr, which
    // the caller binds as NULL.
    if (name.isEmpty()) {
        while (*nextPositional < params.size() && !params[*nextPositional].name.isEmpty())
            ++*nextPositional;
        return *nextPositional < params.size() ? &params[(*nextPositional)++].value : nullptr;
    }
    for (const SqlParam& p : params) {
        const QString pn = p.name.startsWith(u':') ? p.name.mid(1) : p.name;
        if (!p.name.isEmpty() && pn.compare(name, Qt::CaseInsensitive) == 0)
            return &p.value;
    }
    return nullptr;
}

} // namespace

MySqlConnection::MySqlConnection() = default;

MySqlConnection::~MySqlConnection() {
    close();
}

bool MySqlConnection::fail(const QString& message) {
    error_ = message;
    return false;
}

bool MySqlConnection::failFromServer() {
    return fail(mysql_ ? QString::fromUtf8(mysql_error(mysql_)) : QStringLiteral("not connected"));
}

bool MySqlConnection::connectTo(const MySqlOptions& options) {
    const std::lock_guard lock(mutex_);
    // Any earlier session is closed first, so a failed connect leaves the object disconnected,
    // with the reason in error_.
    close();
    error_.clear();
    options_ = options;
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        return fail(QStringLiteral("Out of memory while starting the MySQL client."));
    // utf8mb4 makes every text the client sends and receives UTF-8, which the toUtf8 and fromUtf8
    // calls in this file rely on.
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Always TCP, as the settings describe a server and port: "localhost" would otherwise go to
    // the local socket and silently ignore the port.
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(m, MYSQL_OPT_PROTOCOL, &protocol);
    // LOAD DATA LOCAL lets a server read any file of this user's; the runtime never needs it.
    const unsigned localInfile = 0;
    mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    // A timeout below one second is raised to one.
    const unsigned timeout = static_cast<unsigned>(qMax(1, options.connectTimeoutSeconds));
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray host = options.server.toUtf8();
    const QByteArray user = options.user.toUtf8();
    const QByteArray password = options.password.toUtf8();
    const QByteArray database = options.database.toUtf8();
    // An empty database name connects without selecting a database.
    if (!mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : database.constData(),
                            static_cast<unsigned>(options.port), nullptr, 0)) {
        error_ = QString::fromUtf8(mysql_error(m));
        mysql_close(m);
        return false;
    }
    mysql_ = m;
    // Records whether this session reads a backslash in string literals as an escape.
    noteServerStatus();
    return true;
}

void MySqlConnection::noteServerStatus() {
    // server_status reflects the last statement, so it is read again after each successful
    // command, where a SET sql_mode may have changed it.
    if (mysql_)
        backslashEscapes_ = (mysql_->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) == 0;
}

void MySqlConnection::close() {
    const std::lock_guard lock(mutex_);
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

QStringList MySqlConnection::databases() {
    QStringList names;
    // A failing query gives an empty list, with the reason left in error_.
    auto rs = query(QStringLiteral("SHOW DATABASES"));
    while (rs && rs->next())
        names << rs->value(0).toText();
    return names;
}

bool MySqlConnection::selectDatabase(const QString& name) {
    const std::lock_guard lock(mutex_);
    if (!mysql_)
        return fail(QStringLiteral("not connected"));
    error_.clear();
    // options_ records the new database only on success.
    if (mysql_select_db(mysql_, name.toUtf8().constData()) != 0)
        return failFromServer();
    options_.database = name;
    return true;
}

bool MySqlConnection::execute(const QString& sql, const SqlParams& params) {
    const std::lock_guard lock(mutex_);
    if (!mysql_)
        return fail(QStringLiteral("not connected"));
    error_.clear();
    if (!params.isEmpty()) {
        // A statement with parameters goes through a prepared statement. Success is judged from
        // error_, which runPrepared sets on every failure.
        runPrepared(sql, params, false);
        return error_.isEmpty();
    }
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(mysql_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        return failFromServer();
    // A statement that returns rows anyway (SHOW, a SELECT run as a command): drop them.
    if (MYSQL_RES* res = mysql_store_result(mysql_))
        mysql_free_result(res);
    else if (mysql_field_count(mysql_) != 0)
        return failFromServer();
    // This runs only after success, so a SET sql_mode with NO_BACKSLASH_ESCAPES run here changes
    // how later literals are escaped.
    noteServerStatus();
    return true;
}

std::unique_ptr<ResultSet> MySqlConnection::query(const QString& sql, const SqlParams& params) {
    const std::lock_guard lock(mutex_);
    if (!mysql_) {
        fail(QStringLiteral("not connected"));
        return nullptr;
    }
    error_.clear();
    if (!params.isEmpty())
        return runPrepared(sql, params, true);
    // Without parameters the whole result is stored in the client, so the returned set stays
    // usable while further statements run on the session.
    return storeQuery(sql, &error_);
}

// Both callers hold mutex_. The error goes to the string it is given rather than to error_, so
// queryDetached can report it without touching the owner's error_.
std::unique_ptr<ResultSet> MySqlConnection::storeQuery(const QString& sql, QString* error) {
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(mysql_, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        *error = QString::fromUtf8(mysql_error(mysql_));
        return nullptr;
    }
    MYSQL_RES* res = mysql_store_result(mysql_);
    // No result with a field count of 0 means the statement returns no rows, as an UPDATE does; it
    // is reported as an error because rows were asked for.
    if (!res) {
        *error = mysql_field_count(mysql_) != 0
                     ? QString::fromUtf8(mysql_error(mysql_))
                     : QStringLiteral("The statement returned no result set.");
        return nullptr;
    }
    return std::make_unique<StoredResultSet>(res);
}

// Runs one statement for a worker thread, which another thread may cancel by calling
// interruptDetached with the same stop flag.
std::unique_ptr<ResultSet> MySqlConnection::queryDetached(const QString& sql, QString* error) {
    QString why;
    std::unique_ptr<ResultSet> rs;
    {
        const std::lock_guard lock(mutex_);
        bool stopped = false;
        if (mysql_) {
            // The stop flag is read under killMutex_: a cancel either finds the statement
            // announced (and kills it) or is seen here (and nothing runs).
            const std::lock_guard kill(killMutex_);
            stopped = QueryStopScope::stopRequested();
            detachedRunning_ = !stopped;
            detachedStop_ = QueryStopScope::current();
            // The server's id of this session, which the KILL QUERY names; killOptions_ copies the
            // login so that the killer can open a session of its own.
            serverThreadId_ = mysql_thread_id(mysql_);
            killOptions_ = options_;
        }
        if (!mysql_) {
            why = QStringLiteral("not connected");
        } else if (stopped) {
            why = QStringLiteral("Query execution was interrupted");
        } else {
            // The statement runs outside killMutex_, so interruptDetached can take that lock
            // meanwhile; detachedRunning_ is cleared under it as soon as the statement returns.
            rs = storeQuery(sql, &why);
            const std::lock_guard kill(killMutex_);
            detachedRunning_ = false;
        }
    }
    // The reason is passed out through `error` only; error_ is left as it was.
    if (error)
        *error = why;
    return rs;
}

void MySqlConnection::interruptDetached(const std::atomic<bool>* stop) {
    // Held until the KILL is sent: the worker clears detachedRunning_ under this lock before it
    // lets go of the session, so the KILL cannot reach a statement of the owner's. (A KILL
    // QUERY that finds the session idle stops nothing, not even the next statement.)
    const std::lock_guard kill(killMutex_);
    // Only a statement running for exactly this stop flag is stopped, so a cancel meant for
    // another query, or one arriving after the statement ended, does nothing.
    if (!detachedRunning_ || detachedStop_ != stop)
        return;
    // A session of its own: the worker's session is busy with the statement to stop.
    MySqlOptions options = killOptions_;
    // The killer selects no database; KILL QUERY needs none.
    options.database.clear();
    MySqlConnection killer;
    // Failures of the killer are not reported; its session closes when it goes out of scope.
    if (killer.connectTo(options))
        killer.execute(QStringLiteral("KILL QUERY %1").arg(serverThreadId_));
}

// Prepares `sql` (named markers turned into "?"), binds `params`, executes, and, when
// `wantRows`, copies the rows out. On failure sets error_ and returns nullptr.
std::unique_ptr<ResultSet> MySqlConnection::runPrepared(const QString& sql, const SqlParams& params,
                                                        bool wantRows) {
    QStringList markers;
    // markers lists each marker in statement order, "" for a positional one and the name for a
    // named one, as paramFor expects.
    const QByteArray text = replaceNamedMarkers(sql, &markers).toUtf8();
    StmtGuard guard{mysql_stmt_init(mysql_)};
    MYSQL_STMT* stmt = guard.stmt;
    auto stmtFail = [&]() -> std::unique_ptr<ResultSet> {
        fail(QString::fromUtf8(stmt ? mysql_stmt_error(stmt) : mysql_error(mysql_)));
        return nullptr;
    };
    if (!stmt ||
        mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())))
        return stmtFail();

    // There is one bind per marker, not per parameter: extra parameters are ignored and missing
    // ones bind NULL.
    const size_t n = static_cast<size_t>(markers.size());
    ParamBuffers buffers;
    buffers.binds.resize(n);
    buffers.bytes.resize(n);
    buffers.ints.resize(n);
    buffers.doubles.resize(n);
    buffers.lengths.resize(n);
    qsizetype nextPositional = 0;
    for (size_t i = 0; i < n; ++i) {
        const QVariant* v = paramFor(params, markers[static_cast<qsizetype>(i)], &nextPositional);
        bindParam(buffers, i, v ? *v : QVariant());
    }
    if (n > 0 && mysql_stmt_bind_param(stmt, buffers.binds.data()))
        return stmtFail();
    // STMT_ATTR_UPDATE_MAX_LENGTH makes mysql_stmt_store_result fill each field's max_length,
    // which sizes the result buffers below.
    const my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    if (mysql_stmt_execute(stmt))
        return stmtFail();

    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    // No metadata means a statement without rows. That is an error only when rows were asked for;
    // execute then succeeds with error_ empty.
    if (!meta) {
        if (wantRows)
            fail(QStringLiteral("The statement returned no result set."));
        return nullptr;
    }
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> metaGuard(meta, mysql_free_result);
    // The rows are stored even when they are not wanted, which reads them all off the connection
    // and leaves the session ready for the next statement.
    if (mysql_stmt_store_result(stmt))
        return stmtFail();
    if (!wantRows)
        return nullptr;

    const unsigned columns = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    auto result = std::make_unique<MaterializedResultSet>();
    std::vector<MYSQL_BIND> binds(columns);
    std::vector<QByteArray> cells(columns);
    std::vector<unsigned long> lengths(columns);
    std::vector<my_bool> nulls(columns);
    std::vector<my_bool> truncated(columns);
    for (unsigned c = 0; c < columns; ++c) {
        result->names << QString::fromUtf8(fields[c].name);
        result->infos.push_back(serverColumnInfo(fields[c]));
        // Each cell buffer takes the column's longest value, at least 64 bytes. Every column is
        // fetched as text and converted by fieldValue, as in a plain result.
        cells[c].resize(static_cast<qsizetype>(qMax<unsigned long>(fields[c].max_length, 64)));
        std::memset(&binds[c], 0, sizeof(MYSQL_BIND));
        binds[c].buffer_type = MYSQL_TYPE_STRING;
        binds[c].buffer = cells[c].data();
        binds[c].buffer_length = static_cast<unsigned long>(cells[c].size());
        binds[c].length = &lengths[c];
        binds[c].is_null = &nulls[c];
        binds[c].error = &truncated[c];
    }
    if (columns > 0 && mysql_stmt_bind_result(stmt, binds.data()))
        return stmtFail();
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        // 1 is an error. MYSQL_DATA_TRUNCATED goes on, and the affected cells are fetched again
        // whole below.
        if (rc == 1)
            return stmtFail();
        std::vector<SqlValue> row(columns);
        for (unsigned c = 0; c < columns; ++c) {
            // A NULL cell keeps the default SqlValue the row was created with.
            if (nulls[c])
                continue;
            if (lengths[c] > binds[c].buffer_length) {
                // The client library wrote only the first part; fetch the whole value.
                QByteArray whole(static_cast<qsizetype>(lengths[c]), Qt::Uninitialized);
                MYSQL_BIND one = binds[c];
                one.buffer = whole.data();
                one.buffer_length = lengths[c];
                if (mysql_stmt_fetch_column(stmt, &one, c, 0))
                    return stmtFail();
                // mysql_stmt_fetch_column with offset 0 reads the whole value into a buffer of its
                // full length.
                row[c] = fieldValue(fields[c], whole.constData(), lengths[c]);
            } else {
                row[c] = fieldValue(fields[c], cells[c].constData(), lengths[c]);
            }
        }
        result->rows.push_back(std::move(row));
    }
    return result;
}

qint64 MySqlConnection::lastInsertId() {
    const std::lock_guard lock(mutex_);
    // Asked of the server, because the client's own counter misses prepared statements.
    if (!mysql_)
        return -1;
    // Returns -1 when not connected or when the query gives no row.
    auto rs = query(QStringLiteral("SELECT LAST_INSERT_ID()"));
    if (!rs || !rs->next())
        return -1;
    return rs->value(0).toInt64();
}

} // namespace orv
