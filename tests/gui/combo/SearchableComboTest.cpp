// Filtering while typing, with real keys, on a combo filled from a SQLite file.
#include "ComboTestSupport.h"
#include "controls/TdbComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

class SearchableCombo : public ComboEnvironment {
protected:
    QWidget form;
    TdbComboBox* combo = nullptr;

    void SetUp() override {
        ComboEnvironment::SetUp();
        useSqlite();
        createAndFill();
        combo = new TdbComboBox(&form);
        combo->setSearchable(true);
        // Loaded after Searchable, these must not take the typing away.
        combo->setStyle(vcl::TComboBoxStyle::csDropDownList);
        combo->setAutoComplete(true);
        combo->setdbForeignKey("cities");
        combo->setdbField("name");
        combo->dbUpdate();
        form.resize(300, 200);
        form.show();
        activate();
    }
    void activate() {
        // The offscreen platform leaves a closed popup as the active window; activate directly.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        combo->setFocus();
        ASSERT_TRUE(combo->hasFocus());
    }
    QLineEdit* edit() { return combo->lineEdit(); }
    // Where the keyboard is: the open list, or the edit part.
    QWidget* keyboard() {
        return combo->view()->isVisible() ? static_cast<QWidget*>(combo->view()) : edit();
    }
};

TEST_F(SearchableCombo, TypingNarrowsTheListKeepsTheCaretAndOpensTheList) {
    ASSERT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->completer(), nullptr) << "completion would fight the filter";
    ASSERT_FALSE(combo->view()->isVisible());
    QTest::keyClick(keyboard(), 'e');
    EXPECT_TRUE(combo->view()->isVisible()) << "the first typed change opens the list";
    EXPECT_EQ(edit()->text(), "e");
    QTest::keyClick(keyboard(), 'r'); // typed into the open list, lands in the edit part
    EXPECT_EQ(edit()->text(), "er");
    EXPECT_EQ(edit()->cursorPosition(), 2);
    EXPECT_EQ(shownTexts(*combo), QStringList({"Berlin", "Bern"}));
    EXPECT_EQ(combo->dbIndexToID(1), 11);

    QTest::keyClick(keyboard(), Qt::Key_Home);
    QTest::keyClick(keyboard(), 'B');
    EXPECT_EQ(edit()->text(), "Ber");
    EXPECT_EQ(edit()->cursorPosition(), 1) << "the caret stays where the user typed";
    EXPECT_EQ(shownTexts(*combo), QStringList({"Berlin", "Bern"}));

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(keyboard(), Qt::Key_Delete);
    EXPECT_EQ(edit()->text(), "B");
    QTest::keyClick(keyboard(), Qt::Key_Backspace);
    EXPECT_EQ(edit()->text(), "");
    EXPECT_EQ(shownTexts(*combo), QStringList({"", "Berlin", "Bern", "Bonn"}));

    QTest::keyClicks(keyboard(), "ONN"); // without regard to case
    EXPECT_EQ(shownTexts(*combo), QStringList({"Bonn"}));
}

TEST_F(SearchableCombo, PickingFromTheFilteredListRestoresAllItemsAndFiresOnce) {
    QSignalSpy changes(combo, &TdbComboBox::valueChanged);
    QTest::keyClicks(keyboard(), "rn");
    ASSERT_EQ(shownTexts(*combo), QStringList({"Bern"}));
    QTest::keyClick(keyboard(), Qt::Key_Down);
    QTest::keyClick(keyboard(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    QTRY_COMPARE(combo->count(), 4);
    EXPECT_EQ(combo->dbItemID(), 11);
    EXPECT_EQ(edit()->text(), "Bern");
    EXPECT_EQ(changes.count(), 1);

    // Text that matches nothing opens no list; leaving the combo brings the items back and
    // keeps the selected record.
    activate();
    QTest::keyClicks(keyboard(), "x");
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->count(), 0);
    QWidget other(&form);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->dbItemID(), 11);
    EXPECT_EQ(edit()->text(), "Bern");
    EXPECT_EQ(changes.count(), 2);

    // Closing the list without a pick keeps it too, though it was filtered out of sight.
    activate();
    edit()->selectAll();
    QTest::keyClicks(keyboard(), "Bo");
    ASSERT_TRUE(combo->view()->isVisible());
    ASSERT_EQ(shownTexts(*combo), QStringList({"Bonn"}));
    QTest::keyClick(keyboard(), Qt::Key_Escape);
    QTRY_COMPARE(combo->count(), 4);
    EXPECT_EQ(combo->dbItemID(), 11);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(SearchableCombo, NewStoredItemsAreFilteredByTheTypedText) {
    QTest::keyClicks(keyboard(), "on");
    combo->setStoredItems({{"London", 1}, {"Paris", 2}, {"Lyon", 3}});
    EXPECT_EQ(shownTexts(*combo), QStringList({"London", "Lyon"}));
    EXPECT_EQ(edit()->text(), "on");
    combo->hidePopup();
    QTRY_COMPARE(combo->count(), 3);
}

} // namespace

namespace {

TEST_F(SearchableCombo, AClickInTheFilteredListPicksThatRecord) {
    QSignalSpy changes(combo, &TdbComboBox::valueChanged);
    QTest::keyClicks(keyboard(), "o");
    ASSERT_EQ(shownTexts(*combo), QStringList({"Bonn"}));
    // The list ignores a release that follows its opening too closely (the opening click).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect row = combo->view()->visualRect(combo->model()->index(0, 0));
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(combo->count(), 4);
    EXPECT_EQ(combo->dbItemID(), 12) << "the pick refers to the filtered row, not to row 0 of all";
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
