// Saving a form: the INSERT and UPDATE texts, the value of every control class, the parent
// link, and what happens to the form and the button when a save stops or fails.
#include "ProjectHarness.h"
#include "TestSupport.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbImageDataBase.h"
#include "core/FormatSettings.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kOrderTables = R"(
[clients]
isdictionary=true
-name=TEXT
[orders]
_client=TEXT
_day=DATE
>id_clients=clients
_photo=IMAGE
)";

const QByteArray kOrderForms = R"(
<frmMain Caption="Main"/>
<frmOrder Caption="Order">
  <TdbEdit Name="Edit1" dbTable="orders" dbField="client"/>
  <TdbDateTimePicker Name="DateTimePicker1" dbTable="orders" dbField="day"/>
  <TdbComboBox Name="ComboBox1" dbForeignKey="orders.id_clients" dbField="name"/>
  <TdbImageDataBase Name="Image1" dbTable="orders" dbField="photo" dbType="tflStore"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="orders"
             dbListControls="Edit1,DateTimePicker1,ComboBox1,Image1" dbOnAfterClick="AfterSave"/>
</frmOrder>
)";

class WorkedExample : public ::testing::TestWithParam<Engine> {};

// The documented order form, saved as a new record and then as an update, on both engines.
TEST_P(WorkedExample, InsertAndUpdateTextsWithTheBlobParameter) {
    // The expected statements differ by engine in their identifier quotes and in how backslashes
    // are written, so the engine flag goes to quotes() and chooses the file name text.
    const bool mySql = GetParam() == Engine::MySql;
    ProjectHarness p(kOrderForms, kOrderTables, GetParam());
    // With Engine::MySql and no test server the harness sets skipped, and the test ends without
    // failing.
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // The clients are added before the dictionaries load, so the combo box has an entry with id 3
    // to choose.
    for (const char* name : {"Ann", "Bob", "Cid"})
        ASSERT_TRUE(p.db().execute(quotes("INSERT INTO QclientsQ (QnameQ) VALUES ('", mySql) +
                                   name + QStringLiteral("')")));
    // Without this the combo box list would be empty and setdbItemID(3) could not take; the ASSERT
    // below checks that it did.
    recordActions().FillDictionaries(QStringLiteral("clients"));

    FakeScript script;
    qint64 idSeenAfterClick = 0;
    // args[0] carries the clicked button, so this reads the id while the after-click procedure
    // runs, which differs from the id once the click returns.
    script.procedures[QStringLiteral("AfterSave")] = [&](QVariantList& args) {
        idSeenAfterClick = qobject_cast<TdbButton*>(args[0].value<QObject*>())->dbGeneralTableId();
    };
    auto* edit = p.control<TdbEdit>("frmOrder", "Edit1");
    auto* picker = p.control<TdbDateTimePicker>("frmOrder", "DateTimePicker1");
    auto* combo = p.control<TdbComboBox>("frmOrder", "ComboBox1");
    auto* image = p.control<TdbImageDataBase>("frmOrder", "Image1");
    auto* save = p.control<TdbButton>("frmOrder", "btnSave");
    ASSERT_TRUE(edit && picker && combo && image && save);
    edit->setText(QStringLiteral("O'Hara"));
    picker->setChecked(true);
    // The time 14:30 is given on purpose: day is a DATE column, so the statement carries
    // 00:00:00.000 and the time is dropped.
    picker->setDateTimeValue(dateTime(2024, 5, 1, 14, 30));
    combo->setdbItemID(3);
    ASSERT_EQ(combo->dbItemID(), 3);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image->setPicture(QPixmap::fromImage(picture));
    image->setdbFileName(QStringLiteral("C:\\pic\\a.png"));
    // Without the changed flag the photo and its file name would be left out of the statement, as
    // the last update shows.
    image->setdbImageIsChanged(true);
    // An id of -1 makes the click an insert; a positive id makes it an update of that record.
    save->setdbGeneralTableId(-1);

    p.click("frmOrder", "btnSave");
    // Worked example: O'Hara becomes 'O''Hara' with the quote doubled, the one IMAGE field becomes
    // the two columns photo and photo_filename, the picture goes as the :photo parameter, and on
    // MySQL each backslash of the file name is doubled inside the literal.
    const QString insert =
        quotes("INSERT INTO QordersQ (QclientQ,QdayQ,Qid_clientsQ,QphotoQ,"
               "Qphoto_filenameQ) VALUES ('O''Hara','2024-05-01 "
               "00:00:00.000',3,:photo,",
               mySql) +
        (mySql ? QStringLiteral("'C:\\\\pic\\\\a.png');") : QStringLiteral("'C:\\pic\\a.png');"));
    ASSERT_EQ(p.statements.size(), 1u);
    EXPECT_EQ(p.statements[0], insert);
    // The recorded text and the button's dbGetSqlStatement property hold the same statement.
    EXPECT_EQ(save->property("dbGetSqlStatement").toString(), insert);
    // The new record got id 1 and the after-click procedure saw it, though the button is reset
    // once the click is over.
    EXPECT_EQ(idSeenAfterClick, 1);
    EXPECT_EQ(save->dbGeneralTableId(), -1); // back to new-record state after the click
    EXPECT_EQ(recordActions().LastSavedId, 1);
    EXPECT_EQ(recordActions().LastSavedTable, QStringLiteral("orders"));
    // After a save the form's Hint holds the name of the saved table.
    EXPECT_EQ(formHint(p.form("frmOrder")), QStringLiteral("orders"));
    EXPECT_EQ(p.value("SELECT client FROM orders"), QStringLiteral("O'Hara"));
    // Only the date part is compared, so whatever time part the engine prints for a DATE plays no
    // role.
    EXPECT_EQ(p.value("SELECT day FROM orders").left(10), QStringLiteral("2024-05-01"));
    EXPECT_EQ(p.value("SELECT id_clients FROM orders"), QStringLiteral("3"));
    // Read back, the file name has single backslashes on both engines, so the doubling in the
    // MySQL statement is only escaping in the literal.
    EXPECT_EQ(p.value("SELECT photo_filename FROM orders"), QStringLiteral("C:\\pic\\a.png"));
    auto rs = p.db().query(QStringLiteral("SELECT photo FROM orders"));
    ASSERT_TRUE(rs && rs->next());
    QImage stored;
    // The blob must decode as an image of the same size and colour, which shows the picture itself
    // was stored.
    ASSERT_TRUE(stored.loadFromData(rs->value(0).toBytes()));
    EXPECT_EQ(stored.size(), picture.size());
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(image->picture().isNull()); // the closing save hands the picture over

    // The same form as an update of record 1, with the picture changed again.
    image->setPicture(QPixmap::fromImage(picture));
    image->setdbImageIsChanged(true);
    picker->setDateTimeValue(dateTime(2024, 5, 1, 14, 30));
    // Id 1 is the record just inserted, so this click must give UPDATE ... WHERE id = 1.
    save->setdbGeneralTableId(1);
    p.click("frmOrder", "btnSave");
    ASSERT_EQ(p.statements.size(), 2u);
    EXPECT_EQ(p.statements[1],
              quotes("UPDATE QordersQ SET QclientQ='O''Hara',QdayQ='2024-05-01 00:00:00.000',"
                     "Qid_clientsQ=3,QphotoQ=:photo,Qphoto_filenameQ=",
                     mySql) +
                  (mySql ? QStringLiteral("'C:\\\\pic\\\\a.png' WHERE id = 1")
                         : QStringLiteral("'C:\\pic\\a.png' WHERE id = 1")));

    // An untouched picture keeps its column and file name out of the update.
    image->setdbImageIsChanged(false);
    // Changing the client shows the other columns are still written when the picture is left out.
    edit->setText(QStringLiteral("Lee"));
    save->setdbGeneralTableId(1);
    p.click("frmOrder", "btnSave");
    EXPECT_EQ(p.statements.back(),
              quotes("UPDATE QordersQ SET QclientQ='Lee',QdayQ='2024-05-01 00:00:00.000',"
                     "Qid_clientsQ=3 WHERE id = 1",
                     mySql));
    // The update without the picture left the stored file name alone, and the count shows both
    // updates changed record 1 instead of adding rows.
    EXPECT_EQ(p.value("SELECT photo_filename FROM orders"), QStringLiteral("C:\\pic\\a.png"));
    EXPECT_EQ(p.count("orders"), 1);
}

// The name generator gives each engine its own test name, so the MySql instance can be skipped on
// its own.
INSTANTIATE_TEST_SUITE_P(Engines, WorkedExample, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

// items has one column of each type the save converts; notes has only a text column and no link to
// clients, which the parent-link test relies on.
const QByteArray kValueTables = R"(
[clients]
-name=TEXT
[items]
_n=INTEGER
_r=REAL
_flag=BOOLEAN
_d=DATE
_note=TEXT
>id_clients=clients
[notes]
_note=TEXT
)";

// btnLoose lists only an unbound label and a name with no control, so it has nothing to write;
// btnNote saves the same edNote into notes.
const QByteArray kValueForms = R"(
<frmMain Caption="Main"/>
<frmItem Caption="Item">
  <TdbEdit Name="edN" dbTable="items" dbField="n"/>
  <TdbEdit Name="edR" dbTable="items" dbField="r"/>
  <TdbCheckBox Name="chFlag" dbTable="items" dbField="flag" AllowGrayed="True"/>
  <TdbDateTimePicker Name="dtD" dbTable="items" dbField="d" ShowCheckbox="True"/>
  <TdbEdit Name="edNote" dbTable="items" dbField="note"/>
  <TdbLabel Name="lblLoose" Caption="not bound"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="items"
             dbListControls="edN,edR,chFlag,dtD,edNote"/>
  <TdbButton Name="btnNote" dbActionType="adbSaveRecord" dbGeneralTable="notes"
             dbListControls="edNote"/>
  <TdbButton Name="btnLoose" dbActionType="adbSaveRecord" dbGeneralTable="items"
             dbListControls="lblLoose,NoSuchControl"/>
</frmItem>
)";

// What each value becomes in the statement: numbers by the column's type whatever the user's
// decimal separator, empty edits and "no value" states as NULL.
TEST(SaveValues, EachControlStateBecomesItsSqlValue) {
    // The user's numbers have a decimal comma; the statement always has a point.
    const FormatSettings saved = formatSettings();
    // A German locale makes the comma the decimal separator; the old settings are put back at the
    // end of the test.
    formatSettings() = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
    ProjectHarness p(kValueForms, kValueTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* n = p.control<TdbEdit>("frmItem", "edN");
    auto* r = p.control<TdbEdit>("frmItem", "edR");
    auto* flag = p.control<TdbCheckBox>("frmItem", "chFlag");
    auto* d = p.control<TdbDateTimePicker>("frmItem", "dtD");
    auto* note = p.control<TdbEdit>("frmItem", "edNote");
    auto* save = p.control<TdbButton>("frmItem", "btnSave");
    // Worked values: "12,7" in the INTEGER column gives 12 and "-12,7" gives -12, "12,5" in the
    // REAL column gives 12.5; an empty REAL edit, a grayed box and an unticked picker each give
    // NULL, and the cleared note is NULL in every case.
    struct Case {
        const char* n;
        const char* r;
        vcl::TCheckBoxState flag;
        bool dateChecked;
        const char* expectedValues;
    } cases[] = {
        {"12,7", "12,5", vcl::TCheckBoxState::cbChecked, true,
         "12,12.5,1,'2024-03-17 00:00:00.000',NULL"},
        {"-12,7", "", vcl::TCheckBoxState::cbUnchecked, true,
         "-12,NULL,0,'2024-03-17 00:00:00.000',NULL"},
        {"", "0,25", vcl::TCheckBoxState::cbGrayed, false, "NULL,0.25,NULL,NULL,NULL"},
    };
    for (const Case& c : cases) {
        n->setText(QString::fromUtf8(c.n));
        r->setText(QString::fromUtf8(c.r));
        flag->setState(c.flag);
        // The date is set while the picker is ticked and the case's tick is applied afterwards, so
        // in the third case the picker holds a date yet saves NULL.
        d->setChecked(true);
        d->setDateTimeValue(dateTime(2024, 3, 17, 9, 15));
        d->setChecked(c.dateChecked);
        note->clear();
        // Each round is an insert; clearing statements keeps this round's text at index 0.
        save->setdbGeneralTableId(-1);
        p.statements.clear();
        p.click("frmItem", "btnSave");
        ASSERT_EQ(p.statements.size(), 1u) << c.n;
        EXPECT_EQ(p.statements[0],
                  QStringLiteral("INSERT INTO \"items\" (\"n\",\"r\",\"flag\",\"d\",\"note\") "
                                 "VALUES (") +
                      QString::fromUtf8(c.expectedValues) + QStringLiteral(");"))
            << c.n;
    }
    // Three inserts give three rows, so no round was refused.
    EXPECT_EQ(p.count("items"), 3);
    formatSettings() = saved;
}

// A month picker given 17 March saves the first of March at midnight, and after the save the
// picker itself holds that first day.
TEST(SaveValues, MonthPickerSavesTheFirstOfItsMonthAndShowsIt) {
    ProjectHarness p(R"(<frmMain Caption="Main">
        <TdbDateTimePicker Name="dtMonth" dbTable="items" dbField="d" Kind="dtkMonthYear"/>
        <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="items"
                   dbListControls="dtMonth"/></frmMain>)",
                     "[items]\n_d=DATE\n");
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* picker = p.control<TdbDateTimePicker>("frmMain", "dtMonth");
    picker->setChecked(true);
    picker->setDateTimeValue(dateTime(2024, 3, 17, 10, 45));
    p.control<TdbButton>("frmMain", "btnSave")->setdbGeneralTableId(-1);
    p.click("frmMain", "btnSave");
    ASSERT_EQ(p.statements.size(), 1u);
    EXPECT_EQ(p.statements[0],
              QStringLiteral("INSERT INTO \"items\" (\"d\") VALUES ('2024-03-01 00:00:00.000');"));
    EXPECT_DOUBLE_EQ(picker->dateTimeValue(), dateTime(2024, 3, 1));
}

// Updates without any bound control run nothing, yet count as a save: the Hint is set and the
// form closes. Inserts without any column refuse with No data to add.
TEST(SaveValues, NothingToWrite) {
    ProjectHarness p(kValueForms, kValueTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    TAForm* form = p.form("frmItem");
    auto* loose = p.control<TdbButton>("frmItem", "btnLoose");

    // A positive id makes this an update; with no bound control it runs nothing, yet closes the
    // form and sets the action and Hint as a real save does.
    loose->setdbGeneralTableId(5);
    form->show();
    p.click("frmItem", "btnLoose");
    EXPECT_TRUE(p.statements.empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->dbAction(), QStringLiteral("SaveRecord"));
    EXPECT_EQ(formHint(form), QStringLiteral("items"));

    ScopedScriptedDialogs dialogs;
    // The Hint is cleared first so that the empty Hint below shows the refused insert did not set
    // it.
    setFormHint(form, QString());
    form->show();
    loose->setdbGeneralTableId(-1);
    p.click("frmItem", "btnLoose");
    EXPECT_TRUE(p.statements.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(formHint(form).isEmpty());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, lang().No_data_to_add);
    EXPECT_EQ(dialogs->records[0].caption, lang().Error);
}

// A new child record carries its parent's key only where the saved table declares it.
TEST(SaveValues, ParentLinkOnlyWhenTheTableDeclaresIt) {
    ProjectHarness p(kValueForms, kValueTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Client 7 exists before the inserts, so the stored link can be read back from items.
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO clients (id, name) VALUES (7, 'x')")));
    p.control<TdbEdit>("frmItem", "edNote")->setText(QStringLiteral("hello"));
    // Both buttons get the same parent; items declares id_clients and notes does not.
    for (const char* name : {"btnSave", "btnNote"}) {
        auto* b = p.control<TdbButton>("frmItem", name);
        b->setdbGeneralTableId(-1);
        b->setdbParentTable(QStringLiteral("clients"));
        b->setdbParentTableId(7);
        p.click("frmItem", name);
        // The insert may close the form, so it forgets the link.
        EXPECT_TRUE(b->dbParentTable().isEmpty());
        EXPECT_EQ(b->dbParentTableId(), -1);
    }
    ASSERT_EQ(p.statements.size(), 2u);
    // The items insert puts id_clients last with the value 7; the untouched check box gives 0, not
    // NULL.
    EXPECT_TRUE(p.statements[0].endsWith(QStringLiteral(",\"id_clients\") VALUES "
                                                        "(NULL,NULL,0,NULL,'hello',7);")))
        << p.statements[0].toStdString();
    // The notes insert has no parent column at all.
    EXPECT_EQ(p.statements[1],
              QStringLiteral("INSERT INTO \"notes\" (\"note\") VALUES ('hello');"));
    EXPECT_EQ(p.value("SELECT id_clients FROM items"), QStringLiteral("7"));
}

const QByteArray kStrictTables = R"(
[clients]
-name=TEXT
[visits]
^id_clients=clients
-day=DATE
_memo=TEXT
)";

// btnNew opens frmVisit as a new record; btnSave on it runs BeforeSave, which can cancel the
// click, and AfterSave after a save.
const QByteArray kStrictForms = R"(
<frmMain Caption="Main">
  <TdbButton Name="btnNew" dbActionType="adbNewRecord" dbFormName="frmVisit"/>
</frmMain>
<frmVisit Caption="Visit">
  <TdbEdit Name="edClient" dbTable="visits" dbField="id_clients"/>
  <TdbDateTimePicker Name="dtDay" dbTable="visits" dbField="day" ShowCheckbox="True"/>
  <TdbEdit Name="edMemo" dbTable="visits" dbField="memo"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="visits"
             dbListControls="edClient,dtDay,edMemo" dbOnClick="BeforeSave"
             dbOnAfterClick="AfterSave"/>
</frmVisit>
)";

// A save refused by the database loses nothing: the error box, the form still open with what
// was typed, the button still on its new record.
TEST(SaveStops, ForeignKeyErrorKeepsTheFormAndItsContent) {
    ProjectHarness p(kStrictForms, kStrictTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    dialogs->messageAnswers.enqueue(MbNo); // do not show the SQL
    bool checked = false;
    // This step runs while btnNew shows frmVisit modally, so the checks see the form just as the
    // user would after the failed save.
    p.modalSteps.push_back([&](TAForm& f) {
        // No client is ever inserted, so client 99 does not exist and the test expects the
        // database to refuse the insert.
        p.control<TdbEdit>("frmVisit", "edClient")->setText(QStringLiteral("99"));
        auto* day = p.control<TdbDateTimePicker>("frmVisit", "dtDay");
        day->setChecked(true);
        p.control<TdbEdit>("frmVisit", "edMemo")->setText(QStringLiteral("call back"));
        p.click("frmVisit", "btnSave");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(p.control<TdbEdit>("frmVisit", "edMemo")->text(), QStringLiteral("call back"));
        EXPECT_EQ(p.control<TdbEdit>("frmVisit", "edClient")->text(), QStringLiteral("99"));
        EXPECT_TRUE(day->checked());
        // -1 is the new-record id btnNew gave the button, and the failed insert keeps it.
        EXPECT_EQ(p.control<TdbButton>("frmVisit", "btnSave")->dbGeneralTableId(), -1);
        checked = true;
    });
    p.click("frmMain", "btnNew");
    EXPECT_TRUE(checked);
    EXPECT_EQ(p.count("visits"), 0);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Error);
    // The error message names the form and the button whose save failed.
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("frmVisit.btnSave")));
    // A failed save leaves the form's Hint unset.
    EXPECT_TRUE(formHint(p.form("frmVisit")).isEmpty());
}

// The click's own stops: a cancelling dbOnClick and a missing required value both leave the
// record id and skip the after-click procedure.
TEST(SaveStops, CancelledClickAndRequiredPickerKeepTheRecordId) {
    ProjectHarness p(kStrictForms, kStrictTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    FakeScript script;
    bool cancel = true;
    // args[1] is the var parameter the procedure writes back; true cancels the click before any
    // statement.
    script.procedures[QStringLiteral("BeforeSave")] = [&](QVariantList& args) { args[1] = cancel; };
    script.procedures[QStringLiteral("AfterSave")] = [](QVariantList&) {};
    auto* save = p.control<TdbButton>("frmVisit", "btnSave");
    // Id 4 makes these clicks updates; both stops must leave it unchanged.
    save->setdbGeneralTableId(4);
    p.click("frmVisit", "btnSave");
    EXPECT_TRUE(p.statements.empty());
    EXPECT_EQ(save->dbGeneralTableId(), 4);
    EXPECT_EQ(script.calls, std::vector<QString>{QStringLiteral("BeforeSave")});

    cancel = false;
    // With the picker unticked the save stops at the required check, and a balloon points at
    // dtDay.
    p.control<TdbDateTimePicker>("frmVisit", "dtDay")->setChecked(false);
    p.click("frmVisit", "btnSave");
    EXPECT_TRUE(p.statements.empty());
    EXPECT_EQ(save->dbGeneralTableId(), 4);
    ASSERT_EQ(p.balloons.size(), 1u);
    EXPECT_EQ(p.balloons[0].first, QStringLiteral("dtDay"));
    EXPECT_EQ(p.balloons[0].second, lang().This_Field_is_required);
    EXPECT_EQ(script.calls.size(), 2u); // BeforeSave twice, AfterSave never
}

} // namespace
