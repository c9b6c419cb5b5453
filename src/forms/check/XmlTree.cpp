#include "forms/check/XmlTree.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <tuple>

namespace orv::check {

namespace {

// 1-based line and column of the character at `offset`, counting lines as they go.
class Places {
public:
    explicit Places(const QString& text) : text_(text) {}

    std::pair<int, int> at(qsizetype offset) {
        offset = std::clamp<qsizetype>(offset, 0, text_.size());
        if (offset < pos_) { // the reader never goes back; start over if a caller does
            pos_ = 0;
            line_ = 1;
            lineStart_ = 0;
        }
        for (; pos_ < offset; ++pos_)
            if (text_[pos_] == u'\n') {
                ++line_;
                lineStart_ = pos_ + 1;
            }
        return {line_, int(offset - lineStart_) + 1};
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    qsizetype lineStart_ = 0;
};

// The offset of the "<" of the start tag that ends just before `end`: attribute values cannot
// hold a raw "<", so it is the last one before the end.
qsizetype tagStart(const QString& text, qsizetype end) {
    const qsizetype at = text.lastIndexOf(u'<', std::max<qsizetype>(0, end - 1));
    return at < 0 ? 0 : at;
}

// The offset of attribute `name` inside the start tag text[start, end), or `start`.
qsizetype attrOffset(const QString& text, qsizetype start, qsizetype end, const QString& name) {
    const QRegularExpression re(
        QStringLiteral("\\s(%1)\\s*=").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch m = re.match(text.mid(start, end - start));
    return m.hasMatch() ? start + m.capturedStart(1) : start;
}

// The place of `offset`, counted on from `from`, which stands at (line, column).
std::pair<int, int> placeAfter(const QString& text, qsizetype from, int line, int column,
                               qsizetype offset) {
    for (qsizetype i = from; i < offset; ++i) {
        if (text[i] == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

} // namespace

const XmlAttr* XmlElement::attr(const QString& name) const {
    for (const XmlAttr& a : attrs)
        if (a.name == name)
            return &a;
    return nullptr;
}

QString XmlElement::value(const QString& name) const {
    const XmlAttr* a = attr(name);
    return a ? a->value : QString();
}

XmlTree parseXmlTree(const QString& text) {
    XmlTree tree;
    QXmlStreamReader reader(text);
    Places places(text);
    std::vector<XmlElement*> open;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const qsizetype end = reader.characterOffset();
            const qsizetype start = tagStart(text, end);
            XmlElement el;
            el.tag = reader.name().toString();
            std::tie(el.line, el.column) = places.at(start);
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                XmlAttr attr;
                attr.name = a.qualifiedName().toString();
                attr.value = a.value().toString();
                std::tie(attr.line, attr.column) = placeAfter(
                    text, start, el.line, el.column, attrOffset(text, start, end, attr.name));
                el.attrs.append(attr);
            }
            if (open.empty()) {
                rootSeen = true;
                tree.root = std::move(el);
                open.push_back(&tree.root);
            } else {
                open.back()->children.push_back(std::move(el));
                open.push_back(&open.back()->children.back());
            }
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            open.pop_back();
        }
    }
    if (reader.hasError() || !rootSeen) {
        tree = XmlTree{};
        tree.error = reader.hasError() ? reader.errorString() : QStringLiteral("no element");
        tree.errorLine = int(reader.lineNumber());
        tree.errorColumn = int(reader.columnNumber()) + 1;
    }
    return tree;
}

} // namespace orv::check
