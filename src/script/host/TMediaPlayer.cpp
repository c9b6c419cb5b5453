/*
 * Implements the script's media player as a hidden widget that creates its QMediaPlayer only on
 * the first Play. Each operation ends through succeed or fail, which store ErrorMessage and
 * NotifyValue and then run finish, the one place that calls OnNotify. Open only checks the file
 * and records its absolute path; the back end receives that path when Play runs.
 */
#include "script/host/TMediaPlayer.h"

#include "core/ScriptBridge.h"
#include "script/host/EventRouter.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace orv::host {

TMediaPlayer::TMediaPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MediaPlayer"));
    setVisible(false);
}

// The media back end starts on first playback only: a run whose script plays nothing never
// loads it (some installations lack the back end's plug-ins).
QMediaPlayer* TMediaPlayer::backend() {
    if (player_)
        return player_;
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    // The back end reports unreadable files asynchronously; the script sees it as a failed
    // operation, never as a crash or a silent success.
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
                // Only real errors count; open_ is dropped, so Play, Pause and Stop fail with "no
                // media file is open" until the file is opened again.
                if (error == QMediaPlayer::NoError)
                    return;
                open_ = false;
                // An empty back-end message falls back to one naming FileName.
                fail(text.isEmpty() ? QStringLiteral("Cannot play \"%1\"").arg(fileName_) : text);
            });
    return player_;
}

TMediaPlayer::~TMediaPlayer() = default;

int TMediaPlayer::playbackState() const {
    // Before the first Play there is no back end, which reads as stopped.
    return player_ ? int(player_->playbackState()) : int(QMediaPlayer::StoppedState);
}

bool TMediaPlayer::fail(const QString& message) {
    error_ = message;
    finish(nvFailure);
    return false;
}

bool TMediaPlayer::succeed() {
    error_.clear();
    finish(nvSuccessful);
    return true;
}

// Records the result and, when the script asked for it, calls its OnNotify once.
void TMediaPlayer::finish(int result) {
    notifyValue_ = result;
    if (!notify_)
        return;
    // Cleared before the call, so an OnNotify that sets Notify again arms it for the next
    // operation.
    notify_ = false;
    const QString proc = EventRouter::assignedEvent(this, QStringLiteral("OnNotify"));
    if (proc.isEmpty())
        return;
    QVariantList args{QVariant::fromValue(static_cast<QObject*>(this))};
    callScript(proc, args);
}

bool TMediaPlayer::requireOpen(const char* operation) {
    if (open_)
        return true;
    return fail(QStringLiteral("%1: no media file is open").arg(QLatin1String(operation)));
}

bool TMediaPlayer::Open() {
    if (fileName_.isEmpty())
        return fail(QStringLiteral("Open: no file name is set"));
    const QFileInfo info(fileName_);
    if (!info.isFile())
        return fail(QStringLiteral("Open: file \"%1\" does not exist").arg(fileName_));
    openedPath_ = info.absoluteFilePath();
    // Clearing the back end's source makes the next Play load the file afresh, even when the path
    // is unchanged.
    if (player_)
        player_->setSource(QUrl());
    open_ = true;
    return succeed();
}

bool TMediaPlayer::PlayFile(const QString& fileName) {
    fileName_ = fileName;
    if (!Open())
        return false;
    return Play();
}

bool TMediaPlayer::Play() {
    if (!requireOpen("Play"))
        return false;
    QMediaPlayer* p = backend();
    const QUrl url = QUrl::fromLocalFile(openedPath_);
    // Setting the source only when it differs lets Play after Pause resume instead of restarting.
    if (p->source() != url)
        p->setSource(url);
    p->play();
    return succeed();
}

bool TMediaPlayer::Pause() {
    if (!requireOpen("Pause"))
        return false;
    // Without a back end nothing is playing, so Pause and Stop only record success.
    if (player_)
        player_->pause();
    return succeed();
}

bool TMediaPlayer::Stop() {
    if (!requireOpen("Stop"))
        return false;
    if (player_)
        player_->stop();
    return succeed();
}

void TMediaPlayer::Close() {
    if (player_) {
        player_->stop();
        player_->setSource(QUrl());
    }
    openedPath_.clear();
    open_ = false;
    // Always succeeds, with or without an open file.
    succeed();
}

void TMediaPlayer::DisplayRect(int left, int top, int width, int height) {
    displayRect_ = QRect(left, top, width, height);
    succeed();
}

} // namespace orv::host
