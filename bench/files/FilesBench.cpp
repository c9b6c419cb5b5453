// File functions benchmark. Usage: orv_bench_files [REPEATS]   (default 3)
//
// Times, best of REPEATS, each against a baseline measured in the same run:
//   rc5      EncryptFileRC5's routine over a 100 MB file: at least 100 MB/s;
//   pack     CompressDirectory of a folder of text, binary and small files, against zlib's
//            compress2 at level 9 reading and writing the same files: within 1.2x;
//   picture  PictureResizeToJpg of a 6000 x 4000 photo to 1500 x 1000 at quality 80, against
//            ImageMagick's `convert -resize 1500x1000 -quality 80`: within 2x.
// Exit status 1 when a goal is missed; 2 when a baseline cannot run.
#include "core/PackFiles.h"
#include "core/Rc5.h"
#include "script/api/PictureResize.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace orv;

namespace {

int repeats = 3;

// Best wall time of `repeats` runs of `fn`, in milliseconds; -1 when a run fails.
double best(const std::function<bool()>& fn) {
    double bestMs = -1;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        if (!fn())
            return -1;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (bestMs < 0 || ms < bestMs)
            bestMs = ms;
    }
    return bestMs;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray randomBytes(qsizetype n, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(rng() & 0xFF);
    return out;
}

QByteArray textLike(qsizetype n, unsigned seed) {
    static const char* words[] = {"invoice", "customer",  "amount", "2024-05-01", "Berlin",
                                  "order",   "delivered", "paid",   "12.50",      "total",
                                  "street",  "phone",     "note",   "id",         "qty"};
    std::mt19937 rng(seed);
    QByteArray out;
    out.reserve(n + 32);
    while (out.size() < n) {
        out += words[rng() % 15];
        out += (rng() % 9 == 0) ? '\n' : ' ';
    }
    out.resize(n);
    return out;
}

bool rc5Case() {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.bin");
    const qint64 size = 100 * 1000 * 1000;
    if (!writeFile(path, randomBytes(size, 1)))
        return false;
    const double ms = best([&] {
        QFile f(path);
        return f.open(QIODevice::ReadWrite) &&
               rc5Device(f, f.size(), "bench key", Rc5Mode::Encrypt);
    });
    const double mbps = 100.0 / (ms / 1000.0);
    std::printf("rc5      100 MB file: %8.1f ms  %7.1f MB/s   (goal: at least 100 MB/s)\n", ms,
                mbps);
    return ms > 0 && mbps >= 100.0;
}

// zlib level 9 of every file, one buffer each, written one after the other.
bool zlibBaseline(const QList<PackSource>& files, const QString& out) {
    QFile o(out);
    if (!o.open(QIODevice::WriteOnly))
        return false;
    for (const PackSource& s : files) {
        QFile f(s.path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray data = f.readAll();
        uLongf n = compressBound(uLong(data.size()));
        QByteArray z(qsizetype(n), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(z.data()), &n,
                      reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                      9) != Z_OK)
            return false;
        o.write(z.constData(), qint64(n));
    }
    return true;
}

bool packCase() {
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    bool ok = true;
    for (int i = 0; i < 8; ++i)
        ok = ok && writeFile(src + QStringLiteral("/text/t%1.txt").arg(i), textLike(1 << 20, i));
    for (int i = 0; i < 2; ++i)
        ok = ok &&
             writeFile(src + QStringLiteral("/bin/b%1.dat").arg(i), randomBytes(2 << 20, 100 + i));
    for (int i = 0; i < 300; ++i)
        ok =
            ok && writeFile(src + QStringLiteral("/small/s%1.txt").arg(i), textLike(4096, 500 + i));
    if (!ok)
        return false;
    const QList<PackSource> files = listFilesForPack(src);
    const double ours = best([&] { return compressDirectory(src, dir.filePath("p.zlib")).ok(); });
    const double base = best([&] { return zlibBaseline(files, dir.filePath("z.bin")); });
    const double ratio = ours / base;
    std::printf("pack     %lld files:   %8.1f ms  zlib -9 %8.1f ms  ratio %.2f   (goal: 1.2)\n",
                qlonglong(files.size()), ours, base, ratio);
    return ours > 0 && base > 0 && ratio <= 1.2;
}

// A photo-like picture: smooth light with fine texture, so JPEG has real work.
QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(rng() % 24);
            const int r = int(128 + 100 * std::sin(x / 700.0)) + n;
            const int g = int(128 + 90 * std::cos(y / 500.0)) + n;
            const int b = int(128 + 80 * std::sin((x + y) / 900.0)) + n;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

QString imageMagick() {
    // The real program, not a wrapper earlier on the PATH.
    for (const char* p : {"/usr/bin/convert-im6.q16", "/usr/bin/convert-im6", "/usr/bin/convert"})
        if (QFileInfo(QString::fromLatin1(p)).isExecutable())
            return QString::fromLatin1(p);
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

int pictureCase() {
    const QString convert = imageMagick();
    if (convert.isEmpty()) {
        std::printf("picture  ImageMagick's convert is not installed: no baseline\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString in = dir.filePath("photo.jpg");
    if (!photo(6000, 4000).save(in, "JPEG", 90))
        return 1;
    const double ours = best([&] {
        return resizePictureFile({in, dir.filePath("ours.jpg"), 1500, -1, 80, false}).kind ==
               PictureResizeResult::Written;
    });
    const double base = best([&] {
        QProcess p;
        p.start(convert,
                {in, QStringLiteral("-resize"), QStringLiteral("1500x1000"),
                 QStringLiteral("-quality"), QStringLiteral("80"), dir.filePath("im.jpg")});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    });
    const double ratio = ours / base;
    std::printf("picture  24 MP photo: %8.1f ms  convert %8.1f ms  ratio %.2f   (goal: 2)\n", ours,
                base, ratio);
    if (base < 0)
        return 2;
    return ours > 0 && ratio <= 2.0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1)
        repeats = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    int status = 0;
    if (!rc5Case())
        status = 1;
    if (!packCase())
        status = 1;
    const int picture = pictureCase();
    if (picture != 0 && status == 0)
        status = picture;
    return status;
}
