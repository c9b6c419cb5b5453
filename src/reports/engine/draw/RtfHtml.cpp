// RTF to marked HTML (declared in MarkedHtml.h): a reader of the RTF that rich-text editors
// write, enough for report texts: character and paragraph formatting, font and colour tables.
#include "reports/engine/draw/MarkedHtml.h"

#include "reports/model/ReportReader.h"

#include <QColor>
#include <QStringList>

#include <cctype>
#include <vector>

namespace orv::reports {

namespace {

// Equality compares all fields; syncFormat opens a new span only when the format differs. The
// default of 24 half-points is 12 pt.
struct CharFormat {
    bool bold = false, italic = false, underline = false, strike = false;
    int vertical = 0; // 1 super, -1 sub
    int font = -1;
    int halfPoints = 24;
    int color = 0; // index into the colour table, 0 = automatic
    bool operator==(const CharFormat&) const = default;
};

// There is one entry per open brace. '{' copies the top entry, so a group inherits format and skip
// state, and its changes disappear at its '}'.
struct GroupState {
    CharFormat format;
    int skip = 0;   // 1: a destination without text (pictures, info ...), 2: font table,
                    // 3: colour table
    int ucSkip = 1; // characters to skip after \uN
};

// run walks the bytes and collects plain bytes in bytes_. A control word or brace makes flushBytes
// decode them, and text sends each character to the font table, the colour table or the output.
// Paragraphs and spans open only when the first character or line break arrives.
class RtfReader {
public:
    explicit RtfReader(const QByteArray& rtf) : rtf_(rtf) {}
    QString run();

private:
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void text(QChar c);
    void flushBytes();
    void openParagraph();
    void closeParagraph();
    void syncFormat();
    QString css(const CharFormat& f) const;

    const QByteArray& rtf_;
    // The document's own '{' pushes a second entry, so a stack of 2 means the document group.
    std::vector<GroupState> stack_{GroupState{}};
    QString out_;
    // Bytes are decoded together so that multi-byte code-page sequences stay whole.
    QByteArray bytes_;
    QString codePage_ = QStringLiteral("windows-1252");
    QStringList fonts_;        // by font number
    // Parallel to fonts_: entry i holds the font number whose name is fonts_[i].
    std::vector<int> fontIds_; // the numbers of fonts_
    QString fontName_;
    int fontId_ = 0;
    std::vector<QColor> colors_; // index 0 is usually the automatic colour (no RGB)
    int red_ = 0, green_ = 0, blue_ = 0;
    bool rgbSet_ = false;
    QString align_; // of the next paragraph
    bool paragraphOpen_ = false;
    bool spanOpen_ = false;
    CharFormat spanFormat_;
    int brackets_ = 0; // depth of [...] in the text: formatting waits for its end
    int skipChars_ = 0;
};

// font-size is always written. With \fs24: 12 pt × 96/72 = 16 px, written "16.00".
QString RtfReader::css(const CharFormat& f) const {
    QStringList css;
    if (f.bold)
        css << QStringLiteral("font-weight:bold");
    if (f.italic)
        css << QStringLiteral("font-style:italic");
    if (f.underline || f.strike)
        css << QStringLiteral("text-decoration:") +
                   (f.underline && f.strike ? QStringLiteral("underline line-through")
                    : f.underline           ? QStringLiteral("underline")
                                            : QStringLiteral("line-through"));
    if (f.vertical != 0)
        css << (f.vertical > 0 ? QStringLiteral("vertical-align:super")
                               : QStringLiteral("vertical-align:sub"));
    // The font number is looked up in fontIds_, and the name is taken from the same index.
    for (size_t i = 0; i < fontIds_.size(); ++i)
        if (fontIds_[i] == f.font && !fonts_[qsizetype(i)].isEmpty())
            css << QStringLiteral("font-family:'%1'").arg(fonts_[qsizetype(i)]);
    // Sizes in 96-dpi pixels, like every font of the report.
    css << QStringLiteral("font-size:%1px").arg(f.halfPoints / 2.0 * 96.0 / 72.0, 0, 'f', 2);
    // The automatic colour, an invalid QColor, and out-of-range \cf values add no colour.
    if (f.color >= 0 && size_t(f.color) < colors_.size() && colors_[size_t(f.color)].isValid())
        css << QStringLiteral("color:") + colors_[size_t(f.color)].name();
    return css.join(u';');
}

// The paragraph opens only at its first content, so an alignment written after its first text no
// longer applies to it.
void RtfReader::openParagraph() {
    if (paragraphOpen_)
        return;
    out_ += markup(
        QStringLiteral("<p style=\"margin-top:0;margin-bottom:0;white-space:pre-wrap\"%1>")
            .arg(align_.isEmpty() ? QString() : QStringLiteral(" align=\"%1\"").arg(align_)));
    paragraphOpen_ = true;
}

void RtfReader::closeParagraph() {
    // Pending bytes are flushed first so they end up in this paragraph.
    flushBytes();
    if (spanOpen_) {
        out_ += markup(QStringLiteral("</span>"));
        spanOpen_ = false;
    }
    if (!paragraphOpen_) {
        // An empty paragraph keeps its line, as high as its font.
        openParagraph();
        syncFormat();
        // syncFormat has just opened a span; this closes it around the non-breaking space.
        out_ += markup(QStringLiteral("&nbsp;</span>"));
        spanOpen_ = false;
    }
    out_ += markup(QStringLiteral("</p>"));
    paragraphOpen_ = false;
}

void RtfReader::syncFormat() {
    const CharFormat& f = stack_.back().format;
    // Inside [...] the span stays open, so no markup splits an expression. A changed format starts
    // with the first character after the ']'.
    if (spanOpen_ && (f == spanFormat_ || brackets_ > 0))
        return;
    if (spanOpen_)
        out_ += markup(QStringLiteral("</span>"));
    out_ += markup(QStringLiteral("<span style=\"%1\">").arg(css(f)));
    spanOpen_ = true;
    spanFormat_ = f;
}

void RtfReader::text(QChar c) {
    GroupState& g = stack_.back();
    if (g.skip == 2) {
        // Everything up to ';' is the name of the font numbered by the last \f. For "{\f0\fswiss
        // Arial;}", font 0 is named "Arial"; \fswiss is ignored.
        if (c == u';') {
            // fonts_ is padded so the index of the new entry exists.
            while (fonts_.size() <= qsizetype(fontIds_.size()))
                fonts_ << QString();
            fontIds_.push_back(fontId_);
            fonts_[qsizetype(fontIds_.size() - 1)] = fontName_.trimmed();
            fontName_.clear();
        } else {
            fontName_ += c;
        }
        return;
    }
    if (g.skip == 3) {
        // Each ';' ends an entry. In "{\colortbl;\red255\green0\blue0;}", entry 0 has no RGB and
        // stays automatic, so \cf1 is red.
        if (c == u';') {
            colors_.push_back(rgbSet_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            rgbSet_ = false;
        }
        return;
    }
    // Text in other skipped destinations is dropped.
    if (g.skip)
        return;
    openParagraph();
    syncFormat();
    // '[' is counted after syncFormat, so it still takes the current format. A ']' without a '['
    // never makes the count negative.
    if (c == u'[')
        ++brackets_;
    else if (c == u']' && brackets_ > 0)
        --brackets_;
    out_ += c;
}

void RtfReader::flushBytes() {
    if (bytes_.isEmpty())
        return;
    // The bytes go to decodeLegacy with the current code page name.
    const QString s = decodeLegacy(bytes_, codePage_);
    bytes_.clear();
    for (QChar c : s)
        text(c);
}

void RtfReader::controlWord(const QByteArray& w, bool hasParam, int param) {
    GroupState& g = stack_.back();
    CharFormat& f = g.format;
    // "\b" and "\b1" turn bold on; "\b0" turns it off.
    const bool on = !hasParam || param != 0;
    if (w == "fonttbl") {
        // These skip values are set on the current group only, so they end at its '}'.
        g.skip = 2;
    } else if (w == "colortbl") {
        g.skip = 3;
    } else if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" || w == "footer" ||
               w == "object" || w == "listtable" || w == "listoverridetable" || w == "generator") {
        g.skip = 1;
    } else if (g.skip == 2 && w == "f") {
        // Inside the font table, \fN sets the number of the next name.
        fontId_ = param;
    } else if (g.skip == 3) {
        // Inside the colour table, any control word marks the entry as having RGB values.
        rgbSet_ = true;
        if (w == "red")
            red_ = param;
        else if (w == "green")
            green_ = param;
        else if (w == "blue")
            blue_ = param;
    } else if (g.skip) {
        // Other skipped destinations ignore control words.
        return;
    } else if (w == "ansicpg" && hasParam) {
        // \ansicpg1251 selects "windows-1251" for the bytes decoded after it.
        codePage_ = QStringLiteral("windows-%1").arg(param);
    } else if (w == "par") {
        closeParagraph();
    } else if (w == "line") {
        // This is a break inside the paragraph, placed after the pending text.
        flushBytes();
        openParagraph();
        out_ += markup(QStringLiteral("<br/>"));
    } else if (w == "tab") {
        text(u'\t');
    } else if (w == "pard") {
        // \pard clears the alignment for paragraphs not yet opened.
        align_.clear();
    } else if (w == "qc" || w == "qr" || w == "qj" || w == "ql") {
        align_ = w == "qc"   ? QStringLiteral("center")
                 : w == "qr" ? QStringLiteral("right")
                 : w == "qj" ? QStringLiteral("justify")
                             : QString();
    } else if (w == "plain") {
        // \plain resets the character format but keeps the font number.
        const int font = f.font;
        f = CharFormat{};
        f.font = font;
    } else if (w == "b") {
        f.bold = on;
    } else if (w == "i") {
        f.italic = on;
    } else if (w == "ul") {
        f.underline = on;
    } else if (w == "ulnone") {
        f.underline = false;
    } else if (w == "strike") {
        f.strike = on;
    } else if (w == "super") {
        f.vertical = 1;
    } else if (w == "sub") {
        f.vertical = -1;
    } else if (w == "nosupersub") {
        f.vertical = 0;
    } else if (w == "f") {
        f.font = param;
    } else if (w == "fs" && param > 0) {
        f.halfPoints = param;
    } else if (w == "cf") {
        f.color = param;
    } else if (w == "uc") {
        g.ucSkip = param;
    } else if (w == "u") {
        flushBytes();
        // RTF writes code points above 32767 as negative numbers. -4064 becomes 61472.
        text(QChar(char16_t(param < 0 ? param + 65536 : param)));
        // The next ucSkip characters are the fallback for readers without Unicode, and run drops
        // them.
        skipChars_ = g.ucSkip;
    } else if (w == "emdash" || w == "endash") {
        text(QChar(w == "emdash" ? 0x2014 : 0x2013));
    } else if (w == "bullet") {
        text(QChar(0x2022));
    } else if (w == "lquote" || w == "rquote") {
        text(QChar(w == "lquote" ? 0x2018 : 0x2019));
    } else if (w == "ldblquote" || w == "rdblquote") {
        text(QChar(w == "ldblquote" ? 0x201C : 0x201D));
    }
}

QString RtfReader::run() {
    for (qsizetype i = 0; i < rtf_.size(); ++i) {
        const char c = rtf_[i];
        // Braces are never skipped, so a group can still end during skipping.
        if (skipChars_ > 0 && c != '{' && c != '}') {
            // The fallback characters after \uN (a \'hh counts as one).
            --skipChars_;
            if (c == '\\' && i + 1 < rtf_.size() && rtf_[i + 1] == '\'')
                i += 3;
            continue;
        }
        if (c == '{') {
            flushBytes();
            // The new group starts as a copy of the enclosing state.
            stack_.push_back(stack_.back());
            continue;
        }
        if (c == '}') {
            flushBytes();
            // Reaching size 2 closes the document's own group, and so does a stray '}' at the
            // outer level. Reading stops there.
            if (stack_.size() <= 2)
                break; // the document's group ends: what follows is not part of it
            stack_.pop_back();
            continue;
        }
        // Raw line breaks in RTF are not text; paragraphs come from \par.
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            bytes_.append(c);
            continue;
        }
        if (i + 1 >= rtf_.size())
            break;
        const char n = rtf_[i + 1];
        // \\, \{ and \} are literal bytes.
        if (n == '\\' || n == '{' || n == '}') {
            bytes_.append(n);
            ++i;
            continue;
        }
        if (n == '\'' && i + 3 < rtf_.size()) {
            // "\'e9" adds byte 0xE9, which is decoded together with the bytes around it.
            bytes_.append(char(rtf_.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
            continue;
        }
        if (n == '*') {
            // \* marks the group as a destination to skip. std::max keeps a font or colour table
            // skip that is already set.
            stack_.back().skip = std::max(stack_.back().skip, 1);
            ++i;
            continue;
        }
        if (n == '~') {
            flushBytes();
            // \~ is a non-breaking space.
            text(QChar(0xA0));
            ++i;
            continue;
        }
        // Other control symbols take only their one character and produce nothing.
        if (!std::isalpha(uchar(n))) {
            ++i; // other control symbols (\-, \_, \|, ...)
            continue;
        }
        // A control word is letters, then an optional signed number, then one optional space as
        // delimiter. "\fs24 Hello" gives word "fs" and parameter 24, and the text starts at
        // "Hello".
        qsizetype j = i + 1;
        while (j < rtf_.size() && std::isalpha(uchar(rtf_[j])))
            ++j;
        const QByteArray word = rtf_.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < rtf_.size() && (rtf_[k] == '-' || std::isdigit(uchar(rtf_[k])))) {
            ++k;
            while (k < rtf_.size() && std::isdigit(uchar(rtf_[k])))
                ++k;
        }
        const bool hasParam = k > j;
        const int param = hasParam ? rtf_.mid(j, k - j).toInt() : 0;
        if (k < rtf_.size() && rtf_[k] == ' ')
            ++k;
        // k - 1, because the loop's ++i moves to k.
        i = k - 1;
        // Text before the control word is flushed first, so it keeps the old format.
        flushBytes();
        controlWord(word, hasParam, param);
    }
    flushBytes();
    // The open span and paragraph are closed directly. closeParagraph would add an empty line when
    // no paragraph is open.
    if (spanOpen_)
        out_ += markup(QStringLiteral("</span>"));
    if (paragraphOpen_)
        out_ += markup(QStringLiteral("</p>"));
    return out_;
}

} // namespace

QString rtfToMarkedHtml(const QByteArray& rtf) {
    RtfReader reader(rtf);
    return reader.run();
}

} // namespace orv::reports
