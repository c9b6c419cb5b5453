/*
 * Reversibly shifts each UTF-16 code unit of a legacy password by a key code unit.
 */
#include "core/settings/PasswordScrambler.h"

namespace orv {

QString defaultScrambleKey() {
    return QStringLiteral("Qm7Zr4Kx9Tb2Lw5Nc8Vh3Fp6J");
}

QString ScramblePassword(const QString& text, bool readMode, const QString& key) {
    if (key.isEmpty())
        return text;
    const int sign = readMode ? -1 : 1;
    QString out = text;
    for (qsizetype j = 0; j < out.size(); ++j) {
        // For j = 0 the shift comes from key[1]; the index wraps, so the last text units reuse the
        // key from its start.
        const int shift = key[(j + 1) % key.size()].unicode();
        out[j] = QChar(static_cast<char16_t>((out[j].unicode() + sign * shift) & 0xFFFF));
    }
    return out;
}

} // namespace orv
