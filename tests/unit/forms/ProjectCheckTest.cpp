// The project check's reference rules on small broken projects: each case is one forms.xml
// (and optionally more of tables.ini, or another script) with the exact lines the check must
// print, place by place.
#include "forms/check/ReferenceCheck.h"
#include "forms/check/SchemaFacts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orv;
using namespace orv::check;

namespace {

// Lines 1-25 of every case's tables.ini.
constexpr const char* kTables = R"([countries]
isdictionary=true
-name=TEXT

[cities]
-name=TEXT
>id_countries=countries

[customers]
isdictionary=true
-name=TEXT
>id_cities=cities
>id_countries=countries
_photo=IMAGE
_born=DATE

[orders]
*record_count=1
-order_date=DATE
~id_customers=customers
_total=CURRENCY
_notes=TEXT

[notes]
-text=TEXT
)";

// Only whether a case's script pointer is null matters. The test never writes this text into the
// project; it fills ScriptFacts by hand with the one routine Go instead. So a procedure named Go
// counts as declared and any other name does not.
constexpr const char* kScript = "procedure Go(Sender: TObject);\nbegin\nend;\n\nbegin\nend.\n";

// One row of the parameterized table. Every entry of kCases fills all members by position, so the
// order of the members here is the order of each case's fields.
struct CheckCase {
    // Also names the generated test once every character that is not a letter or digit has become
    // an underscore.
    const char* name;
    // Lines 3... of forms.xml: the body of the main form frmMain (line 2).
    const char* mainForm;
    // Forms after the main form; they start on the line after "</frmMain>".
    const char* otherForms = "";
    const char* script = kScript; // nullptr: the project has no script
    // When true, frmMain gets ScriptEnabled="True"; when false the attribute is left out entirely,
    // and the check reports that as not True.
    bool scriptEnabled = true;
    const char* moreTables = "";
    // Compared as one whole vector, so wording and order both count. The schema loader's problems
    // come first, then the reference check's in the order it emits them. An empty list asserts
    // that the check prints nothing.
    std::vector<const char*> expected;
};

const CheckCase kCases[] = {
    {"control fields",
     R"(  <TdbEdit Name="e1"
    dbTable="orders"
    dbField="totl"/>
  <TdbEdit Name="e2"
    dbTable="order"
    dbField="total"/>
  <TdbMemo Name="m1"
    dbTable="orders"/>
  <TdbEditCount Name="c1"
    dbTable="notes"/>
  <TdbImageDataBase Name="i1"
    dbTable="customers"
    dbField="born"/>
  <TdbDateTimePicker Name="d1"
    dbTable="orders"
    dbField="notes"
    dbCalendarControl="e1"/>
)",
     "",
     kScript,
     true,
     "",
     {"forms.xml:5:5: error: frmMain.e1: dbField names field \"totl\", which table \"orders\" "
      "does not have",
      "forms.xml:7:5: error: frmMain.e2: dbTable names table \"order\", which tables.ini does "
      "not declare",
      "forms.xml:10:5: warning: frmMain.m1: dbTable and dbField go together; with only one set "
      "the control is not bound to the database",
      "forms.xml:12:5: error: frmMain.c1: table \"notes\" has no counter: a TdbEditCount shows "
      "the column record_count (declare *record_count in tables.ini)",
      "forms.xml:15:5: error: frmMain.i1: dbField \"born\" is of type DATE; a TdbImageDataBase "
      "needs an IMAGE or FILE field",
      "forms.xml:18:5: warning: frmMain.d1: dbField \"notes\" is of type TEXT; dates are stored "
      "and searched in DATE, TIME or DATETIME fields",
      "forms.xml:19:5: error: frmMain.d1: dbCalendarControl names e1, a TdbEdit; expected a "
      "TdbDateTimePicker or TdbMonthCalendar"}},
    {"search",
     R"(  <TdbEdit Name="edName" dbTable="customers" dbField="name"/>
  <TdbLabel Name="lb"/>
  <TdbButton Name="b1"
    dbActionType="adbSearch"
    dbResultControl="grd"
    dbGeneralTable="orders"
    dbListFields="orders.order_date,customers.name,notes.text"
    dbListFieldsNames="Date,Customer"
    dbListControls="edName,lb,edX"
    dbListFooters="count,Summ:^,,,Sum:^"
    dbSortField="countries.name"/>
  <TdbStringGrid Name="g1"/>
)",
     "",
     kScript,
     true,
     "",
     {"forms.xml:7:5: error: frmMain.b1: dbResultControl names \"grd\", which is no control of "
      "form frmMain",
      "forms.xml:9:5: error: frmMain.b1: table \"notes\" cannot be joined to the search of "
      "\"orders\": no table of the search has the key id_notes, and \"notes\" has no key to any "
      "of them",
      "forms.xml:10:5: warning: frmMain.b1: dbListFieldsNames has 2 caption(s) for 3 list "
      "field(s)",
      "forms.xml:11:5: warning: frmMain.b1: dbListControls names lb, a TdbLabel, which takes no "
      "part in a search",
      "forms.xml:11:5: error: frmMain.b1: dbListControls names \"edX\", which is no control of "
      "form frmMain",
      "forms.xml:12:5: error: frmMain.b1: dbListFooters entry 1 \"count\" is not a footer "
      "definition; the grid reads kind:text before^text after, for example Sum:Total: ^",
      "forms.xml:12:5: error: frmMain.b1: dbListFooters entry 2 has the kind \"Summ\"; the grid "
      "knows Sum, Count, Average, Maximum, Minimum, Distinct, None",
      "forms.xml:12:5: warning: frmMain.b1: dbListFooters entry 5 lies past the last column; "
      "the grid stops reading footers there",
      "forms.xml:13:5: error: frmMain.b1: dbSortField sorts by table \"countries\", which is not "
      "part of the search"}},
    {"actions and forms",
     R"(  <TdbButton Name="b1"
    dbActionType="adbShowForm"
    dbFormName="frmOther"/>
  <TdbButton Name="b2"
    dbActionType="adbNewRecord"
    dbFormName="frmdetail"/>
  <TdbButton Name="b3"
    dbActionType="adbShowRecord"
    dbFormName="frmDetail"/>
  <TdbButton Name="b4"
    dbActionType="adbReport"
    dbReportFile="missing.fr3"/>
  <TdbButton Name="b5"
    dbActionType="adbSQL"
    dbSQL="DELETE FROM notes WHERE id={gone}"/>
  <TdbButton Name="b6"
    dbActionType="adbDelete"
    dbResultControl="b1"/>
)",
     "<frmDetail/>\n",
     kScript,
     true,
     "",
     {"forms.xml:5:5: error: frmMain.b1: dbFormName names form \"frmOther\", which forms.xml "
      "does not have",
      "forms.xml:8:5: error: frmMain.b2: dbFormName names form \"frmdetail\"; forms are found "
      "with letter case counting: write frmDetail",
      "forms.xml:9:3: error: frmMain.b3: dbResultControl is empty; this action needs a "
      "TdbStringGrid or TdbComboBox or TdbTreeView",
      "forms.xml:14:5: error: frmMain.b4: dbReportFile \"missing.fr3\": no such file in the "
      "project's Report folder",
      "forms.xml:17:5: warning: frmMain.b5: dbSQL has the placeholder {gone}, but form frmMain "
      "has no control of that name, so it stays in the statement",
      "forms.xml:20:5: error: frmMain.b6: dbResultControl names b1, a TdbButton; expected a "
      "TdbStringGrid or TdbTreeView"}},
    {"combo boxes trees and maps",
     R"(  <TdbComboBox Name="cbCountry"
    dbForeignKey="customers.id_countries"
    dbField="name"/>
  <TdbComboBox Name="cbCity"
    dbForeignKey="customers.id_cities"
    dbField="{name}, {zip}"
    dbParentCombo="cbCountry"/>
  <TdbComboBox Name="cbNote"
    dbForeignKey="notes"
    dbField="text"
    dbParentCombo="cbCountry"/>
  <TdbComboBox Name="cbBad"
    dbForeignKey="orders.id_shops"
    dbField="name"/>
  <TdbTreeView Name="tv"
    dbForeignKey="notes"
    dbFieldParentID="parent_id"
    dbField="text"
    Form="frmNote"/>
  <TdbMap Name="map"
    dbTable="customers"
    dbFieldLatitude="lat"
    FormMarker="frmMain"/>
)",
     "",
     kScript,
     true,
     "",
     {"forms.xml:8:5: error: frmMain.cbCity: dbField names field \"zip\", which table "
      "\"cities\" does not have",
      "forms.xml:13:5: error: frmMain.cbNote: dbParentCombo names cbCountry, but table "
      "\"notes\" has no column id_countries linking its rows to the parent's choice",
      "forms.xml:15:5: error: frmMain.cbBad: dbForeignKey names table \"shops\", which "
      "tables.ini does not declare",
      "forms.xml:15:5: error: frmMain.cbBad: dbForeignKey names field \"id_shops\", which table "
      "\"orders\" does not have",
      "forms.xml:18:5: error: frmMain.tv: dbListFields is empty; a tree loads only the fields "
      "it lists (the first one is the tree column), so it stays empty",
      "forms.xml:19:5: error: frmMain.tv: dbFieldParentID names field \"parent_id\", which "
      "table \"notes\" does not have",
      "forms.xml:21:5: error: frmMain.tv: Form names form \"frmNote\", which forms.xml does not "
      "have",
      "forms.xml:24:5: error: frmMain.map: dbFieldLatitude names field \"lat\", which table "
      "\"customers\" does not have"}},
    {"save",
     R"(  <TdbEdit Name="edText" dbTable="notes" dbField="text"/>
  <TdbEdit Name="edTotal" dbTable="orders" dbField="total"/>
  <TdbLabel Name="lb"/>
  <TdbEdit Name="edFree"/>
  <TdbButton Name="bSave"
    dbActionType="adbSaveRecord"
    dbGeneralTable="notes"
    dbListControls="edText,edTotal,lb,edFree,edGone"/>
)",
     "",
     kScript,
     true,
     "",
     {"forms.xml:10:5: error: frmMain.bSave: edTotal would be saved into column total, which "
      "table \"notes\" does not have",
      "forms.xml:10:5: warning: frmMain.bSave: dbListControls names lb, a TdbLabel, which a "
      "save does not write",
      "forms.xml:10:5: warning: frmMain.bSave: dbListControls names edFree, which is not bound "
      "to a field, so the save writes nothing for it",
      "forms.xml:10:5: error: frmMain.bSave: dbListControls names \"edGone\", which is no "
      "control of form frmMain"}},
    {"names are not trimmed",
     R"(  <TdbEdit Name="e1" dbTable="notes" dbField="text"/>
  <TdbButton Name="b1"
    dbActionType="adbSaveRecord"
    dbGeneralTable="notes"
    dbListControls="e1, e1"/>
)",
     "",
     kScript,
     true,
     "",
     {"forms.xml:7:5: error: frmMain.b1: dbListControls names \" e1\", which is no control of "
      "form frmMain"}},
    {"event procedures",
     R"(  <TdbButton Name="b1"
    dbActionType="adbNone"
    dbOnClick="Go"
    dbOnAfterClick="Gone"/>
)",
     "<frmOther dbOnShow=\"Missing\"/>\n",
     kScript,
     true,
     "",
     {"forms.xml:6:5: error: frmMain.b1: dbOnAfterClick names procedure \"Gone\", which the "
      "script does not declare",
      "forms.xml:8:11: error: frmOther: dbOnShow names procedure \"Missing\", which the script "
      "does not declare"}},
    {"events without a script",
     R"(  <TdbButton Name="b1"
    dbOnClick="Go"/>
)",
     "",
     nullptr,
     true,
     "",
     {"forms.xml:4:5: error: frmMain.b1: dbOnClick names procedure \"Go\", but the project has "
      "no Script/script.pas"}},
    {"events with the script off",
     R"(  <TdbButton Name="b1"
    dbOnClick="Go"/>
)",
     "",
     kScript,
     false,
     "",
     {"forms.xml:4:5: warning: frmMain.b1: dbOnClick names procedure \"Go\", but the main "
      "form's ScriptEnabled is not True, so it is never called"}},
    {"incremental search",
     R"(  <TdbEdit Name="e1"
    dbIncremSearch="b1"/>
  <TdbButton Name="b1" dbActionType="adbCloseForm"/>
)",
     "",
     kScript,
     true,
     "",
     {"forms.xml:4:5: warning: frmMain.e1: dbIncremSearch names b1, which is not a button with "
      "the action adbSearch or adbSQL, so typing runs no search"}},
    {"tables ini",
     "",
     "",
     kScript,
     true,
     "\n[shops]\n>id_region=regions\nname=TEXT\n",
     {"tables.ini:28:1: warning: [shops] foreign key id_region refers to \"regions\"; searches "
      "and forms link the tables only through a key named id_regions",
      "tables.ini:28:1: error: [shops] >id_region refers to table \"regions\", which is not "
      "declared",
      "tables.ini:29:1: warning: [shops] key \"name\" has no column kind prefix and is ignored"}},
    {"a sound project",
     R"(  <TdbComboBox Name="cbCountry" dbForeignKey="customers.id_countries" dbField="name"/>
  <TdbComboBox Name="cbCity" dbForeignKey="customers.id_cities" dbField="{name}"
    dbParentCombo="cbCountry" dbIncremSearch="bFind"/>
  <TdbDateTimePicker Name="dtFrom" dbTable="orders" dbField="order_date"/>
  <TdbButton Name="bFind" dbActionType="adbSearch" dbResultControl="grd"
    dbGeneralTable="orders" dbListControls="cbCity,dtFrom"
    dbListFields="orders.order_date,customers.name,cities.name,orders.total"
    dbListFooters=",Count:^,,Sum:Total: ^ USD" dbSortField="orders.order_date" dbOnClick="go"/>
  <TdbStringGrid Name="grd" dbGeneralTable="orders"
    dbListFields="orders.order_date,customers.name"/>
  <TdbButton Name="bNew" dbActionType="adbNewRecord" dbFormName="frmOrder"/>
)",
     R"(<frmOrder>
  <TdbEditCount Name="ec" dbTable="orders"/>
  <TdbComboBox Name="cbCustomer" dbForeignKey="orders.id_customers" dbField="name"/>
  <TdbEdit Name="edTotal" dbTable="orders" dbField="total"/>
  <TdbImageDataBase Name="img" dbTable="customers" dbField="photo"/>
  <TdbButton Name="bSave" dbActionType="adbSaveRecord" dbGeneralTable="orders"
    dbListControls="ec,cbCustomer,edTotal"/>
</frmOrder>
)",
     kScript,
     true,
     "",
     {}},
    {"names that need quoting",
     "",
     "",
     kScript,
     true,
     "[my table]\n_f\"); DROP TABLE orders; --=TEXT\n_ok_2=TEXT\n%calc 1=1+1\n_2nd=TEXT\n",
     {"tables.ini:26:1: warning: table \"my table\" needs quoting in SQL: use only letters, "
      "digits and \"_\", not starting with a digit",
      "tables.ini:27:1: warning: [my table] column \"f\"); DROP TABLE orders; --\" needs quoting "
      "in SQL: use only letters, digits and \"_\", not starting with a digit",
      "tables.ini:30:1: warning: [my table] column \"2nd\" needs quoting in SQL: use only "
      "letters, digits and \"_\", not starting with a digit"}},
};

// Creates the parent folders first, then truncates the file and writes the text as UTF-8. A failed
// open stops only this helper, because gtest's ASSERT returns from the function it sits in; the
// test goes on with a project lacking that file.
void write(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Parameterized over CheckCase and instantiated from kCases below.
class ProjectCheck : public testing::TestWithParam<CheckCase> {};

} // namespace

TEST_P(ProjectCheck, ReportsEachBrokenNameAtItsAttribute) {
    const CheckCase& c = GetParam();
    // The folder and everything written into it are removed when dir goes out of scope at the end
    // of each case.
    QTemporaryDir dir;
    // The trailing slash matters: stripping this exact prefix from each message leaves
    // "forms.xml:..." rather than "/forms.xml:...".
    const QString folder = dir.path() + u'/';
    // Every case gets the same 25 schema lines plus its own extra text, so all forms are checked
    // against one known set of tables and columns.
    write(folder + QStringLiteral("tables.ini"),
          QString::fromUtf8(kTables) + QString::fromUtf8(c.moreTables));
    write(folder + QStringLiteral("forms.xml"),
          QStringLiteral("<main>\n<frmMain%1>\n")
                  .arg(c.scriptEnabled ? QStringLiteral(" ScriptEnabled=\"True\"") : QString()) +
              QString::fromUtf8(c.mainForm) + QStringLiteral("</frmMain>\n") +
              QString::fromUtf8(c.otherForms) + QStringLiteral("</main>\n"));
    // Without a script the facts keep their defaults, so any event procedure is reported as
    // lacking Script/script.pas. With one, Go is the only routine. The sound project's
    // dbOnClick="go" draws no line, so procedure names are matched without letter case, while form
    // names are not, as frmdetail shows.
    ScriptFacts script;
    if (c.script) {
        script.present = true;
        script.parsed = true;
        script.routines = {QStringLiteral("Go")};
    }
    // Loads the tables.ini just written. Its own problems, the tables.ini lines in the
    // expectations, are listed before those of the reference check, which reads forms.xml from the
    // folder itself.
    const SchemaFacts schema = SchemaFacts::load(folder + QStringLiteral("tables.ini"));
    QList<LoadProblem> problems = schema.problems();
    problems += checkProjectReferences(folder, schema, script);

    std::vector<std::string> got;
    for (const LoadProblem& p : problems)
        got.push_back(p.toString().replace(folder, QString()).toStdString());
    // Turns the const char* list into strings so EXPECT_EQ compares text, not pointers.
    const std::vector<std::string> expected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(got, expected);
}

// gtest accepts only letters, digits and underscores in test names, so "combo boxes trees and
// maps" becomes combo_boxes_trees_and_maps.
INSTANTIATE_TEST_SUITE_P(Table, ProjectCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CheckCase>& i) {
                             std::string n = i.param.name;
                             std::replace_if(
                                 n.begin(), n.end(), [](char ch) { return !isalnum(ch); }, '_');
                             return n;
                         });

// The temporary folder starts empty, so tables.ini is absent and the schema reports that it does
// not exist. The check then prints nothing, both without forms.xml and with a forms.xml that
// cannot be parsed.
TEST(ProjectCheck, MissingOrBrokenFormsFileLeavesTheReportToTheLoader) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const SchemaFacts schema = SchemaFacts::load(folder + QStringLiteral("tables.ini"));
    EXPECT_FALSE(schema.exists());
    EXPECT_TRUE(checkProjectReferences(folder, schema, {}).isEmpty());
    // frmMain is opened but never closed, so this XML is not well-formed.
    write(folder + QStringLiteral("forms.xml"), QStringLiteral("<main><frmMain></main>"));
    EXPECT_TRUE(checkProjectReferences(folder, schema, {}).isEmpty());
}
