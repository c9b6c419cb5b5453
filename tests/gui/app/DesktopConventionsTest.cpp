// What users expect of any desktop program: menus from the keyboard, a window icon, message
// boxes centred on their window with a caption, windows that reopen where they were left.
#include "app/AppIcon.h"
#include "app/QtDialogs.h"
#include "app/TfrmMainVelmo.h"
#include "core/settings/WindowPlacements.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The comparisons below rely on this order. Entries 0, 2 and 5 are compared as one menu level,
// entries 3 and 4 as another.
QStringList menuCaptions(const TfrmMainVelmo& main) {
    return {main.findChild<QMenu*>(QStringLiteral("mniFile"))->title(),
            main.mniClose()->text(),
            main.mniOptions()->title(),
            main.mniSettings()->text(),
            main.mniReport()->text(),
            main.mniAbout()->text()};
}

// Runs `inspect` on the modal box `show` opens, then closes it with Enter.
void withModalBox(const std::function<void()>& show, const std::function<void(QWidget*)>& inspect) {
    // The zero-delay timer fires inside the modal box's own event loop, once show() is blocking.
    // Enter then closes the box so show() returns. seen proves the inspection ran, since an ASSERT
    // inside the lambda only leaves the lambda.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        seen = true;
        inspect(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    show();
    EXPECT_TRUE(seen);
}

} // namespace

// Each caption is checked in both languages. The key lambda takes the character after the first &
// in lower case, so the access keys of one level must differ.
TEST(DesktopConventions, EveryMenuHasAnAccessKeyAndF10OrAltOpenTheMenuBar) {
    TfrmMainVelmo main;
    for (const bool russian : {false, true}) {
        main.applyCaptions(russian);
        const QStringList captions = menuCaptions(main);
        for (const QString& caption : captions)
            EXPECT_TRUE(caption.contains(u'&')) << qPrintable(caption);
        // The keys of one menu level differ.
        const auto key = [](const QString& c) { return c.at(c.indexOf(u'&') + 1).toLower(); };
        EXPECT_NE(key(captions[0]), key(captions[2]));
        EXPECT_NE(key(captions[2]), key(captions[5]));
        EXPECT_NE(key(captions[3]), key(captions[4]));
    }
    main.applyCaptions(false);
    EXPECT_EQ(main.mniClose()->text(), QStringLiteral("&Close"));
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* bar = main.findChild<QMenuBar*>();
    ASSERT_TRUE(bar);

    // Alt pressed and released alone puts the keyboard into the menu bar. (The events as the
    // window system delivers them: the press carries the Alt modifier.)
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    // ShortcutOverride, press and release are sent straight to the window in that order. After the
    // lone Alt is released, the File menu's action is active in the bar.
    QApplication::sendEvent(&main, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(&main, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&main, &release);
    EXPECT_EQ(bar->activeAction(), main.findChild<QMenu*>(QStringLiteral("mniFile"))->menuAction());
    // Escape and clearing the active action return the bar to rest before the next key is tried.
    QTest::keyClick(bar, Qt::Key_Escape);
    bar->setActiveAction(nullptr);

    // F10 activates the File menu just as Alt does.
    QTest::keyClick(&main, Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), main.findChild<QMenu*>(QStringLiteral("mniFile"))->menuAction());
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    bar->setActiveAction(nullptr);

    // Alt+O opens the Options menu as the active popup.
    QTest::keyClick(&main, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), main.mniOptions());
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    bar->setActiveAction(nullptr);
}

TEST(DesktopConventions, WindowsCarryTheProgramIcon) {
    installApplicationIcon();
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
    TfrmMainVelmo main;
    EXPECT_FALSE(main.windowIcon().isNull());
}

// Two windows at different places show whether a box is centred on its own owner rather than on
// the main form.
TEST(DesktopConventions, MessageBoxesAreCentredOnTheirWindowAndAlwaysHaveACaption) {
    QtDialogs qt;
    TfrmMainVelmo main;
    main.setWindowTitle(QStringLiteral("Stock keeper"));
    main.setClientSize(700, 500);
    main.move(40, 30);
    main.show();
    TAForm other;
    other.setClientSize(300, 200);
    other.move(500, 400);
    other.show();

    withModalBox(
        [&] {
            qt.message(
                {QString(), QStringLiteral("Done."), MsgIcon::Information, MbOk, MbNone, &other});
        },
        [&](QWidget* box) {
            // With an empty caption, the box takes the main window's title. Its centre lies within
            // 4 pixels (Manhattan distance) of the centre of other, its owner.
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Stock keeper"));
            const QPoint delta = box->frameGeometry().center() - other.frameGeometry().center();
            EXPECT_LE(delta.manhattanLength(), 4) << delta.x() << "," << delta.y();
        });
    // Without an owner the box belongs to the active window or the main form.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    withModalBox(
        [&] {
            qt.message({QStringLiteral("Error"), QStringLiteral("No."), MsgIcon::Error, MbOk,
                        MbNone, nullptr});
        },
        [&](QWidget* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
            // With no owner given, the box's parent is the active main window, and the given
            // caption is used as it stands.
            EXPECT_EQ(box->parentWidget(), &main);
        });
}

// Both stores share one ini file but are keyed by project folder. A form's geometry is stored when
// it hides and applied by object name when a form of that name is shown again.
TEST(DesktopConventions, FormsReopenWhereTheyWereLeftPerProject) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store/windows.ini"));
    WindowPlacementStore projectA(file, QStringLiteral("/work/a"));
    WindowPlacementStore projectB(file, QStringLiteral("/work/b"));
    TAForm::setPlacementStore(&projectA);
    {
        TAForm form;
        form.setObjectName(QStringLiteral("frmOrders"));
        form.applySizeable(true);
        form.setClientSize(400, 300);
        form.show();
        form.setGeometry(120, 90, 520, 410);
        form.hide();
    }
    TAForm again;
    again.setObjectName(QStringLiteral("frmOrders"));
    again.applySizeable(true);
    again.setClientSize(400, 300);
    again.show();
    EXPECT_EQ(again.geometry(), QRect(120, 90, 520, 410));
    again.hide();

    // Another project keeps its own places; a fixed-size form keeps its size.
    TAForm::setPlacementStore(&projectB);
    // Project B has no entry for frmOrders, even though A wrote one into the same file.
    EXPECT_FALSE(projectB.read(QStringLiteral("frmOrders")));
    ASSERT_TRUE(projectB.write(QStringLiteral("frmFixed"),
                               WindowPlacement{QRect(60, 70, 999, 999), false}));
    TAForm fixed;
    fixed.setObjectName(QStringLiteral("frmFixed"));
    fixed.setClientSize(200, 100);
    fixed.show();
    // frmFixed is not made sizeable, so only the stored position 60,70 is used and the client size
    // 200×100 stays.
    EXPECT_EQ(fixed.geometry(), QRect(60, 70, 200, 100));
    // Clearing the store keeps later tests from reading or writing placements.
    TAForm::setPlacementStore(nullptr);
}
