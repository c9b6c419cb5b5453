// The parts of a template kept in binary or nested form: the data set, variable and style
// lists (root PropData in FR 3/4 files, child elements in FR 5+) and the PropData blobs of
// pictures, rich text, charts and cross-tabs. Reading fills the typed members; writing puts
// them back in the form the file used.
#pragma once

#include "reports/model/ReportModel.h"

#include <functional>

namespace orv::reports {

using ProblemSink = std::function<void(int line, const QString& message)>;

// Fills report.dataSets / variables from the root PropData or the list elements (which are
// then removed from the children: the writer regenerates them).
void readReportLists(Report& report, const QString& legacyCodePage, const ProblemSink& problem);
// Decodes the PropData blobs of one object (pictures, rich text, charts, cross-tabs).
void decodeBlobs(ReportObject& object, const ProblemSink& problem);

// The root PropData text for the current lists (the original when unchanged).
QString encodeRootPropData(const Report& report);
// The PropData attributes of one object as they should be written (original when unchanged).
QList<Attr> encodeBlobs(const ReportObject& object);

// The image bytes inside a picture's "Data" stream: the class-name prefix is skipped and the
// file is found by its magic bytes (BMP, PNG, JPEG, GIF, EMF, WMF).
EmbeddedPicture decodePictureData(const QByteArray& data);

} // namespace orv::reports
