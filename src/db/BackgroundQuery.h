// A query whose rows are read on a worker thread and handed in batches to the thread that
// started it, so that thread can keep its event loop running while a long statement steps.
//
// The worker runs the statement on the owner's own connection (Connection::queryDetached): it
// sees the owner's open transaction and session, and the connection serialises the calls of
// both threads. The queue of batches is bounded, so a slow owner holds the worker back instead
// of piling up rows; the worker never waits for the owner otherwise.
//
// States: created --start()--> running --(end of rows | error | cancel())--> ended; state()
// reports the end only once every batch has been taken.
#pragma once

#include "db/Connection.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orv {

// Rows copied out of a cursor: a ResultSet over them, positioned before the first row.
class RowBatch final : public ResultSet {
public:
    explicit RowBatch(QStringList names) : names_(std::move(names)) {}
    // Appends the current row of `rs` (which has the same columns).
    void appendRowOf(const ResultSet& rs);
    void reserveRows(int rows) { values_.reserve(size_t(rows) * size_t(names_.size())); }
    // Drops the rows (the storage stays for the next ones) and goes back before the first row.
    void clearRows() {
        values_.clear();
        current_ = -1;
    }
    int rowCount() const {
        return names_.isEmpty() ? 0 : int(values_.size() / size_t(names_.size()));
    }

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int column) const override { return names_.value(column); }
    bool next() override { return ++current_ < rowCount(); }
    SqlValue value(int column) const override;
    QString error() const override { return {}; }

private:
    QStringList names_;
    std::vector<SqlValue> values_; // row by row
    int current_ = -1;
};

class BackgroundQuery {
public:
    enum class State { Running, Done, Failed, Cancelled };

    // `db` must outlive this object; `batchRows` rows per batch, at most `maxQueued` batches
    // waiting for the owner.
    BackgroundQuery(Connection& db, QString sql, int batchRows = 4096, int maxQueued = 4);
    // Cancels a statement still running and waits for the worker.
    ~BackgroundQuery();
    BackgroundQuery(const BackgroundQuery&) = delete;
    BackgroundQuery& operator=(const BackgroundQuery&) = delete;

    // Starts the worker. `notify` is called on the worker whenever the column names, a batch
    // or the end became available (the owner wakes itself from it); it must be thread-safe
    // and must not call back into this object.
    void start(std::function<void()> notify = {});
    // Asks the worker to stop: it stops reading rows, the engine stops a running statement
    // where it can (SQLite at once; MySQL by KILL QUERY from a helper thread). The batches
    // already queued stay to be taken. Owner's thread only.
    void cancel();
    bool cancelRequested() const { return stop_.load(); }

    // Blocks the owner for up to `timeoutMs` until something new can be taken (returns at once
    // when something is waiting or the worker has ended).
    void waitForNews(int timeoutMs);
    // The column names as a cursor without rows, once the statement has produced them (null
    // before, and after a failure). Taken once.
    std::unique_ptr<RowBatch> takeColumns();
    // The next batch of rows, null when none is waiting.
    std::unique_ptr<RowBatch> takeBatch();
    // Gives a taken batch back, so the worker fills it again instead of allocating a new one.
    void recycle(std::unique_ptr<RowBatch> batch);
    // Running until the worker has ended and the columns and every batch have been taken.
    State state() const;
    // The engine's text after Failed.
    QString error() const;
    // Rows the worker has read so far.
    qint64 rowsRead() const;

private:
    void work();
    void readStretch(ResultSet& rs, RowBatch& batch, bool* more);
    // Queues `batch`, waiting while the queue is full; false when the run was cancelled.
    bool push(std::unique_ptr<RowBatch> batch);
    // An empty batch: a recycled one when there is one.
    std::unique_ptr<RowBatch> freshBatch(const QStringList& names);
    void end(State state, const QString& error);
    void wake();

    Connection& db_;
    const QString sql_;
    const int batchRows_;
    const size_t maxQueued_;
    std::atomic<bool> stop_{false};
    std::function<void()> notify_;

    mutable std::mutex mutex_;
    std::condition_variable news_;  // to the owner: something to take
    std::condition_variable space_; // to the worker: the queue has room, or stop
    std::unique_ptr<RowBatch> columns_;
    bool columnsTaken_ = false;
    std::deque<std::unique_ptr<RowBatch>> queue_;
    std::vector<std::unique_ptr<RowBatch>> spare_;
    bool ended_ = false;
    State endState_ = State::Running;
    QString error_;
    qint64 rowsRead_ = 0;

    std::thread worker_;
    std::thread interrupter_;
};

} // namespace orv
