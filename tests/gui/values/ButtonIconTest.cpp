// Button pictures chosen by name.
#include "controls/ButtonIcons.h"
#include "controls/TdbButton.h"

#include <gtest/gtest.h>

using namespace orv;

// A new button has the name "none", no index and no picture. A known name selects its picture,
// while any other name is stored without changing the picture.
TEST(ButtonIcon, NamesSelectPicturesCaseSensitively) {
    TdbButton button;
    EXPECT_EQ(button.dbIconName(), "none");
    EXPECT_EQ(button.imageIndex(), -1);
    EXPECT_TRUE(button.icon().isNull());

    button.setdbIconName("Search");
    // "Search" is the sixth name in the table, so its index is 5.
    EXPECT_EQ(button.imageIndex(), 5);
    EXPECT_FALSE(button.icon().isNull());
    // The cache key identifies the pixmap, so the later comparisons show that the same picture is
    // kept.
    const qint64 searchPicture = button.icon().cacheKey();

    // Unknown names (here: the wrong case) are stored but leave the picture.
    for (const char* unknown : {"search", "", "Trash"}) {
        button.setdbIconName(unknown);
        EXPECT_EQ(button.dbIconName(), QString::fromLatin1(unknown));
        EXPECT_EQ(button.imageIndex(), 5);
        EXPECT_EQ(button.icon().cacheKey(), searchPicture);
    }

    // Set through the Qt property, as a script would set it, "none" again clears both the index
    // and the picture.
    button.setProperty("dbIconName", "none");
    EXPECT_EQ(button.imageIndex(), -1);
    EXPECT_TRUE(button.icon().isNull());
}

TEST(ButtonIcon, TableOrderAndEveryPictureDraws) {
    const char* names[] = {"New",     "Edit",   "Delete", "OK",   "Cancel", "Search",
                           "Printer", "Report", "Save",   "Exit", "Excel",  "Database"};
    // The list must match the table size; otherwise the loop below would leave some pictures
    // untested.
    ASSERT_EQ(std::size(names), std::size_t(kButtonIconCount));
    for (int i = 0; i < kButtonIconCount; ++i) {
        EXPECT_EQ(buttonIconIndex(QString::fromLatin1(names[i])), i) << names[i];
        const QImage image = buttonIcon(i).pixmap(24, 24).toImage();
        ASSERT_FALSE(image.isNull()) << names[i];
        // Something is drawn: not every pixel is transparent.
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(painted) << names[i];
    }
    // An index just past either end of the table gives a null icon.
    EXPECT_TRUE(buttonIcon(kButtonIconCount).isNull());
    EXPECT_TRUE(buttonIcon(-1).isNull());
}
