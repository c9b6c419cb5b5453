// The statements of a map's child markers: the worked example of a save (new, deleted, moved
// and edited markers) and the load, and how coordinates and values are written.
#include "query/ChildMarkerSql.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The table has lat and lng columns and the given identifier quote. The last field is true only
// for the backquote.
ChildMarkerTable points(const QString& quote = QStringLiteral("\"")) {
    return {QStringLiteral("points"), QStringLiteral("lat"), QStringLiteral("lng"), quote,
            quote == QLatin1String("`")};
}

const QStringList kFields{QStringLiteral("name"), QStringLiteral("note")};

// The braces fill id, lat, lng, deleted, posChanged, edited, field names and values, in that
// order. Id -1 marks a new marker, and each of the other three sets one flag, so each of the four
// save paths is used once.
QList<ChildMarker> workedExample() {
    ChildMarker added{
        -1,    55.7558261, 37.6173, false,
        false, false,      kFields, {QStringLiteral("North gate"), nullMarkerValue()}};
    // The values of a deleted marker are ignored, because it only ever appears in the DELETE.
    ChildMarker deleted{5, 1, 2, true, false, false, kFields, {QStringLiteral("a"), 1.5}};
    ChildMarker moved{7, 55.1, 37.2, false, true, false, kFields, {QStringLiteral("b"), 2.0}};
    ChildMarker edited{9,     3,    4,       false,
                       false, true, kFields, {QStringLiteral("O'Brien"), nullMarkerValue()}};
    return {added, deleted, moved, edited};
}

TEST(ChildMarkerSql, WorkedExampleGivesTheFourSaveStatementsAndTheLoad) {
    const ChildMarkerStatements s =
        childMarkerStatements(points(), QStringLiteral("id_shops"), 12, workedExample());
    // 55.7558261 rounds to 55.755826, while 37.6173 keeps its four decimals. The parent column
    // takes the parent id 12, and nullMarkerValue is written as NULL.
    EXPECT_EQ(s.insert, QStringLiteral("INSERT INTO \"points\" (\"lat\",\"lng\",\"id_shops\","
                                       "\"name\",\"note\") VALUES (55.755826,37.6173,12,"
                                       "'North gate',NULL)"));
    EXPECT_EQ(s.remove, QStringLiteral("DELETE FROM \"points\" WHERE id=5"));
    ASSERT_EQ(s.updates.size(), 2);
    // A moved marker updates only its coordinates and leaves its values as they are.
    EXPECT_EQ(s.updates[0],
              QStringLiteral("UPDATE \"points\" SET \"lat\"=55.1,\"lng\"=37.2 WHERE id=7"));
    // An edited marker updates only its values, and the quote in O'Brien is doubled.
    EXPECT_EQ(s.updates[1],
              QStringLiteral("UPDATE \"points\" SET \"name\"='O''Brien',\"note\"=NULL WHERE id=9"));
    // The load selects lat, lng, id and then the fields, limited to rows of parent 12.
    EXPECT_EQ(childMarkersSelect(points(), kFields, QStringLiteral("id_shops"), 12),
              QStringLiteral("SELECT \"lat\",\"lng\",id,\"name\",\"note\" FROM \"points\" "
                             "WHERE \"id_shops\"=12"));
}

TEST(ChildMarkerSql, MovedAndEditedMarkerUpdatesPositionFirstAndDeletesJoinWithOr) {
    QList<ChildMarker> m = workedExample();
    // Marker 9 is now both moved and edited, and marker 7 is only deleted.
    m[3].posChanged = true;
    m[2].deleted = true;
    m[2].posChanged = false;
    const ChildMarkerStatements s =
        childMarkerStatements(points(QStringLiteral("`")), QStringLiteral("id_shops"), 12, m);
    // The deleted ids are joined with OR in list order, and the backquote is used throughout.
    EXPECT_EQ(s.remove, QStringLiteral("DELETE FROM `points` WHERE id=5 OR id=7"));
    ASSERT_EQ(s.updates.size(), 2);
    // Both updates now come from marker 9: the position first, then the values. The coordinates 3
    // and 4 are written without decimals.
    EXPECT_TRUE(s.updates[0].startsWith(QStringLiteral("UPDATE `points` SET `lat`=3,`lng`=4")));
    EXPECT_TRUE(s.updates[1].contains(QStringLiteral("`name`='O''Brien'")));
}

TEST(ChildMarkerSql, NothingToDoGivesNoStatements) {
    // A marker marked edited but with no fields yields no UPDATE, and no marker gives an INSERT or
    // a DELETE. So every statement is empty.
    ChildMarker stored{4, 1, 2, false, false, true, {}, {}}; // edited, but without values
    const ChildMarkerStatements s =
        childMarkerStatements(points(), QStringLiteral("id_shops"), 1, {stored});
    EXPECT_TRUE(s.insert.isEmpty());
    EXPECT_TRUE(s.remove.isEmpty());
    EXPECT_TRUE(s.updates.isEmpty());
}

TEST(ChildMarkerSql, NewMarkerWithoutFormStoresPositionAndParentOnly) {
    ChildMarker added{-1, -33.8688197, 151.2092955, false, false, false, {}, {}};
    const ChildMarkerStatements s =
        childMarkerStatements(points(), QStringLiteral("id_shops"), 3, {added});
    // -33.8688197 rounds to -33.868820, and the trailing zero is dropped. 151.2092955 has 5 in its
    // seventh decimal, so it rounds away from zero to 151.209296.
    EXPECT_EQ(s.insert, QStringLiteral("INSERT INTO \"points\" (\"lat\",\"lng\",\"id_shops\") "
                                       "VALUES (-33.86882,151.209296,3)"));
}

TEST(ChildMarkerSql, CoordinatesRoundToSixDecimalsHalvesAwayFromZero) {
    const std::pair<double, const char*> cases[] = {
        {55.7558261, "55.755826"}, {37.6173, "37.6173"},
        {1.0000005, "1.000001"},   {-1.0000005, "-1.000001"},
        {-0.0000004, "0"},         {0, "0"},
        {179.9999999, "180"},      {-89.123456789, "-89.123457"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(coordinateSql(value), QString::fromLatin1(text)) << value;
}

TEST(ChildMarkerSql, ValuesAreWrittenByKind) {
    EXPECT_EQ(markerValueSql(nullMarkerValue(), false), QStringLiteral("NULL"));
    // Single quotes are always doubled, but backslashes are doubled only when the second argument
    // is true.
    EXPECT_EQ(markerValueSql(QStringLiteral("a'b\\c"), false), QStringLiteral("'a''b\\c'"));
    EXPECT_EQ(markerValueSql(QStringLiteral("a'b\\c"), true), QStringLiteral("'a''b\\\\c'"));
    EXPECT_EQ(markerValueSql(2.5, false), QStringLiteral("2.5"));
    EXPECT_EQ(markerValueSql(qint64(42), false), QStringLiteral("42"));
    EXPECT_EQ(markerValueSql(true, false), QStringLiteral("1"));
    EXPECT_EQ(markerValueSql(false, false), QStringLiteral("0"));
    // An empty QVariant gives empty text, unlike nullMarkerValue, which gives NULL.
    EXPECT_TRUE(markerValueSql(QVariant(), false).isEmpty());
}

TEST(ChildMarkerSql, EmptyValueIsNullInANewRowAndLeavesAStoredColumnAlone) {
    ChildMarker added{-1, 1, 2, false, false, false, {QStringLiteral("open")}, {QVariant()}};
    ChildMarker edited{6,
                       1,
                       2,
                       false,
                       false,
                       true,
                       {QStringLiteral("open"), QStringLiteral("name")},
                       {QVariant(), QStringLiteral("x")}};
    const ChildMarkerStatements s =
        childMarkerStatements(points(), QStringLiteral("id_shops"), 1, {added, edited});
    // In a new row, the empty value of "open" is written as NULL after lat 1, lng 2 and parent 1.
    EXPECT_TRUE(s.insert.endsWith(QStringLiteral("VALUES (1,2,1,NULL)")));
    ASSERT_EQ(s.updates.size(), 1);
    // In a stored row, a column whose value is empty is left out of the UPDATE, and only "name" is
    // set.
    EXPECT_EQ(s.updates[0], QStringLiteral("UPDATE \"points\" SET \"name\"='x' WHERE id=6"));
}

} // namespace
