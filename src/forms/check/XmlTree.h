// forms.xml as a plain tree that remembers where each element and attribute stands in the
// text, so that a problem can point at the attribute that causes it (the DOM keeps only the
// end of each start tag).
#pragma once

#include <QList>
#include <QString>

#include <vector>

namespace orv::check {

struct XmlAttr {
    QString name;
    QString value;
    int line = 0; // 1-based place of the attribute's name
    int column = 0;
};

struct XmlElement {
    QString tag;
    int line = 0; // 1-based place of the "<" that opens the element
    int column = 0;
    QList<XmlAttr> attrs;
    std::vector<XmlElement> children;

    // The attribute named exactly `name`, or nullptr.
    const XmlAttr* attr(const QString& name) const;
    // Its value; empty when absent.
    QString value(const QString& name) const;
};

struct XmlTree {
    XmlElement root;
    QString error; // empty when the text is well-formed
    int errorLine = 0;
    int errorColumn = 0;

    bool ok() const { return error.isEmpty(); }
};

// Parses `text` (the whole file, decoded). A text that is not well-formed gives the error
// with its place and no elements.
XmlTree parseXmlTree(const QString& text);

} // namespace orv::check
