/*
 * Checks the shared memory block that DesignerLink writes and how it encodes an error. The block
 * is 272 bytes of little-endian fields: the two values given to open, the two numbers given to
 * reportError, then a length byte and the UTF-8 message. Long messages are cut without splitting a
 * character, and open replaces any block already under the name with a new one.
 */
#include "core/DesignerLink.h"

#include <QtEndian>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace orv;

TEST(DesignerLink, BlockHoldsWindowIdsAndTheLastError) {
    auto link = DesignerLink::open(0x1234, 0);
    ASSERT_TRUE(link);
    link->reportError(QStringLiteral("Undeclared identifier: 'x'"), 12, 7);
    const QByteArray b = link->contents();
    ASSERT_EQ(b.size(), 272);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData()), 0x1234u);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 4), 0u);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 8), 12);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 12), 7);
    EXPECT_EQ(static_cast<unsigned char>(b[16]), 26);
    EXPECT_EQ(b.mid(17, 26), QByteArray("Undeclared identifier: 'x'"));
}

TEST(DesignerLink, LongMessagesAreCutAtACharacterBoundary) {
    const QByteArray e = DesignerLink::encodeError(QString(200, QChar(0x0416)), 1, 1); // 400 bytes
    // In encodeError's output the length byte sits at offset 8. U+0416 takes two UTF-8 bytes, so
    // 400 bytes are cut to 254, not 255, which keeps 127 whole characters.
    const int length = static_cast<unsigned char>(e[8]);
    EXPECT_EQ(length, 254); // 127 two-byte characters
    EXPECT_FALSE(QString::fromUtf8(e.mid(9, length)).contains(QChar::ReplacementCharacter));
}

// The block is always made afresh: one that already exists under the name (another user's, or a
// previous run's) is replaced, never written into.
TEST(DesignerLink, AnExistingBlockIsReplacedNotReused) {
    const QByteArray name = QByteArray("/") + DesignerLink::kName;
    const int fd = shm_open(name.constData(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ASSERT_EQ(fstat(fd, &before), 0);
    close(fd);
    auto link = DesignerLink::open(7, 0);
    ASSERT_TRUE(link);
    const int again = shm_open(name.constData(), O_RDONLY, 0);
    ASSERT_GE(again, 0);
    struct stat after {};
    ASSERT_EQ(fstat(again, &after), 0);
    close(again);
    EXPECT_NE(after.st_ino, before.st_ino);
    // 0600 means only the owner may read and write the new block.
    EXPECT_EQ(after.st_mode & 0777, mode_t(0600));
}
