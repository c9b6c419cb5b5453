// The main form's own behaviour: tray minimising, form lookup, balloon hints, picture pack.
#include "app/TfrmMainVelmo.h"
#include "controls/TdbEdit.h"
#include "controls/TdbImage.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbTabSheet.h"
#include "core/FilePack.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

std::unique_ptr<TAForm> namedForm(const char* name) {
    auto form = std::make_unique<TAForm>();
    form->setObjectName(QString::fromLatin1(name));
    return form;
}

} // namespace

TEST(MainForm, TrayHidesEveryFormAndRestoresEachOnesVisibility) {
    TfrmMainVelmo main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.adoptForm(namedForm("frmShown"));
    main.adoptForm(namedForm("frmHidden"));
    TAForm* shown = main.FindFormByName(QStringLiteral("frmShown"));
    TAForm* hidden = main.FindFormByName(QStringLiteral("frmHidden"));
    ASSERT_TRUE(shown && hidden);
    EXPECT_EQ(main.FindFormByName(QStringLiteral("frmshown")), nullptr); // letter case counts
    main.show();
    shown->show();

    main.minimizeAllToTray();
    EXPECT_TRUE(main.isInTray());
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    main.restoreFromTray();
    EXPECT_FALSE(main.isInTray());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible()); // it was hidden before: it stays hidden
}

TEST(MainForm, BalloonBringsTheTabSheetToFrontAndFocusesTheControl) {
    TfrmMainVelmo main;
    auto* pages = new TdbPageControl(main.clientArea());
    auto* first = new TdbTabSheet(pages);
    auto* second = new TdbTabSheet(pages);
    pages->addSheet(first);
    pages->addSheet(second);
    auto* edit = new TdbEdit(second);
    main.show();
    pages->setCurrentWidget(first);
    main.activateWindow();
    main.ShowBalloonHint(edit, QStringLiteral("Fill in this field"));
    EXPECT_EQ(pages->currentWidget(), second);
    EXPECT_EQ(main.focusWidget(), edit);
}

TEST(MainForm, PicturePackFillsTheNamedImageOnly) {
    TfrmMainVelmo main;
    main.setObjectName(QStringLiteral("frmMain"));
    auto* logo = new TdbImage(main.clientArea());
    logo->setObjectName(QStringLiteral("imgLogo"));
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graphics.dll"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writePack({{QStringLiteral("x.frmMain.imgLogo.png"), png},
                          {QStringLiteral("frmMain.imgLogo.png"), png}, // three parts: skipped
                          {QStringLiteral("x.frmOther.imgLogo.png"), png}})); // no such form
    file.close();
    QString error;
    EXPECT_TRUE(main.LoadGraphicsPack(path, &error)) << qPrintable(error);
    EXPECT_EQ(logo->picture().size(), QSize(4, 3));
}
