// Masked and cased edits: what the user sees, what typing does, and when the edit counts as
// empty.
#include "ValueFixture.h"

#include "controls/TdbEdit.h"

#include <QTest>

using namespace orv;
using orv::test::ValueFixture;

namespace {

class MaskedEdit : public ValueFixture {};

} // namespace

// With 1 as the second mask field the literals are part of Text and of the SQL value; with 0, in
// the next test, they are left out.
TEST_F(MaskedEdit, PhoneMaskKeepingLiterals) {
    TdbEdit edit;
    edit.setdbEditMask("!(999) 000-0000;1;_");
    EXPECT_EQ(edit.displayText(), "(___) ___-____");
    EXPECT_EQ(edit.EmptyEditMask(), "(___) ___-____");
    // An edit that shows only the untouched mask counts as empty, so its SQL value is NULL and not
    // the mask text.
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(edit.sqlValue(), "NULL");

    edit.setCursorPosition(0);
    // The x does not fit a digit position and is dropped, so the remaining ten digits fill the ten
    // input positions exactly.
    QTest::keyClicks(&edit, "555x1234567");
    EXPECT_EQ(edit.displayText(), "(555) 123-4567");
    EXPECT_FALSE(edit.IsEmpty());
    EXPECT_EQ(edit.property("Text").toString(), "(555) 123-4567");
    EXPECT_EQ(edit.sqlValue(), "'(555) 123-4567'");

    // Cleared again, it shows the untouched mask and is empty again.
    edit.setText("");
    EXPECT_EQ(edit.displayText(), edit.EmptyEditMask());
    EXPECT_TRUE(edit.IsEmpty());
}

TEST_F(MaskedEdit, PhoneMaskWithoutLiterals) {
    TdbEdit edit;
    edit.setdbEditMask("!(999) 000-0000;0;_");
    EXPECT_EQ(edit.displayText(), "(___) ___-____");
    // Without literals the empty edit's Text is empty, even though the display still shows the
    // mask.
    EXPECT_EQ(edit.property("Text").toString(), "");
    EXPECT_TRUE(edit.IsEmpty());

    // A stored value without literals fills the input positions.
    edit.setText("5551234567");
    EXPECT_EQ(edit.displayText(), "(555) 123-4567");
    EXPECT_EQ(edit.property("Text").toString(), "5551234567");
    EXPECT_FALSE(edit.IsEmpty());
    EXPECT_EQ(edit.sqlValue(), "'5551234567'");
}

TEST_F(MaskedEdit, DateMaskUsesRegionalSeparatorAndUpperCaseLetters) {
    // The mask's '/' becomes the locale's date separator, '.' in German, both in the empty mask
    // and in Text.
    useLocale(QLocale(QLocale::German, QLocale::Germany));
    TdbEdit date;
    date.setdbEditMask("!99/99/0000;1;_");
    EXPECT_EQ(date.EmptyEditMask(), "__.__.____");
    QTest::keyClicks(&date, "05032024");
    EXPECT_EQ(date.property("Text").toString(), "05.03.2024");

    TdbEdit code;
    // '>' turns the letters that follow into upper case, and 0 as the second field drops the '-'
    // from Text, which gives "AB123".
    code.setdbEditMask(">LL-000;0;_");
    QTest::keyClicks(&code, "ab123");
    EXPECT_EQ(code.property("Text").toString(), "AB123");
}

TEST_F(MaskedEdit, CharCaseAppliesToTypedText) {
    TdbEdit upper;
    upper.setCharCase(vcl::TEditCharCase::ecUpperCase);
    QTest::keyClicks(&upper, "abC");
    // A letter typed into the middle is upper-cased as well, and the cursor ends just behind it,
    // at position 2.
    upper.setCursorPosition(1);
    QTest::keyClicks(&upper, "x");
    EXPECT_EQ(upper.text(), "AXBC");
    EXPECT_EQ(upper.cursorPosition(), 2);

    TdbEdit lower;
    lower.setCharCase(vcl::TEditCharCase::ecLowerCase);
    QTest::keyClicks(&lower, "MiXed");
    EXPECT_EQ(lower.text(), "mixed");
}
