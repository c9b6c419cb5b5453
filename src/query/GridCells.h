// Conversion of the values a search returns into typed grid cells, and the text a cell shows.
//
// Cells are converted once, when rows are loaded; the grid model then reads memory only. Numbers
// stay numbers (numeric sort), dates are TDateTime values (date sort).
#pragma once

#include "core/FormatSettings.h"
#include "db/SqlValue.h"
#include "query/GridColumns.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct GridCell {
    enum class Kind { Empty, Integer, Number, DateTime, Text, Item, Picture };
    Kind kind = Kind::Empty;
    qint64 integer = 0; // Integer
    double number = 0;  // Number, DateTime (days since 1899-12-30)
    int item = 0;       // Item: index into the column's item list
    QString text;       // Text
    QByteArray picture; // Picture: the stored bytes of a recognised picture

    bool operator==(const GridCell&) const = default;
};

// The cell of a column of type `fieldType` (a GridColumnBinding FieldType other than FK and
// AUTOINC) for the value `v` of one row:
//   INTEGER, COUNTER  the integer the text reads as, else empty
//   REAL, CURRENCY    a number; a text is read with `fs` and, failing that, with the other of
//                     '.' and ',' as decimal separator; else empty
//   DATE, TIME, DATETIME  MySQL: the server's date-time; SQLite: the stored text read by
//                     ParseStoredDateTime; a zero or unreadable date is empty
//   BOOLEAN           item 1 for "1"/"True", 2 for "0"/"False", else item 0 (the empty item)
//   IMAGE             the bytes when they start like a BMP, JPEG, PNG or GIF picture, else empty
//   CALC              a number for floating-point or beyond-32-bit results, else text
//   anything else     the text
GridCell gridCellValue(const SqlValue& v, const QString& fieldType, bool mySql,
                       const FormatSettings& fs);

// The cell of a lookup (FK) column: empty when the looked-up value is null; else the index of
// the first item whose id equals the row's key column value `key` (empty when none does).
GridCell lookupCellValue(const SqlValue& v, const SqlValue& key, const QList<qint64>& itemIds);

// True when `bytes` begin like a bitmap, JPEG, PNG or GIF file.
bool isRecognisedPicture(const QByteArray& bytes);

// The text a cell shows in a column with binding `b`. `items` are the texts of the column's
// items (BOOLEAN: "", Yes, No; FK: the dictionary texts). CURRENCY numbers use the column's mask
// and affixes, other numbers the general format; dates the regional short date, time or date
// and time format.
QString gridCellText(const GridCell& cell, const GridColumnBinding& b, const QStringList& items,
                     const FormatSettings& fs);

// Reads a number typed or stored with either '.' or ',' as decimal separator: with `fs` first,
// then with the other separator. False when neither reads.
bool readRegionalNumber(const QString& text, double& out, const FormatSettings& fs);

} // namespace orv
