// Dialect helpers: quoting, escaping, date-format patterns, stored dates, copy paths.
#include "db/Dialect.h"
#include "QtPrinters.h"
#include "core/AppState.h"
#include "core/rtl/RtlDateTime.h"
#include "db/SqliteConnection.h"
#include "db/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(Dialect, QuotingSplitsAtTheFirstPointOnly) {
    // Only the first point splits, so "a.b.c" becomes "a" and "b.c"; a point in the second part
    // stays inside its quotes.
    EXPECT_EQ(QuoteQualifiedName("a.b.c", "\""), QStringLiteral("\"a\".\"b.c\""));
    EXPECT_EQ(QuoteQualifiedName("orders", "`"), QStringLiteral("`orders`"));
    // The one-argument form takes its quote from the global appState().SqlQuote, so the state is
    // saved here and restored afterwards for the other tests.
    const AppState saved = appState();
    appState().SqlQuote = QStringLiteral("`");
    EXPECT_EQ(QuoteQualifiedName("t.f"), QStringLiteral("`t`.`f`"));
    appState() = saved;
}

TEST(Dialect, IdentifiersDoubleTheirQuoteAndOddNamesAreFlagged) {
    struct Case {
        const char* name;
        const char* sqlite;
        const char* mysql;
        bool needsQuoting;
    };
    // Inside the quotes only the engine's own quote character is doubled, and the other one is
    // left alone. The flag is set for an empty name, a leading digit, a space or a quote, but not
    // for non-ASCII letters with an underscore.
    const Case cases[] = {
        {"orders", "\"orders\"", "`orders`", false},
        {"Größe_2", "\"Größe_2\"", "`Größe_2`", false},
        {"a\"b", "\"a\"\"b\"", "`a\"b`", true},
        {"a`b", "\"a`b\"", "`a``b`", true},
        {"f\"); DROP TABLE c; --", "\"f\"\"); DROP TABLE c; --\"", "`f\"); DROP TABLE c; --`",
         true},
        {"first name", "\"first name\"", "`first name`", true},
        {"2nd", "\"2nd\"", "`2nd`", true},
        {"", "\"\"", "``", true},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(QuoteIdentifier(name, "\""), QString::fromUtf8(c.sqlite)) << c.name;
        EXPECT_EQ(QuoteIdentifier(name, "`"), QString::fromUtf8(c.mysql)) << c.name;
        EXPECT_EQ(IdentifierNeedsQuoting(name), c.needsQuoting) << c.name;
    }
    // The name splits at its first point into "t`" and "f`g", and each backtick in them is doubled
    // before both parts are quoted.
    EXPECT_EQ(QuoteQualifiedName("t`.f`g", "`"), QStringLiteral("`t```.`f``g`"));
}

TEST(Dialect, EscapingPerEngine) {
    struct Case {
        const char* text;
        const char* sqlite;
        const char* mysql;
    };
    // Both engines double a single quote; only the MySQL form also puts a backslash before a
    // backslash or a double quote. For the last row, "\'" therefore gives "\''" on SQLite and
    // "\\''" on MySQL.
    const Case cases[] = {
        {"O'Brien", "O''Brien", "O''Brien"},
        {"C:\\x", "C:\\x", "C:\\\\x"},
        {"say \"hi\"", "say \"hi\"", "say \\\"hi\\\""},
        {"\\'", "\\''", "\\\\''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqlEscape(QString::fromUtf8(c.text), false), QString::fromUtf8(c.sqlite));
        EXPECT_EQ(SqlEscape(QString::fromUtf8(c.text), true), QString::fromUtf8(c.mysql));
    }
}

TEST(Dialect, DateFormatPatterns) {
    const FormatSettings us = FormatSettings::forLocale(QLocale(QStringLiteral("en_US")));
    // Both variants are derived from the US settings; only the separators change, so the cases
    // show how the separator setting alone steers the pattern.
    FormatSettings de = us;
    de.DateSeparator = u'.';
    FormatSettings slash = us;
    slash.DateSeparator = u'/';
    slash.TimeSeparator = u':';
    struct Case {
        const char* format;
        const char* kind;
        const FormatSettings* fs;
        const char* sqlite;
        const char* mysql;
    };
    // On SQLite every date pattern has four-digit years and padded numbers. MySQL keeps the short
    // forms: %e and %c for unpadded day and month, %y and %b for the abbreviated month. An unknown
    // date format falls back to month first, and an unknown format with no kind gives an empty
    // pattern.
    const Case cases[] = {
        {"dd.mm.yyyy", "DATE", &de, "%d.%m.%Y", "%d.%m.%Y"}, // the locale's own separator
        {"dd/mm/yyyy", "DATE", &de, "%d.%m.%Y", "%d.%m.%Y"}, // "/" stands for it
        {"d/m/yy", "DATE", &slash, "%d/%m/%Y", "%e/%c/%y"},
        {"dd/MMM/yyyy", "DATE", &slash, "%d/%m/%Y", "%d/%b/%Y"},
        {"yy/mm/dd", "DATE", &slash, "%Y/%m/%d", "%y/%m/%d"},
        {"M/d/yyyy", "DATE", &slash, "%m/%d/%Y", "%c/%e/%Y"},
        {"ddd d mmmm", "DATE", &slash, "%m/%d/%Y", "%m/%d/%Y"}, // unknown: month-first default
        {"h:nn:ss AMPM", "TIME", &slash, "%H:%M:%S", "%l:%i:%S %p"},
        {"hh:nn:ss", "TIME", &slash, "%H:%M:%S", "%H:%i:%S"},
        {"h:mm:ss", "TIME", &slash, "%H:%M:%S", "%k:%i:%S"},
        {"whatever", "TIME", &slash, "%H:%M:%S", "%H:%i:%s"},
        {"whatever", "", &slash, "", ""},
        {"dd/mm/yyyy", "", &slash, "%d/%m/%Y", "%d/%m/%Y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqliteDateFormat(c.format, c.kind, *c.fs), QString::fromUtf8(c.sqlite))
            << c.format << " " << c.kind;
        EXPECT_EQ(MySqlDateFormat(c.format, c.kind, *c.fs), QString::fromUtf8(c.mysql))
            << c.format << " " << c.kind;
    }
}

TEST(Dialect, PatternsWorkInTheEnginesFormattingFunction) {
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath("d.db"), false));
    FormatSettings de = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
    // The German locale's own short date format has to produce a pattern that strftime in SQLite
    // actually applies; 2024-03-07 then reads as "07.03.2024".
    const QString pattern = SqliteDateFormat(de.ShortDateFormat, "DATE", de);
    EXPECT_EQ(pattern, QStringLiteral("%d.%m.%Y"));
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT strftime('%1', \"2024-03-07 10:00:00.000\")").arg(pattern))
            .toText(),
        QStringLiteral("07.03.2024"));
}

TEST(Dialect, StoredDateTimesParseOrGiveZero) {
    double date = 0;
    ASSERT_TRUE(rtl::TryEncodeDate(2024, 3, 7, date));
    double time = 0;
    ASSERT_TRUE(rtl::TryEncodeTime(10, 20, 30, 450, time));
    EXPECT_DOUBLE_EQ(ParseStoredDateTime("2024-03-07"), date);
    EXPECT_DOUBLE_EQ(ParseStoredDateTime("2024-03-07 10:20:30.450"), date + time);
    // The date value counts days, and the time is added as a fraction of a day: 10:20 adds 10 / 24
    // + 20 / 1440, about 0.4306.
    EXPECT_DOUBLE_EQ(ParseStoredDateTime("2024-3-7 10:20"), date + 10 / 24.0 + 20 / 1440.0);
    // Any other layout, an impossible date such as 30 February, an hour of 25, trailing text or a
    // second fraction part gives 0.
    for (const char* bad : {"", "07.03.2024", "2024-02-30", "2024-03-07 25:00:00", "2024-03-07x",
                            "yesterday", "2024-03-07 10:20:30.45.1"})
        EXPECT_EQ(ParseStoredDateTime(QString::fromUtf8(bad)), 0.0) << bad;
}

TEST(Dialect, SqliteDatesRoundTripAsText) {
    // Dates travel as "yyyy-mm-dd hh:nn:ss.000" between double quotes and come back as text.
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath("d.db"), false));
    ASSERT_TRUE(db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, at TEXT, d TEXT)"));
    ASSERT_TRUE(db.execute("INSERT INTO t (at, d) VALUES (\"2024-02-29 23:59:58.000\", "
                           "\"2024-02-29\")"));
    // The fixed-width "yyyy-mm-dd hh:nn:ss.000" text sorts in date order, so the plain text
    // comparison selects the row; 29 February 2024 also checks that the leap day survives.
    auto rs = db.query("SELECT at, d FROM t WHERE at > \"2024-02-29 12:00:00.000\"");
    ASSERT_TRUE(rs && rs->next()) << db.lastError().toStdString();
    int y, m, d, h, n, s, ms;
    rtl::DecodeDateTime(ParseStoredDateTime(rs->value(0).toText()), y, m, d, h, n, s, ms);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({2024, 2, 29, 23, 59, 58, 0}));
    rtl::DecodeDate(ParseStoredDateTime(rs->value(1).toText()), y, m, d);
    EXPECT_EQ(QList<int>({y, m, d}), QList<int>({2024, 2, 29}));
}

TEST(Dialect, LastInsertIdAsksTheEngine) {
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath("d.db"), false));
    ASSERT_TRUE(db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)"));
    ASSERT_TRUE(db.execute("INSERT INTO t (v) VALUES ('a'), ('b')"));
    // Two rows are inserted in one statement, and the id of the last one, 2, is what comes back.
    EXPECT_EQ(LastInsertId(db), 2);
}

class CopyPathTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so files created by one test cannot make another
    // test's names taken.
    QTemporaryDir dir;
    // The database file of the tests in stored (backslash) form, as settings keep it.
    QString databaseFile() const {
        return nativePathToStored(dir.filePath(QStringLiteral("data/sqlite.db")));
    }
    QString nativeData(const QString& rest) const {
        return QDir::toNativeSeparators(dir.filePath(QStringLiteral("data/") + rest));
    }
    // The file is only created, and left empty; a failed ASSERT leaves just this helper, not the
    // calling test.
    void touch(const QString& nativePath) {
        QFile f(nativePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(CopyPathTest, RelativeFoldersLandBesideTheDatabase) {
    struct Case {
        const char* copyTo;
        const char* destination; // below the data folder
        const char* stored;
    };
    // Leading and trailing backslashes of the folder are dropped, and "/" or "\" alone means the
    // database folder itself. The stored path is always relative to that folder and starts with a
    // backslash.
    const Case cases[] = {
        {"docs", "docs/scan.png", "\\docs\\scan.png"},
        {"\\docs", "docs/scan.png", "\\docs\\scan.png"},
        {"docs\\2024\\", "docs/2024/scan.png", "\\docs\\2024\\scan.png"},
        {"/", "scan.png", "\\scan.png"},
        {"\\", "scan.png", "\\scan.png"},
        {"d", "d/scan.png", "\\d\\scan.png"},
    };
    for (const Case& c : cases) {
        const CopyPath p = MakeCopyPath(QStringLiteral("C:\\Users\\me\\scan.png"), databaseFile(),
                                        QString::fromUtf8(c.copyTo));
        EXPECT_EQ(p.destination, nativeData(QString::fromUtf8(c.destination))) << c.copyTo;
        EXPECT_EQ(p.storedPath, QString::fromUtf8(c.stored)) << c.copyTo;
        // The destination folder has to exist afterwards, which shows that MakeCopyPath creates
        // it.
        EXPECT_TRUE(QFileInfo(p.destination).dir().exists()) << c.copyTo;
    }
}

TEST_F(CopyPathTest, DriveAndNetworkPathsAreStoredInFull) {
    // Here a drive or network path is not reachable as such: nothing is created for it, and the
    // result still follows the stored form, which Windows installations of the project read.
    const CopyPath drive = MakeCopyPath("/tmp/a.pdf", "D:\\data\\sqlite.db", "X:\\orvanta-test");
    // The folder is a drive path, so the stored path keeps it in full instead of making it
    // relative to the database.
    EXPECT_EQ(drive.storedPath, QStringLiteral("X:\\orvanta-test\\a.pdf"));
    EXPECT_EQ(drive.destination, storedPathToNative("X:\\orvanta-test\\a.pdf"));
    const CopyPath net = MakeCopyPath("a.pdf", "D:\\data\\sqlite.db", "\\\\server\\share");
    EXPECT_EQ(net.storedPath, QStringLiteral("\\\\server\\share\\a.pdf"));
    EXPECT_FALSE(QFileInfo::exists(storedPathToNative("X:\\orvanta-test")));
    EXPECT_FALSE(QFileInfo::exists(storedPathToNative("\\\\server\\share")));
    // With no folder given, the stored path stays empty.
    EXPECT_EQ(MakeCopyPath("a.pdf", "D:\\data\\sqlite.db", "").storedPath, QString());
    // A relative folder beside a database on a drive keeps the drive in the destination.
    const CopyPath docs = MakeCopyPath("/tmp/scan.png", "D:\\data\\sqlite.db", "docs");
    // The destination keeps the database's drive, while the stored path stays relative to the
    // database folder.
    EXPECT_EQ(nativePathToStored(docs.destination), QStringLiteral("D:\\data\\docs\\scan.png"));
    EXPECT_EQ(docs.storedPath, QStringLiteral("\\docs\\scan.png"));
    EXPECT_FALSE(QFileInfo::exists(storedPathToNative("D:\\data")));
}

TEST_F(CopyPathTest, TakenNamesGetTheFirstFreeNumber) {
    QDir().mkpath(nativeData("reports"));
    touch(nativeData("reports/report.pdf"));
    CopyPath p = MakeCopyPath("/x/report.pdf", databaseFile(), "reports");
    // report.pdf already exists, so the copy gets the first free number; once report(1).pdf exists
    // too, the next copy gets (2).
    EXPECT_EQ(p.storedPath, QStringLiteral("\\reports\\report(1).pdf"));
    touch(p.destination);
    p = MakeCopyPath("/x/report.pdf", databaseFile(), "reports");
    EXPECT_EQ(p.destination, nativeData("reports/report(2).pdf"));
    EXPECT_EQ(p.storedPath, QStringLiteral("\\reports\\report(2).pdf"));
    touch(nativeData("reports/README"));
    // A name without an extension gets its number at the very end.
    EXPECT_EQ(MakeCopyPath("README", databaseFile(), "reports").storedPath,
              QStringLiteral("\\reports\\README(1)"));
}

TEST(StoredPaths, EitherSeparatorReadsAsNative) {
    // Stored paths may use either separator, and both read as native ones; the other way round,
    // native paths are stored with backslashes.
    EXPECT_EQ(storedPathToNative("\\docs\\a b.png"), QDir::toNativeSeparators("/docs/a b.png"));
    EXPECT_EQ(storedPathToNative("docs/x\\y"), QDir::toNativeSeparators("docs/x/y"));
    EXPECT_EQ(nativePathToStored("/srv/data/sqlite.db"), QStringLiteral("\\srv\\data\\sqlite.db"));
}

} // namespace
