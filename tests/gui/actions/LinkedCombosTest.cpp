// Linked combo boxes: the child list of a parent's choice, the walk down a chain, the walk up
// when a record is shown, and what FillDictionaries reloads.
#include "ProjectHarness.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbStringGridEx.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = R"xml(
[countries]
isdictionary=true
-name=TEXT
[cities]
isdictionary=true
-name=TEXT
_zip=TEXT
_active=INTEGER
>id_countries=countries
[districts]
-name=TEXT
>id_cities=cities
[streets]
-name=TEXT
>id_cities=cities
[airports]
-name=TEXT
>id_countries=countries
[clients]
>id_countries=countries
>id_cities=cities
)xml";

// cbCity and cbAirport both hang off cbCountry, and cbDistrict and cbStreet both hang off cbCity.
// frmHidden holds a second cities grid on a form the tests never show.
const QByteArray kForms = R"xml(
<frmMain Caption="Main">
  <TdbComboBox Name="cbCountry" dbForeignKey="clients.id_countries" dbField="name"/>
  <TdbComboBox Name="cbCity" dbForeignKey="clients.id_cities" dbField="{name} ({zip})"
               dbParentCombo="cbCountry" dbFilter="active=1" dbSort="True"/>
  <TdbComboBox Name="cbAirport" dbForeignKey="x.id_airports" dbField="name"
               dbParentCombo="cbCountry"/>
  <TdbComboBox Name="cbDistrict" dbForeignKey="x.id_districts" dbField="name"
               dbParentCombo="cbCity"/>
  <TdbComboBox Name="cbStreet" dbForeignKey="x.id_streets" dbField="name"
               dbParentCombo="cbCity"/>
  <TdbStringGrid Name="grdCities" dbGeneralTable="cities" dbListFields="cities.name"/>
</frmMain>
<frmHidden Caption="Hidden">
  <TdbStringGrid Name="grdHidden" dbGeneralTable="cities" dbListFields="cities.name"/>
</frmHidden>
)xml";

// Items whose id is -1 are skipped, so only rows that stand for a record are returned. They come
// back in the combo's own order.
QStringList entries(const TdbComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->dbIndexToID(i) != -1)
            out << combo->itemText(i);
    return out;
}

// France (2) has Paris and Lyon active and Nice inactive, and Germany has Berlin. Only Lyon (11)
// has a district and a street, and the airport belongs to France.
struct LinkedFixture : ::testing::Test {
    ProjectHarness p{kForms, kTables};
    void SetUp() override {
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        for (const char* sql : {
                 "INSERT INTO countries (id, name) VALUES (1, 'Germany'), (2, 'France')",
                 "INSERT INTO cities (id, name, zip, active, id_countries) VALUES "
                 "(10, 'Paris', '75000', 1, 2), (11, 'Lyon', '69000', 1, 2), "
                 "(12, 'Nice', '06000', 0, 2), (13, 'Berlin', '10115', 1, 1)",
                 "INSERT INTO airports (name, id_countries) VALUES ('CDG', 2)",
                 "INSERT INTO districts (name, id_cities) VALUES ('Croix-Rousse', 11)",
                 "INSERT INTO streets (name, id_cities) VALUES ('Rue de la Republique', 11)",
             })
            ASSERT_TRUE(p.db().execute(QString::fromUtf8(sql))) << p.db().lastError().toStdString();
        // The combo lists are reloaded after the direct inserts, so each test starts from filled
        // dictionaries.
        recordActions().FillDictionaries(QString());
    }
    TdbComboBox* combo(const char* name) { return p.control<TdbComboBox>("frmMain", name); }
};

// The first recorded statement after the change is the child's load. The parent id goes into its
// WHERE, dbFilter is ANDed after it, and with dbSort every field of the dbField template is sorted
// on.
TEST_F(LinkedFixture, ParentChangeLoadsTheChildWithTheDocumentedQuery) {
    combo("cbCountry")->setdbItemID(2);
    emit combo("cbCountry")->valueChanged();
    ASSERT_FALSE(p.statements.empty());
    EXPECT_EQ(p.statements[0],
              QStringLiteral("SELECT id, \"cities\".\"name\",\"cities\".\"zip\" FROM \"cities\" "
                             "WHERE \"id_countries\"=2 AND active=1 ORDER BY "
                             "\"cities\".\"name\",\"cities\".\"zip\""));
    // Nice drops out through active=1 and Berlin through the country, and Lyon sorts before Paris.
    // The display text fills the {name} ({zip}) template.
    EXPECT_EQ(entries(combo("cbCity")),
              (QStringList{QStringLiteral("Lyon (69000)"), QStringLiteral("Paris (75000)")}));
    // Reloading the child clears its choice, because the old city may not belong to the new
    // country.
    EXPECT_EQ(combo("cbCity")->dbItemID(), -1);
    EXPECT_EQ(entries(combo("cbAirport")), QStringList{QStringLiteral("CDG")});
}

// Both children of the changed box are reloaded; below them only the first child of each
// level is, so the second grandchild keeps what it had.
TEST_F(LinkedFixture, ChainWalkFollowsOnlyTheFirstChildBelowTheFirstLevel) {
    // A hand-added item marks cbStreet: if the walk reloaded it, "kept" would be gone.
    combo("cbStreet")->dbAddRecord(99, QStringLiteral("kept"));
    combo("cbCountry")->setdbItemID(2);
    emit combo("cbCountry")->valueChanged();
    QStringList tables;
    // The table name is taken from each statement's text after " FROM ", up to the next space.
    for (const QString& sql : p.statements)
        tables << sql.section(QStringLiteral(" FROM "), 1).section(u' ', 0, 0);
    // Both children of cbCountry are loaded, and cbCity's first child (districts) is loaded
    // between them. No statement touches streets.
    EXPECT_EQ(tables, (QStringList{QStringLiteral("\"cities\""), QStringLiteral("\"districts\""),
                                   QStringLiteral("\"airports\"")}));
    EXPECT_TRUE(entries(combo("cbDistrict")).isEmpty()); // no city chosen: "=-1"
    EXPECT_EQ(entries(combo("cbStreet")), QStringList{QStringLiteral("kept")});
}

TEST_F(LinkedFixture, StoredChildValueSelectsItsParents) {
    // Setting only the child moves the parent to the city's country (2) and fills the child with
    // France's active cities, so Lyon can be selected.
    recordActions().SetLinkedComboBoxValue(combo("cbCity"), 11);
    EXPECT_EQ(combo("cbCountry")->dbItemID(), 2);
    EXPECT_EQ(combo("cbCity")->dbItemID(), 11);
    EXPECT_EQ(entries(combo("cbCity")),
              (QStringList{QStringLiteral("Lyon (69000)"), QStringLiteral("Paris (75000)")}));
    // The district was inserted without an id and is the first row of its table. Setting it walks
    // two levels up, through Lyon to France.
    recordActions().SetLinkedComboBoxValue(combo("cbDistrict"), 1);
    EXPECT_EQ(combo("cbCity")->dbItemID(), 11);
    EXPECT_EQ(combo("cbCountry")->dbItemID(), 2);
}

TEST_F(LinkedFixture, FillDictionariesSkipsGridsOnHiddenForms) {
    p.mainForm().show();
    auto* visible = p.control<TdbStringGridEx>("frmMain", "grdCities");
    auto* hidden = p.control<TdbStringGridEx>("frmHidden", "grdHidden");
    // The table name is given in capitals and still matches cities. The shown grid gets all four
    // cities, since it has no filter, and the grid on the unshown form stays empty.
    recordActions().FillDictionaries(QStringLiteral("CITIES"));
    EXPECT_EQ(visible->rowCount(), 4);
    EXPECT_EQ(hidden->rowCount(), 0);
    // An empty name reloads combo boxes and trees only.
    visible->dbClear();
    recordActions().FillDictionaries(QString());
    // After the empty-name reload the cleared grid is still empty, while the countries combo is
    // refilled with both rows.
    EXPECT_EQ(visible->rowCount(), 0);
    EXPECT_EQ(entries(combo("cbCountry")).size(), 2);
    p.mainForm().hide();
}

} // namespace
