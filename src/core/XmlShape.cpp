/*
 * Scans XML bytes once from front to back with a Cursor that tracks line and column, tallying
 * nesting depth, element count and attributes per element. checkXmlShape decides from the bytes
 * after each "<" whether they open a comment, CDATA section, processing instruction, declaration,
 * end tag or start tag. Only start tags go through readStartTag and are counted. The first start
 * tag that takes a tally past its limit stops the scan, reporting that tag's position.
 */
#include "core/XmlShape.h"

#include <cstring>

namespace orv {

namespace {

// Walks a byte text and keeps the line and column of the current byte.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : p_(bytes.constData()), n_(bytes.size()) {}

    bool atEnd() const { return i_ >= n_; }
    char peek(qsizetype ahead = 0) const { return i_ + ahead < n_ ? p_[i_ + ahead] : '\0'; }
    bool startsWith(const char* s) const {
        const qsizetype len = qsizetype(std::strlen(s));
        return i_ + len <= n_ && std::memcmp(p_ + i_, s, size_t(len)) == 0;
    }
    // Callers check atEnd first, because this reads the current byte unguarded. Columns count
    // characters, so a two-byte UTF-8 "é" advances the column once.
    void step() {
        if (p_[i_] == '\n') {
            ++line_;
            column_ = 1;
        } else if ((static_cast<unsigned char>(p_[i_]) & 0xC0) != 0x80) {
            ++column_; // UTF-8 continuation bytes do not start a character
        }
        ++i_;
    }
    // Moves past the next occurrence of `end`, or to the end of the text.
    void skipPast(const char* end) {
        // An end marker that never appears consumes the rest of the text, so the main loop simply
        // ends.
        while (!atEnd() && !startsWith(end))
            step();
        for (qsizetype k = 0, len = qsizetype(std::strlen(end)); k < len && !atEnd(); ++k)
            step();
    }
    int line() const { return line_; }
    int column() const { return column_; }

private:
    const char* p_;
    qsizetype n_;
    qsizetype i_ = 0;
    int line_ = 1;
    int column_ = 1;
};

// Reads a start tag from just after its "<" to just after its ">", counting the attributes (an
// "=" outside quoted values). Sets `selfClosing` for "<x/>".
int readStartTag(Cursor& c, bool& selfClosing) {
    int attributes = 0;
    selfClosing = false;
    while (!c.atEnd()) {
        const char ch = c.peek();
        // Quoted values are skipped whole, so an "=" or ">" inside them counts for nothing: <a
        // x="1>2" y='='> has two attributes.
        if (ch == '"' || ch == '\'') {
            c.step();
            while (!c.atEnd() && c.peek() != ch)
                c.step();
            if (!c.atEnd())
                c.step();
            continue;
        }
        if (ch == '=')
            ++attributes;
        if (ch == '/' && c.peek(1) == '>') {
            selfClosing = true;
            c.step();
            c.step();
            return attributes;
        }
        c.step();
        if (ch == '>')
            return attributes;
    }
    return attributes;
}

} // namespace

XmlShapeProblem checkXmlShape(const QByteArray& bytes, const XmlShapeLimits& limits) {
    Cursor c(bytes);
    int depth = 0;
    int elements = 0;
    while (!c.atEnd()) {
        if (c.peek() != '<') {
            c.step();
            continue;
        }
        // The comment and CDATA tests must come before the general "<!" test, which would
        // otherwise take them as declarations.
        if (c.startsWith("<!--")) {
            c.skipPast("-->");
        } else if (c.startsWith("<![CDATA[")) {
            c.skipPast("]]>");
        } else if (c.startsWith("<?")) {
            c.skipPast("?>");
        } else if (c.startsWith("<!")) {
            // A declaration; an internal subset in brackets may hold ">" itself.
            bool subset = false;
            while (!c.atEnd() && (subset || c.peek() != '>')) {
                if (c.peek() == '[')
                    subset = true;
                else if (c.peek() == ']')
                    subset = false;
                c.step();
            }
            if (!c.atEnd())
                c.step();
        } else if (c.peek(1) == '/') {
            // Depth never drops below zero, so a stray end tag leaves it at zero.
            c.skipPast(">");
            if (depth > 0)
                --depth;
        } else {
            // The position is read before stepping past "<", so a problem points at the start of
            // the tag.
            const int line = c.line(), column = c.column();
            c.step(); // the "<"
            bool selfClosing = false;
            const int attributes = readStartTag(c, selfClosing);
            ++elements;
            // A self-closing element counts toward the element total but adds no depth: with
            // maxDepth 256, <x/> at depth 256 passes, while <x> there is reported.
            if (!selfClosing)
                ++depth;
            if (attributes > limits.maxAttributes)
                return {QStringLiteral("an element with %1 attributes (at most %2 are read)")
                            .arg(attributes)
                            .arg(limits.maxAttributes),
                        line, column};
            if (depth > limits.maxDepth)
                return {QStringLiteral("elements nested more than %1 deep").arg(limits.maxDepth),
                        line, column};
            if (elements > limits.maxElements)
                return {QStringLiteral("more than %1 elements").arg(limits.maxElements), line,
                        column};
        }
    }
    return {};
}

} // namespace orv
