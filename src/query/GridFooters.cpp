/*
 * Parses a grid's footer list into one FooterSpec per column, computes each footer's value over
 * that column's cells, and formats the value between its fixed texts. parseFooters runs first, and
 * footerRowShown decides whether a footer row is needed at all. footerValue then reduces the
 * cells, and footerText applies the column mask unless the spec clears it.
 */
#include "query/GridFooters.h"

#include "core/rtl/RtlNumbers.h"

#include <QSet>

#include <algorithm>

namespace orv {

namespace {

FooterFormula formulaNamed(const QString& kind) {
    static const struct {
        const char* name;
        FooterFormula formula;
    } kinds[] = {{"Sum", FooterFormula::Sum},         {"Count", FooterFormula::Count},
                 {"Average", FooterFormula::Average}, {"Maximum", FooterFormula::Maximum},
                 {"Minimum", FooterFormula::Minimum}, {"Distinct", FooterFormula::Distinct}};
    // The match ignores letter case. An unknown name, including "None", gives FooterFormula::None.
    for (const auto& k : kinds)
        if (kind.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.formula;
    return FooterFormula::None;
}

std::optional<double> numericValue(const GridCell& c) {
    switch (c.kind) {
    case GridCell::Kind::Integer:
        return double(c.integer);
    case GridCell::Kind::Number:
    case GridCell::Kind::DateTime:
        return c.number;
    default:
        return std::nullopt;
    }
}

// A key that tells shown values apart for Distinct.
QString distinctKey(const GridCell& c) {
    switch (c.kind) {
    case GridCell::Kind::Integer:
        return QString::number(c.integer);
    case GridCell::Kind::Number:
    case GridCell::Kind::DateTime:
        // Seventeen significant digits keep different doubles apart, but an integer 3 and a number
        // 3.0 still share the key "3".
        return QString::number(c.number, 'g', 17);
    case GridCell::Kind::Item:
        // The '#' and '"' prefixes keep item 3 ("#3") and the text "3" apart from the integer 3.
        return u'#' + QString::number(c.item);
    case GridCell::Kind::Picture:
        return QString::fromLatin1(c.picture.toHex());
    default:
        return u'"' + c.text;
    }
}

} // namespace

QList<FooterSpec> parseFooters(const QString& listFooters, int columnCount) {
    QList<FooterSpec> out;
    if (listFooters.isEmpty())
        return out;
    const QStringList entries = listFooters.split(u',');
    for (int i = 0; i < entries.size(); ++i) {
        const QString& e = entries[i];
        const qsizetype colon = e.indexOf(u':');
        // The caret is searched for only after the colon. An entry lacking either is skipped, yet
        // it still uses up its column index.
        const qsizetype caret = e.indexOf(u'^', colon + 1);
        if (colon < 0 || caret < 0)
            continue;
        // Only the first columnCount entries can yield footers.
        if (i >= columnCount)
            break;
        FooterSpec f;
        f.column = i;
        const QString kind = e.left(colon);
        f.formula = formulaNamed(kind);
        f.clearMask = kind.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
        // Example: "Average:avg ^ h" gives formula Average, textBefore "avg " and textAfter " h".
        f.textBefore = e.mid(colon + 1, caret - colon - 1);
        f.textAfter = e.mid(caret + 1);
        out << f;
    }
    return out;
}

bool footerRowShown(const QList<FooterSpec>& footers) {
    return std::any_of(footers.cbegin(), footers.cend(),
                       [](const FooterSpec& f) { return f.formula != FooterFormula::None; });
}

std::optional<double> footerValue(FooterFormula formula, const QList<GridCell>& cells) {
    if (formula == FooterFormula::None)
        return std::nullopt;
    // Count and Distinct count every non-empty cell, texts and items included; the other formulas
    // use only numeric cells.
    if (formula == FooterFormula::Count)
        return double(std::count_if(cells.cbegin(), cells.cend(), [](const GridCell& c) {
            return c.kind != GridCell::Kind::Empty;
        }));
    if (formula == FooterFormula::Distinct) {
        QSet<QString> seen;
        for (const GridCell& c : cells)
            if (c.kind != GridCell::Kind::Empty)
                seen.insert(distinctKey(c));
        return double(seen.size());
    }
    double sum = 0;
    int count = 0;
    std::optional<double> lowest, highest;
    for (const GridCell& c : cells) {
        const std::optional<double> v = numericValue(c);
        if (!v)
            continue;
        sum += *v;
        ++count;
        // Dates take part as day numbers.
        lowest = lowest ? std::min(*lowest, *v) : *v;
        highest = highest ? std::max(*highest, *v) : *v;
    }
    switch (formula) {
    case FooterFormula::Sum:
        return sum;
    case FooterFormula::Average:
        // Example: cells 2, empty and 4.5 give sum 6.5 and average 3.25. With no numeric cell, Sum
        // is 0, while Average, Maximum and Minimum have no value.
        return count == 0 ? std::nullopt : std::optional<double>(sum / count);
    case FooterFormula::Maximum:
        return highest;
    case FooterFormula::Minimum:
        return lowest;
    default:
        return std::nullopt;
    }
}

QString footerText(const FooterSpec& spec, std::optional<double> value, const QString& mask,
                   const FormatSettings& fs) {
    if (!value)
        return spec.textBefore + spec.textAfter;
    // clearMask, set by a "None" entry, forces the general format even when the column has a mask.
    const QString number = mask.isEmpty() || spec.clearMask ? rtl::FloatToStr(*value, fs)
                                                            : rtl::FormatFloat(mask, *value, fs);
    return spec.textBefore + number + spec.textAfter;
}

} // namespace orv
