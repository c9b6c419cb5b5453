// The start window of a run without a project: its lists, the keyboard, and the checks before
// a folder is taken.
#include "app/StartWindow.h"
#include "core/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Creates root/name with an empty forms.xml, the file the start window looks for. The path comes
// back cleaned, with no trailing slash, so tests compare chosenFolder against it plus '/'.
QString makeProject(const QTemporaryDir& root, const QString& name) {
    const QString folder = root.filePath(name);
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/forms.xml"));
    f.open(QIODevice::WriteOnly);
    return QDir::cleanPath(folder);
}

// Trimmed so that headings and project entries compare by their words alone; entries are matched
// with startsWith because more text may follow the name.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text().trimmed();
    return out;
}

} // namespace

TEST(StartWindow, ListsRecentProjectsAndExamplesAndEnterOpensTheFirst) {
    QTemporaryDir root;
    const QString recent = makeProject(root, QStringLiteral("shop"));
    const QString example = makeProject(root, QStringLiteral("orders"));
    StartWindow window({recent}, {example});
    const QStringList shown = texts(window.projectList());
    // Two headings, each followed by one project, give four rows, with the headings at rows 0 and
    // 2.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QStringLiteral("Recent projects"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("shop")));
    EXPECT_EQ(shown[2], QStringLiteral("Examples"));
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("orders")));
    // Headings cannot be chosen; the first project is current, so Enter opens it.
    EXPECT_FALSE(window.projectList()->item(0)->flags() & Qt::ItemIsSelectable);
    window.show();
    QTest::keyClick(window.projectList(), Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The chosen folder ends in a slash that the path from makeProject lacks.
    EXPECT_EQ(window.chosenFolder(), recent + u'/');
}

TEST(StartWindow, AFolderWithoutFormsXmlIsExplainedAndTheWindowStays) {
    QTemporaryDir root;
    const QString project = makeProject(root, QStringLiteral("real"));
    QDir().mkpath(root.filePath(QStringLiteral("plain")));
    ScopedScriptedDialogs scripted;
    // Answers are taken in order: the first, a folder without forms.xml, is refused by the Open
    // shortcut; the second is used later by the open-folder button.
    scripted->fileAnswers.enqueue(root.filePath(QStringLiteral("plain")));
    scripted->fileAnswers.enqueue(project);
    StartWindow window({}, {});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.openButton()->isEnabled()); // nothing listed to open
    // The shortcut asks for one folder, and the refusal adds a message, so exactly two records are
    // expected and the window stays open.
    QTest::keySequence(&window, QKeySequence::Open);
    ASSERT_EQ(scripted->records.size(), 2);
    EXPECT_EQ(scripted->records[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(scripted->records[1].kind, QStringLiteral("message"));
    EXPECT_TRUE(scripted->records[1].text.contains(QStringLiteral("is not a project folder")));
    EXPECT_TRUE(scripted->records[1].text.contains(QStringLiteral("forms.xml")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.chosenFolder().isEmpty());
    // The second queued answer is a real project, so this click accepts the dialog.
    window.openFolderButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.chosenFolder(), project + u'/');
}
