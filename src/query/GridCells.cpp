/*
 * Turns each SQL value of a search row into a GridCell chosen by the column's upper-cased schema
 * type, and turns a cell back into display text with the regional settings. Numeric text goes
 * through readRegionalNumber, dates through the stored-date parser or the MySQL value, and lookups
 * map a key to an item index. gridCellText then formats each cell by its kind and by the binding's
 * FieldType.
 */
#include "query/GridCells.h"

#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Dialect.h"

#include <limits>

namespace orv {

namespace {

GridCell numberCell(double v) {
    GridCell c;
    c.kind = GridCell::Kind::Number;
    c.number = v;
    return c;
}

GridCell textCell(const QString& text) {
    GridCell c;
    c.kind = GridCell::Kind::Text;
    c.text = text;
    return c;
}

GridCell itemCell(int item) {
    GridCell c;
    c.kind = GridCell::Kind::Item;
    c.item = item;
    return c;
}

GridCell realCell(const SqlValue& v, const FormatSettings& fs) {
    if (v.isNull())
        return {};
    if (v.kind() == SqlValue::Kind::Integer || v.kind() == SqlValue::Kind::Float)
        return numberCell(v.toDouble());
    double d = 0;
    // Numeric SQL kinds skip parsing. Text such as "3.5", under ',' as separator, is read on the
    // second try inside readRegionalNumber, and unreadable text leaves the cell empty.
    return readRegionalNumber(v.toText(), d, fs) ? numberCell(d) : GridCell{};
}

GridCell dateCell(const SqlValue& v, bool mySql) {
    if (v.isNull())
        return {};
    const double days = mySql ? v.toDateTimeDays() : ParseStoredDateTime(v.toText());
    // Day 0 is taken as no date, so any value that converts to 0 leaves the cell empty.
    if (days == 0)
        return {};
    GridCell c;
    c.kind = GridCell::Kind::DateTime;
    c.number = days;
    return c;
}

bool isWideInteger(const SqlValue& v) {
    if (v.kind() != SqlValue::Kind::Integer)
        return false;
    const qint64 i = v.toInt64();
    // True only for integers outside the qint32 range, such as 3000000000.
    return i > std::numeric_limits<qint32>::max() || i < std::numeric_limits<qint32>::min();
}

} // namespace

bool readRegionalNumber(const QString& text, double& out, const FormatSettings& fs) {
    if (rtl::TryStrToFloat(text, out, fs))
        return true;
    QString repaired = text;
    // Only the other of '.' and ',' is swapped in: with ',' as separator, "3.14" becomes "3,14".
    // Any other separator gets no second attempt.
    if (fs.DecimalSeparator == u',')
        repaired.replace(u'.', u',');
    else if (fs.DecimalSeparator == u'.')
        repaired.replace(u',', u'.');
    else
        return false;
    return rtl::TryStrToFloat(repaired, out, fs);
}

bool isRecognisedPicture(const QByteArray& b) {
    return b.startsWith("BM") || b.startsWith("\xFF\xD8") || b.startsWith("\x89PNG") ||
           b.startsWith("GIF8");
}

GridCell gridCellValue(const SqlValue& v, const QString& fieldType, bool mySql,
                       const FormatSettings& fs) {
    const QString type = fieldType.toUpper();
    if (type == QLatin1String("INTEGER") || type == QLatin1String("COUNTER")) {
        if (v.isNull())
            return {};
        qint64 i = 0;
        // A text integer that does not read leaves the cell empty rather than holding 0.
        if (v.kind() == SqlValue::Kind::Integer)
            i = v.toInt64();
        else if (!rtl::TryStrToInt(v.toText(), i))
            return {};
        GridCell c;
        c.kind = GridCell::Kind::Integer;
        c.integer = i;
        return c;
    }
    if (type == QLatin1String("REAL") || type == QLatin1String("CURRENCY"))
        return realCell(v, fs);
    if (type == QLatin1String("DATE") || type == QLatin1String("TIME") ||
        type == QLatin1String("DATETIME"))
        return dateCell(v, mySql);
    if (type == QLatin1String("BOOLEAN")) {
        // Null is tested after the text is read, so a null value is item 0 whatever toText
        // returns. Items 1 and 2 follow the item list "", Yes, No.
        const QString t = v.toText();
        if (v.isNull())
            return itemCell(0);
        if (t == QLatin1String("1") || t == QLatin1String("True"))
            return itemCell(1);
        if (t == QLatin1String("0") || t == QLatin1String("False"))
            return itemCell(2);
        return itemCell(0);
    }
    if (type == QLatin1String("IMAGE")) {
        if (v.isNull() || !isRecognisedPicture(v.toBytes()))
            return {};
        GridCell c;
        c.kind = GridCell::Kind::Picture;
        c.picture = v.toBytes();
        return c;
    }
    if (type == QLatin1String("CALC")) {
        // Float results and integers wider than 32 bits become numbers; a narrower integer is kept
        // as text.
        if (v.kind() == SqlValue::Kind::Float || isWideInteger(v))
            return realCell(v, fs);
        return v.isNull() ? GridCell{} : textCell(v.toText());
    }
    return v.isNull() ? GridCell{} : textCell(v.toText());
}

GridCell lookupCellValue(const SqlValue& v, const SqlValue& key, const QList<qint64>& itemIds) {
    // A null looked-up value empties the cell even when the key matches an item.
    if (v.isNull())
        return {};
    bool ok = false;
    const qint64 id = key.toInt64(&ok);
    if (!ok)
        return {};
    // indexOf gives the first matching id, so duplicate ids map to the earlier item.
    const qsizetype index = itemIds.indexOf(id);
    return index < 0 ? GridCell{} : itemCell(int(index));
}

QString gridCellText(const GridCell& cell, const GridColumnBinding& b, const QStringList& items,
                     const FormatSettings& fs) {
    switch (cell.kind) {
    case GridCell::Kind::Empty:
    case GridCell::Kind::Picture:
        return {};
    case GridCell::Kind::Integer:
        return rtl::IntToStr(cell.integer);
    case GridCell::Kind::Number:
        // FieldType is compared exactly, in the upper case that gridColumnBindings writes.
        if (b.FieldType == QLatin1String("CURRENCY"))
            return b.Prefix + rtl::FormatFloat(b.NumberFormat, cell.number, fs) + b.Suffix;
        return rtl::FloatToStr(cell.number, fs);
    case GridCell::Kind::DateTime:
        if (b.FieldType == QLatin1String("DATE"))
            return rtl::DateToStr(cell.number, fs);
        if (b.FieldType == QLatin1String("TIME"))
            return rtl::TimeToStr(cell.number, fs);
        return rtl::DateTimeToStr(cell.number, fs);
    case GridCell::Kind::Text:
        return cell.text;
    case GridCell::Kind::Item:
        // An item index beyond the list, such as 2 with only two items, shows as empty text.
        return cell.item < items.size() ? items[cell.item] : QString();
    }
    return {};
}

} // namespace orv
