/*
 * Builds the pieces that the ODT and ODS writers share. odfPackage zips the given parts behind the
 * mimetype entry and adds a manifest that lists them. odfRootStart opens a document element with
 * the ODF namespaces, and odfMm turns report pixels into millimetres. odfLine turns one line of
 * text into paragraph content that keeps its spaces and tabs.
 */
#include "reports/export/OpenDocument.h"

#include "core/ZipArchive.h"
#include "reports/export/ExportSupport.h"

namespace orv::reports {

QByteArray odfPackage(const QString& mimeType, const QList<OdfPart>& parts) {
    QList<ZipEntry> entries;
    // The mimetype entry goes first and is flagged to be stored, as the package layout requires;
    // the parts follow in the given order and the manifest comes last.
    entries.append({QStringLiteral("mimetype"), mimeType.toUtf8(), true});
    QString manifest =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<manifest:manifest "
                       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                       "manifest:version=\"1.2\">\n");
    // The manifest names the package root "/" with the document's type, then gives one entry per
    // part with its media type.
    manifest += QStringLiteral(" <manifest:file-entry manifest:full-path=\"/\" "
                               "manifest:version=\"1.2\" manifest:media-type=\"%1\"/>\n")
                    .arg(mimeType);
    for (const OdfPart& part : parts) {
        manifest += QStringLiteral(" <manifest:file-entry manifest:full-path=\"%1\" "
                                   "manifest:media-type=\"%2\"/>\n")
                        .arg(part.name, part.mediaType);
        entries.append({part.name, part.data});
    }
    manifest += QStringLiteral("</manifest:manifest>\n");
    entries.append({QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8()});
    return writeZip(entries);
}

// The element is left open; callers append the closing tag themselves.
QString odfRootStart(const QString& root) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:%1 "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
               "office:version=\"1.2\">\n")
        .arg(root);
}

// At 96 pixels per inch, 96 pixels give "25.400mm" and 100 give "26.458mm".
QString odfMm(double px) {
    return QString::number(px * 25.4 / 96.0, 'f', 3) + QStringLiteral("mm");
}

} // namespace orv::reports

namespace orv::reports {

QString odfLine(const QString& line) {
    QString out;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        const QChar ch = line[i];
        if (ch == u'\t') {
            out += QStringLiteral("<text:tab/>");
            ++i;
            continue;
        }
        // ODF would collapse this space, so it is written as <text:s/> when it starts or ends the
        // line or begins a run of spaces. The whole run is counted, so "a  b" gives "a<text:s
        // text:c="2"/>b".
        if (ch == u' ' && (i == 0 || i + 1 == n || line[i + 1] == u' ')) {
            int run = 0;
            while (i < n && line[i] == u' ') {
                ++run;
                ++i;
            }
            out += run == 1 ? QStringLiteral("<text:s/>")
                            : QStringLiteral("<text:s text:c=\"%1\"/>").arg(run);
            continue;
        }
        // Plain text runs up to the next tab, or to a space that ends the line or starts a run, so
        // single spaces between words stay ordinary characters.
        int j = i;
        while (j < n && line[j] != u'\t' &&
               !(line[j] == u' ' && (j + 1 == n || line[j + 1] == u' ')))
            ++j;
        out += xmlEscaped(line.mid(i, j - i));
        i = j;
    }
    return out;
}

} // namespace orv::reports
