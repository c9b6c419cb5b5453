// The template reader and writer against the shared corpus of real templates and small
// fixtures that show one fault each.
#include "reports/model/ReportReader.h"
#include "reports/model/ReportWriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orv::reports;

namespace {

QString corpusDir() {
    // A non-empty ORV_CORPUS_DIR environment variable takes precedence over the directory fixed at
    // build time by the macro of the same name.
    const QByteArray env = qgetenv("ORV_CORPUS_DIR");
    return env.isEmpty() ? QStringLiteral(ORV_CORPUS_DIR) : QString::fromLocal8Bit(env);
}

QStringList corpusFiles() {
    // Only .fr3 files directly in the folder are listed, sorted by name, so the runs come in a
    // stable order.
    return QDir(corpusDir()).entryList({"*.fr3"}, QDir::Files, QDir::Name);
}

// Every memo text of a report, joined.
QString allTexts(ReportObject& root) {
    QString out;
    // Texts are joined in visiting order, each ending in a newline, so two models compare equal
    // only when their memos hold the same texts in the same order.
    root.forEach([&](ReportObject& o) {
        if (o.kind == ObjectKind::Memo)
            out += static_cast<MemoView&>(o).text + u'\n';
    });
    return out;
}

int countObjects(ReportObject& root) {
    int n = 0;
    // Counts every object the walk visits; equal counts before and after a round trip show no
    // object was dropped or added.
    root.forEach([&](ReportObject&) { ++n; });
    return n;
}

} // namespace

TEST(ReportModel, EveryCorpusTemplateLoadsAndWritesBackUnchanged) {
    const QStringList files = corpusFiles();
    // At least 30 templates must be found, so a missing or wrong corpus folder fails here instead
    // of passing on an empty list.
    ASSERT_GE(files.size(), 30) << "corpus not found in " << corpusDir().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        ReadResult r = readReportFile(corpusDir() + "/" + name);
        EXPECT_TRUE(r.complete);
        // Problems may be reported, but none may be an error. The corpus also holds the BAD legacy
        // code page files, so their encoding problems must be reported as non-errors.
        for (const ReportProblem& p : r.problems)
            EXPECT_FALSE(p.isError) << p.toString(name).toStdString();
        ASSERT_FALSE(r.report->reportPages().empty());

        // Written back and read again, the model is the same: same objects, same texts, same
        // lists, and no attribute lost.
        const QByteArray again = writeReport(*r.report);
        ReadResult r2 = readReport(again);
        EXPECT_TRUE(r2.complete);
        EXPECT_EQ(countObjects(*r.report), countObjects(*r2.report));
        EXPECT_EQ(allTexts(*r.report), allTexts(*r2.report));
        EXPECT_EQ(r.report->scriptText, r2.report->scriptText);
        EXPECT_EQ(r.report->dataSets, r2.report->dataSets);
        EXPECT_EQ(r.report->variables, r2.report->variables);
        // Both walks must visit objects in the same order, because objects are matched by
        // position.
        std::vector<ReportObject*> a, b;
        r.report->forEach([&](ReportObject& o) { a.push_back(&o); });
        r2.report->forEach([&](ReportObject& o) { b.push_back(&o); });
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->className, b[i]->className);
            // Attribute orders are joined into std::string so that a mismatch prints both lists in
            // full.
            EXPECT_EQ(a[i]->attributeOrder.join(' ').toStdString(),
                      b[i]->attributeOrder.join(' ').toStdString())
                << a[i]->name.toStdString();
            EXPECT_TRUE(a[i]->extra == b[i]->extra) << a[i]->name.toStdString();
            EXPECT_DOUBLE_EQ(a[i]->width, b[i]->width);
        }
    }
}

TEST(ReportModel, LegacyCodePageFilesReadWithCyrillicTexts) {
    // This file is not UTF-8. The reader must settle on windows-1251, report a problem on a line
    // after the first and still decode the Cyrillic texts.
    ReadResult r = readReportFile(corpusDir() + "/nolic_ru_cp1251_BAD.fr3");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.encoding, "windows-1251");
    ASSERT_FALSE(r.problems.isEmpty());
    EXPECT_GT(r.problems.front().line, 1);
    EXPECT_TRUE(r.problems.front().message.contains("not valid UTF-8"));
    const QString texts = allTexts(*r.report);
    EXPECT_TRUE(texts.contains(QStringLiteral("Перечень домов по производственным участкам")))
        << texts.toStdString();

    ReadResult r2 = readReportFile(corpusDir() + "/fr3demo_10_cp1251_BAD.fr3");
    EXPECT_TRUE(r2.complete);
    EXPECT_TRUE(allTexts(*r2.report).contains(QStringLiteral("41,00р.")));
}

TEST(ReportModel, TypedValuesOfBothDecimalSeparators) {
    for (const char* sep : {".", ","}) {
        // Every capital X becomes the separator, so "279X4" reads as 279.4 or 279,4; the template
        // must hold no other capital X.
        const QString xml =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<TfrxReport Version=\"4.12\" ScriptText.Text=\"begin&#13;&#10;end.\">\n"
                "<TfrxReportPage Name=\"Page1\" PaperWidth=\"80\" PaperHeight=\"279X4\">\n"
                "<TfrxMasterData Name=\"MasterData1\" Height=\"18X89765\" DataSetName=\"Report\">\n"
                "<TfrxMemoView Name=\"Memo1\" Left=\"3X5\" Width=\"100\" Height=\"18\" "
                "Font.Height=\"-16\""
                " Font.Style=\"1\" ParentFont=\"False\" HAlign=\"haRight\" Frame.Typ=\"15\""
                " Frame.Width=\"0X5\" Text=\"[Report.&#34;a&#34;]&#13;&#10;x\" Custom=\"keep "
                "me\"/>\n"
                "</TfrxMasterData></TfrxReportPage></TfrxReport>")
                .replace("X", sep);
        ReadResult r = readReport(xml.toUtf8());
        ASSERT_TRUE(r.complete);
        EXPECT_TRUE(r.problems.isEmpty());
        auto* page = r.report->reportPages().at(0);
        EXPECT_DOUBLE_EQ(page->paperHeight, 279.4);
        // The memo is named Memo1 but found as memo1, so lookup by name ignores case.
        auto* memo = static_cast<MemoView*>(r.report->find("memo1"));
        ASSERT_NE(memo, nullptr);
        EXPECT_DOUBLE_EQ(memo->left, 3.5);
        EXPECT_DOUBLE_EQ(memo->frame.width, 0.5);
        EXPECT_EQ(memo->frame.typ, 15);
        // haRight reads as 1, and Font.Height -16 gives a 16 pixel font.
        EXPECT_EQ(memo->hAlign, 1);
        EXPECT_EQ(memo->font.style, 1);
        EXPECT_EQ(memo->font.pixelSize(), 16);
        // The &#13;&#10; entities decode to a carriage return and line feed.
        EXPECT_EQ(memo->text, "[Report.\"a\"]\r\nx");
        // An attribute the model does not know is kept as an extra value under its own name.
        EXPECT_EQ(memo->extraValue("Custom"), "keep me");
        auto* band = static_cast<Band*>(memo->parent);
        EXPECT_EQ(band->bandKind, BandKind::MasterData);
        EXPECT_EQ(band->dataSetName, "Report");

        // The changed value must be written with the separator the file used, "7.25" or "7,25",
        // and the text must be encoded back with the same entities.
        memo->left = 7.25;
        const QString out = QString::fromUtf8(writeReport(*r.report));
        EXPECT_TRUE(out.contains(QStringLiteral("Left=\"7") + sep + "25\"")) << out.toStdString();
        EXPECT_TRUE(out.contains("Custom=\"keep me\""));
        EXPECT_TRUE(out.contains("Text=\"[Report.&#34;a&#34;]&#13;&#10;x\""));
    }
}

TEST(ReportModel, MalformedXmlKeepsWhatWasReadAndNamesTheLine) {
    // Memo2's Text never closes its quote, and the report element is never closed.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<TfrxReport>\n"
                           "<TfrxReportPage Name=\"Page1\">\n"
                           "<TfrxMemoView Name=\"Memo1\" Text=\"ok\"/>\n"
                           "<TfrxMemoView Name=\"Memo2\" Text=\"broken/>\n"
                           "</TfrxReportPage>\n";
    ReadResult r = readReport(xml);
    EXPECT_FALSE(r.complete);
    ASSERT_FALSE(r.problems.isEmpty());
    EXPECT_TRUE(r.problems.last().isError);
    EXPECT_GE(r.problems.last().line, 5);
    EXPECT_NE(r.report->find("Memo1"), nullptr);

    // A value that is not a number gives exactly one problem naming its attribute, and the raw
    // text is kept as an extra value.
    ReadResult bad = readReport("<TfrxReport><TfrxMemoView Name=\"M\" Left=\"abc\"/></TfrxReport>");
    ASSERT_EQ(bad.problems.size(), 1);
    EXPECT_TRUE(bad.problems[0].message.contains("Left")) << bad.problems[0].message.toStdString();
    EXPECT_EQ(bad.report->find("M")->extraValue("Left"), "abc");

    // A whole number beyond 64 bits is not a value either (it once overflowed the conversion);
    // a damaged shape is refused with its line before the XML reader spends time on it.
    const QByteArray huge = "<TfrxReport><TfrxMemoView Name=\"M\" Frame.Typ=\"0" +
                            QByteArray(110, '8') + "\"/></TfrxReport>";
    ReadResult big = readReport(huge);
    ASSERT_EQ(big.problems.size(), 1);
    EXPECT_TRUE(big.problems[0].message.contains("Frame.Typ"))
        << big.problems[0].message.toStdString();
    QByteArray deep = "<TfrxReport>\n";
    for (int i = 0; i < 300; ++i)
        deep += "<TfrxMemoView>";
    ReadResult shape = readReport(deep);
    ASSERT_EQ(shape.problems.size(), 1);
    EXPECT_TRUE(shape.problems[0].isError);
    EXPECT_EQ(shape.problems[0].line, 2);
    EXPECT_TRUE(shape.problems[0].message.contains("nested more than 256"))
        << shape.problems[0].message.toStdString();
}

TEST(ReportModel, BlobsListsAndPictures) {
    ReadResult r = readReportFile(corpusDir() + "/apache_rptcliente.fr3");
    PictureView* pic = nullptr;
    // If several pictures exist, the last one visited is the one checked.
    r.report->forEach([&](ReportObject& o) {
        if (o.kind == ObjectKind::Picture)
            pic = static_cast<PictureView*>(&o);
    });
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->picture.graphicClass, "TPNGObject");
    // The picture bytes start with the PNG signature.
    EXPECT_TRUE(pic->picture.data.startsWith("\x89PNG"));
    EXPECT_EQ(pic->picture.data.size(), 39133 - 11); // less the class name prefix

    ReadResult fr3 = readReportFile(corpusDir() + "/fr3demo_10_cp1251_BAD.fr3");
    ASSERT_FALSE(fr3.report->dataSets.isEmpty());
    EXPECT_TRUE(fr3.report->legacyCollections);
    ReadResult fr4 = readReportFile(corpusDir() + "/frdemo_24_charts.fr3");
    bool hasPath = false;
    for (const ReportVariable& v : fr4.report->variables)
        hasPath = hasPath || (v.name == "PathToDatabase" && v.value == "'..\\demo.mdb'");
    EXPECT_TRUE(hasPath);
    ReadResult fr5 = readReportFile(corpusDir() + "/acbr_nfce_eventos_80mm.fr3");
    EXPECT_TRUE(fr5.report->listsAsElements);
    EXPECT_EQ(fr5.report->dataSets.size(), 18);
    EXPECT_EQ(fr5.report->variables.size(), 2);

    // Changed lists are written in the form the file used.
    fr4.report->variables.append({"Added", "'x'", true});
    // The variable appended at the end comes back last after the round trip, and the data sets
    // stay unchanged.
    ReadResult back = readReport(writeReport(*fr4.report));
    EXPECT_EQ(back.report->variables.last().name, "Added");
    EXPECT_EQ(back.report->dataSets, fr4.report->dataSets);

    ReadResult qr = readReportFile(corpusDir() + "/nolic_qrcode.fr3");
    Barcode2DView* code = nullptr;
    // As with the picture, the last 2D barcode visited is the one checked.
    qr.report->forEach([&](ReportObject& o) {
        if (o.kind == ObjectKind::Barcode2D)
            code = static_cast<Barcode2DView*>(&o);
    });
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->text.startsWith("12"));
    // The encoding must read as UTF-8 with a byte order mark and pixelSize as 4.
    EXPECT_EQ(code->encoding, QrEncoding::Utf8Bom);
    EXPECT_DOUBLE_EQ(code->pixelSize, 4);
}
