// A small XML tree for editing office documents: every element keeps its prefixed name, its
// attributes and namespace declarations as written, and every text node is kept exactly
// (spaces-only text included, which office formats rely on), so a part that is read and
// written back unchanged keeps its meaning.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace orv::word {

struct XmlNode {
    enum class Kind { Element, Text, Verbatim }; // Verbatim: comments, processing instructions
    Kind kind = Kind::Element;
    QString name;                             // prefixed name of an element ("w:p")
    QString ns, local;                        // namespace and local name of an element
    QList<QPair<QString, QString>> attributes; // prefixed name and value, xmlns ones included
    QString text;                             // text, or the verbatim markup
    std::vector<std::unique_ptr<XmlNode>> children;
    XmlNode* parent = nullptr;

    bool is(const QString& nameSpace, const char* localName) const {
        return kind == Kind::Element && local == QLatin1String(localName) && ns == nameSpace;
    }
    QString attribute(const QString& prefixedName) const;
    void setAttribute(const QString& prefixedName, const QString& value);
    // The first child element `localName` in namespace `nameSpace`, or nullptr.
    XmlNode* child(const QString& nameSpace, const char* localName) const;
    qsizetype indexOf(const XmlNode* node) const;
    // Inserts `node` at `index` (clamped to the end) and returns it.
    XmlNode* insert(qsizetype index, std::unique_ptr<XmlNode> node);
    XmlNode* append(std::unique_ptr<XmlNode> node) { return insert(qsizetype(children.size()), std::move(node)); }
    // Takes the child at `index` out of this node.
    std::unique_ptr<XmlNode> take(qsizetype index);
    std::unique_ptr<XmlNode> clone() const;
};

struct XmlDocument {
    std::unique_ptr<XmlNode> root;
    std::vector<std::unique_ptr<XmlNode>> prolog; // comments and instructions before the root

    // Parses `bytes`; false with the reason in `error` when it is not well-formed.
    bool parse(const QByteArray& bytes, QString* error);
    QByteArray serialize() const;
};

// A new element `prefix:local` of namespace `ns`.
std::unique_ptr<XmlNode> makeElement(const QString& prefix, const QString& ns, const char* local);
std::unique_ptr<XmlNode> makeText(const QString& text);

} // namespace orv::word
