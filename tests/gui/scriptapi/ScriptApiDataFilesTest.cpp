// Stored files and the XML data packet on a SQLite project database (the MariaDB cases are in
// ScriptApiDataFilesMySqlTest.cpp).
#include "ScriptApiFixture.h"

#include "db/Schema.h"

#include <QDir>
#include <QFile>

namespace orv::test {
namespace {

class ScriptApiDataFiles : public ScriptApiFixture {
protected:
    void SetUp() override {
        ScriptApiFixture::SetUp();
        // Stored links that are not absolute are resolved against the folder of this database
        // file, which is the temporary folder.
        appState().DatabaseFile = dir.filePath("project.db");
        appState().ProjectFolder = dir.path() + u'/';
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        // "<missing>" marks an unreadable file, so a byte comparison fails visibly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString call(const QString& expression) {
        const Run r = run("begin ShowMessage(" + expression + "); end.");
        // Only the first shown text is returned. Compile or run errors come back prefixed with
        // "error: ", which the negative checks test for.
        return r.ok ? r.shown.value(0) : QStringLiteral("error: ") + r.error;
    }
};

TEST_F(ScriptApiDataFiles, SaveFileFromDataBaseWritesStoredFilesUnderTheirNameOnly) {
    sql("CREATE TABLE docs (id INTEGER PRIMARY KEY, file BLOB, file_filename TEXT)");
    // Stored names use backslash separators. The rows cover a blob with a full name, links without
    // a blob (relative and absolute), an empty name, a name with parent folders, and a name that
    // is only a folder.
    sql("INSERT INTO docs VALUES (1, X'25504446', 'C:\\docs\\a.pdf'), (2, NULL, "
        "'\\files\\b.pdf'), (3, X'01', ''), (4, X'02', '..\\..\\evil.txt'), (5, X'03', "
        "'C:\\docs\\'), (6, NULL, 'D:\\shared\\c.pdf')");
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    // %1 is filled with each case's id.
    const QString base = "SaveFileFromDataBase('docs', 'file', %1, '" + out + "')";
    struct Case {
        int id;
        QString result;
    } cases[] = {
        {1, out + "/a.pdf"},
        {2, dir.path() + "/files/b.pdf"}, // a link: the database folder in front, nothing written
        {3, ""},                          // no stored name: nothing written
        {4, out + "/evil.txt"},           // the folders of the stored name are not used
        {5, ""},                          // a stored name without a file part
        {6, "D:/shared/c.pdf"},           // a full link as it is
        {99, ""},                         // no such row
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(base.arg(c.id)), c.result) << c.id;
    EXPECT_EQ(read(out + "/a.pdf"), QByteArray("%PDF"));
    EXPECT_EQ(read(out + "/evil.txt"), QByteArray("\x02"));
    // Exactly two files are written. Rows with no blob, no name or no file part write nothing.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"a.pdf", "evil.txt"}));
    // The ".." parts of the stored name must not place the file outside out.
    EXPECT_FALSE(QFile::exists(dir.filePath("evil.txt")));

    // Without a destination the file goes to the temporary folder.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.filePath("tmp").toUtf8());
    QDir().mkpath(dir.filePath("tmp"));
    EXPECT_EQ(call("SaveFileFromDataBase('docs', 'file', 1)"), dir.filePath("tmp/a.pdf"));
    qputenv("TMPDIR", savedTmp);

    // Names are quoted names, never SQL: a quote in them cannot reach the statement.
    EXPECT_TRUE(call("SaveFileFromDataBase('docs\" WHERE 1=1 --', 'file', 1, '" + out + "')")
                    .startsWith("error: "));
    // A destination folder that does not exist gives an error mentioning "Cannot create file".
    EXPECT_TRUE(call("SaveFileFromDataBase('docs', 'file', 1, '" + dir.filePath("none") + "')")
                    .contains("Cannot create file"));
}

// tables.ini of a table of every kind the runtime stores: it says which texts are dates.
void makeTypedTable(const QString& folder) {
    // Each "_column=TYPE" line declares a field type. LoadFieldTypes reads them, so the date,
    // time, boolean, currency and image columns get their own packet types, although SQLite stores
    // them as text, integers, reals or blobs.
    QFile ini(folder + "/tables.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[items]\n_name=TEXT\n_qty=INTEGER\n_price=CURRENCY\n_weight=REAL\n_born=DATE\n"
              "_seen=DATETIME\n_at=TIME\n_paid=BOOLEAN\n_photo=IMAGE\n");
    ini.close();
    LoadFieldTypes(folder + "/tables.ini");
}

TEST_F(ScriptApiDataFiles, DataSetToXMLWritesTheDataPacket) {
    makeTypedTable(dir.path());
    sql("CREATE TABLE items (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT, qty INTEGER, "
        "price REAL, weight REAL, born TEXT, seen TEXT, at TEXT, paid INTEGER, photo BLOB, "
        "photo_filename TEXT)");
    // The first row fills every kind of column, with XML-special characters in name. The second
    // has only a CR/LF name and a negative qty, leaving the rest NULL.
    sql("INSERT INTO items (name, qty, price, weight, born, seen, at, paid, photo, "
        "photo_filename) VALUES ('Smith & \"Co\" <x>', 3, 12.5, 0.1, '2019-04-25', "
        "'1998-12-31 23:59:58.250', '14:32:07', 1, X'00FF10', 'p.png')");
    sql("INSERT INTO items (name, qty) VALUES ('line1\r\nline2', -42)");
    const QString file = dir.filePath("items.xml");
    // ds.Next moves to row 2 before the export. The packet must still hold both rows, and the
    // cursor must stay on row 2, hence "-42". The alias "Name" repeats name in another case and
    // becomes Name_1.
    const Run r = run(R"(
var ds: TDataSet; c: TClientDataSet;
begin
  SQLQuery('SELECT id, name, qty, price, weight, born, seen, at, paid, photo, COUNT(*) AS n, name AS Name FROM items GROUP BY id ORDER BY id', ds);
  ds.Next;
  ShowMessage(DataSetToXML(ds, ')" +
                      file + R"('));
  ShowMessage(ds.FieldByName('qty').AsInteger);  // the data set stays where it was
  ds.Free;
  c := TClientDataSet.Create(nil);
  c.LoadFromFile(')" + file +
                      R"(');
  ShowMessage(c.RecordCount);
  ShowMessage(c.FieldByName('name').AsString);
  ShowMessage(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', c.FieldByName('seen').AsDateTime));
  c.Next;
  ShowMessage(c.FieldByName('price').IsNull);
  c.Free;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, (QStringList{"True", "-42", "2", "Smith & \"Co\" <x>",
                                    "1998-12-31 23:59:58.250", "True"}));
    // Dates are written as yyyymmdd, date-times as yyyymmddThh:nn:ss plus milliseconds, and times
    // with milliseconds appended. The blob 00 FF 10 is written in base64 as "AP8Q", NULL values
    // are left out, and CR/LF become character references.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"id\" fieldtype=\"i4\" SUBTYPE=\"Autoinc\"/>"
        "<FIELD attrname=\"name\" fieldtype=\"string.uni\" WIDTH=\"32\"/>"
        "<FIELD attrname=\"qty\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"price\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"
        "<FIELD attrname=\"weight\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"born\" fieldtype=\"date\"/>"
        "<FIELD attrname=\"seen\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"at\" fieldtype=\"time\"/>"
        "<FIELD attrname=\"paid\" fieldtype=\"boolean\"/>"
        "<FIELD attrname=\"photo\" fieldtype=\"bin.hex\" SUBTYPE=\"Graphics\"/>"
        "<FIELD attrname=\"n\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"Name_1\" fieldtype=\"string.uni\" WIDTH=\"32\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW id=\"1\" name=\"Smith &amp; &quot;Co&quot; &lt;x&gt;\" qty=\"3\" price=\"12.5\" "
        "weight=\"0.1\" born=\"20190425\" seen=\"19981231T23:59:58250\" at=\"14:32:07000\" "
        "paid=\"TRUE\" photo=\"AP8Q\" n=\"1\" Name_1=\"Smith &amp; &quot;Co&quot; &lt;x&gt;\"/>"
        "<ROW id=\"2\" name=\"line1&#13;&#10;line2\" qty=\"-42\" n=\"1\" "
        "Name_1=\"line1&#13;&#10;line2\"/>"
        "</ROWDATA></DATAPACKET>";
    EXPECT_EQ(read(file).toStdString(), expected.toStdString());
}

TEST_F(ScriptApiDataFiles, ValuesThatDoNotFitTheirColumnWidenItInsteadOfBeingLost) {
    makeTypedTable(dir.path());
    sql("CREATE TABLE items (id INTEGER PRIMARY KEY, qty INTEGER, born TEXT)");
    // qty holds a text and a value past the 32-bit range, and born holds a non-date. The columns
    // become strings, keeping "many", "soon" and 5000000000 whole.
    sql("INSERT INTO items VALUES (1, 5, '2020-01-02'), (2, 'many', 'soon'), (3, 5000000000, "
        "NULL)");
    const QString file = dir.filePath("w.xml");
    const Run r = run("var ds: TDataSet; begin SQLQuery('SELECT qty, born FROM items ORDER BY "
                      "id', ds); DataSetToXML(ds, '" +
                      file + "'); ds.Free; end.");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QByteArray xml = read(file);
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"qty\" fieldtype=\"string.uni\" WIDTH=\"20\"/>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"born\" fieldtype=\"string.uni\""));
    EXPECT_TRUE(xml.contains("qty=\"many\" born=\"soon\""));
    EXPECT_TRUE(xml.contains("<ROW qty=\"5000000000\"/>"));

    // A nil data set gives an error instead of a file.
    EXPECT_TRUE(call("DataSetToXML(nil, '" + file + "')").startsWith("error: "));
}

TEST_F(ScriptApiDataFiles, CreateDatabaseTablesMySQLNeedsTheMySqlConnection) {
    const Run r = run("begin ShowMessage(CreateDatabaseTablesMySQL); end.");
    // Only the SQLite session is open, so the call returns False. The single shown text proves no
    // error box appeared.
    EXPECT_EQ(r.shown, QStringList{"False"}); // and no other box
}

} // namespace
} // namespace orv::test
