/*
 * Implements the RC5 cipher declared in Rc5.h over whole 8-byte blocks, with an
 * eight-blocks-at-once vector path that apply takes when GCC builds for x86-64 and the processor
 * has AVX2. Every entry point builds a fresh Rc5Key from rc5KeyBytes, so no state survives between
 * calls. apply splits a buffer between the wide path and encryptBlock or decryptBlock, and the
 * temporary key arrays are wiped as they go.
 */
#include "core/Rc5.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace orv {

namespace {

// These are the starting constants of the RC5 key schedule for 32-bit words: s_[0] is kP32, and
// each later round key starts kQ32 above the one before it.
constexpr std::uint32_t kP32 = 0xB7E15163u;
constexpr std::uint32_t kQ32 = 0x9E3779B9u;
constexpr int kRounds = 12;

inline std::uint32_t rotl(std::uint32_t x, std::uint32_t n) {
    return std::rotl(x, int(n & 31u));
}
inline std::uint32_t rotr(std::uint32_t x, std::uint32_t n) {
    return std::rotr(x, int(n & 31u));
}

// Overwrites key material so it does not linger in freed memory.
template <typename T> void wipe(T* p, size_t count) {
    // Writing through a volatile pointer keeps the compiler from removing these stores as dead,
    // since nothing reads the memory afterwards.
    volatile T* v = p;
    for (size_t i = 0; i < count; ++i)
        v[i] = T{};
}

QByteArray utf16le(const QString& text) {
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), out.data() + 2 * i);
    return out;
}

QString fromUtf16le(const QByteArray& bytes) {
    QString out(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return out;
}

} // namespace

// Example: the key "é" fits in one byte and gives that single Latin-1 byte, while any key
// containing "€" (above 0xFF) is encoded whole as UTF-8.
QByteArray rc5KeyBytes(const QString& key) {
    for (const QChar c : key)
        if (c.unicode() > 0xFF)
            return key.toUtf8();
    return key.toLatin1();
}

Rc5Key::Rc5Key(const QByteArray& keyBytes) {
    const qsizetype n = keyBytes.size();
    // The key is repeated until it fills a multiple of 64 bytes. A 3-byte key gives 64 bytes (16
    // words, bytes abcabc…), and a 70-byte key gives 128 bytes (32 words), whose words beyond the
    // 16th are folded into l[k % 16].
    const qsizetype extended = (n + 63) / 64 * 64;
    std::array<std::uint32_t, 16> l{};
    for (qsizetype k = 0; k < extended / 4; ++k) {
        unsigned char w[4];
        for (int b = 0; b < 4; ++b)
            w[b] = static_cast<unsigned char>(keyBytes[(4 * k + b) % n]);
        const std::uint32_t word = qFromLittleEndian<quint32>(w);
        std::uint32_t& slot = l[size_t(k % 16)];
        slot = rotl(slot, word % 32) ^ word;
        wipe(w, 4);
    }
    s_[0] = kP32;
    for (size_t i = 1; i < s_.size(); ++i)
        s_[i] = s_[i - 1] + kQ32;
    std::uint32_t a = 0, b = 0;
    size_t i = 0, j = 0;
    // The 78 steps make three passes over the 26 round keys, the larger of the two arrays; i wraps
    // at 26 and j wraps at 16, each on its own.
    for (int step = 0; step < 78; ++step) {
        a = s_[i] = rotl(s_[i] + a + b, 3);
        b = l[j] = rotl(l[j] + a + b, a + b);
        i = (i + 1) % s_.size();
        j = (j + 1) % l.size();
    }
    wipe(l.data(), l.size());
}

Rc5Key::~Rc5Key() {
    wipe(s_.data(), s_.size());
}

void Rc5Key::encryptBlock(unsigned char* block) const {
    std::uint32_t a = qFromLittleEndian<quint32>(block) + s_[0];
    std::uint32_t b = qFromLittleEndian<quint32>(block + 4) + s_[1];
    for (int r = 1; r <= kRounds; ++r) {
        a = rotl(a ^ b, b) + s_[size_t(2 * r)];
        b = rotl(b ^ a, a) + s_[size_t(2 * r + 1)];
    }
    qToLittleEndian<quint32>(a, block);
    qToLittleEndian<quint32>(b, block + 4);
}

void Rc5Key::decryptBlock(unsigned char* block) const {
    std::uint32_t a = qFromLittleEndian<quint32>(block);
    std::uint32_t b = qFromLittleEndian<quint32>(block + 4);
    for (int r = kRounds; r >= 1; --r) {
        b = rotr(b - s_[size_t(2 * r + 1)], a) ^ a;
        a = rotr(a - s_[size_t(2 * r)], b) ^ b;
    }
    qToLittleEndian<quint32>(a - s_[0], block);
    qToLittleEndian<quint32>(b - s_[1], block + 4);
}

namespace {

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ORV_RC5_WIDE 1
// Eight blocks side by side in 256-bit registers, where the processor has per-lane variable
// shifts (AVX2): the rounds of one block are a chain of dependent steps, so eight chains in
// one register do eight times the work per step. Same results as the one-block code.
typedef std::uint32_t V8 __attribute__((vector_size(32)));

// The (32 - n) & 31 mask turns a count of 0 into a shift of 0 rather than 32, so x comes back
// unchanged.
__attribute__((target("avx2"))) inline V8 rotlV(V8 x, V8 n) {
    n &= 31;
    return (x << n) | (x >> ((32 - n) & 31));
}
__attribute__((target("avx2"))) inline V8 rotrV(V8 x, V8 n) {
    n &= 31;
    return (x >> n) | (x << ((32 - n) & 31));
}

// Processes `groups` groups of 64 bytes (eight blocks) at `p`; `s` are the 26 round keys.
__attribute__((target("avx2"))) void applyWide(const std::uint32_t* s, unsigned char* p,
                                               qsizetype groups, bool encrypt) {
    // evens and odds pull the first and second word of each of the eight blocks in v0:v1 into a
    // and b. low and high interleave them back, low rebuilding blocks 0 to 3 and high blocks 4 to
    // 7.
    const V8 evens = {0, 2, 4, 6, 8, 10, 12, 14}, odds = {1, 3, 5, 7, 9, 11, 13, 15};
    const V8 low = {0, 8, 1, 9, 2, 10, 3, 11}, high = {4, 12, 5, 13, 6, 14, 7, 15};
    for (qsizetype g = 0; g < groups; ++g, p += 64) {
        V8 v0, v1; // x86 is little-endian: the words load as the cipher reads them
        std::memcpy(&v0, p, 32);
        std::memcpy(&v1, p + 32, 32);
        V8 a = __builtin_shuffle(v0, v1, evens);
        V8 b = __builtin_shuffle(v0, v1, odds);
        if (encrypt) {
            a += s[0];
            b += s[1];
            for (int r = 1; r <= kRounds; ++r) {
                a = rotlV(a ^ b, b) + s[2 * r];
                b = rotlV(b ^ a, a) + s[2 * r + 1];
            }
        } else {
            for (int r = kRounds; r >= 1; --r) {
                b = rotrV(b - s[2 * r + 1], a) ^ a;
                a = rotrV(a - s[2 * r], b) ^ b;
            }
            a -= s[0];
            b -= s[1];
        }
        v0 = __builtin_shuffle(a, b, low);
        v1 = __builtin_shuffle(a, b, high);
        std::memcpy(p, &v0, 32);
        std::memcpy(p + 32, &v1, 32);
    }
}

bool hasWide() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

} // namespace

void Rc5Key::apply(char* data, qsizetype length, Rc5Mode mode) const {
    auto* p = reinterpret_cast<unsigned char*>(data);
    // Example: length 150 gives whole 144. With AVX2, two groups cover bytes 0 to 127 and done
    // becomes 128. The one-block loop then handles bytes 128 to 143, and the last 6 bytes stay
    // untouched.
    const qsizetype whole = length - length % 8;
    qsizetype done = 0;
#ifdef ORV_RC5_WIDE
    if (hasWide()) {
        applyWide(s_.data(), p, whole / 64, mode == Rc5Mode::Encrypt);
        done = whole - whole % 64;
    }
#endif
    for (qsizetype i = done; i < whole; i += 8) {
        if (mode == Rc5Mode::Encrypt)
            encryptBlock(p + i);
        else
            decryptBlock(p + i);
    }
}

QByteArray rc5Bytes(const QByteArray& data, const QString& key, Rc5Mode mode) {
    QByteArray out = data;
    if (key.isEmpty())
        return out;
    const QByteArray keyBytes = rc5KeyBytes(key);
    Rc5Key(keyBytes).apply(out.data(), out.size(), mode);
    return out;
}

QString rc5EncryptText(const QString& text, const QString& key) {
    // The six zero characters add 12 bytes before encryption. One character becomes 7 characters
    // (14 bytes): one encrypted block plus a 6-byte tail left as it is.
    return fromUtf16le(rc5Bytes(utf16le(text + QString(6, QChar(0))), key, Rc5Mode::Encrypt));
}

QString rc5DecryptText(const QString& text, const QString& key) {
    return fromUtf16le(rc5Bytes(utf16le(text), key, Rc5Mode::Decrypt));
}

bool rc5Device(QIODevice& device, qint64 count, const QString& key, Rc5Mode mode) {
    if (count < 0)
        return false;
    if (key.isEmpty())
        return device.seek(device.pos() + count);
    QByteArray keyBytes = rc5KeyBytes(key);
    const Rc5Key rc5(keyBytes);
    wipe(keyBytes.data(), size_t(keyBytes.size()));
    // Whole blocks only; a large chunk keeps the reads and writes few.
    constexpr qint64 kChunk = 1 << 20;
    // The buffer holds at least 8 and at most 1 MiB. A count of 20 gives a 20-byte buffer, of
    // which 16 bytes are processed in one pass.
    std::vector<char> buffer(size_t(std::min<qint64>(std::max<qint64>(count, 8), kChunk)));
    qint64 left = count - count % 8;
    while (left > 0) {
        const qint64 want = std::min<qint64>(left, qint64(buffer.size()));
        // The position is taken before the read so that the processed bytes can be written back
        // over the very bytes they came from.
        const qint64 start = device.pos();
        if (device.read(buffer.data(), want) != want)
            return false;
        rc5.apply(buffer.data(), want, mode);
        if (!device.seek(start) || device.write(buffer.data(), want) != want)
            return false;
        left -= want;
    }
    return true;
}

} // namespace orv
