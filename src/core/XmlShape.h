// A quick look at the shape of an XML text before a full parser reads it: how deep elements
// nest, how many there are, and how many attributes one element has. Qt's XML readers take
// time that grows with the square of an element's attributes and of the nesting depth, so a
// damaged or hostile file could stall a start for minutes; this scan is linear and refuses
// such a file with the place of the element that goes too far.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv {

struct XmlShapeLimits {
    int maxDepth = 256;            // nesting of elements
    int maxElements = 50000;       // elements in the whole text
    int maxAttributes = 1000;      // attributes of one element
};

struct XmlShapeProblem {
    QString message; // empty when the shape is within the limits
    int line = 0;    // 1-based place of the "<" of the element concerned
    int column = 0;
    bool ok() const { return message.isEmpty(); }
};

// Scans `bytes` (UTF-8 or any ASCII-compatible encoding) for start tags, end tags, comments,
// CDATA sections, processing instructions and declarations, and reports the first element
// beyond `limits`. Text that is not well-formed is left to the parser: the scan only stops at
// the end of the bytes.
XmlShapeProblem checkXmlShape(const QByteArray& bytes, const XmlShapeLimits& limits = {});

} // namespace orv
