#include "controls/GridQueryFeed.h"

#include "core/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

namespace orv {

namespace {

// Longest stretch of row work between two looks at the event loop while pumping: ten repaints
// a second show the rows coming in, and more would cost the load itself time.
constexpr int kSliceMs = 100;
// Longest turn of the event loop between two stretches of row work.
constexpr int kTurnMs = 25;

// The wait cursor for the whole run; a busy cursor (still pointing) once the progress window
// with its Cancel button is up.
class RunCursor {
public:
    RunCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RunCursor() { QGuiApplication::restoreOverrideCursor(); }
    RunCursor(const RunCursor&) = delete;
    RunCursor& operator=(const RunCursor&) = delete;
    void busy() { QGuiApplication::changeOverrideCursor(Qt::BusyCursor); }
};

// The window the progress window stands over: the grid's own once it is on screen, else the
// active window (a form searches before it opens, the main form before it first shows), else
// none, and the progress window is centred on the screen.
QWidget* progressOwner(QWidget* view) {
    QWidget* own = view->window();
    if (own->windowHandle() && own->windowHandle()->isExposed())
        return own;
    return QApplication::activeWindow();
}

} // namespace

GridQueryFeed::GridQueryFeed(QWidget* view, Connection& db, const QString& sql,
                             const GridFeedTiming& timing)
    : view_(view), timing_(timing), wakeTarget_(std::make_unique<QObject>()),
      query_(std::make_unique<BackgroundQuery>(db, sql)) {}

GridQueryFeed::~GridQueryFeed() {
    query_.reset(); // joins the worker: no wake-up is posted after this
    delete dialog_.data();
}

void GridQueryFeed::abandon() {
    abandoned_ = true;
    query_->cancel();
}

GridQueryFeed::Outcome
GridQueryFeed::run(const std::function<void(const ResultSet& columns)>& onColumns,
                   const std::function<void(ResultSet& rows)>& onRows) {
    RunCursor cursor;
    QObject* target = wakeTarget_.get();
    query_->start([target] {
        QMetaObject::invokeMethod(
            target, [] {}, Qt::QueuedConnection);
    });
    QElapsedTimer clock;
    clock.start();
    bool pumping = false;
    for (;;) {
        bool more = false;
        if (takeWaiting(pumping, onColumns, onRows, &more) == Step::Finished)
            break;
        const qint64 elapsed = clock.elapsed();
        if (!pumping && elapsed < timing_.quietMs) {
            if (!more)
                query_->waitForNews(int(timing_.quietMs - elapsed));
            continue;
        }
        if (!pumping) {
            pumping = true;
            // Wakes the wait in pump() when the progress window is due and no row came before.
            QTimer::singleShot(int(qMax<qint64>(0, timing_.dialogMs - elapsed)), target, [] {});
        }
        if (pump(elapsed, more))
            cursor.busy();
        if (stopped())
            break;
    }
    if (dialog_)
        dialog_->hide();
    return outcome();
}

// One turn of the event loop while pumping: shows the progress window when it is due, then
// processes the events waiting (user input only with the progress window up), waiting for
// one when `more` is false. True when the progress window was shown in this turn.
bool GridQueryFeed::pump(qint64 elapsed, bool more) {
    bool shown = false;
    if (!dialogDue_ && !cancelled_ && elapsed >= timing_.dialogMs) {
        dialogDue_ = true;
        shown = showDialog();
    }
    updateDialog();
    const QEventLoop::ProcessEventsFlags flags = dialog_ && dialog_->isVisible()
                                                     ? QEventLoop::AllEvents
                                                     : QEventLoop::ExcludeUserInputEvents;
    if (more) {
        // Until nothing is pending (at most kTurnMs): a view lays itself out from a timer
        // and only then posts its repaint, which one pass would leave for later.
        QCoreApplication::processEvents(flags, kTurnMs);
    } else {
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    }
    return shown;
}

GridQueryFeed::Outcome GridQueryFeed::outcome() {
    if (stopped())
        return Outcome::Abandoned;
    if (cancelled_)
        return Outcome::Cancelled;
    switch (query_->state()) {
    case BackgroundQuery::State::Failed:
        error_ = query_->error();
        return Outcome::Failed;
    case BackgroundQuery::State::Cancelled:
        return Outcome::Cancelled;
    default:
        return Outcome::Done;
    }
}

// Hands over what the worker has queued: the column names first, then batches of rows (after
// a cancel they are dropped). While pumping, stops after the first batch and after each time
// slice with `moreWaiting` set.
GridQueryFeed::Step
GridQueryFeed::takeWaiting(bool pumping, const std::function<void(const ResultSet&)>& onColumns,
                           const std::function<void(ResultSet&)>& onRows, bool* moreWaiting) {
    if (std::unique_ptr<RowBatch> columns = query_->takeColumns()) {
        if (!cancelled_)
            onColumns(*columns);
        if (stopped())
            return Step::Finished;
    }
    QElapsedTimer slice;
    slice.start();
    while (std::unique_ptr<RowBatch> batch = query_->takeBatch()) {
        if (cancelled_)
            continue;
        const bool first = rowsTaken_ == 0;
        rowsTaken_ += batch->rowCount();
        onRows(*batch);
        if (stopped())
            return Step::Finished;
        query_->recycle(std::move(batch));
        // The first rows are painted at once; later ones when the slice is used up.
        if (pumping && (first || slice.elapsed() >= kSliceMs)) {
            *moreWaiting = true;
            return Step::Continue;
        }
    }
    return query_->state() == BackgroundQuery::State::Running ? Step::Continue : Step::Finished;
}

// The progress window is for a person: a headless run (no one to press Cancel) and a run
// without widgets go on without it.
bool GridQueryFeed::showDialog() {
    if (!view_ || !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !dialogs().interactive())
        return false;
    auto* dialog = new QProgressDialog(progressOwner(view_));
    dialog->setObjectName(QStringLiteral("orvSearchProgress"));
    dialog->setWindowTitle(QStringLiteral("Search"));
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    dialog->setRange(0, 0);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] {
        cancelled_ = true;
        query_->cancel();
    });
    dialog_ = dialog;
    updateDialog();
    dialog->show();
    return true;
}

void GridQueryFeed::updateDialog() {
    if (!dialog_ || cancelled_)
        return;
    dialog_->setLabelText(QStringLiteral("Searching... %L1 rows loaded").arg(rowsTaken_));
}

QString cancelledSearchNotice(int rows) {
    if (rows < 0)
        return QStringLiteral("Search cancelled before any rows arrived.");
    return QStringLiteral("Search cancelled: %L1 rows loaded, the list is incomplete.").arg(rows);
}

RunningFeed::RunningFeed(QObject* owner, GridQueryFeed*& slot, GridQueryFeed& feed)
    : owner_(owner), slot_(slot), feed_(feed) {
    if (slot_)
        slot_->abandon();
    slot_ = &feed_;
}

RunningFeed::~RunningFeed() {
    if (owner_ && slot_ == &feed_)
        slot_ = nullptr;
}

} // namespace orv
