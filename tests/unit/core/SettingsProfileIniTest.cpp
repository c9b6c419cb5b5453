/*
 * Tests ProfileIni, which reads INI-style settings on each call and rewrites the file on each
 * change. The cases pin several behaviours: section and key names match without case, an edit
 * changes only its own line, and comments, blank lines, line endings, byte order marks and
 * undecodable bytes survive. They also cover how values are trimmed, unquoted and parsed.
 * Unreadable files, unrepresentable names, missing or read-only folders and a full disk must make
 * writes fail with a message while the old bytes stay intact. The last two tests use fork, setuid
 * and mount, so some of their checks run only as root.
 */
#include "core/settings/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Each test gets a fresh temporary directory and a settings.ini path inside it; the file does not
// exist until put() or a write creates it.
class ProfileIniTest : public ::testing::Test {
protected:
    // Declared before path because path's initializer calls dir.filePath, and members are
    // initialized in declaration order.
    QTemporaryDir dir;
    QString path = dir.filePath("settings.ini");

    // A failing ASSERT_TRUE in this void helper returns only from put, not from the calling test.
    void put(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns empty bytes when the file cannot be opened, so a missing file and an empty one read
    // the same.
    QByteArray bytes() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// Reads of a missing file return the caller's defaults, and deleteKey and eraseSection succeed
// without creating anything. Only writeString creates the file, using "\n" line ends since there
// is no file to copy endings from.
TEST_F(ProfileIniTest, MissingFileReadsDefaultsAndIsCreatedByTheFirstWrite) {
    ProfileIni ini(path);
    EXPECT_EQ(ini.readString("Options", "DBMS", "sqlite"), "sqlite");
    EXPECT_EQ(ini.readInteger("mysql", "port", 3306), 3306);
    EXPECT_FALSE(ini.valueExists("Options", "server"));
    EXPECT_TRUE(ini.deleteKey("Options", "server"));
    EXPECT_TRUE(ini.eraseSection("Grids"));
    EXPECT_FALSE(QFile::exists(path)) << "reading and deleting must not create the file";

    ASSERT_TRUE(ini.writeString("Options", "DBMS", "mysql")) << ini.errorString().toStdString();
    EXPECT_EQ(bytes(), QByteArray("[Options]\nDBMS=mysql\n"));
    // Lower-case names find the section and key written as "Options" and "DBMS".
    EXPECT_EQ(ini.readString("options", "dbms"), "mysql");
}

// The existing line is replaced as a whole, so "  DBMS = sqlite  " becomes "DBMS=mysql" and keeps
// the stored key's case. A new key goes after the last key of its section, before the blank line,
// and an unknown section is appended at the end. The missing final newline is supplied, and every
// new line takes the file's CRLF ending.
TEST_F(ProfileIniTest, WriteChangesOnlyItsLineAndMatchesNamesWithoutCase) {
    put("; settings of the orders project\r\n"
        "[Options]\r\n"
        "  DBMS = sqlite  \r\n"
        "server=C:\\data\\orders.db\r\n"
        "\r\n"
        "# hand-written note\r\n"
        "[MySQL]\r\n"
        "Host=db.local\r\n"
        "\r\n"
        "[Grids]\r\n"
        "frmMain.Grid1.ColCount=3");
    ProfileIni ini(path);
    ASSERT_TRUE(ini.writeString("OPTIONS", "dbms", "mysql"));
    ASSERT_TRUE(ini.writeString("mysql", "port", "3307"));
    ASSERT_TRUE(ini.writeString("grids", "frmMain.Grid1.0", "120"));
    ASSERT_TRUE(ini.writeString("check", "check", "check"));
    EXPECT_EQ(bytes(), QByteArray("; settings of the orders project\r\n"
                                  "[Options]\r\n"
                                  "DBMS=mysql\r\n"
                                  "server=C:\\data\\orders.db\r\n"
                                  "\r\n"
                                  "# hand-written note\r\n"
                                  "[MySQL]\r\n"
                                  "Host=db.local\r\n"
                                  "port=3307\r\n"
                                  "\r\n"
                                  "[Grids]\r\n"
                                  "frmMain.Grid1.ColCount=3\r\n"
                                  "frmMain.Grid1.0=120\r\n"
                                  "[check]\r\n"
                                  "check=check\r\n"));

    // After erasing a section and deleting one key, the untouched start of the file, comment lines
    // included, must still match byte for byte.
    ASSERT_TRUE(ini.eraseSection("CHECK"));
    ASSERT_TRUE(ini.deleteKey("Options", "SERVER"));
    EXPECT_FALSE(ini.sectionExists("check"));
    EXPECT_EQ(ini.readSection("options"), QStringList{"DBMS"});
    EXPECT_EQ(ini.readString("MySQL", "HOST"), "db.local");
    EXPECT_TRUE(bytes().startsWith("; settings of the orders project\r\n[Options]\r\nDBMS=mysql\r\n"
                                   "\r\n# hand-written note\r\n"));
}

// The object is built before the file exists and keeps no cached copy. Each read and write opens
// the file afresh, so changes made behind its back are seen on the next read and kept by the next
// write.
TEST_F(ProfileIniTest, EveryReadSeesTheFileAsItIsNow) {
    ProfileIni ini(path);
    put("[Options]\nserver=a.db\n");
    EXPECT_EQ(ini.readString("Options", "server"), "a.db");
    put("[Options]\nserver=b.db\n");
    EXPECT_EQ(ini.readString("Options", "server"), "b.db");
    ASSERT_TRUE(ini.writeString("Options", "VisibleReport", "0"));
    EXPECT_EQ(bytes(), QByteArray("[Options]\nserver=b.db\nVisibleReport=0\n"));
}

// For each byte order mark, the file is read and then given one more key. The rewritten file must
// begin with exactly one copy of the same mark and decode, in the same encoding, to the old text
// plus the new line.
TEST_F(ProfileIniTest, ByteOrderMarksAreReadAndKept) {
    const QString text = QString::fromUtf8("[mysql]\r\nusername=Пётр\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringConverter::Encoding encoding;
        QByteArray bom;
    } cases[] = {
        {"utf-8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), QStringConverter::Utf8,
         QByteArray("\xEF\xBB\xBF")},
        {"utf-16le bom",
         QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(text),
         QStringConverter::Utf16LE, QByteArray("\xFF\xFE")},
        {"utf-16be bom",
         QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)(text),
         QStringConverter::Utf16BE, QByteArray("\xFE\xFF")},
    };
    for (const Case& c : cases) {
        put(c.bytes);
        ProfileIni ini(path);
        EXPECT_EQ(ini.readString("MySQL", "UserName"), QString::fromUtf8("Пётр")) << c.name;
        ASSERT_TRUE(ini.writeString("mysql", "database", QString::fromUtf8("склад"))) << c.name;
        const QByteArray written = bytes();
        EXPECT_TRUE(written.startsWith(c.bom)) << c.name;
        // The bytes right after the mark would be a second mark if the writer added its own on top
        // of the kept one.
        EXPECT_FALSE(written.mid(c.bom.size()).startsWith(c.bom)) << c.name << ": BOM doubled";
        EXPECT_EQ(QStringDecoder(c.encoding)(written.mid(c.bom.size())),
                  text + QString::fromUtf8("database=склад\r\n"))
            << c.name;
    }
}

// The expected result is the old bytes plus the new line, so any lossy decode and re-encode of the
// non-UTF-8 path would fail this check.
TEST_F(ProfileIniTest, EightBitFileSurvivesAWriteByteForByte) {
    // "server" holds a path in a Cyrillic 8-bit code page: not valid UTF-8.
    const QByteArray before("[Options]\nserver=D:\\\xC1\xE0\xE7\xFB\\orders.db\n");
    put(before);
    ProfileIni ini(path);
    ASSERT_TRUE(ini.writeString("Options", "VisibleOptions", "1"));
    EXPECT_EQ(bytes(), before + "VisibleOptions=1\n");
}

// Values are trimmed, and a value wrapped in matching single or double quotes loses them but keeps
// inner spaces; a lone quote stays. "empty=" defines a key with an empty value that wins over the
// default, while a line with no '=' defines no key. readInteger takes decimal with spaces, or '$'
// and "0x" hex with $FFFFFFFF wrapping to -1. A real, a word, an out-of-range number, an empty
// value or a missing key all give the default 7.
TEST_F(ProfileIniTest, ValuesAreTrimmedUnquotedAndParsed) {
    put("[v]\n"
        "quoted=\" spaced \"\n"
        "single='x'\n"
        "lonequote=\"x\n"
        "empty=\n"
        "dec= -42 \n"
        "hex=$1F\n"
        "hex0x=0x10\n"
        "allbits=$FFFFFFFF\n"
        "real=1.5\n"
        "word=true\n"
        "big=99999999999\n"
        "noequals\n");
    ProfileIni ini(path);
    EXPECT_EQ(ini.readString("v", "quoted"), " spaced ");
    EXPECT_EQ(ini.readString("v", "single"), "x");
    EXPECT_EQ(ini.readString("v", "lonequote"), "\"x");
    EXPECT_EQ(ini.readString("v", "empty", "default"), "");
    EXPECT_FALSE(ini.valueExists("v", "noequals"));

    struct Case {
        const char* key;
        int expected;
    } ints[] = {{"dec", -42}, {"hex", 31}, {"hex0x", 16}, {"allbits", -1}, {"real", 7},
                {"word", 7},  {"big", 7},  {"empty", 7},  {"missing", 7}};
    for (const Case& c : ints)
        EXPECT_EQ(ini.readInteger("v", c.key, 7), c.expected) << c.key;
    // readBool reads the value as an integer, so -42 is true, while "true" is not a number and
    // yields whichever default is passed.
    EXPECT_TRUE(ini.readBool("v", "dec", false));
    EXPECT_FALSE(ini.readBool("v", "word", false)) << "a word is not a number: default";
    EXPECT_TRUE(ini.readBool("v", "word", true));
}

// A value holding a line break, a key holding '=', a section name holding ']' and an empty key
// cannot round-trip as one line. Each such write fails, sets errorString, and leaves the file
// byte-identical.
TEST_F(ProfileIniTest, WritesThatCannotBeRepresentedAreRefusedAndChangeNothing) {
    put("[Options]\nserver=a.db\n");
    ProfileIni ini(path);
    EXPECT_FALSE(ini.writeString("Options", "server", "x.db\nDBMS=mysql"));
    EXPECT_FALSE(ini.writeString("Options", "a=b", "1"));
    EXPECT_FALSE(ini.writeString("Opt]ions", "a", "1"));
    EXPECT_FALSE(ini.writeString("Options", "", "1"));
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(bytes(), QByteArray("[Options]\nserver=a.db\n"));
}

// The missing folders are not created, and the error text names the file.
TEST_F(ProfileIniTest, WriteIntoAMissingFolderFailsWithAReason) {
    ProfileIni ini(dir.filePath("no/such/folder/settings.ini"));
    EXPECT_FALSE(ini.writeString("Options", "server", "a.db"));
    EXPECT_TRUE(ini.errorString().contains("settings.ini"));
}

// With only owner-write permission the file cannot be read, so reads return defaults and every
// change fails rather than rebuilding the file from nothing. Root can read it regardless, so the
// test is skipped there. Read permission is restored before the bytes are compared.
TEST_F(ProfileIniTest, AFileThatCannotBeReadIsNotOverwritten) {
    put("[Options]\nserver=/srv/orders.db\n[Grids]\nfrmMain.G.ColCount=4\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    ProfileIni ini(path);
    EXPECT_EQ(ini.readString("Options", "server", "none"), "none");
    EXPECT_FALSE(ini.writeString("Options", "DBMS", "mysql"));
    EXPECT_FALSE(ini.deleteKey("Options", "server"));
    EXPECT_FALSE(ini.eraseSection("Grids"));
    EXPECT_TRUE(ini.errorString().contains("cannot be read"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(bytes(),
              QByteArray("[Options]\nserver=/srv/orders.db\n[Grids]\nfrmMain.G.ColCount=4\n"));
}

namespace {

// Several sections, so a truncated or partial rewrite shows up as a byte difference.
const QByteArray kOldSettings = "[Options]\nserver=/srv/orders.db\nDBMS=sqlite\n[Grids]\n"
                                "frmMain.G.ColCount=4\n[Forms]\nfrmMain=1,2,3,4\n";

// A write far larger than the old file, so that writing in place could not reuse its space.
bool writeBigValue(const QString& path, QString* error) {
    // The value is 65536 characters, twice the 32 KiB small disk below, so no rewrite containing
    // it can fit there.
    ProfileIni ini(path);
    const bool ok = ini.writeString("Grids", "frmMain.G.0", QString(64 * 1024, u'9'));
    *error = ini.errorString();
    return ok;
}

// Runs writeBigValue as the unprivileged user "nobody" in a child process; the child's exit
// code is 0 when the write failed with a reason, 1 when it claimed success.
int writeAsNobody(const QString& path) {
    // In the child, the group is dropped before the user because after setuid the process may no
    // longer change its group; exit code 3 means dropping either failed. _exit leaves without
    // running the parent's inherited cleanup.
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        QString error;
        const bool ok = writeBigValue(path, &error);
        // 0 only when the write failed and its message names the file.
        _exit(!ok && error.contains("settings.ini") ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 when the child did not exit normally, for example when killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A tmpfs of a few pages mounted for the test's lifetime (root only).
struct SmallDisk {
    QString path;
    bool mounted = false;
    // Mounting needs root; on failure mounted stays false and the caller skips. "size=32k" caps
    // the file system at 32 KiB.
    explicit SmallDisk(const QString& where) : path(where) {
        QDir().mkpath(path);
        mounted = ::mount("tmpfs", path.toUtf8().constData(), "tmpfs", 0, "size=32k") == 0;
    }
    // Unmounts only what it mounted. It runs at the end of the test body, before the fixture's
    // temporary directory is removed.
    ~SmallDisk() {
        if (mounted)
            ::umount(path.toUtf8().constData());
    }
    // Writes a filler file until the disk refuses more.
    void fill() const {
        // Unbuffered sends each write straight to the file system, so a short write is seen at
        // once rather than hidden in a buffer.
        QFile f(path + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        // Stops at the first 512-byte block not written in full, which leaves the disk full.
        while (f.write(block) == block.size()) {
        }
    }
};

} // namespace

// A folder that refuses the temporary file: the write fails with a reason instead of writing
// the file in place (which truncates it first), and the old file stays as it was.
TEST_F(ProfileIniTest, AReadOnlyFolderRefusesTheWriteAndKeepsTheOldFile) {
    // The file is made writable by anyone (0666) but its folder is read-only (0555), so the file
    // can be opened while no temporary file can be created beside it. Root ignores these modes, so
    // as root the write runs in a child as "nobody", after opening the temporary directory to 0755
    // so that user can reach the folder.
    const QString folder = dir.filePath("ro");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/settings.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOldSettings);
    }
    ::chmod(file.toUtf8().constData(), 0666);
    ::chmod(folder.toUtf8().constData(), 0555);
    if (geteuid() == 0) {
        ::chmod(dir.path().toUtf8().constData(), 0755);
        EXPECT_EQ(writeAsNobody(file), 0);
    } else {
        QString error;
        EXPECT_FALSE(writeBigValue(file, &error));
        EXPECT_TRUE(error.contains("settings.ini")) << error.toStdString();
    }
    ::chmod(folder.toUtf8().constData(), 0755);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kOldSettings);
}

// A real full disk: the write fails with a reason and the file keeps every section, whether
// the folder takes a temporary file or not.
TEST_F(ProfileIniTest, AFullDiskKeepsTheOldFile) {
    // Skipped unless root, because mount needs root.
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    ::chmod(dir.path().toUtf8().constData(), 0755);
    SmallDisk disk(dir.filePath("disk"));
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString file = disk.path + QStringLiteral("/settings.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOldSettings);
    }
    ::chmod(file.toUtf8().constData(), 0666);
    // After filling, the old file is still present but no free space is left for new data.
    disk.fill();

    // First as root with the folder writable, so a temporary file can be created but not filled.
    // Then, with the folder read-only, as "nobody", who can create no temporary file at all. In
    // both cases the old bytes must survive.
    QString error;
    EXPECT_FALSE(writeBigValue(file, &error));
    EXPECT_FALSE(error.isEmpty());
    ::chmod(disk.path.toUtf8().constData(), 0555);
    EXPECT_EQ(writeAsNobody(file), 0);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kOldSettings);
}
