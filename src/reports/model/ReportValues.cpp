/*
 * Converts the template's stored values to Qt types and back: TColor integers to QColor, numbers
 * in either decimal notation to double and back to text with the file's separator, logical fonts
 * to QFont, and enumeration names to indices. None of the functions keeps state.
 */
#include "reports/model/ReportValues.h"

#include <cmath>

namespace orv::reports {

namespace {

// The classic Windows system colours (COLOR_SCROLLBAR .. COLOR_MENUBAR), as 0xRRGGBB.
constexpr quint32 kSystemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

QColor fromBgr(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

QColor toQColor(TColor c) {
    if (c == clNone)
        return QColor();
    const quint32 u = quint32(c);
    const quint32 high = u >> 24;
    // A system colour needs a high byte of 0xFF or 0x80, zero middle bytes and a low-byte index
    // inside the table. 0x800000FF has index 255, beyond the table, so it falls through and is
    // read as BGR 0x0000FF, which is red.
    if ((high == 0xFF || high == 0x80) && (u & 0x00FFFF00) == 0) {
        const quint32 index = u & 0xFF;
        if (index < std::size(kSystemColors)) {
            const quint32 rgb = kSystemColors[index];
            // The table is stored as 0xRRGGBB, unlike TColor's BGR order, so it is unpacked the
            // other way round.
            return QColor(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
        }
    }
    if (c == clDefault)
        return QColor(Qt::black);
    return fromBgr(u & 0xFFFFFF);
}

std::optional<double> parseNumber(const QString& text) {
    QString t = text.trimmed();
    // "18,89765" becomes 18.89765, but "1,000.5" turns into "1.000.5" and is rejected.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString formatNumber(double v, QChar decimalSeparator) {
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    // 14 - floor(log10|v|) decimals give 15 significant digits: 18.89765 gets 13 decimals,
    // "18.8976500000000", which is trimmed to "18.89765" and, with ',', becomes "18,89765".
    QString s =
        QString::number(v, 'f', std::max(0, 14 - int(std::floor(std::log10(std::fabs(v))))));
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (decimalSeparator != u'.')
        s.replace(u'.', decimalSeparator);
    return s;
}

double ReportFont::pixelSize() const {
    const double px = std::fabs(double(height));
    // height -13 gives 13; a height of 0 still gives 1.
    return px < 1 ? 1 : px;
}

QFont ReportFont::toQFont() const {
    QFont f(name);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize()))));
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    return f;
}

int EnumNames::index(const QString& name) const {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList splitLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // "a\r\nb\r\n" gives ["a", "b"]; an empty text gives an empty list, not one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace orv::reports
