// The grid's new-record line, in-place edits, delete, find, copy and context menu on real
// databases: every statement is checked by reading the database back.
#include "../grid/GridTestSupport.h"

#include "controls/TdbButton.h"
#include "controls/gridedit/GridEditHooks.h"
#include "controls/gridedit/GridEditSql.h"
#include "controls/gridedit/GridEditor.h"
#include "controls/gridedit/GridInputLine.h"
#include "core/FormatSettings.h"
#include "core/ScriptedDialogs.h"
#include "db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <iostream>

namespace orv::test {
namespace {

class GridEditing : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // The global format settings are saved before being switched to de_DE, so TearDown can
        // restore them. German formats make the comma the decimal separator and read dates as
        // dd.mm.yyyy. The typed values "3,5", "7,25" and "29.02.2024" below depend on this.
        savedFs = formatSettings();
        formatSettings() = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
        // Hooks are reset before the balloon hook is set, so no hook from an earlier test
        // survives. The lambda captures this, which is why TearDown resets the hooks again.
        gridEditHooks() = GridEditHooks{};
        gridEditHooks().showBalloonHint = [this](QWidget*, const QString& text, QPoint) {
            balloons << text;
        };
    }
    void TearDown() override {
        // The hooks are reset before the base TearDown runs, so the balloon lambda that holds this
        // is dropped while the fixture still exists.
        gridEditHooks() = GridEditHooks{};
        formatSettings() = savedFs;
        GridFixture::TearDown();
    }

    // A grid over `items` with every column kind, searched once.
    void itemsGrid() {
        // Groups 4 'Tools' and 6 'Food' are the values the lookup column offers. Choosing "Food"
        // is expected to store id_groups 6, and the find test matches "oo" in both names.
        exec("INSERT INTO groups (id, name) VALUES (4,'Tools'),(6,'Food')");
        grid->setdbGeneralTable("items");
        // The seven columns, in this order, give the indexes used throughout: 0 counter, 1 title,
        // 2 price, 3 Boolean active, 4 lookup group name, 5 date made, 6 qty.
        grid->setdbListFields("items.record_count,items.title,items.price,items.active,"
                              "groups.name,items.made,items.qty");
        form->show();
        grid->dbExecute();
    }

    // The new-record line's editor is looked up by column index. It is null for a column that
    // takes no typing, such as the counter.
    GridInputLine* line() const { return grid->gridEditor()->inputLine(); }
    void type(int c, const QString& text) {
        // ASSERT inside a void helper returns only from the helper, not from the test. The
        // streamed c names the failing column.
        auto* e = qobject_cast<QLineEdit*>(line()->editorAt(c));
        ASSERT_TRUE(e) << c;
        e->setText(text);
    }
    void choose(int c, const QString& item) {
        auto* e = qobject_cast<QComboBox*>(line()->editorAt(c));
        ASSERT_TRUE(e) << c;
        // findText gives -1 for a missing item, which the next assertion reports with the item
        // text.
        e->setCurrentIndex(e->findText(item));
        ASSERT_GE(e->currentIndex(), 0) << item.toStdString();
    }
    void pressEnter(int c) { QTest::keyClick(line()->editorAt(c), Qt::Key_Return); }

    // One row of `sql` as texts ("NULL" for nulls); empty when there is no row.
    QStringList row(const QString& sql) {
        // Queries go through the active connection rather than the grid, so the assertions see
        // what the database really holds.
        auto rs = databaseSession().active().query(sql);
        EXPECT_TRUE(rs) << databaseSession().active().lastError().toStdString();
        QStringList out;
        // Only the first row is read. A failed query or an empty result gives an empty list.
        if (rs && rs->next())
            for (int i = 0; i < rs->columnCount(); ++i)
                out << (rs->value(i).isNull() ? QStringLiteral("NULL") : rs->value(i).toText());
        return out;
    }
    int count(const QString& table) {
        // value(0) of an empty list is an empty string, so a failed count reads as 0.
        return row("SELECT count(*) FROM " + table).value(0).toInt();
    }

    FormatSettings savedFs;
    // Texts of the balloon hints the grid editor showed, in order, collected by the hook set in
    // SetUp.
    QStringList balloons;
    // Tests read dialogs->records for each message that was shown, and enqueue the replies to
    // confirmations in messageAnswers.
    ScopedScriptedDialogs dialogs;
};

TEST_F(GridEditing, NewRecordLineInsertsTheTypedValuesOnBothEngines) {
    // SQLite runs first, then MySQL. The MySQL half rebuilds the form. When useMySql() is false,
    // the test returns with the SQLite half already checked.
    for (const bool mySql : {false, true}) {
        SCOPED_TRACE(mySql ? "MySQL" : "SQLite");
        if (mySql) {
            if (!useMySql()) {
                std::cout << "[  SKIPPED ] MySQL half: " ORV_SKIP_WITHOUT_MYSQL_REASON "\n";
                return;
            }
            form.reset();
            makeForm();
        }
        itemsGrid();
        // The switch is set and then synced, so the new-record line is visible by the time of the
        // next assertion.
        grid->setAllowCreate(true);
        grid->gridEditor()->syncSwitches();
        ASSERT_TRUE(line()->isVisible());
        EXPECT_EQ(line()->editorAt(0), nullptr) << "the counter is not typed";
        // A single quote, a double quote and a backslash in one text check that the insert keeps
        // all three as typed on both engines.
        type(1, "it's \"quoted\" \\ text");
        type(2, "3,5");
        choose(3, "Yes");
        choose(4, "Food");
        auto* date = qobject_cast<QDateTimeEdit*>(line()->editorAt(5));
        ASSERT_TRUE(date);
        // 29 February 2024 exists only because 2024 is a leap year, so this checks that a leap day
        // round-trips through the database.
        date->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        type(6, "-12");
        pressEnter(1);

        // record_count is 100 although nothing was typed, because the grid fills the counter; with
        // an existing 140, the next test expects 141. Price "3,5" reads back as 3.5 and "Food" as
        // id 6.
        EXPECT_EQ(row("SELECT record_count, title, price, active, id_groups, qty FROM items"),
                  QStringList({"100", "it's \"quoted\" \\ text", "3.5", "1", "6", "-12"}));
        EXPECT_EQ(grid->gridModel()->textAt(0, 5), "29.02.2024") << "the date read back";
        EXPECT_EQ(grid->rowCount(), 1);
        // After the insert, the grid's current record id is the id of the new row.
        EXPECT_EQ(grid->dbItemID(), row("SELECT id FROM items").value(0).toLongLong());
        // The line is emptied after a successful insert, ready for the next record.
        EXPECT_EQ(qobject_cast<QLineEdit*>(line()->editorAt(1))->text(), QString());
        if (mySql)
            break;
        // Only the SQLite half reaches this line, because the MySQL half breaks out just above.
        exec("DELETE FROM items");
    }
}

TEST_F(GridEditing, EmptyNewRecordLineInsertsOnlyWithAllowCreateEmpty) {
    itemsGrid();
    exec("INSERT INTO items (record_count, title) VALUES (140, 'old')");
    grid->setAllowCreate(true);
    grid->gridEditor()->syncSwitches();
    // With AllowCreate alone, an empty line is refused and nothing is inserted.
    EXPECT_FALSE(grid->gridEditor()->acceptInputLine());
    EXPECT_EQ(count("items"), 1);

    grid->setAllowCreateEmpty(true);
    // AllowCreateEmpty lets the empty line through. The new row gets counter 141, one above the
    // existing 140, and NULL in every other column.
    EXPECT_TRUE(grid->gridEditor()->acceptInputLine());
    EXPECT_EQ(row("SELECT record_count, title, price, active, id_groups, made, qty FROM items "
                  "WHERE id <> (SELECT min(id) FROM items)"),
              QStringList({"141", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}));

    grid->setAllowCreate(false); // the switch, not the line, decides
    EXPECT_FALSE(grid->gridEditor()->acceptInputLine());
    EXPECT_EQ(count("items"), 2);
}

TEST_F(GridEditing, RequiredFieldRefusesWithTheBalloonAndWritesNothing) {
    grid->setdbGeneralTable("tasks");
    grid->setdbListFields("tasks.title,tasks.qty");
    form->show();
    grid->dbExecute();
    grid->setAllowCreate(true);
    grid->gridEditor()->syncSwitches();
    // Only qty is typed. The empty title raises the required-field balloon, whose text comes from
    // lang(), and nothing is written.
    type(1, "5");
    pressEnter(1);
    EXPECT_EQ(balloons, QStringList({lang().This_Field_is_required}));
    EXPECT_EQ(count("tasks"), 0);
    EXPECT_EQ(qobject_cast<QLineEdit*>(line()->editorAt(1))->text(), "5") << "kept for fixing";

    // Enter in another column of the line accepts the whole line just the same.
    type(0, "Write");
    pressEnter(0);
    EXPECT_EQ(row("SELECT title, qty FROM tasks"), QStringList({"Write", "5"}));
}

TEST_F(GridEditing, InPlaceEditUpdatesTheSelectedRecord) {
    itemsGrid();
    exec("INSERT INTO items (id, title, price, active) VALUES (1, 'a', 1, 1), (2, 'b', 2, 0)");
    grid->dbExecute();
    grid->setAllowEdit(true);
    // editCell opens the delegate's editor on one cell. It takes the last visible line edit or
    // combo box among the viewport's direct children, applies set, then presses Enter.
    auto editCell = [this](int c, int r, const std::function<void(QWidget*)>& set) {
        grid->setCurrentIndex(grid->gridModel()->index(r, c));
        static_cast<QAbstractItemView*>(grid)->edit(grid->gridModel()->index(r, c));
        QWidget* e = nullptr;
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                e = w;
        ASSERT_TRUE(e);
        set(e);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits Enter through the event loop
    };
    // Record 2 is located by its id, because the order of the rows after the query is not assumed.
    const int r = grid->gridModel()->firstRowOfId(2);
    editCell(2, r, [](QWidget* e) { static_cast<QLineEdit*>(e)->setText("7,25"); });
    // Combo index 0 of the Boolean column stores NULL, as the read-back below shows.
    editCell(3, r, [](QWidget* e) { static_cast<QComboBox*>(e)->setCurrentIndex(0); });
    // "x'y" checks that the quote is escaped in the UPDATE statement.
    editCell(1, r, [](QWidget* e) { static_cast<QLineEdit*>(e)->setText("x'y"); });
    EXPECT_EQ(row("SELECT title, price, active FROM items WHERE id=2"),
              QStringList({"x'y", "7.25", "NULL"}));
    // Record 1 is untouched, because the update is keyed to the selected record's id.
    EXPECT_EQ(row("SELECT title, active FROM items WHERE id=1"), QStringList({"a", "1"}));
    // The model shows the regional text "7,25" while the database holds 7.25.
    EXPECT_EQ(grid->gridModel()->textAt(r, 2), "7,25");

    // Without AllowEdit the edit key opens no editor; with it, it does.
    auto editorOpen = [this] {
        for (QWidget* w : grid->viewport()->findChildren<QLineEdit*>())
            if (w->isVisible())
                return true;
        return false;
    };
    grid->setAllowEdit(false);
    grid->setCurrentIndex(grid->gridModel()->index(r, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_FALSE(editorOpen());
    grid->setAllowEdit(true);
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_TRUE(editorOpen());
}

TEST_F(GridEditing, ValuesThatDoNotReadAsTheirTypeAreRefusedInsteadOfSplicedIntoSql) {
    itemsGrid();
    exec("INSERT INTO items (id, qty) VALUES (1, 3)");
    grid->dbExecute();
    grid->setAllowEdit(true);
    grid->setCurrentIndex(grid->gridModel()->index(0, 6));
    // acceptCellEdit is called directly with text that is not a whole number. It returns false,
    // qty stays 3, and a message box is recorded.
    EXPECT_FALSE(grid->gridEditor()->acceptCellEdit(6, 0, "1; DELETE FROM items"));
    EXPECT_EQ(row("SELECT qty FROM items"), QStringList({"3"}));
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.last().kind, "message");
}

// A typed value that does not fit its column is refused with the column and the value named:
// the cell editor stays open with its text (Enter and Tab), the new-record line keeps its
// values, and the database is unchanged when read back.
TEST_F(GridEditing, UnfitValuesKeepTheirTextAndWriteNothingOnBothEngines) {
    for (const bool mySql : {false, true}) {
        SCOPED_TRACE(mySql ? "MySQL" : "SQLite");
        if (mySql) {
            if (!useMySql()) {
                std::cout << "[  SKIPPED ] MySQL half: " ORV_SKIP_WITHOUT_MYSQL_REASON "\n";
                return;
            }
            form.reset();
            makeForm();
        }
        // The records are cleared in each half, so the size checks below count only this half's
        // messages.
        dialogs->records.clear();
        itemsGrid();
        exec("INSERT INTO items (id, title, qty, made) VALUES (1, 'a', 3, '2024-01-15')");
        grid->dbExecute();
        grid->setAllowEdit(true);
        QApplication::setActiveWindow(form.get());
        // Unlike editCell, openEditor returns the first visible line edit or date editor it finds,
        // or null when none is open.
        const auto openEditor = [this](int c) -> QWidget* {
            grid->setCurrentIndex(grid->gridModel()->index(0, c));
            static_cast<QAbstractItemView*>(grid)->edit(grid->gridModel()->index(0, c));
            for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible() &&
                    (qobject_cast<QLineEdit*>(w) || qobject_cast<QDateTimeEdit*>(w)))
                    return w;
            return nullptr;
        };

        // Each value is one past the engine's integer range. 2147483648 is 2^31, one above the
        // largest value the MySQL case in GridSqlValue accepts. The twenty nines are above
        // SQLite's 9223372036854775807.
        const QString tooBig =
            mySql ? QStringLiteral("2147483648") : QStringLiteral("99999999999999999999");
        auto* qty = qobject_cast<QLineEdit*>(openEditor(6));
        ASSERT_TRUE(qty);
        qty->setText(tooBig);
        // Enter and Tab are each refused with their own message, which is why exactly two records
        // follow.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
            QTest::keyClick(qty, key);
            QApplication::processEvents();
            EXPECT_TRUE(qty->isVisible()) << "the editor stays open";
            EXPECT_EQ(qty->text(), tooBig);
        }
        ASSERT_EQ(dialogs->records.size(), 2);
        EXPECT_TRUE(dialogs->records[0].text.contains(tooBig))
            << dialogs->records[0].text.toStdString();
        // The first message names both the refused value and the column, qty.
        EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("qty")));
        // A fitting value then commits normally through the same editor.
        qty->setText(QStringLiteral("7"));
        QTest::keyClick(qty, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(row("SELECT qty FROM items").value(0), "7");

        auto* made = qobject_cast<QDateTimeEdit*>(openEditor(5));
        ASSERT_TRUE(made);
        made->setFocus();
        // The day section is selected first, so the typed keys fill the date from the day onward.
        // 31.02.2024 is not a real date.
        made->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(made, QStringLiteral("31.02.2024"));
        QTest::keyClick(made, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(made->isVisible());
        ASSERT_EQ(dialogs->records.size(), 3);
        // The grid's editor shows the short regional format (two-digit year here).
        EXPECT_TRUE(dialogs->records[2].text.contains(QStringLiteral("\"31.02.")))
            << dialogs->records[2].text.toStdString();
        // left(10) drops any time part the engine returns, leaving the unchanged date.
        EXPECT_EQ(row("SELECT made FROM items").value(0).left(10), "2024-01-15");
        // The cell editor is closed before the test moves on to the new-record line.
        grid->closePersistentEditor(grid->currentIndex());

        grid->setAllowCreate(true);
        grid->gridEditor()->syncSwitches();
        type(1, "b");
        type(6, tooBig);
        pressEnter(1);
        // A valid title next to an unfit qty still writes nothing. The line keeps its text, and
        // the existing row keeps "a".
        EXPECT_EQ(count("items"), 1);
        EXPECT_EQ(qobject_cast<QLineEdit*>(line()->editorAt(6))->text(), tooBig) << "kept";
        EXPECT_EQ(row("SELECT title FROM items").value(0), "a");
        if (mySql)
            break;
        exec("DELETE FROM items");
        grid->setAllowCreate(false);
    }
}

TEST_F(GridEditing, DeleteAsksFirstAndWithoutASelectionOnlyShowsTheMessage) {
    itemsGrid();
    exec("INSERT INTO items (id, title) VALUES (1, 'a'), (2, 'b')");
    grid->dbExecute();
    // With no selection and no current index there is no record id. deleteRecord then shows only
    // that message and asks no confirmation.
    grid->selectionModel()->clear();
    grid->setCurrentIndex(QModelIndex());
    grid->gridEditor()->deleteRecord();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, lang().Unable_to_determine_the_record_ID);
    EXPECT_EQ(count("items"), 2);

    grid->setdbItemID(2);
    // MbNo declines the confirmation, so nothing is deleted.
    dialogs->messageAnswers.enqueue(MbNo);
    grid->gridEditor()->deleteRecord();
    EXPECT_EQ(count("items"), 2);
    dialogs->messageAnswers.enqueue(MbYes);
    grid->gridEditor()->deleteRecord();
    // The last message is the confirmation that was asked before the delete.
    EXPECT_EQ(dialogs->records.last().text, lang().Are_you_sure_you_want_to_delete_the_record);
    EXPECT_EQ(row("SELECT id FROM items"), QStringList({"1"}));
    // The grid is read again, so only record 1 is left in it.
    EXPECT_EQ(grid->rowCount(), 1) << "refreshed";
}

TEST_F(GridEditing, ContextMenuItemsAndShortcuts) {
    itemsGrid();
    QMenu* menu = grid->dbPopupMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "dbPopupMenu");
    QStringList names, captions, keys;
    for (QAction* a : menu->actions()) {
        names << a->objectName();
        captions << (a->isSeparator() ? "-" : a->text());
        keys << a->shortcut().toString();
    }
    EXPECT_EQ(names, QStringList({"mniShowRecord", "mniDeleteRecord", "mniSep22", "mniCopy",
                                  "mniCopyAll", "mniSep23", "mniFind"}));
    EXPECT_EQ(captions,
              QStringList({"Show record", "Delete record", "-", "Copy", "Copy all", "-", "Find"}));
    EXPECT_EQ(keys, QStringList({"", "Del", "", "Ctrl+C", "Ctrl+Shift+C", "", ""}));
    // The first item, Show record, is the menu's default action.
    EXPECT_EQ(menu->defaultAction(), menu->actions()[0]);

    // Del deletes only while AllowDelete shows the item.
    exec("INSERT INTO items (id, title) VALUES (1, 'a')");
    grid->dbExecute();
    grid->setdbItemID(1);
    // AllowDelete is off here. Del opens no dialog, and the Delete record item, actions()[1], is
    // hidden.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_FALSE(menu->actions()[1]->isVisible());
    grid->setAllowDelete(true);
    dialogs->messageAnswers.enqueue(MbYes);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(count("items"), 0);
}

// Del while an editor of the new-record line has the focus is that editor's key (a list or a
// check box leaves it to the grid), not the menu's Delete of the selected record.
TEST_F(GridEditing, DelInTheNewRecordLineDoesNotDeleteTheSelectedRecord) {
    itemsGrid();
    exec("INSERT INTO items (id, title) VALUES (1, 'a')");
    grid->setAllowCreate(true);
    grid->setAllowDelete(true);
    grid->dbExecute();
    grid->setdbItemID(1);
    grid->gridEditor()->syncSwitches();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const int c : {3, 4}) { // the Boolean and the lookup column
        QWidget* editor = line()->editorAt(c);
        ASSERT_TRUE(editor) << c;
        editor->setFocus();
        // Focus is confirmed so the key reaches the editor. This needs the window to be active,
        // which is awaited above.
        ASSERT_EQ(QApplication::focusWidget(), editor) << c;
        QTest::keyClick(editor, Qt::Key_Delete);
    }
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_EQ(count("items"), 1);
    // With the grid itself focused, Del is the menu's Delete.
    grid->setFocus();
    dialogs->messageAnswers.enqueue(MbYes);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(count("items"), 0);
}

TEST_F(GridEditing, FindSaysWhenNothingIsFound) {
    itemsGrid();
    exec("INSERT INTO items (id, title) VALUES (1, 'apple')");
    grid->dbExecute();
    // openFind creates the find dialog as a child of the grid named orvGridFind.
    grid->gridEditor()->openFind(true);
    auto* find = grid->findChild<QDialog*>(QStringLiteral("orvGridFind"));
    ASSERT_TRUE(find);
    auto* text = find->findChild<QLineEdit*>();
    QPushButton* next = nullptr;
    // The Find next button is located by its caption; the last match wins.
    for (QPushButton* b : find->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Find next"))
            next = b;
    ASSERT_TRUE(text && next);
    text->setText(QStringLiteral("pear"));
    next->click();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, QStringLiteral("Cannot find \"pear\"."));
    EXPECT_EQ(dialogs->records[0].caption, QStringLiteral("Find"));
    // The not-found message is captioned Find and owned by the find dialog, not by the grid.
    EXPECT_EQ(dialogs->records[0].owner, find);
    // "APP" finds "apple", so this search ignores case.
    text->setText(QStringLiteral("APP"));
    next->click();
    EXPECT_EQ(dialogs->records.size(), 1) << "found: nothing to say";
    find->close();
}

TEST_F(GridEditing, EnterAndDoubleClickShowTheRecordThroughTheFormsButtons) {
    itemsGrid();
    exec("INSERT INTO items (id, title) VALUES (1, 'a')");
    grid->dbExecute();
    int clicks = 0, others = 0;
    // The button helper makes a TdbButton owned by the form, with the given action type and result
    // control.
    auto button = [this](const char* name, const QString& result, vcl::TActionDbType type) {
        auto* b = new TdbButton(form.get());
        b->setObjectName(QString::fromLatin1(name));
        b->setdbActionType(type);
        b->setdbResultControl(result);
        return b;
    };
    // Only btnShow has the show-record type and names this grid. btnOther targets another grid and
    // btnSave has another action, so neither may be clicked.
    TdbButton* show = button("btnShow", grid->objectName(), vcl::TActionDbType::adbShowRecord);
    QObject::connect(show, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    for (TdbButton* b : {button("btnOther", "OtherGrid", vcl::TActionDbType::adbShowRecord),
                         button("btnSave", grid->objectName(), vcl::TActionDbType::adbSaveRecord)})
        QObject::connect(b, &QAbstractButton::clicked, [&others] { ++others; });
    grid->setdbItemID(1);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    const QRect cell = grid->visualRect(grid->gridModel()->index(0, 1));
    // A double-click on a cell clicks the show button a second time.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks, 2);
    // A script that disables the menu's show item turns the action off.
    grid->dbPopupMenu()->actions()[0]->setEnabled(false);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(others, 0);
}

TEST_F(GridEditing, CopyRowCopyAllAndCtrlMouseDown) {
    itemsGrid();
    exec("INSERT INTO items (id, record_count, title, qty) VALUES (1, 5, 'a', 2), (2, 6, 'b', "
         "NULL)");
    grid->dbExecute();
    // The rows are sorted by counter, so row 0 is record 1 with counter 5.
    grid->gridModel()->sort(0);
    grid->setColumnHidden(2, true); // hidden: left out of the row copy, kept in copy all
    grid->setdbItemID(2);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // A row copy is the visible columns joined by tabs, without the hidden price column. Record 2
    // gives 6, b, then empties for active, group, made and a NULL qty: six fields, five tabs.
    EXPECT_EQ(QApplication::clipboard()->text(), "6\tb\t\t\t\t");
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Copy all includes the hidden price and ends each row with CRLF. Record 1 gives seven fields
    // ending in qty 2; record 2's NULL qty is empty.
    EXPECT_EQ(QApplication::clipboard()->text(), "5\ta\t\t\t\t\t2\r\n6\tb\t\t\t\t\t\r\n");
    const QRect cell = grid->visualRect(grid->gridModel()->index(0, 1));
    // A Ctrl-click copies only the clicked cell's text.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    EXPECT_EQ(QApplication::clipboard()->text(), "a");
}

TEST_F(GridEditing, FindSelectsEachMatchOfARowThenContinuesBelow) {
    itemsGrid();
    exec("INSERT INTO items (id, record_count, title, id_groups) VALUES (1, 1, 'a', NULL),"
         " (2, 2, 'oops', 6), (3, 3, 'x', 4), (4, 4, 'y', NULL)");
    grid->dbExecute();
    grid->gridModel()->sort(0);
    // Full-row selection is switched on, so the test can check that find turns it off and that
    // endFind restores it.
    grid->setOptions(grid->options() | int(vcl::TGridOption::goSelectFullRow));
    const int options = grid->options();
    GridEditor* e = grid->gridEditor();
    e->beginFind(false);
    // Row 1 has "oo" in the title and in the group ("Food"): the later one ends selected.
    ASSERT_TRUE(e->findNext("OO", false));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 4);
    EXPECT_FALSE(grid->options() & int(vcl::TGridOption::goSelectFullRow));
    ASSERT_TRUE(e->findNext("OO", false)); // continues in the following rows ("Tools")
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // There are no further matches below row 2, so findNext returns false.
    EXPECT_FALSE(e->findNext("OO", false));
    ASSERT_TRUE(e->findNext("oo", true)); // wrapped to the top; match case
    EXPECT_EQ(grid->currentIndex().row(), 1);
    e->endFind();
    // endFind restores the grid options saved when the find began.
    EXPECT_EQ(grid->options(), options);
}

TEST(GridSqlValue, ConvertsByColumnTypeAndRefusesWhatDoesNotRead) {
    const FormatSettings de = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
    // In the FK column, item indexes map through itemIds: 0→-1, 1→4, 2→6. So FK "2" gives 6, while
    // "0", "9" (past the list) and "x" give NULL. The BOOLEAN cases map "0"→NULL, "1"→1, "2"→0.
    auto column = [](const char* type) {
        GridColumn c;
        c.binding.FieldType = QString::fromLatin1(type);
        c.binding.ForeignKey = "id_groups";
        c.binding.FieldName = "name";
        c.itemIds = {-1, 4, 6};
        return c;
    };
    // Each case gives a column type, the typed input, the engine (true for MySQL), the expected
    // SQL literal and whether the value is accepted. Dates are quoted with ' on MySQL and " on
    // SQLite. TIME sits on 1899-12-30. Both engines double a single quote, and only MySQL doubles
    // the backslash.
    struct Case {
        const char* type;
        QString input;
        bool mySql;
        QString sql;
        bool ok;
    } cases[] = {
        {"FK", "0", false, "NULL", true},
        {"FK", "2", false, "6", true},
        {"FK", "x", false, "NULL", true},
        {"FK", "9", false, "NULL", true},
        {"BOOLEAN", "0", false, "NULL", true},
        {"BOOLEAN", "1", false, "1", true},
        {"BOOLEAN", "2", false, "0", true},
        {"REAL", "3,5", false, "3.5", true},
        {"CURRENCY", "1234,5", false, "1234.5", true},
        {"REAL", "", false, "NULL", true},
        {"REAL", "abc", false, "NULL", false},
        {"DATE", "29.02.2024", true, "'2024-02-29 00:00:00.000'", true},
        {"DATETIME", "29.02.2024 13:05:09", false, "\"2024-02-29 13:05:09.000\"", true},
        {"TIME", "13:05", false, "\"1899-12-30 13:05:00.000\"", true},
        {"DATE", "31.02.2024", false, "NULL", false},
        {"INTEGER", "42", false, "42", true},
        {"INTEGER", "4 OR 1=1", false, "NULL", false},
        // Whole numbers: the engine's range exactly, one beyond refused (never clamped).
        {"INTEGER", "9223372036854775807", false, "9223372036854775807", true},
        {"INTEGER", "-9223372036854775808", false, "-9223372036854775808", true},
        {"INTEGER", "99999999999999999999", false, "NULL", false},
        {"INTEGER", "2147483647", true, "2147483647", true},
        {"INTEGER", "2147483648", true, "NULL", false},
        {"REAL", "1E400", false, "NULL", false},
        {"DATE", "29.02.2023", false, "NULL", false},
        {"TEXT", "", false, "NULL", true},
        {"TEXT", "O'Neil\\", true, "'O''Neil\\\\'", true},
        {"TEXT", "O'Neil\\", false, "'O''Neil\\'", true},
    };
    for (const Case& c : cases) {
        const GridSqlValue v = gridSqlValue(column(c.type), c.input, c.mySql, de);
        EXPECT_EQ(v.sql, c.sql) << c.type << " " << c.input.toStdString();
        EXPECT_EQ(v.ok, c.ok) << c.type << " " << c.input.toStdString();
    }
    // fault tells the refusals apart: out of range, not whole, not a number, not a date.
    EXPECT_EQ(gridSqlValue(column("INTEGER"), "99999999999999999999", false, de).fault,
              ValueFault::IntegerOutOfRange);
    EXPECT_EQ(gridSqlValue(column("INTEGER"), "12,5", false, de).fault,
              ValueFault::NotAWholeNumber);
    EXPECT_EQ(gridSqlValue(column("REAL"), "abc", false, de).fault, ValueFault::NotANumber);
    EXPECT_EQ(gridSqlValue(column("DATE"), "31.02.2024", false, de).fault, ValueFault::NotADate);
    // gridSqlColumn quotes the foreign key for an FK column and the field name otherwise, with the
    // quote character passed in.
    EXPECT_EQ(gridSqlColumn(column("FK"), "`"), "`id_groups`");
    EXPECT_EQ(gridSqlColumn(column("TEXT"), "\""), "\"name\"");
}

} // namespace
} // namespace orv::test
