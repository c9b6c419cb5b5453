// The main form's own behaviour: tray minimising, form lookup, balloon hints, picture pack.
#include "app/TfrmMainVelmo.h"
#include "controls/TdbEdit.h"
#include "controls/TdbImage.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbTabSheet.h"
#include "core/FilePack.h"
#include "forms/FormLoader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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

namespace {

// A main form named frmMain with an image imgLogo on it.
TdbImage* addLogo(TfrmMainVelmo& main) {
    main.setObjectName(QStringLiteral("frmMain"));
    auto* logo = new TdbImage(main.clientArea());
    logo->setObjectName(QStringLiteral("imgLogo"));
    return logo;
}

// A red picture of 4 by 3 pixels as PNG bytes.
QByteArray redPng() {
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return png;
}

} // namespace

TEST(MainForm, PicturePackFillsTheNamedImageOnly) {
    TfrmMainVelmo main;
    TdbImage* logo = addLogo(main);
    const QByteArray png = redPng();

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

namespace {

// `size` zero bytes, produced as they are read: a pack entry far larger than the test's memory.
class Zeros : public QIODevice {
public:
    explicit Zeros(qint64 size) : left_(size) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::min(max, left_);
        std::memset(data, 0, static_cast<size_t>(n));
        left_ -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 left_;
};

} // namespace

// A picture pack entry that inflates beyond any picture (a few hundred kilobytes that become
// 300 MB) is read past, not kept; it is reported, and the pictures after it still load.
TEST(MainForm, GraphicsPackBombIsSkippedAndReported) {
    TfrmMainVelmo main;
    TdbImage* logo = addLogo(main);
    QByteArray png = redPng();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("graphics.dll"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    PackWriter writer(file, 9);
    const qint64 huge = qint64(TfrmMainVelmo::kMaxPackPictureBytes) + 44 * 1024 * 1024;
    Zeros zeros(huge);
    QBuffer picture(&png);
    picture.open(QIODevice::ReadOnly);
    ASSERT_TRUE(writer.begin(2));
    ASSERT_TRUE(writer.addEntry(QStringLiteral("x.frmMain.imgBig.bmp"), &zeros, huge));
    ASSERT_TRUE(writer.addEntry(QStringLiteral("x.frmMain.imgLogo.png"), &picture, png.size()));
    file.close();
    ASSERT_LT(QFileInfo(path).size(), 2 * 1024 * 1024);

    QString error;
    EXPECT_FALSE(main.LoadGraphicsPack(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"x.frmMain.imgBig.bmp\" is %1 bytes, more than a "
                                              "picture may be")
                                   .arg(huge)))
        << qPrintable(error);
    EXPECT_EQ(logo->picture().size(), QSize(4, 3));
}

// The main form's controls live in its client area below the menu bar; their anchors follow
// the client area as on every other form, growing and shrinking.
TEST(MainForm, AnchoredControlsFollowTheClientArea) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("forms.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<main><frmMain Width="400" Height="300" Sizeable="True">
      <TdbPanel Name="pnTop" Left="0" Top="0" Width="400" Height="40" dbAnchors="2220"/>
      <TdbStringGrid Name="grd" Left="8" Top="48" Width="384" Height="200" dbAnchors="2222"/>
      <TdbButton Name="btnClose" Caption="Close" Left="312" Top="264" Width="80" Height="25"
                 dbAnchors="0022"/>
      <TdbButton Name="btnNew" Caption="New" Left="8" Top="264" Width="80" Height="25"/>
    </frmMain></main>)");
    file.close();
    TfrmMainVelmo main;
    const FormsLoadResult loaded = loadProjectForms(path, main, FormsLoadOptions{96});
    ASSERT_FALSE(loaded.hasErrors());
    main.adoptLoadedControls();
    main.show();
    QWidget* client = main.clientArea();
    auto* panel = client->findChild<QWidget*>(QStringLiteral("pnTop"));
    auto* grid = client->findChild<QWidget*>(QStringLiteral("grd"));
    auto* close = client->findChild<QWidget*>(QStringLiteral("btnClose"));
    auto* fixed = client->findChild<QWidget*>(QStringLiteral("btnNew"));
    ASSERT_TRUE(panel && grid && close && fixed);
    EXPECT_EQ(client->size(), QSize(400, 300)); // the designed client size, below the menu
    EXPECT_EQ(close->geometry(), QRect(312, 264, 80, 25));

    main.resize(main.width() + 100, main.height() + 60);
    EXPECT_EQ(client->size(), QSize(500, 360));
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 500, 40));
    EXPECT_EQ(grid->geometry(), QRect(8, 48, 484, 260));
    EXPECT_EQ(close->geometry(), QRect(412, 324, 80, 25));
    EXPECT_EQ(fixed->geometry(), QRect(8, 264, 80, 25)); // left and top: it stays

    // Smaller than designed: the right-bottom button stays inside the client area.
    main.resize(main.width() - 200, main.height() - 120);
    EXPECT_EQ(client->size(), QSize(300, 240));
    EXPECT_EQ(close->geometry(), QRect(212, 204, 80, 25));
    EXPECT_TRUE(client->rect().contains(close->geometry()));
}
