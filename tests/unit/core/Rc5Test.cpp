// RC5 of the script functions against known answers computed by data/rc5_reference.py, a
// separate implementation written from the rules alone (its block functions reproduce
// Rivest's published RC5-32/12/16 vectors).
#include "core/Rc5.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

QString units(const char* hex) {
    QString out;
    for (const QByteArray& u : QByteArray(hex).split(' '))
        out += QChar(char16_t(u.toUInt(nullptr, 16)));
    return out;
}

QString key64() {
    QString k;
    for (int i = 0; i < 64; ++i)
        k += QChar(u'A' + i % 26);
    return k;
}

} // namespace

TEST(Rc5, TextsMatchTheReference) {
    struct Case {
        QString text, key;
        const char* expected; // UTF-16 code units of the result
    } cases[] = {
        {"Hello, World!", "secret",
         "ba53 f729 4d66 2eef ca89 e91e fd98 89a1 dc58 9705 b6c3 a273 a3e5 6cbf 8d38 f5ea 0000 "
         "0000 0000"},
        // Key outside Latin-1: its UTF-8 bytes.
        {QStringLiteral("Грамота"), QStringLiteral("ключ"),
         "bd67 74e8 d0c9 2914 aacc 28b6 c1c2 8324 5218 d74f e7dd b5df 0000"},
        // Key inside Latin-1: one byte per character.
        {"x", QStringLiteral("Grüße"), "6760 14cd 6b00 96af 0000 0000 0000"},
    };
    for (const Case& c : cases) {
        const QString encrypted = rc5EncryptText(c.text, c.key);
        EXPECT_EQ(encrypted, units(c.expected)) << c.text.toStdString();
        EXPECT_EQ(encrypted.size(), c.text.size() + 6);
        EXPECT_EQ(rc5DecryptText(encrypted, c.key), c.text + QString(6, QChar(0)));
    }
}

TEST(Rc5, EmptyKeyLeavesTextAndBytesAlone) {
    EXPECT_EQ(rc5EncryptText("abc", ""), QString("abc") + QString(6, QChar(0)));
    EXPECT_EQ(rc5DecryptText("abc", ""), QString("abc"));
    EXPECT_EQ(rc5Bytes("0123456789", "", Rc5Mode::Encrypt), QByteArray("0123456789"));
}

TEST(Rc5, KeyFoldingAtAndBeyondSixtyFourBytes) {
    // A key of exactly 64 bytes is used unchanged; one more byte extends it to 128.
    EXPECT_EQ(rc5Bytes(QByteArray(16, '\0'), key64(), Rc5Mode::Encrypt).toHex(),
              "8342d1f6264d6f398342d1f6264d6f39");
    EXPECT_EQ(rc5Bytes(QByteArray(16, '\0'), key64() + u'!', Rc5Mode::Encrypt).toHex(),
              "044fe71c8ee5b8df044fe71c8ee5b8df");
}

TEST(Rc5, LongDataMatchesTheReferenceWhicheverBlockPathRuns) {
    // 133 bytes: two groups of eight blocks, a group of leftover blocks and a 5-byte tail.
    QByteArray plain;
    for (int i = 0; i < 133; ++i)
        plain += char(i * 7 % 256);
    const QByteArray encrypted = rc5Bytes(plain, "wide key", Rc5Mode::Encrypt);
    EXPECT_EQ(encrypted.toHex(),
              "29cf19af0003b83177fdc8e5ab67ae11ba5e046c5084575132d68d484b97b73c54c1f9b42ce2f486"
              "280c72ccff033496ae3bcaf73b0abd104e2ea9eea197fdc03c3d3f5bf7f2beba25fec08ebfd70df4"
              "69fcbab672b29744346ea5ccc0e72aea072261b9bb582ac4a892ea469a59004854a1e4aa46efe56d"
              "52ede883aba8ae5280878e959c");
    EXPECT_EQ(rc5Bytes(encrypted, "wide key", Rc5Mode::Decrypt), plain);
}

TEST(Rc5, ThirteenByteFileKeepsItsTailAndDecryptsBack) {
    QTemporaryDir tmp;
    QByteArray plain;
    for (int i = 0; i < 13; ++i)
        plain += char(i);
    QFile f(tmp.filePath("f.bin"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(plain);
    f.seek(0);
    ASSERT_TRUE(rc5Device(f, f.size(), "key", Rc5Mode::Encrypt));
    f.seek(0);
    const QByteArray encrypted = f.readAll();
    EXPECT_EQ(encrypted.toHex(), "0f09cd44e5396ce808090a0b0c");
    f.seek(0);
    ASSERT_TRUE(rc5Device(f, f.size(), "key", Rc5Mode::Decrypt));
    f.seek(0);
    EXPECT_EQ(f.readAll(), plain);

    // An empty key moves the position on and changes nothing.
    f.seek(0);
    EXPECT_TRUE(rc5Device(f, 13, "", Rc5Mode::Encrypt));
    EXPECT_EQ(f.pos(), 13);
}

TEST(Rc5, DeviceRoutineWorksFromThePositionAndFailsOnShortData) {
    QByteArray data(40, 'x');
    QBuffer b(&data);
    b.open(QIODevice::ReadWrite);
    b.seek(16);
    ASSERT_TRUE(rc5Device(b, 24, "k", Rc5Mode::Encrypt));
    EXPECT_EQ(data.left(16), QByteArray(16, 'x'));
    EXPECT_EQ(data.mid(16), rc5Bytes(QByteArray(24, 'x'), "k", Rc5Mode::Encrypt));
    b.seek(16);
    EXPECT_FALSE(rc5Device(b, 32, "k", Rc5Mode::Encrypt)); // only 24 bytes are there
}
