// Values written into the result grid (by the in-place editor, the new-record line or a
// script) turned into the typed cell the column keeps, the way a loaded value would be.
#pragma once

#include "controls/grid/GridColumn.h"
#include "core/FormatSettings.h"
#include "query/GridCells.h"

#include <QVariant>

namespace orv {

// The cell of column `col` for `value`:
//   invalid or null QVariant   empty (a BOOLEAN column: its empty item)
//   FK, BOOLEAN columns        a text picks the first item showing that text (BOOLEAN also reads
//                              "1"/"True" and "0"/"False"); a number is an item index; a bool is
//                              the Yes/No item; anything else is empty
//   DATE, TIME, DATETIME       QDate/QTime/QDateTime as they are, a number as days since
//                              1899-12-30, a text as stored ("yyyy-mm-dd hh:nn:ss") or as typed
//                              in the regional format of `fs`; else empty
//   other columns              as gridCellValue reads a database value of that type (numbers in
//                              REAL columns read with either decimal separator)
GridCell gridCellFromVariant(const QVariant& value, const GridColumn& col,
                             const FormatSettings& fs);

} // namespace orv
