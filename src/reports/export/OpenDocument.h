// The package of an OpenDocument file (ODT, ODS): the zip with its mimetype first and stored,
// the manifest, the styles and the content.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orv::reports {

struct OdfPart {
    QString name;      // "content.xml", "Pictures/1.png"
    QString mediaType; // "text/xml", "image/png"
    QByteArray data;
};

// The zipped package of `parts` with the document type `mimeType`
// ("application/vnd.oasis.opendocument.text").
QByteArray odfPackage(const QString& mimeType, const QList<OdfPart>& parts);

// The opening of an office document element with the usual namespaces:
// `<office:document-content ... office:version="1.2">` for `root` "document-content".
QString odfRootStart(const QString& root);

// Length in millimetres as an attribute value ("12.345mm") from report pixels.
QString odfMm(double px);

} // namespace orv::reports

namespace orv::reports {

// One line of text as ODF paragraph content: escaped, runs of spaces as <text:s/>, tabs as
// <text:tab/> (ODF collapses plain white space).
QString odfLine(const QString& line);

} // namespace orv::reports
