// Typing into a date picker: a date that does not exist stays as typed (and is reported as
// unfit) instead of becoming another date; real dates behave as before.
#include "ValueFixture.h"

#include "controls/StrictDateTimeEdit.h"
#include "controls/TdbDateTimePicker.h"
#include "core/rtl/RtlDateTime.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace orv;
using orv::test::ValueFixture;

namespace {

class StrictDateTyping : public ValueFixture {
protected:
    // A shown, focused picker in German short format (dd.MM.yyyy) on `date`, with the section
    // `section` selected, and a second control to move the focus to.
    void start(QDate date, QDateTimeEdit::Section section) {
        useLocale(QLocale(QLocale::German, QLocale::Germany));
        window = std::make_unique<QWidget>();
        picker = new TdbDateTimePicker(window.get());
        other = new QLineEdit(window.get());
        other->move(0, 40);
        window->show();
        QApplication::setActiveWindow(window.get());
        picker->setDateTimeValue(rtl::FromQDate(date));
        picker->setFocus();
        picker->setSelectedSection(section);
    }
    std::unique_ptr<QWidget> window;
    TdbDateTimePicker* picker = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(StrictDateTyping, DatesThatDoNotExistStayAsTyped) {
    const struct {
        QDate start;
        QDateTimeEdit::Section section;
        const char* keys;
        const char* shown;
        bool unfit;
    } cases[] = {
        {{2023, 2, 10}, QDateTimeEdit::DaySection, "31", "31.02.2023", true},
        {{2023, 2, 10}, QDateTimeEdit::DaySection, "30", "30.02.2023", true},
        {{2023, 2, 10}, QDateTimeEdit::DaySection, "29", "29.02.2023", true},
        {{2024, 2, 10}, QDateTimeEdit::DaySection, "29", "29.02.2024", false},
        {{2024, 4, 10}, QDateTimeEdit::DaySection, "31", "31.04.2024", true},
        {{2024, 1, 31}, QDateTimeEdit::MonthSection, "02", "31.02.2024", true},
        {{2024, 1, 15}, QDateTimeEdit::DaySection, "31.02.2024", "31.02.2024", true},
        {{2024, 2, 29}, QDateTimeEdit::YearSection, "2023", "29.02.2023", true},
        // What exists is taken as before.
        {{2024, 1, 15}, QDateTimeEdit::DaySection, "05", "05.01.2024", false},
        {{2024, 1, 15}, QDateTimeEdit::DaySection, "28.02.2023", "28.02.2023", false},
        {{2024, 3, 15}, QDateTimeEdit::MonthSection, "12", "15.12.2024", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        start(c.start, c.section);
        QTest::keyClicks(picker, QString::fromLatin1(c.keys));
        EXPECT_EQ(picker->shownText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(picker->holdsUnfitText(), c.unfit);
        if (!c.unfit) {
            EXPECT_EQ(rtl::ToQDateTime(picker->dateTimeValue()).date().toString("dd.MM.yyyy"),
                      QString::fromLatin1(c.shown));
        }
    }
}

// Leaving the picker or pressing Enter keeps an impossible date as typed; the value stays the
// last real date, and a later real date is taken again.
TEST_F(StrictDateTyping, FocusOutAndEnterKeepTheTypedText) {
    start({2023, 2, 10}, QDateTimeEdit::DaySection);
    QTest::keyClicks(picker, QStringLiteral("31"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(picker->shownText(), QStringLiteral("31.02.2023"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(picker->shownText(), QStringLiteral("31.02.2023"));
    EXPECT_TRUE(picker->holdsUnfitText());
    EXPECT_EQ(rtl::ToQDateTime(picker->dateTimeValue()).date(), QDate(2023, 2, 10));

    picker->setFocus();
    picker->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(picker, QStringLiteral("28"));
    EXPECT_FALSE(picker->holdsUnfitText());
    EXPECT_EQ(rtl::ToQDateTime(picker->dateTimeValue()).date(), QDate(2023, 2, 28));
}

TEST(TypedDate, ReadsTheFieldsOfADisplayFormat) {
    const QLocale de(QLocale::German, QLocale::Germany);
    const TypedDate a = readTypedDate("31.02.2024", "dd.MM.yyyy", de);
    EXPECT_TRUE(a.shaped);
    EXPECT_TRUE(a.impossible());
    const TypedDate b = readTypedDate("2/29/23", "M/d/yy", QLocale::c());
    EXPECT_TRUE(b.shaped);
    EXPECT_EQ(b.month, 2);
    EXPECT_EQ(b.day, 29);
    EXPECT_TRUE(b.impossible()); // 2023 is no leap year
    const TypedDate c = readTypedDate("31. April 2024", "d. MMMM yyyy", de);
    EXPECT_TRUE(c.shaped);
    EXPECT_EQ(c.month, 4);
    EXPECT_TRUE(c.impossible());
    // Until the year is complete only what no year has counts as impossible.
    EXPECT_FALSE(readTypedDate("29.02.20", "dd.MM.yyyy", de).impossible());
    EXPECT_TRUE(readTypedDate("30.02.20", "dd.MM.yyyy", de).impossible());
    EXPECT_FALSE(readTypedDate("ab.02.2024", "dd.MM.yyyy", de).shaped);
    EXPECT_FALSE(readTypedDate("3.02.2024", "dd.MM.yyyy", de).impossible());
}

} // namespace
