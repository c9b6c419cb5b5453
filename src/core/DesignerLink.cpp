#include "core/DesignerLink.h"

#include <QtEndian>

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#else
#include <QSharedMemory>
#endif

namespace orv {

struct DesignerLink::Impl {
#ifdef Q_OS_UNIX
    void* block = nullptr;
    ~Impl() {
        if (block)
            munmap(block, kSize);
        // The name stays, so a designer can still read the last error after the runtime
        // ended; the next "/debug" run replaces it.
    }
#else
    QSharedMemory memory{QString::fromLatin1(kName)};
    void* block = nullptr;
#endif
};

std::unique_ptr<DesignerLink> DesignerLink::open(quint32 mainWindowId, quint32 designerWindowId) {
    std::unique_ptr<DesignerLink> link(new DesignerLink);
    link->d = std::make_unique<Impl>();
#ifdef Q_OS_UNIX
    const QByteArray name = QByteArray("/") + kName;
    // A block of our own, made afresh: an existing one (a previous run's, or one planted by
    // another user under the known name) is never written into.
    shm_unlink(name.constData());
    const int fd = shm_open(name.constData(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0)
        return nullptr;
    const bool sized = ftruncate(fd, kSize) == 0;
    void* block =
        sized ? mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (block == MAP_FAILED)
        return nullptr;
    link->d->block = block;
#else
    if (!link->d->memory.create(kSize) && !link->d->memory.attach())
        return nullptr;
    link->d->block = link->d->memory.data();
#endif
    auto* bytes = static_cast<char*>(link->d->block);
    std::memset(bytes, 0, kSize);
    qToLittleEndian<quint32>(mainWindowId, bytes);
    qToLittleEndian<quint32>(designerWindowId, bytes + 4);
    return link;
}

DesignerLink::~DesignerLink() = default;

QByteArray DesignerLink::encodeError(const QString& message, int line, int column) {
    QByteArray out(kSize - 8, '\0');
    qToLittleEndian<qint32>(line, out.data());
    qToLittleEndian<qint32>(column, out.data() + 4);
    QByteArray text = message.toUtf8();
    if (text.size() > 255) {
        qsizetype cut = 255;
        // Step back over UTF-8 continuation bytes so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.truncate(cut);
    }
    out[8] = static_cast<char>(text.size());
    std::memcpy(out.data() + 9, text.constData(), static_cast<size_t>(text.size()));
    return out;
}

void DesignerLink::reportError(const QString& message, int line, int column) {
    const QByteArray tail = encodeError(message, line, column);
    std::memcpy(static_cast<char*>(d->block) + 8, tail.constData(),
                static_cast<size_t>(tail.size()));
}

QByteArray DesignerLink::contents() const {
    return QByteArray(static_cast<const char*>(d->block), kSize);
}

} // namespace orv
