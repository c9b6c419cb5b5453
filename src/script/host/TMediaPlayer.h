// The main form's media player as scripts know it: a hidden control that plays one sound or
// video file at a time. Every operation records how it ended in NotifyValue; when Notify is
// set, the script's OnNotify procedure hears about the next one (and Notify clears itself,
// so a script asks again for each operation it wants to follow).
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;

namespace orv::host {

class TMediaPlayer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(bool Notify READ Notify WRITE setNotify)
public:
    // Values of NotifyValue, in the order of the script's TMPNotifyValues.
    enum NotifyResult { nvSuccessful = 0, nvSuperseded = 1, nvAborted = 2, nvFailure = 3 };

    explicit TMediaPlayer(QWidget* parent = nullptr);
    ~TMediaPlayer() override;

    QString FileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    bool Notify() const { return notify_; }
    void setNotify(bool on) { notify_ = on; }
    int NotifyValue() const { return notifyValue_; }
    // The last failure's text ("" after a successful operation).
    QString ErrorMessage() const { return error_; }
    QRect displayRect() const { return displayRect_; }

    // Opens FileName. False (NotifyValue nvFailure, ErrorMessage set) when no file name is set
    // or the file does not exist; a file the media back end cannot read fails later, the same
    // way, when the back end says so during playback.
    bool Open();
    // Sets FileName, opens it and plays it. False as Open.
    bool PlayFile(const QString& fileName);
    // Plays, pauses or stops the open file; false (nvFailure) when nothing is open.
    bool Play();
    bool Pause();
    bool Stop();
    // Closes the open file; closing with nothing open is not an error.
    void Close();
    // Where a video is shown; kept for the script, this player has no video surface.
    void DisplayRect(int left, int top, int width, int height);

    bool isOpen() const { return open_; }
    // The back end's playback state as a QMediaPlayer::PlaybackState value.
    int playbackState() const;

private:
    bool fail(const QString& message);
    bool succeed();
    void finish(int result);
    bool requireOpen(const char* operation);
    QMediaPlayer* backend();

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
    QString fileName_;
    QString openedPath_;
    QString error_;
    QRect displayRect_;
    bool notify_ = false;
    bool open_ = false;
    int notifyValue_ = nvSuccessful;
};

} // namespace orv::host
