// INSERT and UPDATE statements of the save button and the value texts of each control class.
#include "query/SaveRecordBuilder.h"

#include "QueryTestSupport.h"

using namespace orv;

namespace {

// Uses the "records" fixture folder, whose tables.ini defines the orders and notes tables used
// below.
class SaveRecord : public SchemaFixture {
protected:
    // useProject drops the scope that the base SetUp would make, before loading this folder.
    void SetUp() override { useProject("records"); }

    // The worked example form: a text edit, a date picker, a combo box and a changed picture.
    static QList<SaveField> exampleFields(const SqlDialect& d, bool insert, bool pictureChanged) {
        // Builds the fields in column order, which the INSERT column list and the UPDATE SET list
        // follow.
        QList<SaveField> f;
        // The dialect's literal doubles the quote, giving 'O''Hara' on both engines.
        f << SaveField{"client", d.literal("O'Hara")};
        // A DATE picker drops the time, so 14:30 on 2024-05-01 is written as '2024-05-01
        // 00:00:00.000'.
        f << SaveField{"day", pickerSaveValue(at(2024, 5, 1, 14, 30), "DATE", false, "", {}).sql};
        f << SaveField{"id_clients", idSaveValue(3), SaveField::Column::Key};
        // A stored picture that has changed yields two fields: the photo column bound as the
        // :photo parameter, and photo_filename holding the path. An unchanged picture yields none.
        f << storedFileFields(
            {true, StorageKind::Store, "photo", R"(C:\pic\a.png)", pictureChanged}, insert, d);
        return f;
    }
};

TEST_F(SaveRecord, WorkedExampleInsertAndUpdate) {
    SaveRequest r;
    r.table = "orders";
    r.fields = exampleFields(SqlDialect::sqlite(), true, true);
    // The INSERT ends with a semicolon. The picture's value is the :photo placeholder, and
    // blobParameters names it so the caller can bind the file content.
    SaveStatement s = buildSaveStatement(r, SqlDialect::sqlite());
    EXPECT_EQ(s.sql,
              R"(INSERT INTO "orders" ("client","day","id_clients","photo","photo_filename"))"
              R"( VALUES ('O''Hara','2024-05-01 00:00:00.000',3,:photo,'C:\pic\a.png');)");
    EXPECT_EQ(s.blobParameters, QStringList{"photo"});
    EXPECT_FALSE(s.noDataToAdd);

    // On MySQL each backslash in the file name is doubled inside the literal, while SQLite keeps
    // it single.
    r.fields = exampleFields(SqlDialect::mysql(), true, true);
    EXPECT_EQ(buildSaveStatement(r, SqlDialect::mysql()).sql,
              R"(INSERT INTO `orders` (`client`,`day`,`id_clients`,`photo`,`photo_filename`))"
              R"( VALUES ('O''Hara','2024-05-01 00:00:00.000',3,:photo,'C:\\pic\\a.png');)");

    // A record id turns the statement into an UPDATE ending in WHERE id = 15, written without a
    // trailing semicolon.
    r.recordId = 15;
    r.fields = exampleFields(SqlDialect::sqlite(), false, true);
    s = buildSaveStatement(r, SqlDialect::sqlite());
    EXPECT_EQ(s.sql,
              R"(UPDATE "orders" SET "client"='O''Hara',"day"='2024-05-01 00:00:00.000',)"
              R"("id_clients"=3,"photo"=:photo,"photo_filename"='C:\pic\a.png' WHERE id = 15)");
    EXPECT_EQ(s.blobParameters, QStringList{"photo"});

    // An untouched picture is left as it is stored.
    r.fields = exampleFields(SqlDialect::sqlite(), false, false);
    // With the picture unchanged, both photo columns drop out of the SET list and there is nothing
    // to bind.
    s = buildSaveStatement(r, SqlDialect::sqlite());
    EXPECT_EQ(s.sql, R"(UPDATE "orders" SET "client"='O''Hara',"day"='2024-05-01 00:00:00.000',)"
                     R"("id_clients"=3 WHERE id = 15)");
    EXPECT_TRUE(s.blobParameters.isEmpty());
}

TEST_F(SaveRecord, ParentLinksCountersAndEmptyForms) {
    SaveRequest r;
    r.table = "orders";
    // With no fields and no parent, there is nothing to add: noDataToAdd is set and the SQL stays
    // empty.
    EXPECT_TRUE(buildSaveStatement(r, SqlDialect::sqlite()).noDataToAdd);
    EXPECT_TRUE(buildSaveStatement(r, SqlDialect::sqlite()).sql.isEmpty());

    // The parent link alone is no data, but a tree node's parent is.
    r.parentTable = "clients";
    // Setting the parent link alone still counts as no data.
    r.parentTableId = 7;
    EXPECT_TRUE(buildSaveStatement(r, SqlDialect::sqlite()).noDataToAdd);
    // A tree parent field is written as NULL before the parent link. The id_clients=7 link is
    // appended after all other columns.
    r.treeParentField = "id_parent";
    EXPECT_EQ(buildSaveStatement(r, SqlDialect::sqlite()).sql,
              R"(INSERT INTO "orders" ("id_parent","id_clients") VALUES (NULL,7);)");

    r.treeParentField.clear();
    // The counter column's name is written unquoted, and its value 101 is pasted bare.
    r.fields = {SaveField{"client", "'x'"},
                SaveField{"record_count", counterSaveValue("101", SqlDialect::sqlite()).sql,
                          SaveField::Column::Counter}};
    EXPECT_EQ(buildSaveStatement(r, SqlDialect::sqlite()).sql,
              R"(INSERT INTO "orders" ("client",record_count,"id_clients") VALUES ('x',101,7);)");
    // Only a table that declares the parent's key gets it.
    r.table = "notes";
    // notes does not declare id_clients, so the parent link is left out and only the given fields
    // are written.
    EXPECT_EQ(buildSaveStatement(r, SqlDialect::sqlite()).sql,
              R"(INSERT INTO "notes" ("client",record_count) VALUES ('x',101);)");

    // The MySQL UPDATE also leaves the counter column unquoted; only the quoted columns take
    // backticks.
    r.recordId = 4;
    EXPECT_EQ(buildSaveStatement(r, SqlDialect::mysql()).sql,
              "UPDATE `notes` SET `client`='x',record_count=101 WHERE id = 4");
    // An update with nothing to write executes nothing and is no error.
    r.fields.clear();
    // Unlike an empty INSERT, an empty UPDATE leaves noDataToAdd false while producing no SQL.
    const SaveStatement none = buildSaveStatement(r, SqlDialect::mysql());
    EXPECT_TRUE(none.sql.isEmpty());
    EXPECT_FALSE(none.noDataToAdd);
}

TEST(SaveValues, ControlValueTexts) {
    const SqlDialect lite = SqlDialect::sqlite();
    const SqlDialect my = SqlDialect::mysql();
    const FormatSettings fs = FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    // Wraps editSaveValue so a value that does not fit its column type shows as "<refused>"
    // instead of its SQL. The decimal separator defaults to the German comma.
    const auto edit = [&](const char* text, const char* type, const SqlDialect& d,
                          QChar decimal = u',') {
        const FittedValue v = editSaveValue({false, text, text, decimal}, type, fs, d);
        return v.fits() ? v.sql : QStringLiteral("<refused>");
    };
    // With the first flag set, the value is NULL whatever the column type.
    EXPECT_EQ(editSaveValue({true, "", "", u'.'}, "TEXT", fs, lite).sql, "NULL");
    EXPECT_EQ(editSaveValue({true, "", "", u'.'}, "INTEGER", fs, lite).sql, "NULL");
    // INTEGER columns truncate toward zero: "12,7" gives 12 and "-12,7" gives -12, not -13.
    EXPECT_EQ(edit("12,7", "INTEGER", lite), "12");
    EXPECT_EQ(edit("-12,7", "INTEGER", lite), "-12");
    // REAL values are rewritten with '.', so "12,5" becomes 12.5.
    EXPECT_EQ(edit("12,5", "REAL", lite), "12.5");
    EXPECT_EQ(edit("1234.5", "CURRENCY", lite, u'.'), "1234.5");
    EXPECT_EQ(edit("O'Neil", "TEXT", lite), "'O''Neil'");
    // An empty type name is treated as text; on MySQL the backslash is doubled.
    EXPECT_EQ(edit(R"(C:\x)", "", my), R"('C:\\x')");
    // A valid DATE text is quoted as typed, not converted. An impossible date such as 31.02 is
    // refused, even when the type is written in lower case.
    EXPECT_EQ(edit("31.12.2024", "DATE", lite), "'31.12.2024'");
    EXPECT_EQ(edit("31.02.2024", "date", lite), "<refused>");
    EXPECT_EQ(edit("abc", "REAL", lite), "<refused>");
    // A memo holding only line breaks counts as empty and is written as NULL. Otherwise its CR/LF
    // pairs are kept and its quotes are doubled.
    EXPECT_EQ(memoSaveValue("\r\n\r\n", lite), "NULL");
    EXPECT_EQ(memoSaveValue("a\r\nb'", lite), "'a\r\nb'''");
    // Counter text: empty gives NULL, digits are pasted bare, and a number beyond the integer
    // range is a fault. Any other text becomes a quoted literal, so it is never pasted as SQL.
    EXPECT_EQ(counterSaveValue("", lite).sql, "NULL");
    EXPECT_EQ(counterSaveValue("12", lite).sql, "12");
    EXPECT_EQ(counterSaveValue("99999999999999999999", lite).fault, ValueFault::IntegerOutOfRange);
    EXPECT_EQ(counterSaveValue("1);DROP TABLE x;--", lite).sql, "'1);DROP TABLE x;--'");
    // The id -1 stands for no item and gives NULL.
    EXPECT_EQ(idSaveValue(-1), "NULL");
    EXPECT_EQ(idSaveValue(42), "42");
    // A calendar keeps only the date, so 18:00 is written as midnight.
    EXPECT_EQ(calendarSaveValue(at(2024, 3, 5, 18)), "'2024-03-05 00:00:00.000'");
    // Coordinates are rounded to six decimals (52.5200084 gives 52.520008), with no padding zeros
    // (-13.4).
    EXPECT_EQ(mapCoordinateSaveValue(52.5200084), "52.520008");
    EXPECT_EQ(mapCoordinateSaveValue(-13.4), "-13.4");
    // Marker fields are written by their QVariant type: null gives NULL, a string is quoted,
    // numbers are bare, and true gives 1.
    EXPECT_EQ(markerFieldSaveValue(QVariant(), lite), "NULL");
    EXPECT_EQ(markerFieldSaveValue(QString("O'x"), lite), "'O''x'");
    EXPECT_EQ(markerFieldSaveValue(2.5, lite), "2.5");
    EXPECT_EQ(markerFieldSaveValue(qint64(7), lite), "7");
    EXPECT_EQ(markerFieldSaveValue(true, lite), "1");
}

TEST(SaveValues, DatePickerAdjustment) {
    struct Case {
        double value;
        const char* type;
        bool timeKind;
        const char* dbKind;
        std::optional<double> calendar;
        double shown;
        const char* sql;
    };
    // One date and time of day, picked to show how each column type and picker kind reshapes it.
    const double picked = at(2024, 3, 17, 14, 7, 9);
    // DATE drops the time. Month-year kind moves to the first of the month. TIME keeps only the
    // time, on day 1899-12-30. DATETIME keeps both. A time picker with a calendar takes the
    // calendar's date, dropping its 23:00, and adds the picker's 14:07:09.
    const Case cases[] = {
        {picked, "DATE", false, "", {}, at(2024, 3, 17), "'2024-03-17 00:00:00.000'"},
        {picked, "DATE", false, "dtkMonthYear", {}, at(2024, 3, 1), "'2024-03-01 00:00:00.000'"},
        {picked, "TIME", true, "", {}, at(1899, 12, 30, 14, 7, 9), "'1899-12-30 14:07:09.000'"},
        {picked, "DATETIME", false, "", {}, picked, "'2024-03-17 14:07:09.000'"},
        // A time picker takes its date from the calendar control.
        {picked, "DATETIME", true, "", at(2025, 1, 2, 23), at(2025, 1, 2, 14, 7, 9),
         "'2025-01-02 14:07:09.000'"},
    };
    for (const Case& c : cases) {
        const PickerSave s = pickerSaveValue(c.value, c.type, c.timeKind, c.dbKind, c.calendar);
        EXPECT_EQ(s.sql, c.sql) << c.type << ' ' << c.dbKind;
        // value is what the picker shows after saving. EXPECT_NEAR allows for rounding in the
        // composed doubles.
        EXPECT_NEAR(s.value, c.shown, 1e-9) << c.type << ' ' << c.dbKind;
    }
}

TEST(SaveValues, PicturesAndFiles) {
    struct Case {
        StoredFileState state;
        bool insert;
        QStringList assignments; // column=value
    };
    const SqlDialect d = SqlDialect::sqlite();
    // Expectations per case: a new empty picture writes NULLs; a cleared one on update does too; a
    // linked file touches only the file name; unchanged entries on update write nothing; a new
    // stored document binds :doc and quotes its name.
    const Case cases[] = {
        {{true, StorageKind::Store, "photo", "", false},
         true,
         {"photo=NULL", "photo_filename=NULL"}},
        {{true, StorageKind::Store, "photo", "", true},
         false,
         {"photo=NULL", "photo_filename=NULL"}},
        {{true, StorageKind::LinkFile, "photo", "", true}, false, {"photo_filename=NULL"}},
        {{true, StorageKind::Store, "photo", "", false}, false, {}},
        {{true, StorageKind::LinkFile, "photo", R"(\docs\a.png)", false},
         true,
         {R"(photo_filename='\docs\a.png')"}},
        {{true, StorageKind::LinkFile, "photo", "a.png", false}, false, {}},
        {{false, StorageKind::Store, "doc", "d'x.pdf", false},
         true,
         {"doc=:doc", "doc_filename='d''x.pdf'"}},
        // A stored file that is gone by the time of an update keeps what is stored.
        {{false, StorageKind::Store, "doc", "d.pdf", true, false}, false, {}},
        {{false, StorageKind::LinkFolder, "doc", "", true}, false, {"doc_filename=NULL"}},
        {{false, StorageKind::LinkFolder, "doc", "/srv/x", true}, false, {"doc_filename='/srv/x'"}},
    };
    // i names the failing case, since the cases have no labels.
    int i = 0;
    for (const Case& c : cases) {
        QStringList got;
        for (const SaveField& f : storedFileFields(c.state, c.insert, d)) {
            got << f.column + u'=' + f.value;
            // Only a placeholder value such as :doc may be flagged as a blob parameter, and every
            // placeholder must be.
            EXPECT_EQ(f.blob, f.value.startsWith(u':')) << "case " << i;
        }
        EXPECT_EQ(got, c.assignments) << "case " << i;
        ++i;
    }
}

} // namespace
