// JpegResize and PictureResizeToJpg on real picture files: the size rules, averaging when
// shrinking, quality, recognition by the first bytes.
#include "ScriptApiFixture.h"

#include "script/api/PictureResize.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace orv::test {
namespace {

// Fixture helpers for writing pictures into the test's temporary dir and calling one script
// function at a time.
class ScriptApiPictures : public ScriptApiFixture {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // An ASSERT failing inside this void helper ends only the helper, not the calling test.
    void save(const QImage& image, const QString& name, const char* format) {
        ASSERT_TRUE(image.save(path(name), format)) << name.toStdString();
    }
    // Runs one call and returns what it showed (its result) or the error.
    QString call(const QString& expression) {
        const Run r = run("begin ShowMessage(" + expression + "); end.");
        // value(0) gives an empty string when the call showed nothing.
        return r.ok ? r.shown.value(0) : QStringLiteral("error: ") + r.error;
    }
};

// Opaque RGB32 picture of one colour, size w by h.
QImage filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// -1 on one side keeps the aspect ratio from the other side, -1 on both keeps the source size, and
// two given sides are used as they are. Halves round to even. A side of 0, given or computed, is
// refused with a reason: for example 1000x10 at width 10 gives height 0.1, which rounds to 0.
TEST(PictureResize, TargetSizeRules) {
    struct Case {
        QSize source;
        int w, h;
        // A default QSize is invalid, and that marks the refused cases.
        QSize expected; // invalid: refused
    } cases[] = {
        {{400, 300}, 200, -1, {200, 150}}, {{400, 300}, -1, -1, {400, 300}},
        {{400, 300}, -1, 150, {200, 150}}, {{400, 300}, 100, 100, {100, 100}},
        {{300, 200}, -1, 5, {8, 5}},                                 // 7.5 rounds to the even 8
        {{300, 200}, -1, 7, {10, 7}},                                // 10.5 rounds to the even 10
        {{200, 300}, 5, -1, {5, 8}},                                 // 7.5 again
        {{400, 300}, 0, -1, {}},           {{1000, 10}, 10, -1, {}}, // height rounds to 0
    };
    for (const Case& c : cases) {
        QString why;
        const auto got = resizeTargetSize(c.source, c.w, c.h, &why);
        if (c.expected.isValid()) {
            ASSERT_TRUE(got) << c.w << "x" << c.h;
            EXPECT_EQ(*got, c.expected) << c.w << "x" << c.h;
        } else {
            EXPECT_FALSE(got) << c.w << "x" << c.h;
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

TEST_F(ScriptApiPictures, ResizesEveryRecognisedKindToTheRuledSize) {
    const QImage picture = filled(400, 300, QColor(10, 120, 200));
    save(picture, "p.png", "PNG");
    save(picture, "p.bmp", "BMP");
    save(picture, "p.jpg", "JPEG");
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/tests/gui/scriptapi/data/tiny.gif"), path("p.gif"));
    struct Case {
        const char* call;
        QSize expected;
    } cases[] = {
        {"PictureResizeToJpg('%1/p.png', '%1/o1.jpg', 200, -1)", {200, 150}},
        {"PictureResizeToJpg('%1/p.bmp', '%1/o2.jpg')", {400, 300}},
        {"PictureResizeToJpg('%1/p.jpg', '%1/o3.jpg', -1, 30, 50)", {40, 30}},
        {"PictureResizeToJpg('%1/p.gif', '%1/o4.jpg', 4, -1)", {4, 2}},
        {"JpegResize('%1/p.jpg', '%1/o5.jpg', 200, -1)", {200, 150}},
    };
    for (const Case& c : cases) {
        const QString expr = QString::fromLatin1(c.call).arg(dir.path());
        ASSERT_EQ(call(expr), QStringLiteral("True")) << c.call;
        // Splitting on the quote gives the call's name, the source path, ", " and the output path,
        // which is field 3.
        const QString out = expr.section(u'\'', 3, 3);
        QImageReader reader(out);
        // The output must be JPEG whatever the source kind was.
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << c.call;
        EXPECT_EQ(reader.size(), c.expected) << c.call;
    }
}

TEST_F(ScriptApiPictures, UnknownKindsGiveFalseAndWrongInputRaises) {
    QFile ico(path("a.ico"));
    ASSERT_TRUE(ico.open(QIODevice::WriteOnly));
    // A file whose first bytes match none of the recognised kinds: the call gives False and writes
    // nothing.
    ico.write(QByteArray("\x00\x00\x01\x00\x01\x00\x10\x10", 8) + QByteArray(100, '\0'));
    ico.close();
    EXPECT_EQ(call(QString("PictureResizeToJpg('%1/a.ico', '%1/o.jpg')").arg(dir.path())),
              QStringLiteral("False"));
    EXPECT_FALSE(QFile::exists(path("o.jpg")));

    save(filled(8, 8, Qt::red), "p.png", "PNG");
    // JpegResize refuses a PNG with an error, where PictureResizeToJpg converts it.
    EXPECT_TRUE(
        call(QString("JpegResize('%1/p.png', '%1/o.jpg')").arg(dir.path())).startsWith("error: "));
    EXPECT_TRUE(call(QString("PictureResizeToJpg('%1/none.png', '%1/o.jpg')").arg(dir.path()))
                    .contains("Cannot open file"));
    // Quality 0 is out of range and raises an error that names quality.
    EXPECT_TRUE(call(QString("PictureResizeToJpg('%1/p.png', '%1/o.jpg', 8, 8, 0)").arg(dir.path()))
                    .contains("quality"));
    // None of the failing calls left an output file behind.
    EXPECT_FALSE(QFile::exists(path("o.jpg")));
}

TEST_F(ScriptApiPictures, ShrinkingAveragesAndQualityMatters) {
    // Black and white columns shrink to grey, not to either colour.
    QImage stripes(64, 64, QImage::Format_RGB32);
    // Alternating black and white columns shrunk from 64 to 16 average four columns per pixel to
    // about 128 grey. The tolerance of 6 allows for JPEG loss.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    save(stripes, "s.png", "PNG");
    ASSERT_EQ(
        call(QString("PictureResizeToJpg('%1/s.png', '%1/g.jpg', 16, -1, 95)").arg(dir.path())),
        "True");
    const QImage grey(path("g.jpg"));
    EXPECT_NEAR(qGray(grey.pixel(8, 8)), 128, 6);

    // Transparent parts become white.
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    save(clear, "c.png", "PNG");
    ASSERT_EQ(call(QString("PictureResizeToJpg('%1/c.png', '%1/w.jpg')").arg(dir.path())), "True");
    EXPECT_GE(qGray(QImage(path("w.jpg")).pixel(8, 8)), 250);

    // Detailed noise makes the file size depend on quality: at quality 10 it must be under half
    // the size it has at 95.
    QImage noise(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    save(noise, "n.png", "PNG");
    ASSERT_EQ(
        call(QString("PictureResizeToJpg('%1/n.png', '%1/q10.jpg', -1, -1, 10)").arg(dir.path())),
        "True");
    ASSERT_EQ(
        call(QString("PictureResizeToJpg('%1/n.png', '%1/q95.jpg', -1, -1, 95)").arg(dir.path())),
        "True");
    EXPECT_LT(QFileInfo(path("q10.jpg")).size() * 2, QFileInfo(path("q95.jpg")).size());
}

} // namespace
} // namespace orv::test
