// The controls' SQL texts pasted into real statements: a SQLite file on disk and the private
// MariaDB server of ./test (skipped when it is not running). What is read back must be what
// the controls held, and the "no value" states must arrive as NULL.
#include "ValueFixture.h"

#include "../../unit/db/MySqlTestServer.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbMemo.h"
#include "core/rtl/RtlDateTime.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

using namespace orv;

namespace {

// The text mixes a single quote, backslashes, double quotes, a percent sign, underscores and a
// literal backslash-n, so the read-back comparison catches any quoting that changes one of them.
const QString kTricky = QStringLiteral("O'Neil \\ \"quoted\" 100% _x_ \\n");

double sampleTime() {
    double date = 0, time = 0;
    rtl::TryEncodeDate(2024, 3, 5, date);
    rtl::TryEncodeTime(14, 7, 9, 0, time);
    return date + time;
}

// Inserts one row from controls holding values (id 1) and one from controls holding none
// (id 2), reads both back and checks them.
void roundTrip(Connection& db) {
    TdbEdit text;
    text.setText(kTricky);
    TdbMemo memo;
    // The memo holds a newline, a single quote and a backslash together.
    memo.setPlainText(QStringLiteral("first\nit's C:\\dir"));
    TdbEdit amount;
    amount.setdbCurrency(true);
    amount.setdbThousandSeparator(true);
    // The amount is shown with thousand separators, but its SQL text must be the bare number that
    // the read-back compares with -1234.5.
    amount.setValue(-1234.5);
    TdbCheckBox flag;
    flag.setState(vcl::TCheckBoxState::cbChecked);
    TdbDateTimePicker picker;
    picker.setShowCheckbox(true);
    picker.setChecked(true);
    picker.setDateTimeValue(sampleTime());

    // Builds the statement from the controls' current SQL texts pasted in as they are, each
    // carrying its own quotes or NULL. A failed insert ends only this lambda and reports the error
    // and the statement.
    const auto insert = [&](int id) {
        const QString sql =
            QStringLiteral("INSERT INTO v (id, txt, memo, amount, flag, stamp, "
                           "day, tm) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                .arg(id)
                .arg(text.sqlValue(), memo.sqlValue(), amount.sqlValue(), flag.sqlValue(),
                     picker.sqlDateTime(), picker.sqlDate(), picker.sqlTime());
        ASSERT_TRUE(db.execute(sql)) << db.lastError().toStdString() << "\n" << sql.toStdString();
    };
    insert(1);
    // Each control is put into its no-value state: an empty edit, a memo of one empty line, a
    // cleared amount, a grayed check box and an unchecked picker.
    text.clear();
    memo.setPlainText(QStringLiteral("\n"));
    amount.clear();
    flag.setState(vcl::TCheckBoxState::cbGrayed);
    picker.setChecked(false);
    insert(2);

    auto rows = db.query(
        QStringLiteral("SELECT txt, memo, amount, flag, stamp, day, tm FROM v ORDER BY id"));
    ASSERT_TRUE(rows) << db.lastError().toStdString();
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0).toText(), kTricky);
    EXPECT_EQ(rows->value(1).toText(), QStringLiteral("first\nit's C:\\dir"));
    EXPECT_EQ(rows->value(2).toDouble(), -1234.5);
    EXPECT_EQ(rows->value(3).toInt64(), 1);
    // Only the leading characters are compared, because the stored text after the seconds can
    // differ between engines.
    EXPECT_EQ(rows->value(4).toText().left(19), "2024-03-05 14:07:09");
    EXPECT_EQ(rows->value(5).toText().left(10), "2024-03-05");
    // sqlTime places the time on the zero day, so the tm column holds 1899-12-30 with that time.
    EXPECT_EQ(rows->value(6).toText().left(19), "1899-12-30 14:07:09");
    // What the engine gives back reads into a picker again.
    TdbDateTimePicker reread;
    // The engine's own text, with or without milliseconds, must read back into the same moment.
    reread.setdbSQLDateTime(rows->value(4).toText());
    EXPECT_EQ(reread.dbStringDateTime(), "2024-03-05 14:07:09.000");

    ASSERT_TRUE(rows->next());
    // Row 2 must hold NULL in all seven columns, and there must be no third row.
    for (int column = 0; column < 7; ++column)
        EXPECT_TRUE(rows->value(column).isNull()) << "column " << column;
    EXPECT_FALSE(rows->next());
}

class EngineRoundTrip : public test::ValueFixture {};

} // namespace

TEST_F(EngineRoundTrip, SqliteFile) {
    // SQLite quoting is chosen before any control builds its text.
    useEngine(false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The connection belongs to this test, and its file lives in dir, which is removed afterwards.
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath("sqlite.db"), false)) << db.lastError().toStdString();
    ASSERT_TRUE(db.execute("CREATE TABLE v (id INTEGER PRIMARY KEY, txt TEXT, memo TEXT, "
                           "amount REAL, flag INTEGER, stamp TEXT, day TEXT, tm TEXT)"));
    roundTrip(db);
}

// The connection and database come from MySqlFixture. The app state is saved before that fixture's
// SetUp and restored after its TearDown, so the engine flag and backtick quote stay within this
// test.
class EngineRoundTripMySql : public test::MySqlFixture {
protected:
    void SetUp() override {
        savedState_ = appState();
        test::MySqlFixture::SetUp();
        appState().IsMySQL = true;
        appState().SqlQuote = QStringLiteral("`");
    }
    void TearDown() override {
        test::MySqlFixture::TearDown();
        appState() = savedState_;
    }
    AppState savedState_;
};

TEST_F(EngineRoundTripMySql, MariaDbServer) {
    // The stamp, day and tm columns have real DATETIME and DATE types, so the server parses the
    // picker's texts instead of storing them as written.
    ASSERT_TRUE(db.execute("CREATE TABLE v (id INT PRIMARY KEY, txt TEXT, memo TEXT, "
                           "amount DOUBLE, flag INT, stamp DATETIME, day DATE, tm DATETIME)"))
        << db.lastError().toStdString();
    roundTrip(db);
}
