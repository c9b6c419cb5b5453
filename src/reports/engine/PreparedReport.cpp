/*
 * Maintains the pools that pages share: equal styles are interned to one 16-bit index, texts are
 * appended, and page macros in texts are filled in only when a page's text is requested.
 */
#include "reports/engine/PreparedReport.h"

#include "reports/engine/draw/RichLayout.h"

namespace orv::reports {

namespace {

// The returned index is capped at 0xFFFF to fit DrawCommand's 16-bit style field.
template <class T> std::uint16_t intern(std::vector<T>& pool, const T& item) {
    // Styles are few; a reverse scan finds the recent ones first.
    for (size_t i = pool.size(); i-- > 0;)
        if (pool[i] == item)
            return std::uint16_t(i);
    pool.push_back(item);
    return std::uint16_t(std::min<size_t>(pool.size() - 1, 0xFFFF));
}

} // namespace

std::uint16_t PreparedReport::textStyle(const TextStyle& s) {
    return intern(textStyles, s);
}
std::uint16_t PreparedReport::pen(const PenStyle& p) {
    return intern(pens, p);
}
std::uint16_t PreparedReport::brush(const BrushStyle& b) {
    return intern(brushes, b);
}

// Texts are not deduplicated.
std::uint32_t PreparedReport::addText(const QString& text) {
    texts.push_back(text);
    return std::uint32_t(texts.size() - 1);
}

QString PreparedReport::commandText(const DrawCommand& c, int pageIndex, int copy) const {
    const QString& t = texts[c.data];
    // Bit 1 marks texts with macros. Pages print 1-based, so pageIndex 2 gives "3", and a copy
    // without a name gives empty text.
    if (!(c.flags & 1))
        return t;
    QString out;
    out.reserve(t.size() + 8);
    for (QChar ch : t) {
        if (ch.unicode() == kPageMacro)
            out += QString::number(pageIndex + 1);
        else if (ch.unicode() == kTotalPagesMacro)
            out += QString::number(pages.size());
        else if (ch.unicode() == kCopyNameMacro)
            out += copyNames.value(copy);
        else
            out += ch;
    }
    return out;
}

QStringList PreparedReport::pageTexts(int pageIndex) const {
    QStringList out;
    // Soft wrap breaks become spaces, and rich text is reduced to plain text.
    for (const DrawCommand& c : pages[size_t(pageIndex)].commands)
        if (c.kind == CmdKind::Text)
            out << commandText(c, pageIndex).replace(QChar(kSoftBreak), u' ');
        else if (c.kind == CmdKind::RichText)
            out << richTextPlain(commandText(c, pageIndex));
    return out;
}

size_t PreparedReport::memoryBytes() const {
    size_t n = 0;
    for (const PreparedPage& p : pages)
        n += sizeof(PreparedPage) + p.commands.capacity() * sizeof(DrawCommand);
    for (const QString& t : texts)
        n += sizeof(QString) + size_t(t.capacity()) * 2 + 24;
    for (const QImage& i : images)
        n += size_t(i.sizeInBytes());
    return n;
}

} // namespace orv::reports
