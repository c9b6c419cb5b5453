/*
 * Checks the in-memory pack format. writePack lays out an entry count, then for each entry a name
 * length, the name, a size and a compressed stream, and readPack turns such bytes back into
 * entries plus an error text. Entry data is optional, so an absent entry and an empty one stay
 * distinct through the round trip. A damaged pack yields the entries read before the damage and an
 * error naming the failing entry. A declared size is checked against what the remaining bytes
 * could inflate to.
 */
#include "core/FilePack.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace orv;

TEST(FilePack, RoundTripsEntriesIncludingEmptyAndNonAsciiNames) {
    QByteArray big(100000, 'x');
    for (int i = 0; i < big.size(); i += 7)
        big[i] = char(i % 251);
    const QList<PackEntry> in = {
        {QStringLiteral("a.frmMain.Logo.png"), QByteArray("\x89PNG data", 9)},
        {QStringLiteral("Папка\\файл.txt"), big},
        {QStringLiteral("empty"), std::nullopt},
        {QStringLiteral("zero"), QByteArray()},
    };
    const PackReadResult out = readPack(writePack(in));
    ASSERT_TRUE(out.error.isEmpty()) << qPrintable(out.error);
    ASSERT_EQ(out.entries.size(), in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out.entries[i].name, in[i].name);
        EXPECT_EQ(out.entries[i].data, in[i].data);
    }
}

TEST(FilePack, DamagedPacksReportTheEntryAndKeepWhatWasRead) {
    const QByteArray good = writePack({{QStringLiteral("one"), QByteArray("first")},
                                       {QStringLiteral("two"), QByteArray("second entry")}});
    // Cut inside the second entry's stream.
    PackReadResult cut = readPack(good.left(good.size() - 3));
    EXPECT_EQ(cut.entries.size(), 1);
    EXPECT_TRUE(cut.error.contains(QStringLiteral("entry 2 of 2"))) << qPrintable(cut.error);

    // A size that does not match what the stream yields.
    QByteArray lying = good;
    // Offset 4 + 4 + 3 skips the count, the name length and the three bytes of "one" to reach the
    // first entry's size.
    qToLittleEndian<qint32>(4, lying.data() + 4 + 4 + 3); // first entry claims 4 bytes, holds 5
    EXPECT_FALSE(readPack(lying).error.isEmpty());

    EXPECT_FALSE(readPack(QByteArray("\xff\xff\xff\xff", 4)).error.isEmpty());
    EXPECT_FALSE(readPack(QByteArray()).error.isEmpty());
    // Four zero bytes are a count of zero, so this is a valid empty pack. No bytes at all lack
    // even the count and are an error.
    PackReadResult none = readPack(QByteArray(4, '\0'));
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_TRUE(none.entries.isEmpty());
}

// A size that the bytes left in the pack cannot inflate to is refused before anything is
// spent on it (a 41-byte file once reserved two gigabytes).
TEST(FilePack, ASizeBeyondWhatTheRestCanInflateToIsRefused) {
    QByteArray bomb = writePack({{QStringLiteral("a"), QByteArray("tiny")}});
    // Offset 4 + 4 + 1 reaches the size of the entry named "a". The few stream bytes after it
    // cannot inflate to two billion, so the read stops with that size in the error.
    qToLittleEndian<qint32>(2000000000, bomb.data() + 4 + 4 + 1);
    const PackReadResult r = readPack(bomb);
    EXPECT_TRUE(r.entries.isEmpty());
    EXPECT_TRUE(r.error.contains(QStringLiteral("2000000000 bytes"))) << qPrintable(r.error);
}

TEST(FilePack, PictureNamesNeedExactlyFourParts) {
    // The form and control come from the second and third dot-separated parts, and the extension
    // comes back in lower case.
    const auto ok = parsePackPictureName(QStringLiteral("\\x.frmMain.imgLogo.PNG"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->form, QStringLiteral("frmMain"));
    EXPECT_EQ(ok->control, QStringLiteral("imgLogo"));
    EXPECT_EQ(ok->extension, QStringLiteral("png"));
    // Three parts and five parts are both refused.
    EXPECT_FALSE(parsePackPictureName(QStringLiteral("\\frmMain.imgLogo.png")));
    EXPECT_FALSE(parsePackPictureName(QStringLiteral("\\a.b.c.d.png")));
}
