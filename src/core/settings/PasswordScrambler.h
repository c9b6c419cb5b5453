// The reversible character-wise scrambling of the legacy saved MySQL password ("fordata").
//
// Scrambling is not encryption: anyone with the key reads the password. New passwords are kept
// in the password store (PasswordStore) instead; this transformation stays, exact, so that a
// password saved in the old scrambled form can still be read once and moved into the store.
// The key is a setting of the per-user store (PerUserStore::scrambleKey), whose default is
// defaultScrambleKey().
#pragma once

#include <QString>

namespace orv {

// The key used when the per-user store names none: 25 ASCII letters and digits.
QString defaultScrambleKey();

// Shifts every UTF-16 code unit j of `text` by the code of key[(j + 1) mod key length],
// forward when storing and backward when reading, modulo 65536; so reading what storing gave
// returns the original text for any text. An empty key leaves the text as it is.
QString ScramblePassword(const QString& text, bool readMode, const QString& key);

} // namespace orv
