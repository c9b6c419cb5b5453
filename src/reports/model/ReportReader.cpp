/*
 * Turns the bytes of a template into a Report tree plus a list of problems, each tied to a line.
 * readReport first refuses input whose XML shape exceeds fixed limits. It then decodes the bytes
 * as UTF-8 or, failing that, with the legacy code page, blanks out the XML declaration and hands
 * the text to the file-local Reader. Reader walks the stream with a stack of open objects and
 * routes each attribute through a per-class binding index. After the walk it decodes the report
 * lists and the blobs over the whole tree. Every stage appends to the same ReadResult, so problems
 * appear in the order they were found.
 */
#include "reports/model/ReportReader.h"

#include "core/XmlShape.h"
#include "reports/model/ReportLists.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace orv::reports {

namespace {

// Windows-1251, bytes 0x80..0xFF.
constexpr char16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = d.decode(bytes);
    return !d.hasError();
}

// Line (1-based) of byte offset `pos`.
int lineOf(const QByteArray& bytes, qsizetype pos) {
    return int(bytes.left(pos).count('\n')) + 1;
}

// The first byte that breaks UTF-8, or -1.
qsizetype firstInvalidUtf8(const QByteArray& b) {
    qsizetype i = 0;
    while (i < b.size()) {
        const uchar c = uchar(b[i]);
        // n is the number of continuation bytes the lead byte announces: 0 for ASCII, 1 for
        // 110xxxxx, 2 for 1110xxxx, 3 for 11110xxx. Anything else gets -1, including a stray
        // 10xxxxxx byte.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // For n > 0 this stops at a sequence cut off by the end of the data, e.g. lead 0xE2 as the
        // second-to-last byte (i + 2 == size). The added 1 for ASCII keeps that test from ever
        // hitting.
        if (n < 0 || i + n >= b.size() + (n == 0 ? 1 : 0))
            return i;
        for (int k = 1; k <= n; ++k)
            if ((uchar(b[i + k]) >> 6) != 2)
                return i;
        i += n + 1;
    }
    return -1;
}

class Reader {
public:
    // Holds references to the caller's ReadResult and ReadOptions, so a Reader must not outlive
    // them.
    Reader(ReadResult& result, const ReadOptions& options) : r_(result), opt_(options) {}

    void run(const QString& text) {
        QXmlStreamReader xml(text);
        // Non-owning pointers to the currently open objects; the tree owns them through addChild.
        std::vector<ReportObject*> stack;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const int line = int(xml.lineNumber());
                const QString cls = xml.name().toString();
                // The first element always becomes the Report itself. A wrong name is an error,
                // but its attributes are still read into the report.
                if (stack.empty()) {
                    if (cls != QLatin1String("TfrxReport"))
                        problem(line, "the root element is " + cls + ", not TfrxReport", true);
                    readAttributes(*r_.report, xml.attributes(), line);
                    r_.report->sourceLine = line;
                    stack.push_back(r_.report.get());
                    continue;
                }
                auto obj = createObject(cls);
                obj->sourceLine = line;
                readAttributes(*obj, xml.attributes(), line);
                // addChild takes ownership and returns the stored object, which becomes the parent
                // of every element opened before its end tag.
                stack.push_back(stack.back()->addChild(std::move(obj)));
            } else if (token == QXmlStreamReader::EndElement) {
                if (!stack.empty())
                    stack.pop_back();
            }
        }
        // On a parse error, complete stays false and the tree built so far is kept. finish still
        // runs, so the partial tree gets its lists and blobs decoded.
        if (xml.hasError()) {
            problem(int(xml.lineNumber()),
                    "the file is not well-formed XML: " + xml.errorString() +
                        "; the template was read up to this point",
                    true);
        } else {
            r_.complete = true;
        }
        finish();
    }

    void problem(int line, const QString& msg, bool error = false) {
        r_.problems.append({line, msg, error});
    }

private:
    // The class's bindings by attribute name (upper case).
    static const QHash<QString, const PropBinding*>& index(const ReportObject& o) {
        // Keyed by the address of a class's binding table, so all objects whose bindings() returns
        // the same table share one lookup hash, built on first use.
        static QHash<const std::vector<PropBinding>*, QHash<QString, const PropBinding*>> cache;
        const std::vector<PropBinding>* table = &o.bindings();
        auto it = cache.find(table);
        if (it == cache.end()) {
            QHash<QString, const PropBinding*> h;
            for (const PropBinding& b : *table)
                h.insert(b.attr.toUpper(), &b);
            it = cache.insert(table, h);
        }
        return *it;
    }

    void readAttributes(ReportObject& o, const QXmlStreamAttributes& attrs, int line) {
        const auto& idx = index(o);
        for (const QXmlStreamAttribute& a : attrs) {
            const QString name = a.qualifiedName().toString();
            const QString value = a.value().toString();
            // Every name is recorded as written, known or not, so the writer can reproduce the
            // file's attribute order and spelling.
            o.attributeOrder.append(name);
            // Runs before the binding read, so the first numeric attribute is parsed with the
            // separator it reveals itself.
            noteSeparator(name, value);
            if (const PropBinding* b = idx.value(name.toUpper(), nullptr)) {
                if (!b->read(o, value, r_.report->fileFormat)) {
                    problem(line, QStringLiteral("%1 of %2: \"%3\" is not a valid value; kept as "
                                                 "written and ignored")
                                      .arg(name, describe(o), value));
                    // The rejected text goes to extra verbatim, so writing the template back
                    // reproduces it unchanged.
                    o.extra.append({name, value});
                }
            } else {
                o.extra.append({name, value});
            }
        }
    }

    static QString describe(const ReportObject& o) {
        return o.name.isEmpty() ? o.className : o.name;
    }

    // The file's decimal separator: the first number written with one.
    void noteSeparator(const QString& name, const QString& value) {
        // Only the first qualifying value decides; later attributes written with the other
        // separator do not change it.
        if (sepSeen_ || name == QLatin1String("Version"))
            return;
        static const QStringList numeric = {"Left",       "Top",         "Width",      "Height",
                                            "PaperWidth", "PaperHeight", "Frame.Width"};
        if (!numeric.contains(name))
            return;
        // Width="100" carries no separator, so the search goes on; a later Left="18,89765" fixes
        // ',' for the whole file.
        for (QChar c : value)
            if (c == u',' || c == u'.') {
                r_.report->fileFormat.decimalSeparator = c;
                sepSeen_ = true;
                return;
            }
    }

    void finish() {
        Report& rep = *r_.report;
        // Problems from the list and blob decoding are posted as warnings, since the error flag
        // keeps its default.
        const auto report = [this](int line, const QString& msg) { problem(line, msg); };
        readReportLists(rep, opt_.legacyCodePage, report);
        rep.forEach([&](ReportObject& o) { decodeBlobs(o, report); });
    }

    ReadResult& r_;
    const ReadOptions& opt_;
    bool sepSeen_ = false;
};

} // namespace

QString ReportProblem::toString(const QString& fileName) const {
    QString s;
    if (!fileName.isEmpty())
        s += fileName + ':';
    if (line > 0)
        s += QString::number(line) + ':';
    if (!s.isEmpty())
        s += u' ';
    return s + (isError ? QStringLiteral("error: ") : QStringLiteral("warning: ")) + message;
}

QString decodeLegacy(const QByteArray& bytes, const QString& codePage) {
    // Both spellings select the built-in table, independent of the system's converters.
    if (codePage.compare(QLatin1String("windows-1251"), Qt::CaseInsensitive) == 0 ||
        codePage.compare(QLatin1String("cp1251"), Qt::CaseInsensitive) == 0) {
        QString out;
        out.reserve(bytes.size());
        for (char ch : bytes) {
            const uchar c = uchar(ch);
            // Bytes below 0x80 map to the same code point; the upper half indexes the table at c -
            // 0x80.
            out.append(c < 0x80 ? QChar(c) : QChar(kCp1251[c - 0x80]));
        }
        return out;
    }
    QStringDecoder d(codePage.toLatin1().constData());
    if (d.isValid())
        return d.decode(bytes);
    // An unknown code page name falls back to Latin-1, where each byte becomes the code point of
    // the same value, so decoding cannot fail.
    return QString::fromLatin1(bytes);
}

ReadResult readReport(const QByteArray& data, const ReadOptions& options) {
    ReadResult result;
    // The report is created first so that every return, including the early refusal, hands back a
    // usable empty Report.
    result.report = std::make_unique<Report>();
    Reader reader(result, options);
    // Before the XML reader, whose time grows with the square of an element's attributes: a
    // template of that shape is damage, refused with its place.
    const XmlShapeProblem shape = checkXmlShape(data, XmlShapeLimits{256, 500000, 2000});
    // A refused shape ends the read with complete false and encoding empty; no text is decoded.
    if (!shape.ok()) {
        reader.problem(shape.line, "the template holds " + shape.message, true);
        return result;
    }
    QString text;
    if (isValidUtf8(data)) {
        text = QString::fromUtf8(data);
        result.encoding = QStringLiteral("UTF-8");
    } else {
        const qsizetype bad = firstInvalidUtf8(data);
        text = decodeLegacy(data, options.legacyCodePage);
        result.encoding = options.legacyCodePage;
        // A warning, not an error: the template is still read, just in the fallback code page.
        reader.problem(bad >= 0 ? lineOf(data, bad) : 0,
                       "the file is not valid UTF-8 (as it declares); read as " +
                           options.legacyCodePage);
    }
    // The declaration names UTF-8 while the text is already decoded: drop it so the XML
    // reader takes the text as it is.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = text.indexOf(QLatin1String("?>"));
        // The blanks cover the declaration through its "?>", so character offsets of the remaining
        // text stay where they were.
        if (end > 0)
            text = QString(end + 2, u' ') + text.mid(end + 2);
        // keep the line count: replace the declaration by blanks without removing newlines
    }
    reader.run(text);
    return result;
}

ReadResult readReportFile(const QString& path, const ReadOptions& options) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.report = std::make_unique<Report>();
        r.problems.append({0, "cannot open the template: " + f.errorString(), true});
        return r;
    }
    return readReport(f.readAll(), options);
}

} // namespace orv::reports
