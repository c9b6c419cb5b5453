// The stored picture's own behaviour without a database: the empty look, the button bar on
// mouse enter and leave, Open, Save (export), Delete and the preview.
#include "PictureTestSupport.h"
#include "controls/TdbImageDataBase.h"
#include "controls/pictures/PictureButtonBar.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

class PictureBar : public ::testing::Test {
protected:
    void SetUp() override {
        // Fills the language table; the tooltip checks below compare against its fields.
        lang().fill(false);
        form = std::make_unique<QWidget>();
        form->resize(300, 200);
        // The form is the control's Qt parent, so resetting `form` also deletes `image`.
        image = new TdbImageDataBase(form.get());
        image->setObjectName(QStringLiteral("img"));
        image->setGeometry(50, 40, 120, 90);
        // The form is shown because `isVisible()` on the control and on its bar is false while an
        // ancestor is hidden.
        form->show();
    }
    // Writes `bytes` into the temporary folder and returns the full path. A failed write counts as
    // a test failure, but the path is still returned.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // `OnMouseImageLeave` takes a screen position, so control-local points are mapped through the
    // control.
    QPoint global(int x, int y) { return image->mapToGlobal(QPoint(x, y)); }

    // Members are destroyed in reverse order: the form and its control go first, then the scripted
    // dialogs, then the temporary folder.
    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<QWidget> form;
    TdbImageDataBase* image = nullptr;
};

TEST_F(PictureBar, EmptyLookIsAButtonFaceWithADottedBorder) {
    const QImage shot = image->grab().toImage();
    // (60, 45) lies well inside the 120 x 90 control and away from its border, so it samples the
    // fill colour.
    EXPECT_EQ(shot.pixelColor(60, 45), image->palette().color(QPalette::Button));
    // Dotted: along the top edge the border colour alternates with the fill.
    const QColor border = image->palette().color(QPalette::Dark);
    // Counts border-coloured pixels among the first 12 of the top row. A solid line would give 12
    // and no border would give 0, so the range 3..9 accepts a dotted pattern in any phase.
    int dots = 0;
    for (int x = 0; x < 12; ++x)
        dots += shot.pixelColor(x, 0).rgb() == border.rgb() ? 1 : 0;
    EXPECT_GE(dots, 3);
    EXPECT_LE(dots, 9);

    // A 120 x 90 picture covers the whole control, so the same sample point turns red; `Clear`
    // brings back the button face.
    ASSERT_TRUE(image->LoadPicture(file("red.png", pictureBytes("PNG", Qt::red, {120, 90}))));
    EXPECT_EQ(image->grab().toImage().pixelColor(60, 45), QColor(Qt::red));
    image->Clear();
    EXPECT_EQ(image->grab().toImage().pixelColor(60, 45), image->palette().color(QPalette::Button));
}

TEST_F(PictureBar, BarShowsCentredOnEnterWithSaveAndDeleteOnlyForAPicture) {
    image->OnMouseImageEnter();
    PictureButtonBar* bar = image->buttonBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->parentWidget(), form.get());
    EXPECT_TRUE(bar->isVisible());
    // The bar is 78 x 26 (three 26-pixel buttons) in form coordinates, centred over the picture: x
    // = 50 + (120 - 78) / 2 = 71, and y = 41, one pixel below the picture's top at 40.
    EXPECT_EQ(bar->geometry(), QRect(50 + (120 - 78) / 2, 41, 78, 26));
    EXPECT_TRUE(bar->openButton()->isEnabled());
    EXPECT_FALSE(bar->saveButton()->isEnabled());
    EXPECT_FALSE(bar->deleteButton()->isEnabled());
    EXPECT_EQ(bar->openButton()->toolTip(), lang().Open_image_to_save_the_database);
    EXPECT_EQ(bar->saveButton()->toolTip(), lang().Export_image_from_database);
    EXPECT_EQ(bar->deleteButton()->toolTip(), lang().Delete_Image);
    // Each of the three buttons is 26 x 26, and its icon must render at 18 x 18.
    for (QToolButton* b : {bar->openButton(), bar->saveButton(), bar->deleteButton()}) {
        EXPECT_EQ(b->size(), QSize(26, 26));
        EXPECT_FALSE(b->icon().pixmap(18, 18).isNull());
    }

    // Leaving onto the bar (well inside the picture) keeps it; near the edge or outside hides it.
    image->OnMouseImageLeave(global(60, 10));
    // In control coordinates the bar spans x 21..99 and y 1..27, so (60, 10) is on the bar.
    EXPECT_TRUE(bar->isVisible());
    // (60, 3) is also inside the bar's rectangle, but only 3 pixels below the picture's top edge,
    // so the leave still hides the bar.
    image->OnMouseImageLeave(global(60, 3));
    EXPECT_FALSE(bar->isVisible());

    // With a picture loaded, Save and Delete become enabled the next time the bar shows.
    image->LoadPictureFromStream(pictureBytes("PNG"));
    image->OnMouseImageEnter();
    EXPECT_TRUE(bar->saveButton()->isEnabled());
    EXPECT_TRUE(bar->deleteButton()->isEnabled());
    // x = 200 lies beyond the control's 120-pixel width.
    image->OnMouseImageLeave(global(200, 45));
    EXPECT_FALSE(bar->isVisible());
    image->OnMouseImageEnter();
    image->hide(); // a script hides the picture while the bar is up
    EXPECT_FALSE(bar->isVisible());
    image->show();

    // With the buttons turned off, entering the picture no longer shows the bar.
    image->setdbShowButtons(false);
    image->OnMouseImageEnter();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(PictureBar, OpenLoadsTheChosenPictureWithItsFullPath) {
    image->setdbInitialDir(dir.path());
    const QString path = file("blue.bmp", pictureBytes("BMP", Qt::blue));
    // The scripted dialog answers the next file dialog with this path.
    dialogs->fileAnswers.enqueue(path);
    image->openPicture();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].kind, QStringLiteral("open"));
    EXPECT_EQ(dialogs->records[0].text, dir.path()); // the dialog starts in dbInitialDir
    EXPECT_FALSE(image->isEmpty());
    // Open keeps the full chosen path, unlike `LoadPicture`, which keeps only the name.
    EXPECT_EQ(image->dbFileName(), path);
    EXPECT_TRUE(image->dbImageIsChanged());

    // A file that is not a picture of its extension changes nothing.
    image->setdbImageIsChanged(false);
    dialogs->fileAnswers.enqueue(file("fake.png", QByteArray("not a picture")));
    image->openPicture();
    EXPECT_EQ(image->dbFileName(), path);
    EXPECT_FALSE(image->dbImageIsChanged());
}

TEST_F(PictureBar, LoadPictureKeepsTheNameWithoutFolderAndIgnoresMissingFiles) {
    // A missing file returns false and leaves the control empty and unchanged.
    EXPECT_FALSE(image->LoadPicture(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(image->isEmpty());
    EXPECT_FALSE(image->dbImageIsChanged());
    ASSERT_TRUE(image->LoadPicture(file("a.jpg", pictureBytes("JPG"))));
    // Only the file name is kept; the temporary folder is dropped.
    EXPECT_EQ(image->dbFileName(), QStringLiteral("a.jpg"));
    EXPECT_TRUE(image->dbImageIsChanged());
}

TEST_F(PictureBar, SaveWritesTheOriginalBytesOrConvertsByExtension) {
    // The exact JPEG bytes are kept so the export with the same extension can be compared byte for
    // byte.
    const QByteArray jpg = pictureBytes("JPG", Qt::green, {8, 8});
    ASSERT_TRUE(image->LoadPicture(file("photo.jpg", jpg)));
    const QString same = dir.filePath(QStringLiteral("out.jpg"));
    const QString other = dir.filePath(QStringLiteral("out.png"));
    // The two queued answers are used in order by the two `exportPicture` calls: first the .jpg
    // target, then the .png one.
    dialogs->fileAnswers.enqueue(same);
    dialogs->fileAnswers.enqueue(other);
    image->exportPicture();
    image->exportPicture();
    EXPECT_EQ(readFile(same), jpg);
    // A different extension makes the export re-encode the picture, which is then recognised as
    // PNG by its first bytes.
    EXPECT_EQ(pictureKindOfBytes(readFile(other)), PictureKind::Png);
    EXPECT_EQ(dialogs->records.size(), 2); // no error box

    // Nothing to export for an empty control: no dialog at all.
    image->Clear();
    image->exportPicture();
    EXPECT_EQ(dialogs->records.size(), 2);
}

TEST_F(PictureBar, DeleteNeedsAFileNameAndAYes) {
    image->LoadPictureFromStream(pictureBytes("PNG")); // shown without a file name
    // Without a file name, Delete shows no dialog and keeps the picture.
    image->deletePicture();
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_FALSE(image->isEmpty());

    image->setdbFileName(QStringLiteral("a.png"));
    // The confirmation is answered No, so the picture stays and nothing is marked changed.
    dialogs->messageAnswers.enqueue(MbNo);
    image->deletePicture();
    EXPECT_FALSE(image->isEmpty());
    EXPECT_FALSE(image->dbImageIsChanged());
    ASSERT_EQ(dialogs->records.size(), 1);
    // The confirmation box is owned by the form that holds the control.
    EXPECT_EQ(dialogs->records[0].owner, form.get());
}

TEST_F(PictureBar, ClickPreviewsOnlyAPictureWithEnablePreview) {
    // The recorded desktop replaces the desktop services for this test's scope and counts
    // `showPicture` calls.
    RecordedDesktop desktop;
    // This first click has preview off, and the second has no picture; neither counts.
    image->OnImageClick();
    image->setEnablePreview(true);
    image->OnImageClick(); // empty
    EXPECT_EQ(desktop.previews, 0);
    image->LoadPictureFromStream(pictureBytes("PNG", Qt::red, {5, 6}));
    image->OnImageClick();
    EXPECT_EQ(desktop.previews, 1);
    // The preview receives the picture at its own 5 x 6 size, not at the control's size.
    EXPECT_EQ(desktop.previewSize, QSize(5, 6));
}

} // namespace
