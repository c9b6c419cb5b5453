// Amount edits and numbers-only edits as the user sees and types them.
#include "ValueFixture.h"

#include "controls/TdbEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

using namespace orv;
using orv::test::ValueFixture;

namespace {

class CurrencyEdit : public ValueFixture {
protected:
    // An amount edit on a shown window, next to a second edit to move the focus to.
    TdbEdit* makeEdit() {
        window_ = std::make_unique<QWidget>();
        // The other edit comes first, so it has the focus when the window opens.
        other_ = new TdbEdit(window_.get());
        auto* edit = new TdbEdit(window_.get());
        edit->move(0, 40);
        edit->setdbCurrency(true);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return edit;
    }
    void enter(TdbEdit* edit) {
        edit->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    }
    void leave() {
        other_->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
    }

    std::unique_ptr<QWidget> window_;
    TdbEdit* other_ = nullptr;
};

} // namespace

TEST_F(CurrencyEdit, ShowsDisplayFormAndEditsTheBareNumber) {
    TdbEdit* edit = makeEdit();
    edit->setdbPrefix("$");
    edit->setdbThousandSeparator(true);
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), "$1,234.50");
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    EXPECT_EQ(edit->sqlValue(), "1234.5");

    enter(edit);
    EXPECT_EQ(edit->text(), "1234.50");
    edit->selectAll();
    QTest::keyClicks(edit, "-98765.4");
    EXPECT_EQ(edit->Value(), -98765.4);
    leave();
    EXPECT_EQ(edit->text(), "$-98,765.40");
    EXPECT_EQ(edit->sqlValue(), "-98765.4");

    edit->setdbCurrency(false);
    EXPECT_TRUE(edit->alignment() & Qt::AlignLeft);
}

TEST_F(CurrencyEdit, GermanFormatsAndTheSeparatorKey) {
    useLocale(QLocale(QLocale::German, QLocale::Germany));
    TdbEdit* edit = makeEdit();
    edit->setdbThousandSeparator(true);
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), "1.234,50");
    EXPECT_EQ(edit->Value(), 1234.5);

    enter(edit);
    EXPECT_EQ(edit->text(), "1234,50");
    edit->clear();
    // '.' becomes ','; a second separator is swallowed; a minus behind the start too.
    QTest::keyClicks(edit, "12.5.3-");
    EXPECT_EQ(edit->text(), "12,53");
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "-x");
    EXPECT_EQ(edit->text(), "-12,53");
    leave();
    EXPECT_EQ(edit->text(), "-12,53");
    EXPECT_EQ(edit->sqlValue(), "-12.53");
}

TEST_F(CurrencyEdit, SettersRedrawOnlyAnAmountWithText) {
    TdbEdit* edit = makeEdit();
    EXPECT_EQ(edit->text(), "");
    edit->setdbAccuracy(3); // nothing to redraw in an empty edit
    EXPECT_EQ(edit->text(), "");
    edit->setValue(2.5);
    EXPECT_EQ(edit->text(), "2.500");
    edit->setdbSuffix(" m2");
    EXPECT_EQ(edit->text(), "2.500 m2");
    edit->setdbAccuracy(1); // the "2" of the suffix is no digit of the number
    EXPECT_EQ(edit->text(), "2.5 m2");
    EXPECT_EQ(edit->Value(), 2.5);
    // Refresh rebuilds the display form from a bare number written by a script.
    edit->setText("7");
    edit->Refresh();
    EXPECT_EQ(edit->text(), "7.0 m2");

    // Outside amount mode the text is the number and setters only store.
    TdbEdit plain;
    plain.setText("3.25");
    plain.setdbAccuracy(0);
    plain.setdbPrefix("$");
    EXPECT_EQ(plain.text(), "3.25");
    EXPECT_EQ(plain.Value(), 3.25);
    plain.setValue(-0.5);
    EXPECT_EQ(plain.text(), "-0.5");
}

TEST_F(CurrencyEdit, DecimalSeparatorBecomesTheApplications) {
    TdbEdit* edit = makeEdit();
    edit->setdbThousandSeparator(true);
    edit->setValue(1234.5);
    edit->setDecimalSeparator(";"); // not a separator: ignored
    EXPECT_EQ(edit->DecimalSeparator(), ".");
    edit->setDecimalSeparator(",");
    EXPECT_EQ(edit->text(), "1.234,50");
    EXPECT_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(formatSettings().DecimalSeparator, u',');
    EXPECT_EQ(formatSettings().ThousandSeparator, u'.');
    // Edits made afterwards start with the new separator.
    TdbEdit later;
    EXPECT_EQ(later.DecimalSeparator(), ",");
    // Outside amount mode the separator cannot be changed.
    later.setDecimalSeparator(".");
    EXPECT_EQ(later.DecimalSeparator(), ",");
}

TEST_F(CurrencyEdit, CtrlVPastesThroughTheAmountRules) {
    TdbEdit* edit = makeEdit();
    enter(edit);
    QTest::keyClicks(edit, "12");
    // ',' is read as the separator '.'; the symbol goes.
    QApplication::clipboard()->setText("$3,5");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "123.5");
    EXPECT_EQ(edit->cursorPosition(), 5);
    // The second separator of another paste is dropped.
    QApplication::clipboard()->setText("8.9");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "123.589");
}

TEST_F(CurrencyEdit, NumbersOnlyFiltersKeysButReadsTheNumber) {
    TdbEdit edit;
    edit.setNumbersOnly(true);
    QTest::keyClicks(&edit, "1a2,5-");
    EXPECT_EQ(edit.text(), "12.5");
    EXPECT_EQ(edit.sqlValue(), "12.5");
    // Backspace still edits.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12.");
    // A plain text edit takes every key.
    TdbEdit text;
    QTest::keyClicks(&text, "1a-,");
    EXPECT_EQ(text.text(), "1a-,");
}

TEST_F(CurrencyEdit, AutoSelectDecidesWhetherEnteringSelectsTheText) {
    TdbEdit* edit = makeEdit();
    edit->setValue(5);
    enter(edit);
    EXPECT_EQ(edit->selectedText(), "5.00");
    leave();
    edit->setAutoSelect(false);
    enter(edit);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->text(), "5.00");
}
