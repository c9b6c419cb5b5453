// Linear (1-D) barcodes through libzint: the bars of a text in one of the templates' bar types.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QString>

namespace orv::reports {

// Encodes `text` as `barType` (the templates' names: bcCode128B, bcCodeEAN13, ...). The
// pattern's width is the symbol's width in modules without quiet zones; `humanText` is the
// text printed under the bars (EAN/UPC with their check digit). EAN/UPC texts are cut or padded
// with leading zeros to their length and get their own check digit; EAN-128 texts without AI
// brackets are encoded behind a single FNC1. An empty pattern with `error` set when the text
// cannot be encoded in that symbology (or the bar type is unknown). Symbologies of narrow and
// wide elements (Code 39, 2 of 5, Codabar) draw their wide elements `wideBarRatio` modules wide.
BarPattern encodeLinearBarcode(const QString& barType, const QString& text, bool checkSum,
                               double wideBarRatio, QString* error = nullptr);

} // namespace orv::reports
