/*
 * Reads, edits and writes the element, text and verbatim tree declared in XmlTree.h. parse() walks
 * QXmlStreamReader tokens with a `current` pointer: it moves down to each new element and back up
 * through `parent` at each end tag, so every node's parent pointer must match the vector that owns
 * it. insert() and take() keep that pointer in step when the tree is edited. Namespace
 * declarations are stored as ordinary xmlns attributes, so serialize() re-emits them with the
 * prefixes the input used, after a fixed UTF-8 declaration and the kept prolog.
 */
#include "script/api/word/XmlTree.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace orv::word {

// Matches the prefixed name exactly as written, so the same attribute under another prefix is a
// different key; an absent attribute and an empty value both give an empty string.
QString XmlNode::attribute(const QString& prefixedName) const {
    for (const auto& a : attributes)
        if (a.first == prefixedName)
            return a.second;
    return {};
}

// An existing attribute keeps its place in the order and only its value changes; a new one goes at
// the end.
void XmlNode::setAttribute(const QString& prefixedName, const QString& value) {
    for (auto& a : attributes)
        if (a.first == prefixedName) {
            a.second = value;
            return;
        }
    attributes.append({prefixedName, value});
}

// Compares namespace URI and local name, never the prefix; text and verbatim children cannot match
// because is() requires an element.
XmlNode* XmlNode::child(const QString& nameSpace, const char* localName) const {
    for (const auto& c : children)
        if (c->is(nameSpace, localName))
            return c.get();
    return nullptr;
}

// Compares addresses, so only that exact object is found; a node that is not a direct child gives
// -1.
qsizetype XmlNode::indexOf(const XmlNode* node) const {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == node)
            return qsizetype(i);
    return -1;
}

XmlNode* XmlNode::insert(qsizetype index, std::unique_ptr<XmlNode> node) {
    // An out-of-range index does not fail: with 3 children, -1 inserts at the front and 7 appends
    // at 3.
    index = std::clamp<qsizetype>(index, 0, qsizetype(children.size()));
    // The parent is set before ownership moves into the vector; parse() relies on it to climb back
    // at each end tag.
    node->parent = this;
    XmlNode* raw = node.get();
    children.insert(children.begin() + index, std::move(node));
    return raw;
}

// No bounds check: `index` must name an existing child. The caller owns the result, and its parent
// is cleared so it no longer points into the tree.
std::unique_ptr<XmlNode> XmlNode::take(qsizetype index) {
    std::unique_ptr<XmlNode> out = std::move(children[size_t(index)]);
    children.erase(children.begin() + index);
    out->parent = nullptr;
    return out;
}

// A deep copy whose own parent stays null until it is inserted somewhere; append() points each
// copied child at the copy.
std::unique_ptr<XmlNode> XmlNode::clone() const {
    auto copy = std::make_unique<XmlNode>();
    copy->kind = kind;
    copy->name = name;
    copy->ns = ns;
    copy->local = local;
    copy->attributes = attributes;
    copy->text = text;
    for (const auto& c : children)
        copy->append(c->clone());
    return copy;
}

// No xmlns declaration is added, so `prefix` must already be declared for `ns` on an enclosing
// element when the tree is written.
std::unique_ptr<XmlNode> makeElement(const QString& prefix, const QString& ns, const char* local) {
    auto e = std::make_unique<XmlNode>();
    e->local = QString::fromLatin1(local);
    e->ns = ns;
    e->name = prefix.isEmpty() ? e->local : prefix + u':' + e->local;
    return e;
}

std::unique_ptr<XmlNode> makeText(const QString& text) {
    auto t = std::make_unique<XmlNode>();
    t->kind = XmlNode::Kind::Text;
    t->text = text;
    return t;
}

bool XmlDocument::parse(const QByteArray& bytes, QString* error) {
    QXmlStreamReader r(bytes);
    XmlNode* current = nullptr;
    // Any earlier tree and prolog are dropped first, so a reused document holds only this input.
    root.reset();
    prolog.clear();
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto e = std::make_unique<XmlNode>();
            e->name = r.qualifiedName().toString();
            e->ns = r.namespaceUri().toString();
            e->local = r.name().toString();
            // The reader reports namespace declarations apart from attributes; storing them first,
            // as "xmlns" or "xmlns:p" entries, lets write() reproduce them in place.
            for (const auto& d : r.namespaceDeclarations())
                e->attributes.append({d.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                           : QStringLiteral("xmlns:") + d.prefix().toString(),
                                      d.namespaceUri().toString()});
            for (const auto& a : r.attributes())
                e->attributes.append({a.qualifiedName().toString(), a.value().toString()});
            // The first start tag becomes the root; each later one becomes a child of `current`
            // and the new `current`.
            if (!current) {
                root = std::move(e);
                current = root.get();
            } else {
                current = current->append(std::move(e));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // At the root's end tag `current` becomes the root's null parent, so any later text is
            // not stored.
            current = current ? current->parent : nullptr;
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only character data is kept as well, since only the token type is
            // checked; character data outside the root is dropped.
            if (current)
                current->append(makeText(r.text().toString()));
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: {
            auto v = std::make_unique<XmlNode>();
            v->kind = XmlNode::Kind::Verbatim;
            v->text = r.tokenType() == QXmlStreamReader::Comment
                          ? QStringLiteral("<!--") + r.text().toString() + QStringLiteral("-->")
                          : QStringLiteral("<?") + r.processingInstructionTarget().toString() + u' ' +
                                r.processingInstructionData().toString() + QStringLiteral("?>");
            // Inside an element the markup becomes a child node. Before the root it goes to the
            // prolog, and after the root has closed it is not stored.
            if (current)
                current->append(std::move(v));
            else if (!root)
                prolog.push_back(std::move(v));
            break;
        }
        default:
            break;
        }
    }
    // A reader error takes precedence over a missing root, and its message carries the reader's
    // line and column; `error` must not be null.
    if (r.hasError() || !root) {
        *error = r.hasError() ? QStringLiteral("%1 (line %2, column %3)")
                                    .arg(r.errorString())
                                    .arg(r.lineNumber())
                                    .arg(r.columnNumber())
                              : QStringLiteral("no root element");
        return false;
    }
    return true;
}

namespace {

// Escapes &, < and > everywhere, but a double quote only in attribute values, because values are
// written inside double quotes. Tab, LF and CR in attributes become references such as "&#9;",
// since an XML reader turns them into spaces there; in text they stay literal.
void escape(QString& out, const QString& text, bool attribute) {
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case u'\t':
        case u'\n':
        case u'\r':
            if (attribute)
                out += QStringLiteral("&#%1;").arg(c.unicode());
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
}

// Writes an element without children as self-closing, e.g. "<w:p/>". Text is escaped and verbatim
// markup is copied as stored; recursion follows the tree's depth.
void write(QString& out, const XmlNode& n) {
    if (n.kind == XmlNode::Kind::Text) {
        escape(out, n.text, false);
        return;
    }
    if (n.kind == XmlNode::Kind::Verbatim) {
        out += n.text;
        return;
    }
    out += u'<' + n.name;
    for (const auto& a : n.attributes) {
        out += u' ' + a.first + QStringLiteral("=\"");
        escape(out, a.second, true);
        out += u'"';
    }
    if (n.children.empty()) {
        out += QStringLiteral("/>");
        return;
    }
    out += u'>';
    for (const auto& c : n.children)
        write(out, *c);
    out += QStringLiteral("</") + n.name + u'>';
}

} // namespace

QByteArray XmlDocument::serialize() const {
    // The declaration is always this fixed one with CRLF, so a stored "<?xml " instruction in the
    // prolog is skipped to avoid writing two.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    for (const auto& p : prolog)
        if (!p->text.startsWith(QLatin1String("<?xml ")))
            out += p->text;
    // Without a root, the output is only the declaration and the prolog.
    if (root)
        write(out, *root);
    return out.toUtf8();
}

} // namespace orv::word
