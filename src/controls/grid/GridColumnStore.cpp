/*
 * Keeps one grid column's cells in the array its storage kind selects, plus a null bitmap and, for
 * Mixed columns, a bitmap of which cells are numbers. append adds one zeroed slot to each array of
 * the kind, then store converts the cell and sets its null bit. set reuses store for an existing
 * row. removeRows compacts every array and bitmap in step, cell rebuilds a GridCell from them, and
 * texts pass through shared so equal strings can share a buffer.
 */
#include "controls/grid/GridColumnStore.h"

namespace orv {

namespace {

// The number of distinct texts a column interns before it stops interning.
constexpr int kMaxInterned = 4096;

} // namespace

// The comparison is exact and case-sensitive, so any type not listed, an empty string included,
// gets Text storage.
GridColumnStore::Storage GridColumnStore::storageFor(const QString& t) {
    if (t == QLatin1String("INTEGER") || t == QLatin1String("COUNTER"))
        return Storage::Integer;
    if (t == QLatin1String("REAL") || t == QLatin1String("CURRENCY"))
        return Storage::Number;
    if (t == QLatin1String("DATE") || t == QLatin1String("TIME") || t == QLatin1String("DATETIME"))
        return Storage::DateTime;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("FK"))
        return Storage::Item;
    if (t == QLatin1String("CALC"))
        return Storage::Mixed;
    if (t == QLatin1String("IMAGE"))
        return Storage::Picture;
    if (t == QLatin1String("AUTOINC"))
        return Storage::RowNumber;
    return Storage::Text;
}

GridColumnStore::GridColumnStore(Storage storage) : storage_(storage) {}

void GridColumnStore::reserve(int rows) {
    const size_t n = size_t(rows);
    // The bitmap holds one 64-bit word per 64 rows, rounded up, so 100 rows need 2 words.
    // RowNumber keeps no array at all.
    nulls_.reserve((n + 63) / 64);
    switch (storage_) {
    case Storage::Integer:
        integers_.reserve(n);
        break;
    case Storage::Number:
    case Storage::DateTime:
        numbers_.reserve(n);
        break;
    case Storage::Item:
        items_.reserve(n);
        break;
    case Storage::Text:
        texts_.reserve(n);
        break;
    case Storage::Mixed:
        numbers_.reserve(n);
        texts_.reserve(n);
        numeric_.reserve((n + 63) / 64);
        break;
    case Storage::Picture:
        pictures_.reserve(n);
        break;
    case Storage::RowNumber:
        break;
    }
}

// Assigning a new object drops every array, the size and the intern table, and turns interning
// back on, while the storage kind stays the same.
void GridColumnStore::clear() {
    *this = GridColumnStore(storage_);
}

void GridColumnStore::setBit(std::vector<quint64>& bits, int row, bool on) {
    const size_t word = size_t(row) >> 6;
    // The bitmap grows by one word only when a row first reaches a new word (row 64 opens word 1),
    // so rows must arrive in order, as append gives them. A false `on` leaves the bit unchanged.
    if (word >= bits.size())
        bits.push_back(0);
    if (on)
        bits[word] |= quint64(1) << (row & 63);
}

QString GridColumnStore::shared(const QString& text) {
    if (!interning_ || text.isEmpty())
        return text;
    const auto it = interned_.constFind(text);
    // Returning the stored copy rather than the argument lets equal texts share one implicitly
    // shared buffer.
    if (it != interned_.cend())
        return *it;
    // At the limit the table is dropped and interning stays off until clear(); texts interned so
    // far keep sharing their buffers.
    if (interned_.size() >= kMaxInterned) {
        interning_ = false;
        interned_ = {};
        return text;
    }
    interned_.insert(text, text);
    return text;
}

namespace {

// The text a cell of another kind shows when it lands in a text slot.
QString plainText(const GridCell& c) {
    switch (c.kind) {
    case GridCell::Kind::Integer:
        return QString::number(c.integer);
    case GridCell::Kind::Number:
    case GridCell::Kind::DateTime:
        // 17 significant digits keep the double's exact value when it is read back, so 0.1 shows
        // as 0.10000000000000001.
        return QString::number(c.number, 'g', 17);
    case GridCell::Kind::Item:
        return QString::number(c.item);
    case GridCell::Kind::Text:
        return c.text;
    default:
        return {};
    }
}

} // namespace

void GridColumnStore::append(const GridCell& c) {
    const int row = size_;
    // store() writes into slot `row`, so every array of the kind gets that slot first.
    setBit(nulls_, row, false);
    switch (storage_) {
    case Storage::Integer:
        integers_.push_back(0);
        break;
    case Storage::Number:
    case Storage::DateTime:
        numbers_.push_back(0.0);
        break;
    case Storage::Item:
        items_.push_back(0);
        break;
    case Storage::Text:
        texts_.emplace_back();
        break;
    case Storage::Mixed:
        setBit(numeric_, row, false);
        numbers_.push_back(0.0);
        texts_.emplace_back();
        break;
    case Storage::Picture:
        pictures_.emplace_back();
        break;
    case Storage::RowNumber:
        break;
    }
    ++size_;
    store(row, c);
}

void GridColumnStore::set(int row, const GridCell& c) {
    Q_ASSERT(row >= 0 && row < size_);
    store(row, c);
}

void GridColumnStore::assignBit(std::vector<quint64>& bits, int row, bool on) {
    const quint64 mask = quint64(1) << (row & 63);
    quint64& word = bits[size_t(row) >> 6];
    word = on ? (word | mask) : (word & ~mask);
}

// The null bit follows how the cell's kind fits the storage. Numeric storages take Integer, Number
// and DateTime cells, Item and Picture take only their own kind, Text and Mixed take all but
// Empty, and RowNumber is never null.
void GridColumnStore::store(int row, const GridCell& c) {
    const size_t r = size_t(row);
    const bool empty = c.kind == GridCell::Kind::Empty;
    const bool numeric = c.kind == GridCell::Kind::Integer || c.kind == GridCell::Kind::Number ||
                         c.kind == GridCell::Kind::DateTime;
    bool null = empty;
    switch (storage_) {
    case Storage::Integer:
        null = !numeric;
        // A Number or DateTime cell is truncated toward zero, so 2.9 is kept as 2.
        integers_[r] = c.kind == GridCell::Kind::Integer ? c.integer
                       : numeric                         ? qint64(c.number)
                                                         : 0;
        break;
    case Storage::Number:
    case Storage::DateTime:
        null = !numeric;
        numbers_[r] = c.kind == GridCell::Kind::Integer ? double(c.integer)
                      : numeric                         ? c.number
                                                        : 0.0;
        break;
    case Storage::Item:
        null = c.kind != GridCell::Kind::Item;
        items_[r] = null ? 0 : c.item;
        break;
    case Storage::Text:
        // A cell of another kind is stored as its plainText, so an Integer cell 42 becomes "42".
        texts_[r] = empty ? QString() : shared(plainText(c));
        break;
    case Storage::Mixed:
        assignBit(numeric_, row, numeric);
        // An Integer cell is kept here as a double, so cell() gives it back as a Number.
        numbers_[r] = c.kind == GridCell::Kind::Integer ? double(c.integer) : c.number;
        texts_[r] = numeric || empty ? QString() : shared(plainText(c));
        break;
    case Storage::Picture:
        null = c.kind != GridCell::Kind::Picture;
        pictures_[r] = null ? QByteArray() : c.picture;
        break;
    case Storage::RowNumber:
        null = false;
        break;
    }
    assignBit(nulls_, row, null);
}

namespace {

// Moves the kept entries of `v` down over the dropped ones.
template <typename T> void compactVector(std::vector<T>& v, const std::vector<bool>& drop) {
    // Vectors of the other storage kinds are empty and are skipped.
    if (v.empty())
        return;
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (!drop[i])
            v[out++] = std::move(v[i]);
    v.resize(out);
}

void compactBits(std::vector<quint64>& bits, const std::vector<bool>& drop, int size) {
    if (bits.empty())
        return;
    // The kept rows' bits are packed downward. With drop {false, true, false} and bits 1, 0, 1,
    // rows 0 and 1 of the result both hold 1.
    std::vector<quint64> kept((size_t(size) + 63) / 64, 0);
    int out = 0;
    for (int i = 0; i < size; ++i) {
        if (drop[size_t(i)])
            continue;
        if ((bits[size_t(i) >> 6] >> (i & 63)) & 1u)
            kept[size_t(out) >> 6] |= quint64(1) << (out & 63);
        ++out;
    }
    kept.resize((size_t(out) + 63) / 64);
    bits = std::move(kept);
}

} // namespace

void GridColumnStore::removeRows(const std::vector<bool>& drop) {
    Q_ASSERT(drop.size() == size_t(size_));
    compactBits(nulls_, drop, size_);
    compactBits(numeric_, drop, size_);
    compactVector(integers_, drop);
    compactVector(numbers_, drop);
    compactVector(items_, drop);
    compactVector(texts_, drop);
    compactVector(pictures_, drop);
    int kept = 0;
    for (bool d : drop)
        kept += d ? 0 : 1;
    size_ = kept;
}

GridCell GridColumnStore::cell(int row) const {
    Q_ASSERT(row >= 0 && row < size_);
    GridCell c;
    // RowNumber cells are computed rather than stored: row 0 shows 1, and after removeRows the
    // remaining rows renumber from 1.
    if (storage_ == Storage::RowNumber) {
        c.kind = GridCell::Kind::Integer;
        c.integer = row + 1;
        return c;
    }
    if (isNull(row))
        return c;
    switch (storage_) {
    case Storage::Integer:
        c.kind = GridCell::Kind::Integer;
        c.integer = integerAt(row);
        break;
    case Storage::Number:
        c.kind = GridCell::Kind::Number;
        c.number = numberAt(row);
        break;
    case Storage::DateTime:
        c.kind = GridCell::Kind::DateTime;
        c.number = numberAt(row);
        break;
    case Storage::Item:
        c.kind = GridCell::Kind::Item;
        c.item = itemAt(row);
        break;
    case Storage::Text:
        c.kind = GridCell::Kind::Text;
        c.text = textAt(row);
        break;
    case Storage::Mixed:
        if (isNumberAt(row)) {
            c.kind = GridCell::Kind::Number;
            c.number = numberAt(row);
        } else {
            c.kind = GridCell::Kind::Text;
            c.text = textAt(row);
        }
        break;
    case Storage::Picture:
        c.kind = GridCell::Kind::Picture;
        c.picture = pictureAt(row);
        break;
    case Storage::RowNumber:
        break;
    }
    return c;
}

qint64 GridColumnStore::memoryBytes() const {
    // This counts capacity, not size, so reserved but unused slots are included.
    qint64 bytes = qint64(nulls_.capacity() + numeric_.capacity()) * 8 +
                   qint64(integers_.capacity()) * 8 + qint64(numbers_.capacity()) * 8 +
                   qint64(items_.capacity()) * 4 +
                   qint64(texts_.capacity()) * qint64(sizeof(QString)) +
                   qint64(pictures_.capacity()) * qint64(sizeof(QByteArray));
    // Each non-empty text adds two bytes per UTF-16 unit plus a flat 32, and each non-empty
    // picture adds its byte count plus 32.
    for (const QString& t : texts_)
        bytes += t.isEmpty() ? 0 : qint64(t.size()) * 2 + 32;
    for (const QByteArray& p : pictures_)
        bytes += p.isEmpty() ? 0 : p.size() + 32;
    return bytes;
}

} // namespace orv
