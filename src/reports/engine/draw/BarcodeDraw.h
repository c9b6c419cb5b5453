// Linear barcode objects in a band print: their size from the encoded bars and their drawing
// commands (bars, the text under them, turned with the object).
#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/model/ReportModel.h"

namespace orv::reports {

// Encodes `text` for `b` into `out.barcodes` and sets the object's length along the bars
// (modules × Zoom: `w`, or `h` when turned by 90 or 270 degrees). Returns the pattern's index,
// or -1 with `error` set (the size is left as it is).
int placeLinearBarcode(PreparedReport& out, const BarcodeView& b, const QString& text, double* w,
                       double* h, QString* error);

// Appends the commands of barcode `pattern` in `box` (page pixels): the bars, and with
// ShowText the human-readable text in text style `textStyle`, which takes `textHeight` at the
// foot of the turned symbol.
void emitLinearBarcode(PreparedReport& out, std::vector<DrawCommand>& cmds, const BarcodeView& b,
                       int pattern, int textStyle, const QRectF& box, double textHeight);

} // namespace orv::reports
