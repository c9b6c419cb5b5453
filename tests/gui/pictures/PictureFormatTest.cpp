// Recognising pictures by their first bytes and by extension, and completing links that are
// relative to the database folder.
#include "controls/pictures/PictureFormat.h"
#include "PictureTestSupport.h"
#include "controls/pictures/StoredLink.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

// Each case pairs bytes with the kind expected from them; a failure prints the first 8 bytes in
// hex.
TEST(PictureFormat, KindFromFirstBytes) {
    const struct {
        QByteArray bytes;
        PictureKind kind;
    } cases[] = {
        {pictureBytes("BMP"), PictureKind::Bitmap},
        {pictureBytes("PNG"), PictureKind::Png},
        {pictureBytes("JPG"), PictureKind::Jpeg},
        {gifBytes(), PictureKind::Gif},
        {QByteArray("GIF7a......"), PictureKind::None},
        {QByteArray::fromHex("89504E470D"), PictureKind::None}, // signature cut short
        {QByteArray("%PDF-1.4"), PictureKind::None},
        {QByteArray(), PictureKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureKindOfBytes(c.bytes), c.kind) << c.bytes.left(8).toHex().constData();
}

// Extensions match regardless of case ("a.BMP", "b.Png", "e.JPEG"). Only the last suffix counts,
// so "g.jpg.txt" gives `None`, and a bare "jpg" without a dot has no extension.
TEST(PictureFormat, KindFromExtension) {
    const struct {
        const char* name;
        PictureKind kind;
    } cases[] = {
        {"a.BMP", PictureKind::Bitmap}, {"b.Png", PictureKind::Png},
        {"c.gif", PictureKind::Gif},    {"d.jpg", PictureKind::Jpeg},
        {"e.JPEG", PictureKind::Jpeg},  {"f.webp", PictureKind::None},
        {"jpg", PictureKind::None},     {"g.jpg.txt", PictureKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureKindOfFileName(QString::fromLatin1(c.name)), c.kind) << c.name;
}

TEST(PictureFormat, DecodingFollowsTheBytesNotTheName) {
    // Decoding returns the kind, a pixmap and the input bytes kept unchanged beside them.
    const LoadedPicture gif = decodePictureBytes(gifBytes());
    ASSERT_FALSE(gif.isNull());
    EXPECT_EQ(gif.kind, PictureKind::Gif);
    EXPECT_EQ(gif.pixmap.toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(gif.bytes, gifBytes());
    // A recognised signature over broken content shows nothing either.
    EXPECT_TRUE(decodePictureBytes(QByteArray("GIF89a broken")).isNull());

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("a.png"));
    const QString pngNamedJpg = dir.filePath(QStringLiteral("b.jpg"));
    ASSERT_TRUE(writeFile(png, pictureBytes("PNG")));
    ASSERT_TRUE(writeFile(pngNamedJpg, pictureBytes("PNG")));
    // `readPictureFile` picks the decoder from the extension, so a PNG named .jpg gives null, as
    // does a missing file.
    EXPECT_FALSE(readPictureFile(png).isNull());
    EXPECT_TRUE(readPictureFile(pngNamedJpg).isNull()); // files are read by their extension
    EXPECT_TRUE(readPictureFile(dir.filePath(QStringLiteral("missing.png"))).isNull());
}

// The database file is /data/base.db, so relative links resolve against /data.
TEST(StoredLink, OneLeadingBackslashIsRelativeToTheDatabaseFolder) {
    const QString db = QStringLiteral("/data/base.db");
    const struct {
        const char* link;
        bool relative;
        const char* resolved;
    } cases[] = {
        {"\\photos\\a.jpg", true, "/data/photos/a.jpg"},
        {"\\a", true, "/data/a"},
        {"\\", false, "/"},
        {"\\\\server\\share\\a.jpg", false, "//server/share/a.jpg"},
        {"photos\\a.jpg", false, "photos/a.jpg"},
        {"/home/u/a.jpg", false, "/home/u/a.jpg"},
    };
    for (const auto& c : cases) {
        const QString link = QString::fromLatin1(c.link);
        EXPECT_EQ(isDatabaseRelativeLink(link), c.relative) << c.link;
        EXPECT_EQ(resolveStoredLink(link, db), QString::fromLatin1(c.resolved)) << c.link;
    }
    // The name part is whatever follows the last separator, whether it is a backslash or a slash.
    EXPECT_EQ(storedFileNamePart(QStringLiteral("D:\\docs\\a.pdf")), QStringLiteral("a.pdf"));
    EXPECT_EQ(storedFileNamePart(QStringLiteral("..\\..\\x/b.txt")), QStringLiteral("b.txt"));
}
