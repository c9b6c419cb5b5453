// The date picker as a keyboard user meets it: one Tab stop, and the whole date (with its
// four-digit year) in the width the designer gave it, check box included.
#include "ValueFixture.h"

#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace orv;
using orv::test::ValueFixture;

namespace {
class PickerKeyboard : public ValueFixture {};
} // namespace

// The picker sits between two edits in a layout, and Tab and Backtab must each cross it in a
// single step.
TEST_F(PickerKeyboard, TabLeavesThePickerAtOnce) {
    QWidget window;
    auto* before = new TdbEdit(&window);
    auto* picker = new TdbDateTimePicker(&window);
    auto* after = new TdbEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(picker),
                       static_cast<QWidget*>(after)})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    // Key events reach the focus widget only once the window is active, so the test stops if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Keys go to whatever has the focus, which may be an inner child of the picker rather than the
    // picker itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(picker->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "one stop, not one per day, month and year";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(picker->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(PickerKeyboard, ANarrowPickerWithItsCheckBoxShowsTheFullYear) {
    // The three locales have different short date formats. For each one, a freshly shown 110-pixel
    // picker with its check box must display the current year in full.
    for (const char* locale : {"en_US", "de_DE", "ru_RU"}) {
        SCOPED_TRACE(locale);
        useLocale(QLocale(QString::fromLatin1(locale)));
        QWidget window;
        QFont font = window.font();
        font.setPixelSize(11); // the forms' designed font
        window.setFont(font);
        auto* picker = new TdbDateTimePicker(&window);
        picker->setGeometry(10, 10, 110, 21); // as the examples' search pickers
        picker->setShowCheckbox(true);
        picker->setChecked(true);
        window.show();
        // The shown text is read from the picker's inner line edit, the first QLineEdit child
        // found.
        const QLineEdit* edit = picker->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        const QString text = edit->text();
        EXPECT_TRUE(text.contains(QString::number(QDate::currentDate().year())))
            << qPrintable(text);
        const QMargins margins = edit->textMargins();
        // The room is the edit's width minus its text margins and a further 4 pixels; it must be
        // at least the drawn width of the text, so no digit is cut off.
        const int room = edit->width() - margins.left() - margins.right() - 4;
        EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(text)) << qPrintable(text);
    }
}
