// The window-system calls on the program's own windows, and Beep's tone.
#include "HostFixture.h"

#include "script/api/TonePlayer.h"

#include <QtEndian>

using namespace orv;
using namespace orv::test;

// The script finds the main form by its title under class '0' and the second form by class and
// title, then appends one tag to Log per passing check, so the single expected string fixes both
// which checks passed and in what order.
TEST_F(HostFixture, WindowCallsActOnTheProgramsOwnWindows) {
    form->setWindowTitle(QStringLiteral("Main window"));
    auto second = std::make_unique<TAForm>();
    second->setObjectName(QStringLiteral("Form2"));
    second->setWindowTitle(QStringLiteral("Second"));
    writeScript(QStringLiteral(R"(
var Log: string; H, H2, Ex: Integer;
begin
  H := FindWindow('0', 'Main window');
  H2 := FindWindow('TAForm', 'Second');
  if (H <> 0) and (H2 <> 0) and (H <> H2) then Log := 'found;';
  if FindWindow('', 'Nobody') = 0 then Log := Log + 'none;';
  if SetWindowPos(H, HWND_TOPMOST, 10, 20, 300, 200, SWP_SHOWWINDOW) then Log := Log + 'pos;';
  Ex := GetWindowLong(H, GWL_EXSTYLE);
  if (Ex and 8) <> 0 then Log := Log + 'topmost;';
  if (Ex and WS_EX_APPWINDOW) <> 0 then Log := Log + 'app window;';
  SetWindowPos(H, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE or SWP_NOSIZE);
  if (GetWindowLong(H, GWL_EXSTYLE) and 8) = 0 then Log := Log + 'not topmost;';
  SetWindowLong(H2, GWL_EXSTYLE, $80);
  if (GetWindowLong(H2, GWL_EXSTYLE) and $80) <> 0 then Log := Log + 'tool;';
  if SetParent(H2, H) = 0 then Log := Log + 'was top-level;';
  SetWindowPos(H2, HWND_TOP, 5, 6, 0, 0, SWP_NOSIZE or SWP_SHOWWINDOW);
  SetWindowPos(H, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE or SWP_NOSIZE or SWP_HIDEWINDOW);
  if not SetWindowPos(123456789, HWND_TOP, 0, 0, 1, 1, 0) then Log := Log + 'foreign refused;';
  if GetWindowLong(123456789, GWL_EXSTYLE) = 0 then Log := Log + 'foreign 0;';
  if not ChangeKeyboardLayout(LANG_ENGLISH) then Log := Log + 'no layouts;';
  Beep(440, 10);
  MessageBeep(0);
end.
)"));
    // The second form is handed to run so the script can reach it beside the fixture's own form.
    ASSERT_TRUE(run({second.get()}));
    EXPECT_EQ(log().toStdString(), "found;none;pos;topmost;app window;not topmost;tool;was "
                                   "top-level;foreign refused;foreign 0;no layouts;");
    // The first SetWindowPos gave the form this position and size, and every later call on H
    // carried SWP_NOMOVE and SWP_NOSIZE, so they still hold.
    EXPECT_EQ(form->pos(), QPoint(10, 20));
    EXPECT_EQ(form->size(), QSize(300, 200));
    // The HWND_NOTOPMOST call cleared the stay-on-top flag again.
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The last call on H carried SWP_HIDEWINDOW.
    EXPECT_FALSE(form->isVisible());
    // SetParent(H2, H) made the second form a child of the main one, and returned 0 because it had
    // been top-level.
    EXPECT_EQ(second->parentWidget(), form.get());
    EXPECT_EQ(second->pos(), QPoint(5, 6));
    // Once reparented, the second form is a Qt child of form, which deletes its children; freeing
    // it here first takes it out of form's children, so it is not deleted twice.
    second.reset();
}

TEST(TonePlayer, SamplesAreASineOfTheGivenFrequencyAndLength) {
    // 100 ms at 8000 samples per second gives 800 samples of 16-bit little-endian, so 1600 bytes.
    const QByteArray samples = scriptapi::toneSamples(440, 100, 8000);
    ASSERT_EQ(samples.size(), 800 * 2);
    int crossings = 0, peak = 0;
    qint16 previous = 0;
    for (int i = 0; i < 800; ++i) {
        const qint16 s = qFromLittleEndian<qint16>(samples.constData() + i * 2);
        // A sign change between neighbours is one zero crossing.
        if (i > 0 && ((previous < 0) != (s < 0)))
            ++crossings;
        peak = std::max(peak, int(std::abs(s)));
        previous = s;
    }
    // 44 periods in 0.1 s: two crossings each.
    EXPECT_NEAR(crossings, 88, 2);
    // The peak stays close to the 16-bit limit of 32767, so the tone is near full scale.
    EXPECT_GT(peak, 15000);
    // The fades keep the ends quiet (no click).
    EXPECT_LT(std::abs(qFromLittleEndian<qint16>(samples.constData())), 100);
    // A zero frequency or a negative length yields no samples, and the two-argument call uses the
    // default sample rate.
    EXPECT_TRUE(scriptapi::toneSamples(0, 100).isEmpty());
    EXPECT_TRUE(scriptapi::toneSamples(440, -5).isEmpty());
}
