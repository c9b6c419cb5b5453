// The cells of one grid column, kept in one compact typed array.
//
// Each column keeps only the array its kind needs: 8-byte integers or doubles for numbers and
// dates (days since 1899-12-30), 32-bit item indexes for drop-down columns, shared QStrings for
// texts, the raw bytes for pictures (decoded only when shown). Which cells are empty lives in a
// bitmap, one bit per row. Numbers never allocate per cell.
//
// Invariants:
//  1. every array of the column's kind holds exactly size() entries;
//  2. an empty cell holds 0 / an empty text / empty bytes in its slot and its null bit is set;
//  3. cell(row) gives back exactly the GridCell that append() received (kinds Text and Picture
//     excepted for empty values, which come back as Empty).
#pragma once

#include "query/GridCells.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace orv {

class GridColumnStore {
public:
    enum class Storage {
        Integer,   // INTEGER, COUNTER
        Number,    // REAL, CURRENCY
        DateTime,  // DATE, TIME, DATETIME
        Item,      // BOOLEAN, FK: an index into the column's items
        Text,      // TEXT and every other type
        Mixed,     // CALC: a number or a text per cell
        Picture,   // IMAGE
        RowNumber, // AUTOINC: numbers the rows by itself, stores nothing
    };

    // The storage a column of schema/binding type `fieldType` needs.
    static Storage storageFor(const QString& fieldType);

    explicit GridColumnStore(Storage storage = Storage::Text);

    Storage storage() const { return storage_; }
    int size() const { return size_; }
    void reserve(int rows);
    void clear();

    // Appends one cell. A cell whose kind does not fit the storage (an integer in a text
    // column, say) is converted the way it would show: numbers to numbers, anything else to
    // its text; a picture in a non-picture column is kept empty.
    void append(const GridCell& cell);
    // Replaces the cell of `row` (below size()) with the same conversion as append().
    void set(int row, const GridCell& cell);
    // Removes every row whose entry in `drop` (size() entries) is true; the others keep their
    // order and move down.
    void removeRows(const std::vector<bool>& drop);

    bool isNull(int row) const { return (nulls_[size_t(row) >> 6] >> (row & 63)) & 1u; }
    // Typed reads; each is valid only for the storage named and a row below size().
    qint64 integerAt(int row) const { return integers_[size_t(row)]; }
    double numberAt(int row) const { return numbers_[size_t(row)]; } // Number, DateTime, Mixed
    int itemAt(int row) const { return items_[size_t(row)]; }
    const QString& textAt(int row) const { return texts_[size_t(row)]; } // Text, Mixed
    const QByteArray& pictureAt(int row) const { return pictures_[size_t(row)]; }
    // Mixed: true when the cell holds a number rather than a text.
    bool isNumberAt(int row) const { return (numeric_[size_t(row) >> 6] >> (row & 63)) & 1u; }

    // The cell of `row` as the query layer's GridCell (for text formatting and footers).
    GridCell cell(int row) const;

    // Bytes held by the column's arrays plus the text and picture payloads; a buffer shared by
    // several cells is counted for each of them, so this is an upper bound.
    qint64 memoryBytes() const;

private:
    void setBit(std::vector<quint64>& bits, int row, bool on);
    static void assignBit(std::vector<quint64>& bits, int row, bool on);
    // Writes `c` into slot `row` of an array that already holds it (append() grows first).
    void store(int row, const GridCell& c);
    QString shared(const QString& text);

    Storage storage_;
    int size_ = 0;
    std::vector<quint64> nulls_;
    std::vector<quint64> numeric_; // Mixed only
    std::vector<qint64> integers_;
    std::vector<double> numbers_;
    std::vector<qint32> items_;
    std::vector<QString> texts_;
    std::vector<QByteArray> pictures_;
    // Repeated texts (a city, a status) share one buffer. Interning stops once the column has
    // shown more distinct texts than the table holds, so a column of unique texts pays little.
    QHash<QString, QString> interned_;
    bool interning_ = true;
};

} // namespace orv
