/*
 * Holds the per-thread stop flag of queries and the helpers shared by every cursor and connection.
 * QueryStopScope keeps only a pointer to the caller's flag in a thread-local slot and restores the
 * previous pointer when it is destroyed, so scopes nest.
 */
#include "db/Connection.h"

namespace orv {

namespace {
thread_local const std::atomic<bool>* t_stopRequested = nullptr;
} // namespace

QueryStopScope::QueryStopScope(const std::atomic<bool>* requested) : previous_(t_stopRequested) {
    t_stopRequested = requested;
}

QueryStopScope::~QueryStopScope() {
    t_stopRequested = previous_;
}

const std::atomic<bool>* QueryStopScope::current() {
    return t_stopRequested;
}

bool QueryStopScope::stopRequested() {
    const std::atomic<bool>* flag = t_stopRequested;
    return flag && flag->load(std::memory_order_relaxed);
}

int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList ResultSet::columnNames() const {
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names << columnName(i);
    return names;
}

SqlValue Connection::scalar(const QString& sql, const SqlParams& params) {
    auto rs = query(sql, params);
    if (!rs || !rs->next())
        return {};
    return rs->value(0);
}

ColumnInfo ResultSet::columnInfo(int) const {
    return {};
}

} // namespace orv
