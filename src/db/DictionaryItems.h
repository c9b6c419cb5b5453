// Item lists of editable lookup columns: one entry per row of a table, showing one field
// formatted by its schema type, with the row's id attached.
#pragma once

#include "core/FormatSettings.h"

#include <QList>
#include <QString>

namespace orv {

class Connection;

struct DictionaryItem {
    QString text;
    qint64 id = -1;
    bool operator==(const DictionaryItem&) const = default;
};

// Runs "SELECT id, <field> FROM <table>" (the field through ExpandCalcFields, so a calculated
// field works; " ORDER BY <field>" when `sorted`) and fills `list` with an empty first entry
// (id -1) followed by one entry per row, the text formatted by `type`:
//   CURRENCY  prefix + number in the field's mask + suffix, when the text reads as a number
//             (also when it was stored with the other decimal separator);
//   BOOLEAN   "1"/"True" -> the Yes text, "0"/"False" -> the No text;
//   DATE, DATETIME, TIME  short date / date and time / time; on MySQL rows without a date are
//             left out, on SQLite they show an empty text;
//   REAL      the number in general format (0 when it does not read as one);
//   others    the text as stored.
// False on a failing query, with the engine's text in `error` (optional); `list` is then left as
// it was.
bool LoadDictionaryItems(Connection& connection, const QString& table, const QString& field,
                         QList<DictionaryItem>& list, bool sorted, const QString& type,
                         QString* error = nullptr);

// Reads a number written with either decimal separator: first with fs.DecimalSeparator, then
// with "." and "," swapped to match it.
bool readLenientNumber(const QString& text, double& out, const FormatSettings& fs);

} // namespace orv
