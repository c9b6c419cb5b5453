// LIKE, lower() and upper() on a SQLite connection: every alphabet folds, and the library's
// rules for NULL, ESCAPE, errors and non-text operands still hold.
#include "QtPrinters.h"
#include "db/LikeMatcher.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <random>
#include <string>

using namespace orv;

namespace {

// A single connection on a fresh file; scalar returns the value and also fails the test, naming
// the SQL, when the statement set an error.
class SqliteUnicodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("u.db")), false))
            << db.lastError().toStdString();
    }
    SqlValue scalar(const QString& sql) {
        const SqlValue v = db.scalar(sql);
        EXPECT_TRUE(db.lastError().isEmpty())
            << sql.toStdString() << ": " << db.lastError().toStdString();
        return v;
    }
    QTemporaryDir dir;
    SqliteConnection db;
};

TEST_F(SqliteUnicodeTest, LikeFoldsEveryAlphabetWithTheSameWildcardsAndEscape) {
    const struct {
        const char* expression;
        int expected;
    } cases[] = {
        {"'Иванов' LIKE '%ива%'", 1},
        {"'Иванов' LIKE 'ИВАН_В'", 1},
        {"'Иванов' NOT LIKE 'ива'", 1},
        {"'ÄRGER' LIKE 'är%'", 1},
        {"'100%' LIKE '100!%' ESCAPE '!'", 1},
        {"'1000' LIKE '100!%' ESCAPE '!'", 0},
        {"'a_b' LIKE 'a\\_b' ESCAPE '\\'", 1},
        {"'axb' LIKE 'a\\_b' ESCAPE '\\'", 0},
        {"like('%ИВ%', 'иван')", 1},
        {"like('И!_%', 'и_в', '!')", 1},
        {"12345 LIKE '%34%'", 1}, // numbers are compared as their text
    };
    // Each expression is prefixed with SELECT and read as UTF-8 so that Cyrillic and umlauts reach
    // SQLite intact; LIKE yields the integer 1 or 0.
    for (const auto& c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression)).toInt64(),
                  c.expected)
            << c.expression;
}

TEST_F(SqliteUnicodeTest, NullInGivesNullOutAndBadArgumentsFailWithTheLibrarysTexts) {
    // A NULL in any operand, including ESCAPE, and in either case function gives NULL rather than
    // 0.
    for (const char* expression : {"NULL LIKE 'a'", "'a' LIKE NULL", "'a' LIKE 'a' ESCAPE NULL",
                                   "upper(NULL)", "lower(NULL)"})
        EXPECT_TRUE(scalar(QStringLiteral("SELECT ") + QString::fromLatin1(expression)).isNull())
            << expression;

    // query gives null on error, and the engine's own message explains why; a two-character ESCAPE
    // is rejected.
    EXPECT_FALSE(db.query(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'ab'")));
    EXPECT_TRUE(
        db.lastError().contains(QStringLiteral("ESCAPE expression must be a single character")))
        << db.lastError().toStdString();
    // An empty ESCAPE is rejected as well.
    EXPECT_FALSE(db.query(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE ''")));
    // Longer than the connection's LIKE pattern limit (50 000 bytes by default).
    EXPECT_FALSE(db.query(QStringLiteral("SELECT 'a' LIKE printf('%.*c', 60000, 'a')")));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("pattern too complex")))
        << db.lastError().toStdString();
}

// upper turns ß into SS, so the text grows; a number is changed to its text and stays as it is.
TEST_F(SqliteUnicodeTest, LowerAndUpperMapEveryLetter) {
    EXPECT_EQ(scalar(QStringLiteral("SELECT upper('иванов straße ab1')")).toText(),
              QStringLiteral("ИВАНОВ STRASSE AB1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT lower('ИВАНОВ ÄÖÜ AB1')")).toText(),
              QStringLiteral("иванов äöü ab1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT upper(12)")).toText(), QStringLiteral("12"));
}

// On ASCII the library's own LIKE is the reference: random patterns with wildcards and
// escapes against random texts must give the same answer from both.
TEST(LikeAgainstTheLibrary, AgreesOnAsciiWithWildcardsAndEscapes) {
    // Opened straight through the C API, so its LIKE is the library's built-in one and serves as
    // the reference.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // ?2 is the text and ?1 the pattern, with '!' as the escape on both sides.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT ?2 LIKE ?1 ESCAPE '!'", -1, &st, nullptr), SQLITE_OK);
    // A fixed seed gives the same 20000 cases on every run.
    std::mt19937 rng(5);
    const auto randomText = [&](const char* alphabet, int maxLength) {
        // Lengths run from 0 up to maxLength inclusive, so empty patterns and texts are tested
        // too.
        std::string s(rng() % unsigned(maxLength + 1), ' ');
        for (char& c : s)
            c = alphabet[rng() % std::strlen(alphabet)];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        // The alphabet mixes cases and holds both wildcards and the escape character, so folding,
        // wildcards and escapes all meet in one pattern.
        const std::string pattern = randomText("aAbB%_!", 6);
        const std::string text = randomText("aAbB%_!", 7);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the std::string can go away at the end
        // of the loop body.
        sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const bool library = sqlite3_column_int(st, 0) != 0;
        // Resetting lets the statement step again; the new bindings replace the old ones on the
        // next pass.
        sqlite3_reset(st);
        ASSERT_EQ(likeMatches(pattern, text, U'!'), library)
            << "'" << text << "' LIKE '" << pattern << "' ESCAPE '!'";
        // Leaving out the escape argument must behave the same as passing std::nullopt.
        ASSERT_EQ(likeMatches(pattern, text), likeMatches(pattern, text, std::nullopt));
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

// The pattern can come from a column, so it changes from row to row, and folding still applies.
TEST_F(SqliteUnicodeTest, SearchesATableAndThePatternMayChangeFromRowToRow) {
    ASSERT_TRUE(db.execute(
        QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT, pat TEXT);"
                       "INSERT INTO p (name, pat) VALUES ('Иванов', 'ив%'), ('ИВАНОВА', '%ова'),"
                       " ('Петров', 'п_т%'), ('ivanov', 'IV%'), (NULL, '%');")));
    // 2: Иванов and ИВАНОВА; Петров, ivanov and the NULL name do not match.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM p WHERE name LIKE '%ива%'")).toInt64(),
              2);
    // Row 4 matches IV% by folding case; row 5's NULL name gives NULL, so it is left out.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(id) FROM p WHERE name LIKE pat")).toText(),
              QStringLiteral("1,2,3,4"));
}

} // namespace
