#include "controls/grid/GridColumnStore.h"

namespace orv {

namespace {

constexpr int kMaxInterned = 4096;

} // namespace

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

void GridColumnStore::clear() {
    *this = GridColumnStore(storage_);
}

void GridColumnStore::setBit(std::vector<quint64>& bits, int row, bool on) {
    const size_t word = size_t(row) >> 6;
    if (word >= bits.size())
        bits.push_back(0);
    if (on)
        bits[word] |= quint64(1) << (row & 63);
}

QString GridColumnStore::shared(const QString& text) {
    if (!interning_ || text.isEmpty())
        return text;
    const auto it = interned_.constFind(text);
    if (it != interned_.cend())
        return *it;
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
    const bool empty = c.kind == GridCell::Kind::Empty;
    const bool numeric = c.kind == GridCell::Kind::Integer || c.kind == GridCell::Kind::Number ||
                         c.kind == GridCell::Kind::DateTime;
    bool null = empty;
    switch (storage_) {
    case Storage::Integer:
        null = !numeric;
        integers_.push_back(c.kind == GridCell::Kind::Integer ? c.integer
                            : numeric                         ? qint64(c.number)
                                                              : 0);
        break;
    case Storage::Number:
    case Storage::DateTime:
        null = !numeric;
        numbers_.push_back(c.kind == GridCell::Kind::Integer ? double(c.integer)
                           : numeric                         ? c.number
                                                             : 0.0);
        break;
    case Storage::Item:
        null = c.kind != GridCell::Kind::Item;
        items_.push_back(null ? 0 : c.item);
        break;
    case Storage::Text:
        texts_.push_back(empty ? QString() : shared(plainText(c)));
        break;
    case Storage::Mixed:
        setBit(numeric_, row, numeric);
        numbers_.push_back(c.kind == GridCell::Kind::Integer ? double(c.integer) : c.number);
        texts_.push_back(numeric || empty ? QString() : shared(plainText(c)));
        break;
    case Storage::Picture:
        null = c.kind != GridCell::Kind::Picture;
        pictures_.push_back(null ? QByteArray() : c.picture);
        break;
    case Storage::RowNumber:
        null = false;
        break;
    }
    setBit(nulls_, row, null);
    ++size_;
}

GridCell GridColumnStore::cell(int row) const {
    Q_ASSERT(row >= 0 && row < size_);
    GridCell c;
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
    qint64 bytes = qint64(nulls_.capacity() + numeric_.capacity()) * 8 +
                   qint64(integers_.capacity()) * 8 + qint64(numbers_.capacity()) * 8 +
                   qint64(items_.capacity()) * 4 +
                   qint64(texts_.capacity()) * qint64(sizeof(QString)) +
                   qint64(pictures_.capacity()) * qint64(sizeof(QByteArray));
    for (const QString& t : texts_)
        bytes += t.isEmpty() ? 0 : qint64(t.size()) * 2 + 32;
    for (const QByteArray& p : pictures_)
        bytes += p.isEmpty() ? 0 : p.size() + 32;
    return bytes;
}

} // namespace orv
