#include "script/engine/AstSerializer.h"

#include <QDataStream>
#include <QIODevice>

#include <zlib.h>

namespace orv::script {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'P', 'S', 'C', 'B', '1'};
// Nesting of a stored tree: far above what the parser produces (its own limit is 200 levels of
// nesting, a few nodes each), and low enough that reading a crafted file cannot exhaust the stack.
constexpr int kMaxTreeDepth = 1000;
// After the magic: format version, payload length and CRC-32, 4 bytes each.
constexpr int kHeaderFieldsSize = 12;
// The smallest stored node: kind (1), line, col, file, flags (4 each), num and fnum (8 each),
// text length and child count (4 each). A child count beyond what is left is a lie.
constexpr qint64 kMinNodeSize = 41;
// Files of one program (main source, units, includes); a larger table is damage.
constexpr quint32 kMaxFiles = 10000;

[[noreturn]] void corrupt(const QString& why) {
    throw CompileError{"Precompiled program is unusable: " + why + "; compile the script again",
                       SourcePos{}};
}

void writeText(QDataStream& out, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    out << quint32(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

// Strings are read only as far as the data goes, so a damaged length cannot ask for gigabytes.
QString readText(QDataStream& in, qint64 total) {
    quint32 len = 0;
    in >> len;
    if (in.status() != QDataStream::Ok || qint64(len) > total - in.device()->pos())
        corrupt("text beyond the data");
    QByteArray bytes(int(len), Qt::Uninitialized);
    if (in.readRawData(bytes.data(), int(len)) != int(len))
        corrupt("data ends early");
    return QString::fromUtf8(bytes);
}

void writeNode(QDataStream& out, const AstNode& n) {
    out << quint8(n.kind) << qint32(n.pos.line) << qint32(n.pos.col) << qint32(n.pos.file)
        << qint32(n.flags) << qint64(n.num) << n.fnum;
    writeText(out, n.text);
    out << quint32(n.kids.size());
    for (const auto& k : n.kids)
        writeNode(out, *k);
}

AstPtr readNode(QDataStream& in, int depth, qint64 total, int fileCount) {
    if (depth > kMaxTreeDepth)
        corrupt("tree too deep");
    auto n = std::make_unique<AstNode>();
    quint8 kind;
    qint32 line, col, file, flags;
    qint64 num;
    quint32 count;
    in >> kind >> line >> col >> file >> flags >> num >> n->fnum;
    n->text = readText(in, total);
    in >> count;
    if (in.status() != QDataStream::Ok)
        corrupt("data ends early");
    if (kind >= quint8(Ast::Count))
        corrupt("unknown node kind");
    if (file < 0 || file >= fileCount)
        corrupt("bad file reference");
    if (qint64(count) * kMinNodeSize > total - in.device()->pos())
        corrupt("child count beyond the data");
    n->kind = Ast(kind);
    n->pos = SourcePos{line, col, file};
    n->flags = flags;
    n->num = num;
    n->kids.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        n->kids.push_back(readNode(in, depth + 1, total, fileCount));
    return n;
}

} // namespace

QByteArray writeCompiled(const AstNode& program, const QStringList& files) {
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(files.size());
        for (const QString& f : files)
            writeText(out, f);
        writeNode(out, program);
    }
    QByteArray result(kMagic, sizeof kMagic);
    QDataStream head(&result, QIODevice::Append);
    head.setVersion(QDataStream::Qt_6_4);
    const quint32 crc =
        crc32(0, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size()));
    head << kCompiledFormatVersion << quint32(payload.size()) << crc;
    result.append(payload);
    return result;
}

AstPtr readCompiled(const QByteArray& data, QStringList* files) {
    if (data.size() < int(sizeof kMagic) + kHeaderFieldsSize ||
        !data.startsWith(QByteArray(kMagic, sizeof kMagic)))
        corrupt("not a precompiled script file");
    QDataStream head(data.mid(sizeof kMagic, kHeaderFieldsSize));
    head.setVersion(QDataStream::Qt_6_4);
    quint32 version, length, crc;
    head >> version >> length >> crc;
    if (version != kCompiledFormatVersion)
        corrupt(QStringLiteral("made by format version %1, this program reads version %2")
                    .arg(version)
                    .arg(kCompiledFormatVersion));
    const QByteArray payload = data.mid(sizeof kMagic + kHeaderFieldsSize);
    if (quint32(payload.size()) != length)
        corrupt("file is truncated or has extra bytes");
    if (crc32(0, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size())) != crc)
        corrupt("checksum mismatch (file damaged)");
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 fileCount = 0;
    in >> fileCount;
    if (in.status() != QDataStream::Ok || fileCount == 0 || fileCount > kMaxFiles)
        corrupt("file table damaged");
    files->clear();
    for (quint32 i = 0; i < fileCount; ++i)
        files->append(readText(in, payload.size()));
    AstPtr root = readNode(in, 0, payload.size(), int(files->size()));
    if (!in.atEnd())
        corrupt("extra data after the program");
    if (root->kind != Ast::Program)
        corrupt("no program inside");
    return root;
}

} // namespace orv::script
