// A TIFF file of one or more pages (RGB, 8 bits a sample, PackBits-compressed strips, with
// the resolution), for page pictures: Qt's image plug-ins write a single picture per file.
#pragma once

#include <QIODevice>
#include <QImage>

#include <functional>

namespace orv::reports {

// Writes `pages` pictures, each produced by `page(i)` when it is due (so only one is held at a
// time), at `dpi`, to `out`. `progress` after each page; false stops. False when writing
// failed or was stopped.
bool writeTiff(QIODevice& out, int pages, const std::function<QImage(int)>& page, int dpi,
               const std::function<bool(int, int)>& progress = {});

} // namespace orv::reports
