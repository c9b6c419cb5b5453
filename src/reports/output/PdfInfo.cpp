/*
 * Builds a PDF's document information in two forms: an incremental update appended after the
 * file's last trailer, and an XMP packet handed to QPdfWriter. pdfInfoUpdate reads the last
 * trailer for the object count, root, ID and previous cross-reference offset. It then writes one
 * new information object, a one-entry cross-reference section and a trailer that chains back with
 * /Prev. addPdfInfo reads the whole file and appends that update at its end.
 */
#include "reports/output/PdfInfo.h"

#include <QFile>
#include <QRegularExpression>

namespace orv::reports {

namespace {

// A PDF text string: UTF-16BE with its byte order mark, written in hex (no escaping needed).
QByteArray pdfText(const QString& text) {
    QByteArray out = "<FEFF";
    // Each UTF-16 unit becomes four upper-case hex digits, so "A" gives <FEFF0041>. Characters
    // outside the basic plane come out as their two surrogate units.
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray pdfDate(const QDateTime& when) {
    // The time is converted to UTC and marked Z, so readers see the same instant whatever their
    // local zone.
    return "(D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

QString xmlEscaped(const QString& s) {
    // Escapes &, <, > and quotes, so text with markup characters keeps the packet well-formed XML.
    return s.toHtmlEscaped();
}

} // namespace

QByteArray pdfInfoUpdate(const QByteArray& pdf, const PdfDocumentInfo& info, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = QStringLiteral("cannot add the document information: %1").arg(why);
        return QByteArray();
    };
    // The last startxref, and the last trailer before it, belong to the newest revision. A file
    // without a trailer keyword fails here.
    const qsizetype start = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = pdf.lastIndexOf("trailer", start);
    if (start < 0 || trailerAt < 0)
        return fail(QStringLiteral("the file has no trailer"));
    const QString tail = QString::fromLatin1(pdf.mid(trailerAt));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(tail);
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])")).match(tail);
    const QRegularExpressionMatch xref =
        QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !xref.hasMatch())
        return fail(QStringLiteral("the trailer has no /Size, /Root or startxref"));

    // /Size is one past the highest object number, which makes it the next free number. With /Size
    // 42, the dictionary becomes object 42 and the new trailer says /Size 43.
    const int object = size.captured(1).toInt();
    const QDateTime created = info.created.isValid() ? info.created : QDateTime::currentDateTime();
    // A newline is added when the file does not end with one, and objectAt counts it, so the
    // offset points at the object's first byte.
    QByteArray out = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qsizetype objectAt = pdf.size() + out.size();
    out += QByteArray::number(object) + " 0 obj\n<<\n";
    // Empty fields are left out of the dictionary.
    const auto entry = [&out](const char* key, const QString& value) {
        if (!value.isEmpty())
            out += QByteArray("/") + key + ' ' + pdfText(value) + '\n';
    };
    entry("Title", info.title);
    entry("Author", info.author);
    entry("Subject", info.subject);
    entry("Creator", info.creator);
    entry("Producer", info.producer);
    out +=
        "/CreationDate " + pdfDate(created) + "\n/ModDate " + pdfDate(created) + "\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size() + out.size();
    // The entry is exactly 20 bytes, as the cross-reference format requires: a 10-digit offset,
    // the 5-digit generation, n, then a space and a newline.
    out += "xref\n" + QByteArray::number(object) + " 1\n" +
           QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    // /Root and the /ID below are copied from the old trailer, so readers keep the same catalogue
    // and file identity.
    out += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " +
           root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n";
    if (id.hasMatch())
        out += "/ID " + id.captured(1).toLatin1() + '\n';
    // /Prev chains to the previous cross-reference section, so every earlier object can still be
    // found.
    out += "/Prev " + xref.captured(1).toLatin1() + "\n>>\nstartxref\n" +
           QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

bool addPdfInfo(const QString& path, const PdfDocumentInfo& info, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // readAll leaves the position at the end, so the write below appends rather than overwriting.
    const QByteArray update = pdfInfoUpdate(file.readAll(), info, error);
    if (update.isEmpty())
        return false;
    // A short write or a failed flush counts as failure; bytes already written stay in the file.
    if (file.write(update) != update.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QByteArray pdfXmpMetadata(const PdfDocumentInfo& info) {
    const QDateTime created = info.created.isValid() ? info.created : QDateTime::currentDateTime();
    const QString date = created.toUTC().toString(Qt::ISODate);
    QString x;
    // The packet header carries a byte order mark, and the closing end='w' marks the packet as
    // writable in place.
    x += QStringLiteral("<?xpacket begin='") + QChar(0xFEFF) +
         QStringLiteral("' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                        "<rdf:Description rdf:about=''"
                        " xmlns:dc='http://purl.org/dc/elements/1.1/'"
                        " xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
                        " xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n");
    x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt>"
                        "</dc:title>\n")
             .arg(xmlEscaped(info.title));
    x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
             .arg(xmlEscaped(info.author));
    x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li>"
                        "</rdf:Alt></dc:description>\n")
             .arg(xmlEscaped(info.subject));
    // CreateDate and ModifyDate share one timestamp, as in the information dictionary.
    x += QStringLiteral(
             "<xmp:CreatorTool>%1</xmp:CreatorTool>\n<xmp:CreateDate>%2</xmp:CreateDate>\n"
             "<xmp:ModifyDate>%2</xmp:ModifyDate>\n<pdf:Producer>%3</pdf:Producer>\n")
             .arg(xmlEscaped(info.creator), date, xmlEscaped(info.producer));
    x += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
    return x.toUtf8();
}

} // namespace orv::reports
