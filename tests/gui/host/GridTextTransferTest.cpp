// The grid's text and HTML export and import: a round trip keeps separators, quotes, line
// breaks and the multi-line character itself; HTML carries the headers and escaped cells.
#include "HostFixture.h"

#include "controls/TdbStringGridEx.h"
#include "script/host/GridTextTransfer.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::host;
using namespace orv::test;

namespace {

// Builds a three-column model whose cells hit each hazard of the text format: the ';' separator,
// double quotes, embedded line breaks, a literal '|' (the multi-line character used below) and an
// empty cell. It also holds HTML specials such as '<', '&' and the header "A<B". The model is
// parented to the caller's object, which deletes it.
QStandardItemModel* sample(QObject* parent) {
    auto* m = new QStandardItemModel(0, 3, parent);
    m->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("A<B")});
    const QList<QStringList> rows = {
        {QStringLiteral("plain"), QStringLiteral("two\nlines"), QStringLiteral("x")},
        {QStringLiteral("a;b"), QStringLiteral("say \"hi\""), QStringLiteral("pipe | and\nbreak")},
        {QString(), QStringLiteral("<b>&</b>"), QStringLiteral("last")}};
    for (const QStringList& r : rows) {
        QList<QStandardItem*> items;
        for (const QString& t : r)
            items << new QStandardItem(t);
        m->appendRow(items);
    }
    return m;
}

TEST(GridTextTransfer, TextRoundTripKeepsEveryCell) {
    QObject owner;
    QTemporaryDir dir;
    QStandardItemModel* src = sample(&owner);
    const QString file = dir.filePath(QStringLiteral("grid.txt"));
    // Both functions return an empty string on success and an error text otherwise; here ';'
    // separates cells and '|' stands for a line break inside a cell.
    ASSERT_EQ(saveGridToText(*src, file, u';', u'|'), QString());

    QStandardItemModel dst(0, 3);
    // The destination starts with an unrelated row, so the row-count check below shows that
    // loading replaces existing rows instead of appending to them.
    dst.appendRow(new QStandardItem(QStringLiteral("replaced")));
    ASSERT_EQ(loadGridFromText(dst, file, u';', u'|', 0), QString());
    ASSERT_EQ(dst.rowCount(), src->rowCount());
    for (int r = 0; r < src->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(dst.index(r, c).data().toString(), src->index(r, c).data().toString())
                << r << "," << c;

    // StartRow skips leading lines (a header line, for one).
    ASSERT_EQ(loadGridFromText(dst, file, u';', u'|', 2), QString());
    // Three saved rows give three lines because the line breaks inside cells were encoded, so
    // skipping two leaves only the last row.
    ASSERT_EQ(dst.rowCount(), 1);
    EXPECT_EQ(dst.index(0, 2).data().toString(), QStringLiteral("last"));

    // A missing file and a path into a non-existent folder must both come back as a non-empty
    // error text.
    EXPECT_NE(loadGridFromText(dst, dir.filePath(QStringLiteral("missing.txt")), u',', u'|', 0),
              QString());
    EXPECT_NE(saveGridToText(*src, dir.filePath(QStringLiteral("no/such/dir.txt")), u',', u'|'),
              QString());
}

TEST(GridTextTransfer, HtmlHasHeadersEscapedCellsAndOnlyShownRows) {
    QObject owner;
    QTemporaryDir dir;
    QStandardItemModel* src = sample(&owner);
    const QString file = dir.filePath(QStringLiteral("grid.html"));
    HtmlExportOptions o;
    o.saveFooter = true;
    o.footers = {QStringLiteral("3 rows")};
    // The predicate gets a model row index and returns true for rows to write; returning false for
    // row 0 drops the "plain" row.
    ASSERT_EQ(saveGridToHtml(*src, file, o, [](int row) { return row != 0; }), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Name</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>A&lt;B</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;b&gt;&amp;&lt;/b&gt;</td>")));
    // In HTML a cell's line break becomes <br>, while '|' is kept as an ordinary character.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>pipe | and<br>break</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("plain"))); // hidden row left out
    EXPECT_TRUE(html.contains(QStringLiteral("<td>3 rows</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<style>")));
}

using GridScriptTransferTest = HostFixture;

TEST_F(GridScriptTransferTest, ScriptSavesAndLoadsWithDefaultsAndRejectsAnEmptySeparator) {
    auto* grid = new TdbStringGridEx(form.get());
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setModel(sample(grid));
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  Form1.Grid1.SaveToTextFile('%1');
  Form1.Grid1.Cells[0, 0] := 'changed';
  Form1.Grid1.LoadFromTextFile('%1');
  Log := Form1.Grid1.Cells[0, 0] + ';' + IntToStr(Form1.Grid1.RowCount);
  try
    Form1.Grid1.SaveToTextFile('%1', '');
  except
    Log := Log + ';empty separator';
  end;
  Form1.Grid1.SaveToHtml('%1.html');
end.
)")
                    .arg(file));
    ASSERT_TRUE(run());
    // Reloading restored "plain" over "changed" with all 3 rows, and SaveToTextFile with an empty
    // separator raised a script exception, which the script caught.
    EXPECT_EQ(log(), QStringLiteral("plain;3;empty separator"));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The script gave no separators, so the defaults show here: ',' between cells and '|' for the
    // line break in "two\nlines".
    EXPECT_TRUE(csv.readLine().startsWith("plain,two|lines,x"));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".html")));
}

} // namespace
