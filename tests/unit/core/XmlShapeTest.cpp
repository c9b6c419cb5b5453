/*
 * Tests checkXmlShape, which finds the first element in XML bytes that is nested too deep, has too
 * many attributes or goes past an element count. It reports a message and the 1-based line and
 * column of that element's '<'. A case table runs against tight limits, and a second test runs the
 * default limits.
 */
#include "core/XmlShape.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Counting <main>, this gives depth + 1 levels: nested(7) reaches exactly 8 and passes, while in
// nested(8) the eighth <p> starts after 6 + 7 * 3 = 27 characters, so it is reported at column 28.
QByteArray nested(int depth) {
    QByteArray out = "<main>";
    for (int i = 0; i < depth; ++i)
        out += "<p>";
    for (int i = 0; i < depth; ++i)
        out += "</p>";
    return out + "</main>";
}

QByteArray withAttributes(int count) {
    QByteArray out = "<main>\n  <frmMain";
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"1\"";
    return out + "/>\n</main>";
}

} // namespace

TEST(XmlShape, FindsTheFirstElementBeyondTheLimits) {
    // Depth 8, 20 elements and 3 attributes, as the messages show; in "too many elements" the
    // twentieth <e/> is the 21st element and starts at column 6 + 19 * 4 + 1 = 83.
    const XmlShapeLimits limits{8, 20, 3};
    const struct {
        const char* name;
        QByteArray xml;
        const char* message; // empty: within the limits
        int line, column;
    } cases[] = {
        {"plain form", "<?xml version=\"1.0\"?>\n<main><frmMain a=\"1\" b='2'/></main>", "", 0, 0},
        {"deep enough", nested(7), "", 0, 0},
        {"too deep", nested(8), "nested more than 8 deep", 1, 28},
        {"three attributes", withAttributes(3), "", 0, 0},
        {"four attributes", withAttributes(4), "4 attributes (at most 3", 2, 3},
        {"quoted = and > are values", "<main><x a=\"=>=\" b='x=y>' c=\"\"/></main>", "", 0, 0},
        {"comments, CDATA and declarations hide markup",
         "<!DOCTYPE main [<!ENTITY e \"<a b=1 c=2 d=3 e=4>\">]>\n<main><!-- <a b=1 c=2 d=3 e=4> "
         "--><![CDATA[<a b=1 c=2 d=3 e=4>]]><?pi <a b=1 c=2 d=3 e=4>?></main>",
         "", 0, 0},
        {"too many elements", "<main>" + QByteArray("<e/>").repeated(20) + "</main>",
         "more than 20 elements", 1, 83},
        {"columns count characters, not bytes", "<main>\n<ä/><p><p><p><p><p><p><p><p>",
         "nested more than 8 deep", 2, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case "<ä/>" is four characters but five bytes, so the eighth <p> lands at
        // column 26, not 27.
        const XmlShapeProblem p = checkXmlShape(c.xml, limits);
        if (!*c.message) {
            EXPECT_TRUE(p.ok()) << qPrintable(p.message);
            continue;
        }
        // Only a fragment of the message is matched.
        EXPECT_TRUE(p.message.contains(QString::fromUtf8(c.message))) << qPrintable(p.message);
        EXPECT_EQ(p.line, c.line);
        EXPECT_EQ(p.column, c.column);
    }
}

// What stalled the DOM parser for half a minute is refused at once by the default limits.
TEST(XmlShape, DefaultLimitsRefuseTheStallingShapes) {
    EXPECT_FALSE(checkXmlShape(withAttributes(40000)).ok());
    EXPECT_FALSE(checkXmlShape(nested(4000)).ok());
    // These still pass, so each default limit lies between these sizes and the refused ones.
    EXPECT_TRUE(checkXmlShape(withAttributes(200)).ok());
    EXPECT_TRUE(checkXmlShape(nested(100)).ok());
}
