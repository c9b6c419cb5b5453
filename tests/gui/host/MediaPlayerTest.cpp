// The script's MediaPlayer: hidden, owned by the main form, and failing operations end in a
// catchable error with NotifyValue at nvFailure (and one OnNotify when asked for).
#include "HostFixture.h"

#include "script/host/TMediaPlayer.h"

using namespace orv;
using namespace orv::test;

namespace {

using MediaPlayerTest = HostFixture;

// The expected log shows the order: OnNotify ran before the except block caught EMCIDeviceError,
// and Play with no file open also raised.
TEST_F(MediaPlayerTest, MissingFileIsAFailureTheScriptCanCatch) {
    writeScript(QStringLiteral(R"(
var Log: string;
procedure Notified(Sender: TObject);
begin
  Log := Log + 'notified;';
end;
begin
  MediaPlayer.OnNotify := 'Notified';
  MediaPlayer.Notify := True;
  try
    MediaPlayer.PlayFile('no-such-sound.wav');
  except
    on E: EMCIDeviceError do Log := Log + 'failed;';
  end;
  if MediaPlayer.NotifyValue = nvFailure then Log := Log + 'nvFailure;';
  try
    MediaPlayer.Play;
  except
    Log := Log + 'nothing open;';
  end;
  MediaPlayer.Close;
  if MediaPlayer.NotifyValue = nvSuccessful then Log := Log + 'closed;';
  if not MediaPlayer.Notify then Log := Log + 'notify cleared';
end.
)"));
    ASSERT_TRUE(run());
    // OnNotify runs once: Notify clears itself after the first operation.
    EXPECT_EQ(log(),
              QStringLiteral("notified;failed;nvFailure;nothing open;closed;notify cleared"));
    // After the script the player is a hidden child of the main form, closed, with no error
    // message left by Close.
    host::TMediaPlayer* player = host->mediaPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->parent(), form.get());
    EXPECT_FALSE(player->isVisible());
    EXPECT_FALSE(player->isOpen());
    EXPECT_TRUE(player->ErrorMessage().isEmpty());
}

// A file of 64 zero bytes is enough for Open to succeed here; the test checks only that it opens.
TEST_F(MediaPlayerTest, ExistingFileOpensWithoutPlayingAndTheFormDeletesThePlayer) {
    QFile sound(dir.path() + QStringLiteral("/beep.wav"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write(QByteArray(64, '\0'));
    sound.close();
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  MediaPlayer.FileName := ')") +
                sound.fileName() + QStringLiteral(R"(';
  MediaPlayer.Open;
  MediaPlayer.DisplayRect(1, 2, 30, 40);
  if MediaPlayer.NotifyValue = nvSuccessful then Log := 'open';
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("open"));
    // QPointer becomes null when its object is deleted, so resetting the form proves that the form
    // deleted the player it owns.
    QPointer<host::TMediaPlayer> player = host->mediaPlayer();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isOpen());
    // DisplayRect(1, 2, 30, 40) is kept as left 1, top 2, width 30, height 40.
    EXPECT_EQ(player->displayRect(), QRect(1, 2, 30, 40));
    form.reset();
    EXPECT_TRUE(player.isNull());
}

} // namespace
