/*
 * Turns a text into a QR module matrix through libqrencode. The text is first converted to bytes
 * for the chosen encoding, then encoded at the requested error level, and finally copied into a
 * square matrix surrounded by a light margin. When the library returns nothing, the result is an
 * empty matrix plus an error message.
 */
#include "reports/engine/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace orv::reports {

ModuleMatrix encodeQr(const QString& text, QrEncoding encoding, int errorLevel, int margin,
                      QString* error) {
    ModuleMatrix m;
    QByteArray data;
    // Byte mode is the default; the ISO 8859-1, UTF-8 and Auto cases keep it and only choose how
    // the text becomes bytes.
    QRencodeMode mode = QR_MODE_8;
    switch (encoding) {
    case QrEncoding::Numeric:
        mode = QR_MODE_NUM;
        data = text.toLatin1();
        break;
    case QrEncoding::Alphanumeric:
        mode = QR_MODE_AN;
        // QR alphanumeric mode has upper-case letters only, so the text is upper-cased before
        // encoding.
        data = text.toUpper().toLatin1();
        break;
    case QrEncoding::ISO88591:
        data = text.toLatin1();
        break;
    case QrEncoding::Utf8Bom:
        data = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    default: // Auto and UTF-8 without BOM
        data = text.toUtf8();
        break;
    }
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    // Out-of-range levels are clamped: 7 becomes 3 (H) and -1 becomes 0 (L).
    const QRecLevel level = levels[std::clamp(errorLevel, 0, 3)];
    QRcode* raw = nullptr;
    // Byte data goes through QRcode_encodeData with its explicit length; version 0 lets the
    // library pick the smallest symbol that fits.
    if (mode == QR_MODE_8 || encoding == QrEncoding::Auto)
        raw = QRcode_encodeData(int(data.size()),
                                reinterpret_cast<const unsigned char*>(data.constData()), 0, level);
    else
        raw = QRcode_encodeString(data.constData(), 0, level, mode, 1);
    // The deleter frees the library's code on every return path below.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(raw, QRcode_free);
    if (!code) {
        if (error)
            *error = QStringLiteral("the text cannot be encoded as a QR code (too long or not "
                                    "valid for the chosen encoding)");
        return m;
    }
    margin = std::max(0, margin);
    // For example, a 21-module code with margin 4 gives a 29 by 29 matrix.
    m.size = code->width + 2 * margin;
    m.dark.assign(size_t(m.size) * size_t(m.size), 0);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            m.dark[size_t(y + margin) * size_t(m.size) + size_t(x + margin)] =
                code->data[y * code->width + x] & 1;
    return m;
}

} // namespace orv::reports
