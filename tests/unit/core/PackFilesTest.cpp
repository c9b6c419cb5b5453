// Packing folders and files and unpacking them, against real files; hostile packs must fail
// cleanly and write nothing outside the destination.
#include "core/PackFiles.h"
#include "core/FilePack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace orv;

namespace {

// Makes the parent folders first, so nested paths can be written in one call. An ASSERT in a void
// helper leaves only the helper, not the test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file reads as "<missing>", so comparing it with expected content fails instead of
    // matching an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray le32(qint32 v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    return QByteArray(b, 4);
}

// Builds one raw entry as the pack stores it: name length, name bytes, size, then the stream. As
// b.txt shows, an empty file is written with size -1 and no stream.
QByteArray entry(const QByteArray& name, qint32 size, const QByteArray& stream = {}) {
    return le32(qint32(name.size())) + name + le32(size) + stream;
}

// compressBound gives the most bytes zlib can produce for this input. compress2 sets n to the
// length it used, and the buffer is cut to that.
QByteArray zlibOf(const QByteArray& data, int level = 9) {
    uLongf n = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(n), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n,
              reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), level);
    out.resize(qsizetype(n));
    return out;
}

// Every file below `root`, relative, sorted.
QStringList filesBelow(const QString& root) {
    QStringList out;
    // Hidden and System entries are listed too, so a stray leftover such as a staging file shows
    // up in the comparisons.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

TEST(PackFiles, ThreeFileFolderGivesTheExpectedBytesAndUnpacksAgain) {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src");
    writeFile(src + "/a.txt", "abc");
    writeFile(src + "/b.txt", "");
    writeFile(src + "/sub/c.txt", "sub file\n");

    // Zlib at level 9 of "abc" and "sub file\n", as Python's zlib.compress(data, 9) gives them.
    const QByteArray abc = QByteArray::fromHex("78da4b4c4a0600024d0127");
    const QByteArray subFile = QByteArray::fromHex("78da2b2e4d5248cbcc49e5020010e40315");
    // Names in the pack use backslashes, so sub/c.txt is stored as "sub\c.txt". Entries are in
    // sorted path order, and the expected bytes are exact, so any change to the layout or the
    // compression level breaks this.
    const QByteArray expected =
        le32(3) + entry("a.txt", 3, abc) + entry("b.txt", -1) + entry("sub\\c.txt", 9, subFile);

    // The trailing separator must not change the stored names, and the second run overwrites the
    // first pack.
    for (const QString& folder : {src, src + u'/'}) { // with and without the trailing separator
        const QString pack = tmp.filePath("p.zlib");
        ASSERT_TRUE(compressDirectory(folder, pack).ok());
        EXPECT_EQ(readFile(pack).toHex().toStdString(), expected.toHex().toStdString());
    }

    // out/deeper does not exist yet, so decompressFiles has to make both folders.
    const FileOpResult r = decompressFiles(tmp.filePath("p.zlib"), tmp.filePath("out/deeper"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(filesBelow(tmp.filePath("out/deeper")), (QStringList{"a.txt", "b.txt", "sub/c.txt"}));
    EXPECT_EQ(readFile(tmp.filePath("out/deeper/a.txt")), "abc");
    EXPECT_EQ(readFile(tmp.filePath("out/deeper/b.txt")), "");
    EXPECT_EQ(readFile(tmp.filePath("out/deeper/sub/c.txt")), "sub file\n");
}

TEST(PackFiles, EmptyFolderWritesNothingAndAMissingOneIsAnError) {
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("empty/inner"));
    EXPECT_TRUE(compressDirectory(tmp.filePath("empty"), tmp.filePath("p.zlib")).ok());
    // An empty tree, even one holding an empty subfolder, produces no pack file at all rather than
    // a pack with a count of zero.
    EXPECT_FALSE(QFile::exists(tmp.filePath("p.zlib")));

    const FileOpResult missing = compressDirectory(tmp.filePath("none"), tmp.filePath("p.zlib"));
    EXPECT_EQ(missing.kind, FileOpError::Open);
    EXPECT_FALSE(QFile::exists(tmp.filePath("p.zlib")));
}

TEST(PackFiles, CompressFileNamesTheEntryByItsFileNameOnly) {
    QTemporaryDir tmp;
    // A Windows-style path: the name is what follows the last separator of either kind.
    const QString file = tmp.filePath("C:\\x\\report.pdf");
    writeFile(file, "%PDF-1.4");
    ASSERT_TRUE(compressFile(file, tmp.filePath("p.zlib")).ok());
    const PackReadResult read = readPack(readFile(tmp.filePath("p.zlib")));
    ASSERT_TRUE(read.error.isEmpty());
    ASSERT_EQ(read.entries.size(), 1);
    EXPECT_EQ(read.entries[0].name, QStringLiteral("report.pdf"));
    EXPECT_EQ(read.entries[0].data, QByteArray("%PDF-1.4"));

    EXPECT_EQ(compressFile(tmp.filePath("none.pdf"), tmp.filePath("q.zlib")).kind,
              FileOpError::Open);
}

TEST(PackFiles, AFailedPackLeavesAnEarlierOneAsItWas) {
    QTemporaryDir tmp;
    writeFile(tmp.filePath("p.zlib"), "earlier pack");
    writeFile(tmp.filePath("a.txt"), "abc");
    // The second source does not exist, so packing fails partway. The earlier pack must survive,
    // and no staging file may be left beside it.
    const FileOpResult r =
        writePackFile({{tmp.filePath("a.txt"), "a.txt"}, {tmp.filePath("gone.txt"), "gone.txt"}},
                      tmp.filePath("p.zlib"));
    EXPECT_EQ(r.kind, FileOpError::Open);
    EXPECT_EQ(readFile(tmp.filePath("p.zlib")), "earlier pack");
    EXPECT_EQ(filesBelow(tmp.path()), (QStringList{"a.txt", "p.zlib"})); // no staging left
}

TEST(PackFiles, HostilePacksFailCleanlyAndWriteNothingOutside) {
    // A well-formed entry. In the parent-part case it precedes the bad one, and the listing check
    // allows it only under a/out.
    const QByteArray ok = entry("ok.txt", 3, zlibOf("abc"));
    // 20 MiB of zeros compress to a short stream that inflates far past the size of 10 that the
    // entry claims.
    QByteArray bomb = zlibOf(QByteArray(20 * 1024 * 1024, '\0'));
    struct Case {
        const char* what;
        QByteArray pack;
        FileOpError kind;
    } cases[] = {
        {"parent part", le32(2) + ok + entry("..\\evil.txt", 3, zlibOf("bad")),
         FileOpError::Refused},
        {"nested parent part", le32(1) + entry("sub\\..\\..\\evil.txt", 3, zlibOf("bad")),
         FileOpError::Refused},
        {"absolute path", le32(1) + entry("/tmp/evil.txt", 3, zlibOf("bad")), FileOpError::Refused},
        {"leading backslash", le32(1) + entry("\\evil.txt", 3, zlibOf("bad")),
         FileOpError::Refused},
        {"network path", le32(1) + entry("\\\\server\\share\\x", 3, zlibOf("bad")),
         FileOpError::Refused},
        {"drive letter", le32(1) + entry("C:evil.txt", 3, zlibOf("bad")), FileOpError::Refused},
        {"folder name", le32(1) + entry("sub\\", -1), FileOpError::Refused},
        {"empty name", le32(1) + entry("", -1), FileOpError::Refused},
        {"truncated stream", le32(1) + entry("t.txt", 3, zlibOf("abc").left(5)),
         FileOpError::Corrupt},
        {"corrupt stream", le32(1) + entry("t.txt", 3, QByteArray("\x78\xda garbage!")),
         FileOpError::Corrupt},
        {"huge count", le32(0x7fffffff) + ok, FileOpError::Corrupt},
        {"huge name length", le32(1) + le32(0x7ffffff0) + QByteArray("abc"), FileOpError::Corrupt},
        {"name runs past the end", le32(1) + le32(100) + QByteArray("abc"), FileOpError::Corrupt},
        {"size below -1", le32(1) + entry("t.txt", -2), FileOpError::Corrupt},
        {"huge size, little data", le32(1) + entry("t.txt", 0x7fffffff, zlibOf("abc")),
         FileOpError::Corrupt},
        {"zlib bomb", le32(1) + entry("t.txt", 10, bomb), FileOpError::Corrupt},
        {"no count", QByteArray("\x01"), FileOpError::Corrupt},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        // The pack sits in its own folder so the listing below can tell it apart from anything
        // unpacked.
        writeFile(tmp.filePath("pack/p.zlib"), c.pack);
        // The destination a/out does not exist beforehand.
        const FileOpResult r = decompressFiles(tmp.filePath("pack/p.zlib"), tmp.filePath("a/out"));
        EXPECT_EQ(r.kind, c.kind) << c.what << ": " << r.message.toStdString();
        EXPECT_FALSE(r.message.isEmpty()) << c.what;
        // Only the pack itself and entries inside the destination may exist.
        for (const QString& f : filesBelow(tmp.path()))
            EXPECT_TRUE(f == "pack/p.zlib" || f.startsWith("a/out/"))
                << c.what << ": " << f.toStdString();
        // Several bad entries are named t.txt, and it must not exist even partly written.
        EXPECT_FALSE(QFile::exists(tmp.filePath("a/out/t.txt"))) << c.what; // nothing half written
    }
}

TEST(PackFiles, LinksInTheDestinationAreNotFollowed) {
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("out"));
    QDir().mkpath(tmp.filePath("elsewhere"));
    writeFile(tmp.filePath("elsewhere/file.txt"), "keep");
    // One link points at a folder outside the destination and one at a file outside, so writing
    // through either would escape it.
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere"), tmp.filePath("out/link")));
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere/file.txt"), tmp.filePath("out/file.txt")));

    // Each name leads through a link, one of them needing a new folder below the linked folder,
    // and the third would overwrite the linked file.
    for (const char* name : {"link\\new.txt", "link\\deeper\\new.txt", "file.txt"}) {
        writeFile(tmp.filePath("p.zlib"), le32(1) + entry(name, 3, zlibOf("bad")));
        const FileOpResult r = decompressFiles(tmp.filePath("p.zlib"), tmp.filePath("out"));
        EXPECT_EQ(r.kind, FileOpError::Refused) << name;
    }
    EXPECT_EQ(filesBelow(tmp.filePath("elsewhere")), QStringList{"file.txt"});
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("elsewhere/deeper"))); // no folder made there
    EXPECT_EQ(readFile(tmp.filePath("elsewhere/file.txt")), "keep");
}

TEST(PackFiles, ADamagedEntryKeepsTheFileItWouldHaveReplaced) {
    QTemporaryDir tmp;
    writeFile(tmp.filePath("out/t.txt"), "user's file");
    // The stream is cut to six bytes, so it fails while inflating. The existing t.txt must keep
    // its content, and no temporary file may remain in out.
    writeFile(tmp.filePath("p.zlib"), le32(1) + entry("t.txt", 3, zlibOf("abc").left(6)));
    EXPECT_EQ(decompressFiles(tmp.filePath("p.zlib"), tmp.filePath("out")).kind,
              FileOpError::Corrupt);
    EXPECT_EQ(readFile(tmp.filePath("out/t.txt")), "user's file");
    EXPECT_EQ(filesBelow(tmp.filePath("out")), QStringList{"t.txt"});
}
