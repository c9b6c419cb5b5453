#include "controls/grid/GridSorter.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

namespace orv {

namespace {

using Storage = GridColumnStore::Storage;

// A sort over a precomputed key per storage row: `less(a, b)` compares two storage rows.
template <typename Less>
void stableSort(std::vector<int>& order, Qt::SortOrder direction, Less less) {
    if (direction == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
}

// Sort ranks of the items of a drop-down column: BOOLEAN empty < No < Yes; other lists by the
// collated item text.
std::vector<int> itemRanks(const GridColumn& column, const QCollator& collator) {
    const QStringList& texts = column.itemTexts;
    std::vector<int> ranks(size_t(texts.size()));
    if (column.binding.FieldType == QLatin1String("BOOLEAN")) {
        static const int boolRanks[] = {0, 2, 1}; // items: empty, Yes, No
        for (size_t i = 0; i < ranks.size(); ++i)
            ranks[i] = i < 3 ? boolRanks[i] : int(i);
        return ranks;
    }
    std::vector<int> byText(ranks.size());
    for (size_t i = 0; i < byText.size(); ++i)
        byText[i] = int(i);
    std::stable_sort(byText.begin(), byText.end(),
                     [&](int a, int b) { return collator.compare(texts[a], texts[b]) < 0; });
    for (size_t r = 0; r < byText.size(); ++r)
        ranks[size_t(byText[r])] = int(r);
    return ranks;
}

// Collation ranks of the text cells, by storage row: equal ranks for texts that collate
// equal. Each distinct text gets one collation key (result columns repeat texts a lot), and
// the row sort then compares integers only.
std::vector<int> textRanks(const GridColumnStore& store, const QCollator& collator) {
    const int rows = store.size();
    std::vector<int> distinctOf(size_t(rows), 0);
    // The store shares the data of repeated texts, so the data pointer finds repeats without
    // hashing characters; unshared equal texts get equal ranks below anyway.
    QHash<const QChar*, int> index;
    std::vector<const QString*> distinct;
    index.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QString& text = store.textAt(r);
        auto it = index.constFind(text.constData());
        if (it == index.cend()) {
            it = index.insert(text.constData(), int(distinct.size()));
            distinct.push_back(&text);
        }
        distinctOf[size_t(r)] = *it;
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const QString* text : distinct)
        keys.push_back(collator.sortKey(*text));
    std::vector<int> byKey(distinct.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = int(i);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<int> rankOfDistinct(distinct.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (i > 0 && keys[size_t(byKey[i - 1])].compare(keys[size_t(byKey[i])]) != 0)
            ++rank;
        rankOfDistinct[size_t(byKey[i])] = rank;
    }
    std::vector<int> ranks(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        ranks[size_t(r)] = rankOfDistinct[size_t(distinctOf[size_t(r)])];
    return ranks;
}

} // namespace

bool isSortable(const GridColumnStore& store) {
    return store.storage() != Storage::RowNumber && store.storage() != Storage::Picture;
}

std::vector<int> sortedRows(const GridColumnStore& store, const GridColumn& column,
                            std::vector<int> order, Qt::SortOrder direction,
                            const QLocale& locale) {
    auto nullFirst = [&](int a, int b, auto&& valueLess) {
        const bool na = store.isNull(a), nb = store.isNull(b);
        if (na || nb)
            return na && !nb;
        return valueLess(a, b);
    };
    QCollator collator(locale);
    collator.setNumericMode(false);
    switch (store.storage()) {
    case Storage::Integer:
        stableSort(order, direction, [&](int a, int b) {
            return nullFirst(a, b,
                             [&](int x, int y) { return store.integerAt(x) < store.integerAt(y); });
        });
        break;
    case Storage::Number:
    case Storage::DateTime:
        stableSort(order, direction, [&](int a, int b) {
            return nullFirst(a, b,
                             [&](int x, int y) { return store.numberAt(x) < store.numberAt(y); });
        });
        break;
    case Storage::Item: {
        const std::vector<int> ranks = itemRanks(column, collator);
        auto rank = [&](int r) {
            const int item = store.itemAt(r);
            return item >= 0 && size_t(item) < ranks.size() ? ranks[size_t(item)] : item;
        };
        stableSort(order, direction, [&](int a, int b) {
            return nullFirst(a, b, [&](int x, int y) { return rank(x) < rank(y); });
        });
        break;
    }
    case Storage::Text: {
        const std::vector<int> ranks = textRanks(store, collator);
        stableSort(order, direction, [&](int a, int b) {
            return nullFirst(a, b,
                             [&](int x, int y) { return ranks[size_t(x)] < ranks[size_t(y)]; });
        });
        break;
    }
    case Storage::Mixed: {
        // Numbers before texts; numbers by value, texts collated.
        const std::vector<int> ranks = textRanks(store, collator);
        stableSort(order, direction, [&](int a, int b) {
            return nullFirst(a, b, [&](int x, int y) {
                const bool nx = store.isNumberAt(x), ny = store.isNumberAt(y);
                if (nx != ny)
                    return nx;
                if (nx)
                    return store.numberAt(x) < store.numberAt(y);
                return ranks[size_t(x)] < ranks[size_t(y)];
            });
        });
        break;
    }
    case Storage::Picture:
    case Storage::RowNumber:
        break;
    }
    return order;
}

} // namespace orv
