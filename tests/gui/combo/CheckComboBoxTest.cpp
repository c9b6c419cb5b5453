// Multi-select with check boxes: real clicks and keys in the open list.
#include "ComboTestSupport.h"
#include "controls/TdbComboBox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// A shown form holding a multi-select combo filled from the name field of the cities table through
// SQLite. Row 0 is the top empty item, which checks or unchecks all. Rows 1 to 3 are Berlin, Bern
// and Bonn, with ids 10, 11 and 12.
class CheckCombo : public ComboEnvironment {
protected:
    QWidget form;
    TdbComboBox* combo = nullptr;

    void SetUp() override {
        ComboEnvironment::SetUp();
        useSqlite();
        createAndFill();
        combo = new TdbComboBox(&form);
        combo->setMultiSelect(true);
        combo->setdbForeignKey("cities");
        combo->setdbField("name");
        // Loads the items after the foreign key and field are set, since it reads them.
        combo->dbUpdate();
        form.resize(300, 200);
        form.show();
        // Rows need real geometry before clickRow can compute a point to click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Clicks the centre of a row in the popup's viewport, so the list must be open first.
    void clickRow(int row) {
        const QRect r = combo->view()->visualRect(combo->model()->index(row, 0));
        QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(CheckCombo, TheTopEmptyItemChecksEverythingAndTheListStaysOpen) {
    ASSERT_TRUE(combo->lineEdit()->isReadOnly());
    QSignalSpy changes(combo, &TdbComboBox::valueChanged);
    const int selectionBefore = combo->currentIndex();
    combo->showPopup();
    clickRow(0);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->Caption(), "Berlin,Bern,Bonn");
    EXPECT_EQ(combo->lineEdit()->text(), "Berlin,Bern,Bonn");
    EXPECT_EQ(combo->SelectedCount(), 3) << "the all item is no choice of its own";
    EXPECT_EQ(combo->checkedIds(), (QList<qint64>{10, 11, 12}));
    // Checking items does not move the combo's current index.
    EXPECT_EQ(combo->currentIndex(), selectionBefore);
    EXPECT_EQ(changes.count(), 1);

    // Row 2 is Bern, so unchecking it leaves Berlin,Bonn. Space on row 1 then unchecks Berlin, and
    // each toggle adds one change, three in all.
    clickRow(2);
    EXPECT_EQ(combo->Caption(), "Berlin,Bonn");
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    QTest::keyClick(combo->view(), Qt::Key_Space);
    EXPECT_EQ(combo->Caption(), "Bonn");
    EXPECT_EQ(combo->SelectedCount(), 1);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(combo->view()->isVisible());

    clickRow(0); // the all item was still checked: now everything is unchecked
    EXPECT_EQ(combo->SelectedCount(), 0);
    EXPECT_EQ(combo->lineEdit()->text(), "");
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->view()->isVisible());
}

TEST_F(CheckCombo, CaptionAndSetAllWithoutTheListOpen) {
    QSignalSpy changes(combo, &TdbComboBox::valueChanged);
    // Names are trimmed and put in list order, and Nowhere, which matches no item, is dropped.
    combo->setCaption(" Bonn , Berlin,Nowhere");
    EXPECT_EQ(combo->Caption(), "Berlin,Bonn");
    EXPECT_EQ(combo->lineEdit()->text(), "Berlin,Bonn");
    EXPECT_EQ(changes.count(), 0) << "the program's changes are no user change";

    combo->SetAllCheckBoxes(true);
    EXPECT_EQ(combo->SelectedCount(), 3);
    EXPECT_EQ(changes.count(), 1);
    // Everything is already checked, so no signal is expected.
    combo->SetAllCheckBoxes(true);
    EXPECT_EQ(changes.count(), 1) << "nothing changed, nothing fired";

    // Reloading keeps one flag per item: new items come unchecked.
    combo->dbUpdate();
    // The new items come unchecked, so the earlier all-checked state does not carry over.
    EXPECT_EQ(combo->SelectedCount(), 0);
    EXPECT_EQ(combo->Caption(), "");
}

TEST_F(CheckCombo, WithoutTopEmptyItemEveryItemIsAChoice) {
    combo->setFirstEmptyItem(false);
    combo->dbUpdate();
    ASSERT_FALSE(combo->TopEmptyItem());
    // Without the empty item, index 0 is Berlin itself, with id 10.
    combo->toggle(0);
    EXPECT_EQ(combo->Caption(), "Berlin");
    EXPECT_EQ(combo->checkedIds(), QList<qint64>{10});
}

TEST_F(CheckCombo, AutoWidthFitsTheWidestItem) {
    const QString wide = QString(60, u'W');
    // A 60-character item is added directly, without a reload, so that it becomes the widest
    // entry.
    combo->dbAddRecord(99, wide);
    combo->setAutoWidth(true);
    combo->showPopup();
    combo->toggle(2);
    const int popupWidth = combo->view()->window()->width();
    // Set ORV_SCREENSHOT_DIR to look at the drawn check boxes.
    const QString shots = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        combo->view()->window()->grab().save(QDir(shots).filePath("check-combo-list.png"));
    // The popup must be wider than the text's pixel width, which leaves room for the check box
    // beside the widest item.
    EXPECT_GT(popupWidth, combo->view()->fontMetrics().horizontalAdvance(wide));
    combo->hidePopup();
}

} // namespace
