#include "db/BackgroundQuery.h"

#include <chrono>

namespace orv {

namespace {
// Longest stretch the worker holds the connection while reading rows.
constexpr int kHoldMs = 10;
} // namespace

void RowBatch::appendRowOf(const ResultSet& rs) {
    for (int c = 0; c < names_.size(); ++c)
        values_.push_back(rs.value(c));
}

SqlValue RowBatch::value(int column) const {
    if (current_ < 0 || current_ >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return values_[size_t(current_) * size_t(names_.size()) + size_t(column)];
}

BackgroundQuery::BackgroundQuery(Connection& db, QString sql, int batchRows, int maxQueued)
    : db_(db), sql_(std::move(sql)), batchRows_(qMax(1, batchRows)),
      maxQueued_(size_t(qMax(1, maxQueued))) {}

BackgroundQuery::~BackgroundQuery() {
    if (worker_.joinable()) {
        bool ended = false;
        {
            const std::lock_guard lock(mutex_);
            ended = ended_;
        }
        if (!ended)
            cancel();
        worker_.join();
    }
    if (interrupter_.joinable())
        interrupter_.join();
}

void BackgroundQuery::start(std::function<void()> notify) {
    notify_ = std::move(notify);
    worker_ = std::thread([this] { work(); });
}

void BackgroundQuery::cancel() {
    if (stop_.exchange(true))
        return;
    {
        const std::lock_guard lock(mutex_);
        space_.notify_all();
    }
    // Off this thread: stopping a MySQL statement needs a second session.
    if (worker_.joinable())
        interrupter_ = std::thread([this] { db_.interruptDetached(&stop_); });
}

void BackgroundQuery::waitForNews(int timeoutMs) {
    std::unique_lock lock(mutex_);
    news_.wait_for(lock, std::chrono::milliseconds(qMax(0, timeoutMs)),
                   [this] { return ended_ || !queue_.empty() || (columns_ && !columnsTaken_); });
}

std::unique_ptr<RowBatch> BackgroundQuery::takeColumns() {
    const std::lock_guard lock(mutex_);
    if (!columns_ || columnsTaken_)
        return nullptr;
    columnsTaken_ = true;
    return std::move(columns_);
}

std::unique_ptr<RowBatch> BackgroundQuery::takeBatch() {
    const std::lock_guard lock(mutex_);
    if (queue_.empty())
        return nullptr;
    std::unique_ptr<RowBatch> batch = std::move(queue_.front());
    queue_.pop_front();
    space_.notify_all();
    return batch;
}

void BackgroundQuery::recycle(std::unique_ptr<RowBatch> batch) {
    if (!batch)
        return;
    batch->clearRows(); // the values go here, on the owner's thread, where they were read
    const std::lock_guard lock(mutex_);
    if (spare_.size() <= maxQueued_)
        spare_.push_back(std::move(batch));
}

std::unique_ptr<RowBatch> BackgroundQuery::freshBatch(const QStringList& names) {
    {
        const std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            std::unique_ptr<RowBatch> batch = std::move(spare_.back());
            spare_.pop_back();
            return batch;
        }
    }
    auto batch = std::make_unique<RowBatch>(names);
    batch->reserveRows(batchRows_);
    return batch;
}

BackgroundQuery::State BackgroundQuery::state() const {
    const std::lock_guard lock(mutex_);
    if (!ended_ || !queue_.empty() || (columns_ && !columnsTaken_))
        return State::Running;
    return endState_;
}

QString BackgroundQuery::error() const {
    const std::lock_guard lock(mutex_);
    return error_;
}

qint64 BackgroundQuery::rowsRead() const {
    const std::lock_guard lock(mutex_);
    return rowsRead_;
}

void BackgroundQuery::wake() {
    if (notify_)
        notify_();
}

// The worker: runs the statement, then copies its rows into batches until the end, an error
// or a stop request. The cursor is read and destroyed here.
void BackgroundQuery::work() {
    const QueryStopScope scope(&stop_);
    QString error;
    std::unique_ptr<ResultSet> rs = db_.queryDetached(sql_, &error);
    if (!rs) {
        end(stop_ ? State::Cancelled : State::Failed, error);
        return;
    }
    const QStringList names = rs->columnNames();
    {
        const std::lock_guard lock(mutex_);
        columns_ = std::make_unique<RowBatch>(names);
    }
    wake();
    // Rows are read under one hold of the connection for a short stretch at most, so that the
    // owner waits little when it wants the connection meanwhile; the hold is let go before the
    // batch is queued (queuing may wait for the owner).
    bool more = true;
    while (more && !stop_) {
        std::unique_ptr<RowBatch> batch = freshBatch(names);
        while (more && !stop_ && batch->rowCount() < batchRows_) {
            readStretch(*rs, *batch, &more);
            std::this_thread::yield(); // the owner's turn, if it waits
        }
        if (batch->rowCount() > 0 && !push(std::move(batch)))
            break;
    }
    error = rs->error();
    rs.reset();
    end(stop_ ? State::Cancelled : error.isEmpty() ? State::Done : State::Failed, error);
}

// Appends rows of `rs` to `batch` under one hold of the connection until the batch is full, the
// rows end (`more` false), a stop is asked for, or kHoldMs have passed.
void BackgroundQuery::readStretch(ResultSet& rs, RowBatch& batch, bool* more) {
    const auto hold = rs.holdConnection();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHoldMs);
    int sinceLook = 0;
    while (batch.rowCount() < batchRows_ && !stop_ && (*more = rs.next())) {
        batch.appendRowOf(rs);
        if (++sinceLook == 64) {
            sinceLook = 0;
            if (std::chrono::steady_clock::now() >= until)
                return;
        }
    }
}

bool BackgroundQuery::push(std::unique_ptr<RowBatch> batch) {
    {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [this] { return stop_ || queue_.size() < maxQueued_; });
        if (stop_)
            return false;
        rowsRead_ += batch->rowCount();
        queue_.push_back(std::move(batch));
        news_.notify_all();
    }
    wake();
    return true;
}

void BackgroundQuery::end(State state, const QString& error) {
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        endState_ = state;
        error_ = state == State::Failed ? error : QString();
        news_.notify_all();
    }
    wake();
}

} // namespace orv
