// Runs the SELECT of a grid without freezing the window, and still returns only when the grid
// is filled (a script calling dbExecute reads the rows right after it).
//
// The statement steps on a worker thread (BackgroundQuery, on the run's own connection) while
// this thread takes the rows batch by batch and hands them to the caller, which appends them
// to the grid's model: the rows show as they arrive. Phases, by time since the start:
//   quiet    (up to timing.quietMs): no event is processed, so a quick search behaves exactly
//            as a plain call would (no timer or paint runs in the middle of it);
//   pumping  the event loop runs between batches (paint, timers, posted events); user input
//            waits in the queue;
//   dialog   (from timing.dialogMs): an application-modal progress window counts the rows and
//            offers Cancel (its button or Esc); input reaches only that window. A headless run
//            (Dialogs::interactive false) shows none and goes on pumping.
// Cancel stops the statement (SQLite at once, MySQL by KILL QUERY); the rows taken so far stay
// with the caller. A newer search of the same grid, or the grid's destruction, abandons a run:
// run() then returns at once and the caller must not touch the grid's rows again.
#pragma once

#include "db/BackgroundQuery.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace orv {

// When a running search starts processing events and shows its progress window.
struct GridFeedTiming {
    int quietMs = 100;
    int dialogMs = 400;
};

class GridQueryFeed {
public:
    enum class Outcome { Done, Failed, Cancelled, Abandoned };

    // `view` is the grid served (its window owns the progress window); `db` outlives the feed.
    GridQueryFeed(QWidget* view, Connection& db, const QString& sql, const GridFeedTiming& timing);
    ~GridQueryFeed();
    GridQueryFeed(const GridQueryFeed&) = delete;
    GridQueryFeed& operator=(const GridQueryFeed&) = delete;

    // Runs the statement to its end. `onColumns` gets the result's column names (a cursor
    // without rows) once, before any rows, and is not called when the statement fails at once;
    // `onRows` gets each batch (a cursor before its first row). Either may run script code.
    // Shows the wait cursor meanwhile. Failed: error() holds the engine's text. Abandoned (a
    // newer search, or the view destroyed): the caller must not touch the view again. Call once.
    Outcome run(const std::function<void(const ResultSet& columns)>& onColumns,
                const std::function<void(ResultSet& rows)>& onRows);
    // Ends the run early without a word: a newer search of the same grid replaces it.
    void abandon();
    QString error() const { return error_; }
    // Rows handed to onRows.
    qint64 rowsTaken() const { return rowsTaken_; }

private:
    enum class Step { Continue, Finished };
    Step takeWaiting(bool pumping, const std::function<void(const ResultSet&)>& onColumns,
                     const std::function<void(ResultSet&)>& onRows, bool* moreWaiting);
    bool pump(qint64 elapsed, bool more);
    Outcome outcome();
    bool stopped() const { return abandoned_ || !view_; }
    // Shows the progress window; false when there is none to show (see the definition).
    bool showDialog();
    void updateDialog();

    QPointer<QWidget> view_;
    GridFeedTiming timing_;
    std::unique_ptr<QObject> wakeTarget_;    // posted wake-ups end the event loop's wait
    QPointer<QProgressDialog> dialog_;       // a child of the view's window until the feed ends
    std::unique_ptr<BackgroundQuery> query_; // destroyed first: no wake-up after it
    bool abandoned_ = false;
    bool dialogDue_ = false; // the progress window's time has come (shown or not)
    bool cancelled_ = false;
    QString error_;
    qint64 rowsTaken_ = 0;
};

// The note a grid shows after a cancelled search that left `rows` rows (-1: the search was
// cancelled before its columns were known, so the grid is empty).
QString cancelledSearchNotice(int rows);

// Marks `feed` as the search running in `slot` (a member of `owner`) for its lifetime; a search
// still running there is abandoned. Safe when the owner is destroyed meanwhile.
class RunningFeed {
public:
    RunningFeed(QObject* owner, GridQueryFeed*& slot, GridQueryFeed& feed);
    ~RunningFeed();
    RunningFeed(const RunningFeed&) = delete;
    RunningFeed& operator=(const RunningFeed&) = delete;

private:
    QPointer<QObject> owner_;
    GridQueryFeed*& slot_;
    GridQueryFeed& feed_;
};

} // namespace orv
