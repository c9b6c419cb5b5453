// Typed values against their column: numbers read exactly or refused, never clamped or
// zeroed; dates that do not exist refused; the messages name the field and the value.
#include "query/ValueFit.h"

#include "QueryTestSupport.h"

#include <QLocale>

using namespace orv;

namespace {

// One row of the table: the input text, whether the column holds whole numbers, the decimal
// separator, and the SQL text expected, or nullptr when the value is refused with fault.
struct NumberCase {
    const char* text;
    bool integer;
    QChar decimal;
    const char* sql; // nullptr: refused with `fault`
    ValueFault fault;
};

// gtest calls this to name a parameter in its output, so a failing row shows its text and its
// column type rather than raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" into " << (c.integer ? "INTEGER" : "REAL");
}

class FitNumberTable : public ::testing::TestWithParam<NumberCase> {};

// Both halves are checked: the fault is None exactly when SQL is expected, and a refused value
// carries an empty sql, so no substitute number can slip through.
TEST_P(FitNumberTable, ReadsOrRefusesNeverAnotherNumber) {
    const NumberCase& c = GetParam();
    const FittedValue v = fitNumber(QString::fromUtf8(c.text), c.integer, c.decimal);
    EXPECT_EQ(v.fault, c.sql ? ValueFault::None : c.fault);
    EXPECT_EQ(v.sql, c.sql ? QString::fromUtf8(c.sql) : QString());
}

// Short aliases keep each table row on one line.
constexpr auto kNone = ValueFault::None;
constexpr auto kNaN = ValueFault::NotANumber;
constexpr auto kIntRange = ValueFault::IntegerOutOfRange;

// The int64 edges ±2^63 pass and one past them is refused, as are exponents that leave the range
// (1E19). Decimals are cut toward zero, so "12.9" gives 12 and "-12,9" gives -12. Inner spaces, a
// lone sign, NaN and inf are not numbers, and for reals "1E400" is RealOutOfRange rather than
// NotANumber.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitNumberTable,
    ::testing::Values(
        // Whole numbers: the 64-bit edges pass exactly, one beyond is refused.
        NumberCase{"9223372036854775807", true, u'.', "9223372036854775807", kNone},
        NumberCase{"-9223372036854775808", true, u'.', "-9223372036854775808", kNone},
        NumberCase{" +42 ", true, u'.', "42", kNone},
        NumberCase{"1234567890123456789", true, u'.', "1234567890123456789", kNone},
        NumberCase{"9223372036854775808", true, u'.', nullptr, kIntRange},
        NumberCase{"-9223372036854775809", true, u'.', nullptr, kIntRange},
        NumberCase{"99999999999999999999", true, u'.', nullptr, kIntRange},
        NumberCase{"-99999999999999999999", true, u'.', nullptr, kIntRange},
        NumberCase{"1E19", true, u'.', nullptr, kIntRange},
        NumberCase{"1E400", true, u'.', nullptr, kIntRange},
        // Decimals in a whole-number column are cut toward zero.
        NumberCase{"12.9", true, u'.', "12", kNone}, NumberCase{"-12,9", true, u',', "-12", kNone},
        NumberCase{"1E3", true, u'.', "1000", kNone}, NumberCase{"abc", true, u'.', nullptr, kNaN},
        NumberCase{"12abc", true, u'.', nullptr, kNaN},
        NumberCase{"1 000", true, u'.', nullptr, kNaN}, NumberCase{"-", true, u'.', nullptr, kNaN},
        // Real numbers: the regional decimal comma, and texts that do not read.
        NumberCase{"3,5", false, u',', "3.5", kNone},
        NumberCase{"3.5", false, u',', nullptr, kNaN}, // the comma region's '.' groups digits
        NumberCase{"-0,25", false, u',', "-0.25", kNone},
        NumberCase{"1E308", false, u'.', "1E308", kNone},
        NumberCase{"1E400", false, u'.', nullptr, ValueFault::RealOutOfRange},
        NumberCase{"abc", false, u'.', nullptr, kNaN},
        NumberCase{"1,234.5", false, u'.', nullptr, kNaN},
        NumberCase{"NaN", false, u'.', nullptr, kNaN},
        NumberCase{"inf", false, u'.', nullptr, kNaN}));

// MySQL's INTEGER columns (INT) hold 32 bits; a wider number is refused before the server
// sees it, whatever its sql_mode would do with it.
TEST(ValueFit, WholeNumbersOnMySqlFitIntsThirtyTwoBits) {
    // The fourth argument is the MySQL width, integerWidth(true); integerWidth(false) is Bits64,
    // as checked further down.
    const auto fit = [](const char* text) {
        return fitNumber(text, true, u'.', integerWidth(true));
    };
    // Bounds are ±2^31: 2147483647 and -2147483648 pass. "3000000000.5" is refused even after the
    // cut, and the fault is IntOutOfRange, not the 64-bit IntegerOutOfRange.
    EXPECT_EQ(fit("2147483647").sql, "2147483647");
    EXPECT_EQ(fit("-2147483648").sql, "-2147483648");
    EXPECT_EQ(fit("2147483648").fault, ValueFault::IntOutOfRange);
    EXPECT_EQ(fit("-2147483649").fault, ValueFault::IntOutOfRange);
    EXPECT_EQ(fit("3000000000.5").fault, ValueFault::IntOutOfRange);
    EXPECT_EQ(fit("99999999999999999999").fault, ValueFault::IntOutOfRange);
    EXPECT_EQ(integerWidth(false), IntegerWidth::Bits64);
    // The 32-bit message quotes the largest value that would have fit.
    EXPECT_TRUE(
        valueFaultText("qty", "2147483648", ValueFault::IntOutOfRange).contains("2147483647"));
}

TEST(ValueFit, DatesThatDoNotExistDoNotRead) {
    // German dates read day.month.year and US dates read month/day/year; the ISO form with dashes
    // reads under either.
    const FormatSettings de = FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    const FormatSettings us =
        FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Leap days exist only in leap years (29.02.2024 reads, 29.02.2023 does not). "13/1/2024"
    // fails in the US order because 13 is the month, and hour 25 never reads, with or without a
    // date.
    const struct {
        const char* text;
        const FormatSettings& fs;
        bool reads;
    } cases[] = {
        {"28.02.2023", de, true},  {"29.02.2024", de, true},
        {"31.02.2024", de, false}, {"29.02.2023", de, false},
        {"31.04.2024", de, false}, {"31.12.9999", de, true},
        {"2/29/2024", us, true},   {"2/29/2023", us, false},
        {"13/1/2024", us, false},  {"2024-02-29", de, true},
        {"2023-02-29", de, false}, {"2024-02-29 23:59:59", us, true},
        {"1899-12-30", us, true},  {"1899-12-30 25:00", us, false},
        {"14:30", de, true},       {"25:00", de, false},
        {"tomorrow", us, false},
    };
    // Streaming c.text names the failing input, since the loop gives no parameter name of its own.
    for (const auto& c : cases)
        EXPECT_EQ(readsAsDateTime(QString::fromUtf8(c.text), c.fs), c.reads) << c.text;
    // Column type names are matched without regard to case ("Currency" is real, "datetime" a
    // date); COUNTER does not count as an integer column.
    EXPECT_TRUE(isDateTimeColumn("datetime"));
    EXPECT_TRUE(isRealColumn("Currency"));
    EXPECT_FALSE(isIntegerColumn("COUNTER"));
}

// Messages quote the field and the value in double quotes; a 64-bit range fault cites the 64-bit
// maximum, and ValueFault::None gives empty text.
TEST(ValueFit, MessagesNameTheFieldAndTheValue) {
    const QString text = valueFaultText("qty", "99999999999999999999", kIntRange);
    EXPECT_TRUE(text.contains(QStringLiteral("\"qty\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"99999999999999999999\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("9223372036854775807")));
    EXPECT_TRUE(valueFaultText("day", "31.02.2024", ValueFault::NotADate).contains("date"));
    EXPECT_TRUE(valueFaultText("price", "abc", kNaN).contains("not a number"));
    EXPECT_TRUE(valueFaultText("x", "y", kNone).isEmpty());
}

} // namespace
