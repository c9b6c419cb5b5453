// QR codes through libqrencode: the module matrix of a text, with a quiet zone.
#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/model/ReportModel.h"

namespace orv::reports {

// Encodes `text` (`errorLevel` 0..3 = L, M, Q, H) and surrounds it with `margin` light
// modules. An empty matrix (size 0) with `error` set when the text cannot be encoded.
ModuleMatrix encodeQr(const QString& text, QrEncoding encoding, int errorLevel, int margin,
                      QString* error = nullptr);

} // namespace orv::reports
