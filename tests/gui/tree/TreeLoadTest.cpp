// The tree's reload on real databases: the statement, the placement of the records, the
// columns, the grey "None" row, the error box, and what survives a reload.
#include "TreeTestSupport.h"

#include "controls/GridLayoutBinding.h"
#include "controls/grid/TreeIndex.h"
#include "controls/tree/TreeDelegate.h"
#include "core/ScriptedDialogs.h"
#include "core/settings/ProfileIni.h"
#include "db/SqlErrorBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <iostream>
#include <random>

using namespace orv;
using namespace orv::test;

namespace {

class TreeLoad : public TreeFixture {};

// The statement is exact on both engines; 2 hangs under 1 and 3 under 2 although the order
// lists each child before its parent; 4 (its parent 9 does not exist) is left out. The
// dictionary column shows the looked-up text, a null number leaves its cell empty.
TEST_F(TreeLoad, StatementAndPlacementOnBothEngines) {
    for (const bool mySql : {false, true}) {
        SCOPED_TRACE(mySql ? "MySQL" : "SQLite");
        if (mySql) {
            if (!useMySql()) {
                if (!qEnvironmentVariable("ORV_TEST_MYSQL_ERROR").isEmpty())
                    FAIL() << qEnvironmentVariable("ORV_TEST_MYSQL_ERROR").toStdString();
                std::cout << "[  SKIPPED ] MySQL half: " ORV_SKIP_WITHOUT_MYSQL_REASON "\n";
                return;
            }
            form.reset();
            makeForm();
        }
        fillSample();
        tree->setdbListFieldsNames(QStringLiteral("Name,Kind\\r\\nof it,Weight;comma kg"));
        tree->setdbCustomOrderBy(QStringLiteral("cats.id DESC"));
        tree->setdbFilter(QStringLiteral("cats.id < 100"));
        tree->setdbLimit(50);
        tree->setdbSQL(QStringLiteral("SELECT 1"));
        QSignalSpy changed(tree, &TdbStringGridEx::dbChanged);

        EXPECT_EQ(tree->dbExecute(), QString());

        QString expected =
            "SELECT DISTINCT QcatsQ.id,QcatsQ.Qparent_idQ,QcatsQ.QnameQ as \"cats.name\","
            "QkindsQ.QnameQ as \"kinds.name\",QcatsQ.QweightQ as \"cats.weight\","
            "QcatsQ.Qid_kindsQ as \"cats.id_kinds\" FROM QcatsQ LEFT OUTER JOIN QkindsQ ON "
            "QcatsQ.Qid_kindsQ=QkindsQ.id WHERE (cats.id < 100) ORDER BY cats.id DESC LIMIT 50";
        expected.replace("Q", mySql ? "`" : "\"");
        EXPECT_EQ(tree->dbGetSqlStatement(), expected);
        EXPECT_EQ(tree->dbSQL(), QString());
        // Roots in result order (5 before 1), children under their parents.
        EXPECT_EQ(ids(), (QList<qint64>{5, 1, 2, 3}));
        EXPECT_EQ(levels(), (QList<int>{0, 0, 1, 2}));
        EXPECT_EQ(texts(0), (QStringList{"Plants", "Animals", "Cats", "Lions"}));
        EXPECT_EQ(texts(1), (QStringList{"", "big", "small", "big"}));
        EXPECT_EQ(texts(2)[3], QString());
        GridModel& m = *tree->gridModel();
        EXPECT_EQ(m.gridColumnCount(), 3);
        EXPECT_EQ(m.column(0).binding.FieldType, "TEXT");
        EXPECT_EQ(m.column(0).binding.FieldName, "name");
        EXPECT_EQ(m.column(1).binding.FieldType, "FK");
        EXPECT_EQ(m.column(2).binding.FieldType, "REAL");
        EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Kind\nof it");
        EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Weight, kg");
        EXPECT_TRUE(tree->isColumnHidden(m.keyColumn()));
        EXPECT_TRUE(tree->dbIfUsed());
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(tree->dbItemID(), -1);
        EXPECT_EQ(tree->sqlValue(), "NULL");
        EXPECT_EQ(tree->dbGetTableName(), "cats");

        // Selecting by id, and -1 clearing the selection.
        tree->setdbItemID(3);
        EXPECT_EQ(tree->currentViewRow(), 3);
        EXPECT_EQ(tree->sqlValue(), "3");
        tree->setdbItemID(-1);
        EXPECT_EQ(tree->dbItemID(), -1);
        EXPECT_FALSE(tree->selectionModel()->hasSelection());
    }
}

// The grey "None" row stands first with id -1: selecting it gives no record. Without
// dbListFieldsNames the columns have no captions.
TEST_F(TreeLoad, FirstEmptyItemRowHasNoRecord) {
    fillSample();
    tree->setFirstEmptyItem(true);
    tree->dbExecute();
    EXPECT_EQ(ids(), (QList<qint64>{-1, 1, 2, 3, 5}));
    EXPECT_EQ(texts(0)[0], lang().None);
    EXPECT_EQ(texts(1)[0], QString());
    EXPECT_TRUE(tree->isNoneRow(0));
    EXPECT_FALSE(tree->isNoneRow(1));
    EXPECT_EQ(tree->gridModel()->headerData(0, Qt::Horizontal).toString(), QString());
    tree->selectViewRow(0);
    EXPECT_EQ(tree->dbItemID(), -1);
    EXPECT_EQ(tree->sqlValue(), "NULL");
    tree->selectViewRow(2);
    EXPECT_EQ(tree->dbItemID(), 2);
    // Writing -1 clears the selection instead of choosing the grey row.
    tree->setdbItemID(-1);
    EXPECT_FALSE(tree->selectionModel()->hasSelection());
}

// A failing reload shows the tree's own box (the script hook is not asked) and leaves the
// tree empty; nothing runs without a table or list fields.
TEST_F(TreeLoad, FailureShowsTheTreeBoxAndLeavesItEmpty) {
    fillSample();
    tree->dbExecute();
    ASSERT_EQ(tree->rowCount(), 4);
    int hookCalls = 0;
    const SqlExceptionHook previous =
        setSqlExceptionHook([&](QObject*, const QString&, const QString&) {
            ++hookCalls;
            return true;
        });
    ScopedScriptedDialogs dialogs;
    dialogs->messageAnswers.enqueue(MbYes);
    tree->setdbListFields(QStringLiteral("cats.name,cats.nosuch"));
    tree->dbExecute();
    setSqlExceptionHook(previous);
    EXPECT_EQ(hookCalls, 0);
    ASSERT_EQ(dialogs->records.size(), 2); // the box, then the statement on Yes
    const auto& box = dialogs->records[0];
    EXPECT_TRUE(box.text.startsWith("Error message: \n")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("\n\nComponent: \nfrmTree.tvCats\n\nDisplay the SQL query for "
                                  "debugging?"))
        << box.text.toStdString();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_TRUE(dialogs->records[1].text.contains("cats.nosuch"));
    EXPECT_EQ(tree->rowCount(), 0);

    tree->setdbListFields(QString());
    tree->dbExecute();
    tree->setdbListFields(QStringLiteral("cats.name"));
    tree->setdbForeignKey(QString());
    tree->dbExecute();
    EXPECT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(tree->rowCount(), 0);
}

// A tree named in a grid's search controls gives its selected record, or all of its selected
// records when several rows are selected.
TEST_F(TreeLoad, SearchControlGivesTheSelectedRecords) {
    fillSample();
    tree->dbExecute(); // 1, 2, 3, 5
    auto* grid = new TdbStringGridEx(form.get());
    grid->setObjectName(QStringLiteral("GridCats"));
    grid->setdbGeneralTable(QStringLiteral("cats"));
    grid->setdbListFields(QStringLiteral("cats.name"));
    grid->setdbListControls(QStringLiteral("tvCats"));
    tree->setdbItemID(2);
    grid->dbExecute();
    EXPECT_TRUE(grid->dbGetSqlStatement().contains(" WHERE \"cats\".id=2"))
        << grid->dbGetSqlStatement().toStdString();
    tree->setOptions(tree->options() | int(vcl::TGridOption::goMultiSelect));
    tree->selectionModel()->select(tree->gridModel()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->dbExecute();
    EXPECT_TRUE(grid->dbGetSqlStatement().contains(" WHERE (\"cats\".id=2 OR \"cats\".id=5)"))
        << grid->dbGetSqlStatement().toStdString();
    EXPECT_EQ(grid->rowCount(), 2);
}

// A reload keeps the widths of the columns the tree had and the selected row index (the last
// row when the old one is gone); new columns fit their contents. Header clicks do not sort.
TEST_F(TreeLoad, ReloadKeepsWidthsAndSelectedRow) {
    fillSample();
    tree->setdbListFields(QStringLiteral("cats.name,kinds.name"));
    tree->dbExecute();
    QHeaderView* h = tree->horizontalHeader();
    EXPECT_GT(h->sectionSize(0), 15); // best fit plus 15
    h->resizeSection(0, 123);
    h->resizeSection(1, 45);
    tree->setdbListFields(QStringLiteral("cats.name,kinds.name,cats.weight"));
    tree->selectViewRow(3);
    tree->dbExecute();
    EXPECT_EQ(h->sectionSize(0), 123);
    EXPECT_EQ(h->sectionSize(1), 45);
    EXPECT_GE(h->sectionSize(2), h->sectionSizeHint(2) + 15); // a new column fits its contents
    EXPECT_EQ(tree->currentViewRow(), 3);
    // The user cannot sort a tree.
    Q_EMIT h->sectionClicked(0);
    EXPECT_EQ(tree->gridModel()->sortColumn(), -1);
    EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3, 5}));
    exec("DELETE FROM cats WHERE id IN (3, 5)");
    tree->dbExecute();
    EXPECT_EQ(tree->currentViewRow(), 1);
}

// A used tree saves its own columns only (it has no key column); at the next start they come
// back, and the first reload takes over their widths.
TEST_F(TreeLoad, LayoutSavedWithoutAKeyColumn) {
    fillSample();
    tree->dbExecute();
    tree->horizontalHeader()->resizeSection(0, 140);
    tree->horizontalHeader()->resizeSection(2, 45);
    ASSERT_TRUE(saveGridLayouts({form.get()}));
    const ProfileIni ini(appState().SettingsFolder + "settings.ini");
    EXPECT_EQ(ini.readString("Grids", "frmTree.tvCats.ColCount", ""), "3");
    EXPECT_EQ(ini.readString("Grids", "frmTree.tvCats.2", ""), "45");
    EXPECT_EQ(ini.readString("Grids", "frmTree.tvCats.3", "<none>"), "<none>");

    form.reset();
    makeForm();
    restoreGridLayouts({form.get()});
    EXPECT_EQ(tree->gridModel()->gridColumnCount(), 3);
    tree->dbExecute();
    EXPECT_EQ(tree->horizontalHeader()->sectionSize(0), 140);
    EXPECT_EQ(tree->horizontalHeader()->sectionSize(2), 45);
}

// Collapsing hides the descendants' rows (indexes stay); ExpandNode shows a row's ancestors;
// keys: Left collapses (or goes to the parent), Right expands (or goes to the first child).
// ExpandLock keeps the user from collapsing; expanding announces the row.
TEST_F(TreeLoad, CollapseExpandAndKeys) {
    fillSample();
    tree->dbExecute(); // 1, 2, 3, 5
    using B = QList<bool>;
    QSignalSpy expanded(tree, &TdbTreeView::nodeExpanded);
    tree->CollapseAll();
    EXPECT_EQ(hidden(), (B{false, true, true, false}));
    EXPECT_EQ(tree->rowCount(), 4);
    tree->ExpandNode(2);
    EXPECT_EQ(hidden(), (B{false, false, false, false}));
    EXPECT_FALSE(tree->isExpanded(2)); // shown, but its own child stays hidden
    EXPECT_EQ(expanded.count(), 2);    // rows 1 and 0 were collapsed too
    tree->ExpandAll();
    EXPECT_EQ(hidden(), (B{false, false, false, false}));

    tree->show();
    tree->selectViewRow(0);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier);
    QApplication::sendEvent(tree, &left);
    EXPECT_EQ(hidden(), (B{false, true, true, false}));
    QApplication::sendEvent(tree, &right);
    EXPECT_EQ(hidden(), (B{false, false, false, false}));
    EXPECT_EQ(expanded.count(), 3);
    QApplication::sendEvent(tree, &right); // already expanded: to the first child
    EXPECT_EQ(tree->currentViewRow(), 1);
    QApplication::sendEvent(tree, &minus);
    EXPECT_EQ(hidden(), (B{false, false, true, false}));
    QApplication::sendEvent(tree, &plus);
    QApplication::sendEvent(tree, &right);
    EXPECT_EQ(tree->currentViewRow(), 2);
    QApplication::sendEvent(tree, &left); // a leaf: to its parent
    EXPECT_EQ(tree->currentViewRow(), 1);

    // A click on the marker toggles the node; a click elsewhere in the cell does not.
    const QRect cell = tree->visualRect(tree->gridModel()->index(0, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      TreeDelegate::markerRect(cell, 0).center());
    EXPECT_EQ(hidden(), (B{false, true, true, false}));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center() + QPoint(20, 0));
    EXPECT_EQ(hidden(), (B{false, true, true, false}));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      TreeDelegate::markerRect(cell, 0).center());
    EXPECT_EQ(hidden(), (B{false, false, false, false}));

    tree->setExpandLock(true);
    QApplication::sendEvent(tree, &minus);
    QApplication::sendEvent(tree, &left);
    EXPECT_EQ(hidden(), (B{false, false, false, false}));
    EXPECT_EQ(tree->currentViewRow(), 0); // Left moved to the parent instead
    tree->CollapseAll();                  // the program itself may still collapse
    EXPECT_EQ(hidden(), (B{false, true, true, false}));

    // Showing a record: everything collapsed, the selected row shown with its children.
    tree->setExpandLock(false);
    tree->ExpandAll();
    tree->setdbItemID(2);
    tree->CollapseToSelection();
    EXPECT_EQ(hidden(), (B{false, false, false, false}));
    tree->setdbItemID(5);
    tree->CollapseToSelection();
    EXPECT_EQ(hidden(), (B{false, true, true, false}));
}

// TreeIndex gives exactly what placing in n + 1 passes over the result gives, for random
// forests with missing parents, cycles and children listed before their parents.
TEST(TreePlacement, LinearIndexMatchesRepeatedPasses) {
    constexpr qint64 kNull = TreeIndex::kNoParent;
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + int(rng.bounded(40));
        std::vector<qint64> ids(static_cast<size_t>(n)), parents(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            ids[size_t(i)] = i + 1;
            const int pick = int(rng.bounded(n + 3));
            parents[size_t(i)] = pick == 0 ? kNull : pick; // may be itself, missing or a cycle
        }
        std::shuffle(ids.begin(), ids.end(), std::mt19937(round));
        // The literal rule: rows of the tree in order, each with its record row and level.
        struct Node {
            int row;
            int level;
        };
        std::vector<Node> tree;
        std::vector<bool> placed(size_t(n), false);
        for (int pass = 0; pass <= n; ++pass)
            for (int r = 0; r < n; ++r) {
                if (placed[size_t(r)])
                    continue;
                if (pass == 0) {
                    if (parents[size_t(r)] == kNull) {
                        tree.push_back({r, 0});
                        placed[size_t(r)] = true;
                    }
                    continue;
                }
                if (parents[size_t(r)] == kNull)
                    continue;
                const auto parent = std::find_if(tree.begin(), tree.end(), [&](const Node& x) {
                    return ids[size_t(x.row)] == parents[size_t(r)];
                });
                if (parent == tree.end())
                    continue;
                // After the parent's last descendant: the new last child.
                auto at = parent + 1;
                while (at != tree.end() && at->level > parent->level)
                    ++at;
                tree.insert(at, {r, parent->level + 1});
                placed[size_t(r)] = true;
            }
        const TreeIndex index = TreeIndex::build(ids, parents);
        ASSERT_EQ(index.preorder().size(), tree.size()) << "round " << round;
        for (size_t i = 0; i < tree.size(); ++i) {
            ASSERT_EQ(index.preorder()[i], tree[i].row) << "round " << round << " row " << i;
            ASSERT_EQ(index.depth(tree[i].row), tree[i].level) << "round " << round;
        }
    }
}

} // namespace
