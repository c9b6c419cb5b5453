/*
 * Checks the password helpers: reversible character scrambling with a key, the owner-only password
 * file and its folder, the per-executable store with its fallback file, the legacy scrambled value
 * of the per-user store, and the probe for a desktop secret service. Each file-based test works
 * inside its own QTemporaryDir, so no test reads or writes the user's real settings. The probe
 * test changes DBUS_SESSION_BUS_ADDRESS and restores it before any expectation runs, so a failed
 * check cannot leave the environment altered for later tests.
 */
#include "core/settings/PasswordFile.h"
#include "core/settings/PasswordScrambler.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/PerUserStore.h"
#include "core/settings/SecretService.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orv;

namespace {

// Returns only the permission bits of path, or 0 when stat fails, so a missing file never matches
// an expected mode such as 0600.
mode_t modeOf(const QString& path) {
    struct stat st {};
    // encodeName turns the QString into the local 8-bit file name encoding that the POSIX call
    // needs.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Masking with 0777 drops the file type and the setuid, setgid and sticky bits, leaving owner,
    // group and other permissions.
    return st.st_mode & 0777;
}

} // namespace

// Each case must keep its length and read back exactly: the empty string, non-Latin text, a
// surrogate pair, code units near 0xFFFF where an added shift wraps, and 60 characters against a
// 25-character key.
TEST(Password, ScramblingAndReadingBackGivesTheSameText) {
    const QString key = defaultScrambleKey();
    ASSERT_EQ(key.size(), 25);
    const QString cases[] = {
        "",
        "secret",
        QString::fromUtf8("пароль-Ünïcødé-密码"),
        QString::fromUtf8("emoji 😀 pair"),
        QString(QChar(0xFFFF)) + QChar(0xFF00) + QChar(0x0001),
        QString(60, u'x'), // longer than the key: the key repeats
    };
    for (const QString& plain : cases) {
        // The boolean picks the direction: false scrambles, true reads the scrambled text back.
        const QString scrambled = ScramblePassword(plain, false, key);
        EXPECT_EQ(scrambled.size(), plain.size());
        EXPECT_EQ(ScramblePassword(scrambled, true, key), plain) << plain.toStdString();
    }
    EXPECT_EQ(ScramblePassword("", false, key), "");
}

// With every input unit equal to 1, each output unit is 1 plus the key unit used, which exposes
// the order: unit i uses key[(i + 1) % 25], so index 23 takes key[24] 'Y', index 24 wraps to
// key[0] 'A' and index 25 is 'B' again.
TEST(Password, ScramblingShiftsByTheNextKeyCharacter) {
    const QString key = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const QString s = ScramblePassword(QString(26, QChar(1)), false, key);
    EXPECT_EQ(s[0].unicode(), 1 + 'B'); // first character: the key's second
    EXPECT_EQ(s[23].unicode(), 1 + 'Y');
    EXPECT_EQ(s[24].unicode(), 1 + 'A'); // 25th character: the key's first
    EXPECT_EQ(s[25].unicode(), 1 + 'B');
    // The sum wraps modulo 0x10000: 0xFFF0 + 0x42 is 0x10032, stored as 0x0032.
    EXPECT_EQ(ScramblePassword(QString(QChar(0xFFF0)), false, key)[0].unicode(),
              0xFFF0 + 'B' - 0x10000);
}

TEST(Password, FileKeepsThePasswordForItsOwnerOnly) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("store");
    const QString path = folder + "/mysql-password";
    PasswordFile file(path);
    // A missing file loads as nullopt, which is distinct from a saved empty password.
    EXPECT_EQ(file.load(), std::nullopt);

    // The umask is restored before the assertion, so a failed save cannot leave the process with
    // umask 0.
    const mode_t oldMask = ::umask(0); // the most permissive umask must not widen the mode
    const bool saved = file.save(QString::fromUtf8("пароль"));
    ::umask(oldMask);
    ASSERT_TRUE(saved) << file.errorString().toStdString();
    EXPECT_EQ(modeOf(path), mode_t(0600));
    // Saving also creates the missing folder, and it must be owner-only.
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(file.load(), QString::fromUtf8("пароль"));

    // An existing file left readable by others is replaced by an owner-only one.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // So is an existing folder that others could look into.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    // Both modes were widened just above; this save has to tighten the file to 0600 and the folder
    // to 0700 again.
    ASSERT_TRUE(file.save(""));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(file.load(), QString("")) << "an empty password is saved as empty";
    // No temporary sibling may remain beside the file after a successful save.
    EXPECT_FALSE(QFile::exists(path + ".tmp"));

    EXPECT_TRUE(file.remove());
    EXPECT_EQ(file.load(), std::nullopt);
}

// Two stores with different names and paths keep separate values, so saving one leaves the other
// empty.
TEST(Password, StoreRoundTripsPerExecutable) {
    QTemporaryDir dir;
    PasswordStore orders("orders", dir.filePath("orders"), false);
    PasswordStore copy("orders-copy", dir.filePath("orders-copy"), false);
    EXPECT_EQ(orders.load(), std::nullopt);
    ASSERT_TRUE(orders.save(QString::fromUtf8("päss wörd")));
    EXPECT_EQ(orders.load(), QString::fromUtf8("päss wörd"));
    EXPECT_EQ(copy.load(), std::nullopt);
    // The store's fallback file gets the same owner-only mode as PasswordFile.
    EXPECT_EQ(modeOf(orders.fallbackFilePath()), mode_t(0600));
    ASSERT_TRUE(orders.remove());
    EXPECT_EQ(orders.load(), std::nullopt);
}

// The legacy value must come back code unit for code unit, including a newline, '=', a trailing
// space, a lone high surrogate and 0xFFFF.
TEST(Password, LegacyValueSurvivesTheStoreWhateverItsCodeUnits) {
    QTemporaryDir dir;
    PerUserStore store = PerUserStore::inFolder(dir.filePath("store"));
    EXPECT_FALSE(store.hasLegacyPassword());
    EXPECT_EQ(store.scrambleKey(), defaultScrambleKey());
    const QString scrambled = QString("a\nb=c ") + QChar(0xD800) + QChar(0xFFFF);
    ASSERT_TRUE(store.setLegacyScrambledPassword(scrambled));
    EXPECT_EQ(store.legacyScrambledPassword(), scrambled);
    ASSERT_TRUE(store.removeLegacyPassword());
    EXPECT_FALSE(store.hasLegacyPassword());
}

TEST(Password, SecretServiceProbeIsQuietWhenTheBusCannotBeReached) {
    // A configured but unreachable session bus: the probe must answer "no" without printing
    // anything, and the store must then fall back to the owner-only file.
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // A socket path that cannot exist makes any connection attempt fail at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus");
    // Stderr is captured so the probe can be required to print nothing.
    testing::internal::CaptureStderr();
    const bool available = secretServiceAvailable();
    const std::string printed = testing::internal::GetCapturedStderr();
    // isNull tells an unset variable apart from one set to an empty value, so the original state
    // is restored exactly.
    if (oldBus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);
    EXPECT_FALSE(available);
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(PasswordStore::forExecutable("orders").usesSecretService());
}
