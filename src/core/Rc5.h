// RC5 as the script's six RC5 functions use it: 32-bit words, 12 rounds, 26 round keys, words
// little-endian, every 8-byte block on its own (no chaining, no initial value), and bytes
// after the last whole block left as they are. Nothing is added to fill a block, so the
// output always has the input's length.
//
// The text key becomes bytes (rc5KeyBytes), is extended cyclically to a multiple of 64 bytes
// and folded into 16 words, which expand into the round keys. An empty key means "leave the
// data as it is".
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

namespace orv {

enum class Rc5Mode { Encrypt, Decrypt };

// The key bytes of a text key: Latin-1 when every character has one (so keys typed on a
// Western single-byte system give the same bytes), else UTF-8, so two different keys never
// fold into the same one.
QByteArray rc5KeyBytes(const QString& key);

// The round keys of one key. The key material is wiped when the object goes.
class Rc5Key {
public:
    explicit Rc5Key(const QByteArray& keyBytes); // not empty
    ~Rc5Key();
    Rc5Key(const Rc5Key&) = delete;
    Rc5Key& operator=(const Rc5Key&) = delete;

    void encryptBlock(unsigned char* block) const;
    void decryptBlock(unsigned char* block) const;
    // Processes the whole 8-byte blocks of `data`; a tail shorter than 8 bytes stays.
    void apply(char* data, qsizetype length, Rc5Mode mode) const;

private:
    std::array<std::uint32_t, 26> s_{};
};

// Encrypts or decrypts `data` with the text key `key` (empty: unchanged).
QByteArray rc5Bytes(const QByteArray& data, const QString& key, Rc5Mode mode);

// EncryptRC5: `text` plus six characters of code 0, as UTF-16LE, encrypted; the result has
// exactly as many characters (any 16-bit code, 0 included).
QString rc5EncryptText(const QString& text, const QString& key);
// DecryptRC5: `text` as UTF-16LE, decrypted, read back as the same number of characters.
QString rc5DecryptText(const QString& text, const QString& key);

// The common routine on a device: from its current position, every whole block of the next
// `count` bytes is read, processed and written back in place. With an empty key the position
// just moves on by `count`. False when a read, seek or write fails (blocks already written
// stay written) or fewer than `count` bytes are there.
bool rc5Device(QIODevice& device, qint64 count, const QString& key, Rc5Mode mode);

} // namespace orv
