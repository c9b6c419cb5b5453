/*
 * Serialises a Report tree back to UTF-8 XML text. writeElement recurses through the objects with
 * two-space indentation. For each object, attributesOf merges the binding-written values, the
 * unparsed extra text, the encoded blobs and the root's PropData, ordered so the file's original
 * attribute order and spelling survive a round trip. writeReportFile goes through QSaveFile, so
 * the target is replaced only when the whole write succeeds.
 */
#include "reports/model/ReportWriter.h"

#include "reports/model/ReportLists.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>

namespace orv::reports {

namespace {

QString escape(const QString& v) {
    QString out;
    out.reserve(v.size() + 8);
    for (QChar c : v) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("&#34;");
            break;
        case '&':
            out += QLatin1String("&#38;");
            break;
        case '<':
            out += QLatin1String("&#60;");
            break;
        case '>':
            out += QLatin1String("&#62;");
            break;
        // CR, LF and tab are written as character references because XML readers turn literal
        // whitespace in attribute values into spaces, which would flatten multi-line text.
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The attributes of `o` in writing order.
QList<Attr> attributesOf(const ReportObject& o, const ValueContext& cx, const Report& root) {
    // Keys are upper-cased everywhere here, so matching against the file's names ignores letter
    // case.
    QHash<QString, QString> values; // upper-case name -> text
    QHash<QString, QString> spelled;
    QStringList newOnes;
    for (const PropBinding& b : o.bindings()) {
        const std::optional<QString> v = b.write(o, cx);
        const QString key = b.attr.toUpper();
        spelled.insert(key, b.attr);
        if (v) {
            values.insert(key, *v);
            newOnes << key;
        }
    }
    QHash<QString, QString> extra;
    for (const Attr& a : o.extra)
        extra.insert(a.first.toUpper(), a.second);
    for (const Attr& a : encodeBlobs(o))
        extra.insert(a.first.toUpper(), a.second);
    if (&o == &root && (!root.originalPropData.isEmpty() || !root.listsAsElements))
        extra.insert(QStringLiteral("PROPDATA"), encodeRootPropData(root));

    QList<Attr> out;
    QSet<QString> done;
    // Names already in the file come first, in file order and file spelling; a name repeated with
    // other casing is written once.
    for (const QString& name : o.attributeOrder) {
        const QString key = name.toUpper();
        if (done.contains(key))
            continue;
        done.insert(key);
        // Text kept in extra wins over the binding's value, so an attribute whose value was
        // rejected on reading is written back as it was.
        if (extra.contains(key))
            out.append({name, extra.value(key)});
        else if (values.contains(key))
            out.append({name, values.value(key)});
        else if (spelled.contains(key)) {
            // A known attribute now at its default: the file had it, so it is written.
            for (const PropBinding& b : o.bindings())
                if (b.attr.toUpper() == key) {
                    out.append({name, b.format(o, cx)});
                    break;
                }
        }
    }
    // Attributes the file did not have, but whose bindings now produce a value, follow in binding
    // order with the binding's spelling.
    for (const QString& key : newOnes)
        if (!done.contains(key)) {
            done.insert(key);
            out.append({spelled.value(key), values.value(key)});
        }
    // Unknown attributes not in attributeOrder come next, then the root's PropData, then any blobs
    // still unwritten.
    for (const Attr& a : o.extra)
        if (!done.contains(a.first.toUpper())) {
            done.insert(a.first.toUpper());
            out.append(a);
        }
    if (!done.contains(QStringLiteral("PROPDATA")) && extra.contains(QStringLiteral("PROPDATA")))
        out.append({QStringLiteral("PropData"), extra.value(QStringLiteral("PROPDATA"))});
    for (const Attr& a : encodeBlobs(o))
        if (!done.contains(a.first.toUpper()))
            out.append(a);
    return out;
}

void writeElement(QString& out, const ReportObject& o, const Report& root, int depth);

void writeLists(QString& out, const Report& rep, int depth) {
    if (!rep.listsAsElements)
        return;
    const QString ind(depth, u' ');
    if (!rep.dataSets.isEmpty()) {
        out += ind + QLatin1String("<Datasets>\n");
        for (const ReportDataSetRef& d : rep.dataSets) {
            out += ind + QLatin1String("  <item");
            // DataSet is written only when set; DataSetName is always written.
            if (!d.dataSet.isEmpty())
                out += QLatin1String(" DataSet=\"") + escape(d.dataSet) + u'"';
            out +=
                QLatin1String(" DataSetName=\"") + escape(d.dataSetName) + QLatin1String("\"/>\n");
        }
        out += ind + QLatin1String("</Datasets>\n");
    }
    if (!rep.variables.isEmpty()) {
        out += ind + QLatin1String("<Variables>\n");
        for (const ReportVariable& v : rep.variables) {
            out += ind + QLatin1String("  <item Name=\"") + escape(v.name) + u'"';
            if (v.hasValue)
                out += QLatin1String(" Value=\"") + escape(v.value) + u'"';
            out += QLatin1String("/>\n");
        }
        out += ind + QLatin1String("</Variables>\n");
    }
}

void writeElement(QString& out, const ReportObject& o, const Report& root, int depth) {
    const QString ind(depth, u' ');
    out += ind + u'<' + o.className;
    // Values are formatted with the root's fileFormat, so numbers reuse the decimal separator
    // detected when reading.
    for (const Attr& a : attributesOf(o, root.fileFormat, root))
        out += u' ' + a.first + QLatin1String("=\"") + escape(a.second) + u'"';
    const bool lists = &o == &root && root.listsAsElements &&
                       (!root.dataSets.isEmpty() || !root.variables.isEmpty());
    // An object with no children is self-closed; only the root can need an open tag for lists
    // alone.
    if (o.children.empty() && !lists) {
        out += QLatin1String("/>\n");
        return;
    }
    out += QLatin1String(">\n");
    // The root's list elements precede its child objects.
    if (&o == &root)
        writeLists(out, root, depth + 2);
    for (const auto& c : o.children)
        writeElement(out, *c, root, depth + 2);
    out += ind + QLatin1String("</") + o.className + QLatin1String(">\n");
}

} // namespace

QByteArray writeReport(const Report& report) {
    // The declaration and bytes are always UTF-8, whatever encoding the template was read in.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    writeElement(out, report, report, 0);
    return out.toUtf8();
}

bool writeReportFile(const Report& report, const QString& path, QString* error) {
    QSaveFile f(path);
    const QByteArray data = writeReport(report);
    // On any failure the QSaveFile is not committed, so the existing file is left as it was. The
    // error text is stored only when error is non-null.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace orv::reports
