// Footer definitions of a grid (dbListFooters) and the footer values over a column's cells.
#pragma once

#include "core/FormatSettings.h"
#include "query/GridCells.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

enum class FooterFormula { None, Sum, Count, Average, Maximum, Minimum, Distinct };

struct FooterSpec {
    int column = 0;
    FooterFormula formula = FooterFormula::None;
    bool clearMask = false; // the kind "None": the footer shows no number format either
    QString textBefore;
    QString textAfter;

    bool operator==(const FooterSpec&) const = default;
};

// dbListFooters split at ','; entry i belongs to column i and reads
// kind ":" text-before "^" text-after. Entries lacking ':' or '^' are skipped; the first entry
// at a position not below `columnCount` (the key column counted) ends the list. An unknown
// kind gives no formula.
QList<FooterSpec> parseFooters(const QString& listFooters, int columnCount);

// True when any footer has a formula: the grid then shows its footer row.
bool footerRowShown(const QList<FooterSpec>& footers);

// The value of `formula` over the cells of one column. Sum, Average, Maximum and Minimum take
// the numeric cells (integers, numbers, dates); Count counts the cells that are not empty;
// Distinct counts the different shown values among them. Empty for None, and for Average,
// Maximum and Minimum over no numeric cell.
std::optional<double> footerValue(FooterFormula formula, const QList<GridCell>& cells);

// The footer text: text before + the value (with `mask` when set, else the general format) +
// text after; just the two texts when there is no value.
QString footerText(const FooterSpec& spec, std::optional<double> value, const QString& mask,
                   const FormatSettings& fs);

} // namespace orv
