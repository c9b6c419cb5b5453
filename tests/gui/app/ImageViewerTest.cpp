/*
 * Exercises the image viewer and the about box through their public members. A static size check
 * decides whether a picture is too big for the screen. ShowImageViewer opens the viewer at the
 * size of a small picture, and releasing Escape hides it and drops the picture. The about box is
 * checked through its product label's object name.
 */
#include "app/TfrmVelmoAbout.h"
#include "app/TfrmVelmoImageViewer.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;

TEST(ImageViewer, StretchesOnlyWhenMoreThanTwentyPixelsTooBig) {
    const QSize screen(800, 600);
    // 820 is exactly 20 over the 800 width and is not stretched, while 821 is; the height uses the
    // same 20-pixel margin against 600.
    EXPECT_FALSE(TfrmVelmoImageViewer::needsStretch({820, 600}, screen));
    EXPECT_TRUE(TfrmVelmoImageViewer::needsStretch({821, 600}, screen));
    EXPECT_FALSE(TfrmVelmoImageViewer::needsStretch({800, 620}, screen));
    // A narrow picture still stretches when only its height, 621, is more than 20 over.
    EXPECT_TRUE(TfrmVelmoImageViewer::needsStretch({10, 621}, screen));
}

TEST(ImageViewer, ShowsSmallPicturesAtTheirSizeAndClosesOnEscape) {
    TfrmVelmoImageViewer viewer;
    QPixmap pic(120, 80);
    pic.fill(Qt::red);
    viewer.ShowImageViewer(pic);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_FALSE(viewer.isStretched());
    EXPECT_EQ(viewer.size(), QSize(120, 80));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Image Viewer"));
    // The picture is drawn centred on black.
    const QImage shot = viewer.grab().toImage();
    // (60, 40) is the centre of the 120 by 80 picture.
    EXPECT_EQ(shot.pixelColor(60, 40), QColor(Qt::red));

    QTest::keyRelease(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(viewer.picture().isNull());
}

TEST(AboutBox, HasCaptionProductLineAndLink) {
    TfrmVelmoAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    auto* product = about.findChild<QLabel*>(QStringLiteral("lblProduct"));
    ASSERT_TRUE(product);
    EXPECT_TRUE(product->text().contains(TfrmVelmoAbout::productUrl()));
    EXPECT_TRUE(product->openExternalLinks());
}
