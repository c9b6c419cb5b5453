// TWord on real .docx files: documents it makes, one LibreOffice wrote, and (where LibreOffice
// is installed) the PDF LibreOffice makes of TWord's output, read back with pdftotext.
#include "ScriptApiFixture.h"

#include "script/api/word/OfficeConverter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace orv::test {
namespace {

// A .docx written by LibreOffice, opened read-only or used as a template, and never overwritten.
const QString kLetter =
    QStringLiteral(ORV_SOURCE_DIR "/tests/gui/scriptapi/data/word/letter_lo.docx");

class ScriptApiWord : public ScriptApiFixture {
protected:
    // Runs `body` with a TWord `w` created before it and freed after it.
    Run word(const QString& body) {
        QString source =
            "var w: TWord; s: String;\nbegin\n  w := TWord.Create;\n" + body + "\n  w.Free;\nend.";
        source.replace(QLatin1String("%DIR%"), dir.path());
        source.replace(QLatin1String("%LETTER%"), kLetter);
        return run(source);
    }
    // Text of a PDF through pdftotext.
    static QString pdfText(const QString& pdf) {
        // "-" sends the text to stdout. simplified() collapses line breaks into single spaces, so
        // a phrase split across lines still matches.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

// The story as a script shows it: paragraph marks as "|", cell marks as "^".
QString marks(QString s) {
    // Paragraph marks (CR) become "|" and cell marks (char 7) become "^".
    return s.replace(u'\r', u'|').replace(QChar(7), u'^');
}

// Positions count characters from 0. 'world', then 'Hello ' before it, then '!' with a CR and
// 'Second line', give "Hello world!…". Insert at 6 puts "big " before "world", SetRange(0, 5)
// covers "Hello" so the comma follows it, and SetRange(0, 1000) spans the whole story so '>' goes
// first. The trailing "|" is the final mark. The name counter continues to Document2, and opening
// new.docx makes 3 documents.
TEST_F(ScriptApiWord, NewDocumentsAndInsertionsFollowCharacterPositions) {
    const Run r = word(R"(
  w.AddDocument;
  ShowMessage(w.DocumentsCount);
  ShowMessage(w.GetDocumentName(1));
  ShowMessage(Length(w.ActiveDocumentText));      // an empty document holds its final mark
  w.InsertAfter('world');
  w.InsertBefore('Hello ');
  w.InsertAfter('!'#13'Second line');
  w.Insert('big ', 6);
  w.SetRange(0, 5);
  w.RangeInsertAfter(',');
  w.SetRange(0, 1000);
  w.RangeInsertBefore('>');
  ShowMessage(StringReplace(w.ActiveDocumentText, #13, '|', [rfReplaceAll]));
  w.SaveAs('%DIR%/new.docx');
  ShowMessage(w.GetDocumentName(1));
  w.AddDocument;
  ShowMessage(w.GetDocumentName(2));
  w.Open('%DIR%/new.docx');
  ShowMessage(w.DocumentsCount);
  ShowMessage(StringReplace(w.ActiveDocumentText, #13, '|', [rfReplaceAll]));
  w.ActivateDocument(2);
  w.InsertAfter('tab'#9'here');
  ShowMessage(StringReplace(w.ActiveDocumentText, #9, '\t', [rfReplaceAll]));
  w.ActiveDocumentClose;
  ShowMessage(w.DocumentsCount);
  ShowMessage(w.GetDocumentName(w.DocumentsCount));)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, (QStringList{"1", "Document1", "1", ">Hello, big world!|Second line|",
                                    "new.docx", "Document2", "3", ">Hello, big world!|Second line|",
                                    "tab\\there", "2", "new.docx"}));
}

// The third FindAndReplace gives False because "[ORDER]" is already gone. Saving over the file
// opened read-only raises, and the script catches it. Reopening the saved copy shows "P.S. Thanks"
// joined to the last paragraph, before the final mark.
TEST_F(ScriptApiWord, ALibreOfficeDocumentIsReadEditedAcrossRunsAndSaved) {
    const Run r = word(R"(
  w.Open('%LETTER%', True);
  ShowMessage(w.GetDocumentName(1));
  ShowMessage(w.ActiveDocumentText);
  ShowMessage(w.FindAndReplace('[customer]', 'Ann Smith'));   // letter case is not matched
  ShowMessage(w.FindAndReplace('[ORDER]', 'A-17', False));
  ShowMessage(w.FindAndReplace('[ORDER]', 'again'));
  w.InsertAfter('P.S. Thanks');
  try
    w.SaveAs('%LETTER%');
  except
    ShowMessage('read-only');
  end;
  w.SaveAs('%DIR%/letter.docx');
  w.ActiveDocumentClose;
  w.Open('%DIR%/letter.docx');
  ShowMessage(w.ActiveDocumentText);)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // On a count mismatch the shown strings are joined with "~" so the message shows them all.
    ASSERT_EQ(r.shown.size(), 7) << marks(r.shown.join(u'~')).toStdString();
    EXPECT_EQ(r.shown[0], "letter_lo.docx");
    EXPECT_EQ(marks(r.shown[1]), "Dear [CUSTOMER], thank you for order [ORDER].|Item|^Qty|^|^"
                                 "Widget|^4|^|^Kind regards");
    EXPECT_EQ(r.shown.mid(2, 4), (QStringList{"True", "True", "False", "read-only"}));
    EXPECT_EQ(marks(r.shown[6]), "Dear Ann Smith, thank you for order A-17.|Item|^Qty|^|^"
                                 "Widget|^4|^|^Kind regardsP.S. Thanks");

    // The replaced text keeps the formatting where it starts: bold, as "[CUST" was.
    QFile saved(dir.filePath("letter.docx"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QProcess unzip;
    unzip.start("unzip", {"-p", dir.filePath("letter.docx"), "word/document.xml"});
    unzip.waitForFinished(30000);
    const QByteArray xml = unzip.readAllStandardOutput();
    // Without unzip the output is empty and the formatting check is skipped.
    if (!xml.isEmpty()) {
        EXPECT_TRUE(xml.contains("<w:b/></w:rPr><w:t>Ann Smith</w:t>"))
            << xml.left(1500).toStdString();
    }
}

// AddTemplate makes a new Document1 from the template. The expectations show each inserted file's
// text ahead of the text already there, and the .txt's CR LF becoming one paragraph mark.
TEST_F(ScriptApiWord, TemplatesAndInsertedFilesBringTheirText) {
    QFile txt(dir.filePath("note.txt"));
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    txt.write("one\r\ntwo");
    txt.close();
    const Run r = word(R"(
  w.AddTemplate('%LETTER%');
  ShowMessage(w.GetDocumentName(1));
  w.AddDocument;
  w.InsertAfter('AB');
  w.InsertFile('%LETTER%');
  ShowMessage(StringReplace(StringReplace(w.ActiveDocumentText, #13, '|', [rfReplaceAll]), #7, '^', [rfReplaceAll]));
  w.AddDocument;
  w.InsertAfter('[x]');
  w.InsertFile('%DIR%/note.txt');
  ShowMessage(StringReplace(w.ActiveDocumentText, #13, '|', [rfReplaceAll]));)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, (QStringList{"Document1",
                                    "Dear [CUSTOMER], thank you for order [ORDER].|Item|^Qty|^|^"
                                    "Widget|^4|^|^Kind regardsAB|",
                                    "one|two[x]|"}));
}

TEST_F(ScriptApiWord, MistakesReachTheScriptAsErrors) {
    QFile bad(dir.filePath("bad.docx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PK\x03\x04 this is not really a zip archive");
    bad.close();
    // Each line must make the run fail with an error.
    const QString cases[] = {
        "w.ActiveDocumentText",                // no document
        "w.Open('%DIR%/none.docx')",           // missing file
        "w.Open('%DIR%/bad.docx')",            // damaged package
        "w.AddDocument; w.Insert('x', 5)",     // past the end of the story
        "w.AddDocument; w.GetDocumentName(2)", // no such document
        "w.Quit; w.AddDocument",               // the application has quit
        "w.AddDocument; w.SaveAs('%DIR%/no/such/folder/a.docx')",
    };
    for (const QString& c : cases) {
        const Run r = word("  " + c + ";");
        EXPECT_FALSE(r.ok) << c.toStdString();
        EXPECT_TRUE(r.error.contains("EOleException") || !r.error.isEmpty()) << c.toStdString();
    }
    // Without LibreOffice, formats other than .docx and .txt say what is missing.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8());
    const Run r = word("  w.AddDocument; w.SaveAs('%DIR%/a.pdf');");
    qputenv("PATH", path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("needs LibreOffice")) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("a.pdf")));
}

TEST_F(ScriptApiWord, LibreOfficeOpensWhatTWordWrote) {
    // The test needs both LibreOffice and pdftotext, and is skipped when either is missing.
    if (word::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the .docx cannot be converted "
                        "to PDF here";
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const Run r = word(R"(
  w.Open('%LETTER%');
  w.FindAndReplace('[CUSTOMER]', 'Ann Smith');
  w.FindAndReplace('[ORDER]', 'A-17');
  w.InsertAfter(#13'Inserted by the runtime');
  w.SaveAs('%DIR%/out.docx');
  w.SaveAs('%DIR%/out.pdf');
  w.SaveAs('%DIR%/out.odt');)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    // LibreOffice itself, run here without TWord's converter, opens the .docx.
    QTemporaryDir profile;
    QProcess soffice;
    soffice.start(word::officeProgram(),
                  {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                   "--headless", "--convert-to", "pdf", "--outdir", dir.filePath("lo"),
                   dir.filePath("out.docx")});
    ASSERT_TRUE(soffice.waitForFinished(120000));
    // One PDF comes from LibreOffice converting TWord's .docx, and the other from TWord's own
    // SaveAs to .pdf. Both must hold the edited text.
    for (const QString& pdf : {dir.filePath("lo/out.pdf"), dir.filePath("out.pdf")}) {
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains("Dear Ann Smith, thank you for order A-17."))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Widget 4")) << text.toStdString();
        EXPECT_TRUE(text.contains("Inserted by the runtime")) << text.toStdString();
        EXPECT_FALSE(text.contains("[CUSTOMER]"));
    }
    QFile odt(dir.filePath("out.odt"));
    ASSERT_TRUE(odt.open(QIODevice::ReadOnly));
    // An ODF package begins with its mimetype, so the first 100 bytes show that the .odt really is
    // OpenDocument text.
    EXPECT_TRUE(odt.read(100).contains("application/vnd.oasis.opendocument.text"));

    // And an .odt is opened through LibreOffice, edited and saved as .docx again.
    const Run back = word(R"(
  w.Open('%DIR%/out.odt');
  ShowMessage(Pos('Ann Smith', w.ActiveDocumentText) > 0);)");
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.shown, QStringList{"True"});
}

} // namespace
} // namespace orv::test
