// Zip archives as office documents use them: a round trip, and damaged or hostile archives
// that must fail with a reason instead of crashing or allocating without bound.
#include "core/ZipArchive.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace orv;

TEST(ZipArchive, WhatIsWrittenReadsBack) {
    const QList<ZipEntry> entries{
        {"[Content_Types].xml", "<Types/>"},
        {"word/document.xml", QByteArray(5000, 'a')},
        {"empty", QByteArray()},
        {QStringLiteral("word/média.bin"), QByteArray("\x00\x01\xff", 3)}};
    const ZipReadResult r = readZip(writeZip(entries));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.entries.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(r.entries[i].name, entries[i].name);
        EXPECT_EQ(r.entries[i].data, entries[i].data);
    }
}

TEST(ZipArchive, DamagedArchivesFailWithAReason) {
    const QByteArray good = writeZip({{"a.xml", QByteArray(4000, 'x')}});
    // Offsets in this archive: local header at 0, data at 30 + 5, directory after the data.
    const qsizetype dir = qFromLittleEndian<quint32>(good.constData() + good.size() - 6);
    auto patched = [&](qsizetype at, quint32 value) {
        QByteArray b = good;
        qToLittleEndian<quint32>(value, b.data() + at);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a zip", QByteArray("hello")},
        {"cut in half", good.left(good.size() / 2)},
        {"end record only", good.right(22)},
        {"wrong checksum", patched(dir + 16, 0x12345678)},
        {"claims more than it holds", patched(dir + 24, 40000)},
        {"claims less than it holds", patched(dir + 24, 10)},
        {"huge size", patched(dir + 24, 0x7fffffff)},
        {"data past the end", patched(dir + 20, 0x7ffffff0)},
        {"local header elsewhere", patched(dir + 42, 0x7ffffff0)},
        {"directory outside", patched(good.size() - 6, 0x7ffffff0)},
        {"zip64 marker", patched(good.size() - 6, 0xffffffff)},
    };
    for (const Case& c : cases) {
        const ZipReadResult r = readZip(c.bytes, 1 << 20);
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
    }
}
