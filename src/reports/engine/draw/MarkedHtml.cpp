/*
 * Converts memo texts with simple HTML tags into marked HTML, and marked HTML into Qt rich text.
 * memoTagsToMarkedHtml reads the text once and lets readTag recognise the tags. It keeps a stack
 * of open Tag values, and its flush lambda wraps each run of text in a span whose CSS styleOf
 * builds from the whole stack. The span tags are enclosed in the private-use marks by markup, and
 * the text itself stays unescaped. finishMarkedHtml, called after expressions are filled in,
 * escapes everything outside the marks with appendEscaped and copies the marked parts as they are.
 */
#include "reports/engine/draw/MarkedHtml.h"

#include <QColor>
#include <QStringList>

#include <algorithm>

#include <vector>

namespace orv::reports {

namespace {

// Escapes `<`, `>`, `&` and turns line breaks into <br> (a text outside the marks).
void appendEscaped(QString& out, QStringView text) {
    // '\r' is dropped so that "\r\n" yields a single <br/>.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'\n':
            out += QLatin1String("<br/>");
            break;
        case u'\r':
            break;
        default:
            out += c;
        }
    }
}

// One HTML tag of a memo text: its lower-case name, whether it closes, and its attributes.
struct Tag {
    QString name;
    bool closing = false;
    QString color; // <font color=...>
};

// Reads a tag at `text[pos]` == '<'; false when it is not a tag we know.
bool readTag(const QString& text, qsizetype pos, Tag* tag, qsizetype* end) {
    // The next '>' ends the tag. Without one, the '<' stays plain text.
    const qsizetype close = text.indexOf(u'>', pos);
    if (close < 0)
        return false;
    QString inner = text.mid(pos + 1, close - pos - 1).trimmed();
    // Both "</b>" and "< / b >" count as closing b.
    tag->closing = inner.startsWith(u'/');
    if (tag->closing)
        inner = inner.mid(1).trimmed();
    // A self-closing "<br/>" reads as br.
    if (inner.endsWith(u'/'))
        inner.chop(1);
    const qsizetype space = inner.indexOf(u' ');
    // The name ends at the first space, so "font color=red" gives "font". Names are lower-cased,
    // so <B> matches </b>.
    tag->name = (space < 0 ? inner : inner.left(space)).toLower();
    static const QStringList known = {"b", "i", "u", "s", "sub", "sup", "font", "br"};
    if (!known.contains(tag->name))
        return false;
    if (tag->name == u"font" && !tag->closing) {
        // For `font color = "#FF0000" size=2`, the text after "color" loses its '=' and quotes,
        // leaving `#FF0000 size=2`. Its first word, "#FF0000", is parsed and stored as "#ff0000".
        const qsizetype at = inner.indexOf(QLatin1String("color"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            QString v = inner.mid(at + 5).trimmed();
            if (v.startsWith(u'='))
                v = v.mid(1).trimmed();
            v.remove(u'"').remove(u'\'');
            v = v.section(u' ', 0, 0);
            const QColor c = QColor::fromString(v);
            // A colour QColor cannot parse leaves the tag without colour. The tag is still pushed
            // and closed, but adds no CSS.
            tag->color = c.isValid() ? c.name() : QString();
        }
    }
    *end = close + 1;
    return true;
}

// The CSS of the open memo tags (innermost last).
QString styleOf(const std::vector<Tag>& open) {
    QStringList css;
    QStringList decoration;
    // Every open tag contributes, so <b><i> gives both properties. Decorations are collected apart
    // because CSS takes them as one text-decoration list: <u><s> gives "text-decoration:underline
    // line-through".
    for (const Tag& t : open) {
        if (t.name == u"b")
            css << QStringLiteral("font-weight:bold");
        else if (t.name == u"i")
            css << QStringLiteral("font-style:italic");
        else if (t.name == u"u")
            decoration << QStringLiteral("underline");
        else if (t.name == u"s")
            decoration << QStringLiteral("line-through");
        else if (t.name == u"sub")
            css << QStringLiteral("vertical-align:sub");
        else if (t.name == u"sup")
            css << QStringLiteral("vertical-align:super");
        else if (t.name == u"font" && !t.color.isEmpty())
            css << QStringLiteral("color:") + t.color;
    }
    if (!decoration.isEmpty())
        css << QStringLiteral("text-decoration:") + decoration.join(u' ');
    return css.join(u';');
}

} // namespace

QString memoTagsToMarkedHtml(const QString& text) {
    QString out;
    std::vector<Tag> open;
    QString run;
    // Writes the pending run with the style of the tags open while it was collected. It is called
    // before each change to the stack, so each span has a single style.
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        const QString css = styleOf(open);
        if (css.isEmpty())
            out += run;
        else
            out += markup(QStringLiteral("<span style=\"%1\">").arg(css)) + run +
                   markup(QStringLiteral("</span>"));
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        Tag tag;
        qsizetype end = 0;
        // A '<' that does not start a known tag is kept as text, as in "a < b".
        if (text[i] != u'<' || !readTag(text, i, &tag, &end)) {
            run += text[i];
            continue;
        }
        if (tag.name == u"br") {
            // <br> joins the run as a newline, which finishMarkedHtml later turns into <br/>.
            run += u'\n';
        } else if (!tag.closing) {
            flush();
            open.push_back(tag);
        } else {
            // Close the innermost open tag of that name, wherever it is in the stack.
            auto it = std::find_if(open.rbegin(), open.rend(),
                                   [&](const Tag& t) { return t.name == tag.name; });
            if (it == open.rend()) {
                // A closing tag with no open tag of that name is written back as text.
                run += text.mid(i, end - i);
            } else {
                flush();
                // std::next(it).base() is the forward iterator to the same element. So
                // "<b><i>x</b>y</i>" removes b and leaves "y" italic.
                open.erase(std::next(it).base());
            }
        }
        // The loop's ++i then resumes just after the '>'.
        i = end - 1;
    }
    flush();
    return out;
}

QString finishMarkedHtml(const QString& marked) {
    QString out;
    // The extra quarter leaves room for entities.
    out.reserve(marked.size() + marked.size() / 4);
    qsizetype i = 0;
    while (i < marked.size()) {
        const qsizetype open = marked.indexOf(QChar(kMarkupOpen), i);
        // The text before the next open mark, or the rest of the string, is escaped.
        appendEscaped(out, QStringView(marked).mid(i, (open < 0 ? marked.size() : open) - i));
        if (open < 0)
            break;
        qsizetype close = marked.indexOf(QChar(kMarkupClose), open + 1);
        // An open mark with no close treats the rest of the string as markup.
        if (close < 0)
            close = marked.size();
        out += QStringView(marked).mid(open + 1, close - open - 1);
        i = close + 1;
    }
    return out;
}

} // namespace orv::reports
