/*
 * Checks GridColumnStore, the typed per-column cell storage of the grid. A store is built for one
 * Storage and takes cells appended in row order. cell(), isNull() and textAt() read them back, and
 * nulls are kept in a bitmap of 64-row words. The tests cover the round trip for each storage, the
 * field type names that pick a storage, shared text buffers and the memory a number column takes.
 */
#include "controls/grid/GridColumnStore.h"

#include <gtest/gtest.h>

using namespace orv;
using Storage = GridColumnStore::Storage;
using Kind = GridCell::Kind;

namespace {

// A cell as the loader makes it: only the field of its kind is set.
GridCell cell(Kind kind, qint64 i = 0, double d = 0, const QString& text = QString()) {
    GridCell c;
    c.kind = kind;
    if (kind == Kind::Integer)
        c.integer = i;
    else if (kind == Kind::Item)
        c.item = int(i);
    else if (kind == Kind::Text)
        c.text = text;
    else
        c.number = d;
    return c;
}

} // namespace

// What each storage gives back for the cells the loader produces, past the 64-row word edge of
// the null bitmap.
TEST(GridColumnStore, CellsRoundTripPerStorage) {
    struct Case {
        Storage storage;
        GridCell in;
    };
    // -9007199254740993 is one past -2^53, which a double cannot hold exactly, so it survives only
    // if Integer storage keeps 64-bit integers. Mixed is tried with both a number and a text.
    const Case cases[] = {
        {Storage::Integer, cell(Kind::Integer, -9007199254740993LL)},
        {Storage::Number, cell(Kind::Number, 0, -0.125)},
        {Storage::DateTime, cell(Kind::DateTime, 0, 45322.75)},
        {Storage::Item, cell(Kind::Item, 2)},
        {Storage::Text, cell(Kind::Text, 0, 0, "Zürich")},
        {Storage::Mixed, cell(Kind::Number, 0, 2.5)},
        {Storage::Mixed, cell(Kind::Text, 0, 0, "n/a")},
    };
    for (const Case& c : cases) {
        GridColumnStore s(c.storage);
        // Every third row from row 1 on is a null cell. Rows 63 and 64 lie on either side of the
        // first bitmap word edge, and 127 and 129 around the second.
        for (int r = 0; r < 130; ++r)
            s.append(r % 3 == 1 ? GridCell{} : c.in);
        ASSERT_EQ(s.size(), 130);
        for (int r : {0, 1, 63, 64, 127, 129}) {
            EXPECT_EQ(s.isNull(r), r % 3 == 1) << int(c.storage) << " row " << r;
            EXPECT_EQ(s.cell(r), r % 3 == 1 ? GridCell{} : c.in) << int(c.storage) << " row " << r;
        }
    }
}

TEST(GridColumnStore, StorageByFieldType) {
    EXPECT_EQ(GridColumnStore::storageFor("COUNTER"), Storage::Integer);
    EXPECT_EQ(GridColumnStore::storageFor("CURRENCY"), Storage::Number);
    EXPECT_EQ(GridColumnStore::storageFor("TIME"), Storage::DateTime);
    EXPECT_EQ(GridColumnStore::storageFor("FK"), Storage::Item);
    EXPECT_EQ(GridColumnStore::storageFor("CALC"), Storage::Mixed);
    EXPECT_EQ(GridColumnStore::storageFor("IMAGE"), Storage::Picture);
    EXPECT_EQ(GridColumnStore::storageFor("AUTOINC"), Storage::RowNumber);
    EXPECT_EQ(GridColumnStore::storageFor("FILE"), Storage::Text);
}

TEST(GridColumnStore, RepeatedTextsShareOneBuffer) {
    GridColumnStore s(Storage::Text);
    // Two equal texts made separately, as two result rows would give them.
    s.append(cell(Kind::Text, 0, 0, QString("Ber") + "lin"));
    s.append(cell(Kind::Text, 0, 0, QString("Berl") + "in"));
    // Equal data pointers show that both rows hold one shared QString buffer, not two copies.
    EXPECT_EQ(s.textAt(0).constData(), s.textAt(1).constData());
}

TEST(GridColumnStore, NumbersTakeEightBytesAndABit) {
    GridColumnStore s(Storage::Number);
    s.reserve(6400);
    for (int r = 0; r < 6400; ++r)
        s.append(cell(Kind::Number, 0, r));
    // 6400 doubles take 51200 bytes and their null bits 800 more, so the limit is 52000 bytes.
    EXPECT_LE(s.memoryBytes(), 6400 * 8 + 6400 / 8);
}
