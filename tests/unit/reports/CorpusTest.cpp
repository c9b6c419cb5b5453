// Every corpus template without a dialog page prepares against generated data and exports to
// PDF and to every other format; each file passes its format's own check (pdftotext, unzip
// -t, identify, LibreOffice converting the office files to PDF) and the static texts listed
// per file are found in the text of each format.
#include "reports/engine/ReportEngine.h"
#include "reports/export/ReportExport.h"
#include "reports/model/ReportReader.h"
#include "reports/model/ReportWriter.h"
#include "reports/output/PdfExport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv::reports;
using orv::script::Value;

namespace {

// ORV_CORPUS_DIR comes from the build; every test reads the *.fr3 templates in that directory.
QString corpusDir() {
    return QStringLiteral(ORV_CORPUS_DIR);
}

// Data sets for every data set name the template declares or uses, with every field it
// names; `rows` records whose values are digit strings (usable as text and in arithmetic).
SimpleDataProvider generatedData(Report& report, const QByteArray& raw, int rows) {
    // Maps each trimmed data set name to its field names in first-seen order. Keys are compared
    // with case, fields without it.
    QHash<QString, QStringList> fields;
    // An empty field only registers the data set. A field already present under another case is
    // skipped, so "Name" and "NAME" make one column.
    const auto addField = [&](const QString& ds, const QString& f) {
        QStringList& l = fields[ds.trimmed()];
        if (!f.isEmpty() && !l.contains(f, Qt::CaseInsensitive))
            l << f;
    };
    // Every declared data set gets an entry even when no field reference names it, so preparing
    // finds every set the template declares.
    for (const ReportDataSetRef& d : report.dataSets) {
        addField(d.dataSetName, QString());
    }
    QString text = QString::fromUtf8(raw);
    // Undoes the three numeric escapes the template writer uses inside attributes, so that
    // Customers.&#34;Company&#34; becomes Customers."Company" for the pattern below.
    text.replace("&#34;", "\"").replace("&#60;", "<").replace("&#62;", ">");
    // A name made of letters, digits, underscores and spaces, then a dot and a quoted field name.
    static const QRegularExpression ref(QStringLiteral("([A-Za-z_][\\w ]*)\\.\"([^\"]+)\""));
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Because spaces are allowed, the capture can take in words before the name. For example,
        // `sum of Orders."Total"` captures "sum of Orders", and the last word, Orders, is used
        // unless a declared name ends the capture.
        QString ds = m.captured(1);
        // the data set name is the longest declared suffix, else the last word
        QString best = ds.split(u' ').last();
        // Keeps the last name in report.dataSets that the capture ends with, ignoring case, so
        // "Order Items" wins over the fallback "Items" when it is declared.
        for (const ReportDataSetRef& d : report.dataSets)
            if (ds.endsWith(d.dataSetName, Qt::CaseInsensitive))
                best = d.dataSetName;
        addField(best, m.captured(2));
    }
    // Components bound to a data set add their data field, which covers fields named only in
    // attributes rather than in expressions.
    report.forEach([&](ReportObject& o) {
        if (auto* c = dynamic_cast<ReportComponent*>(&o))
            if (!c->dataSetName.isEmpty()) {
                addField(c->dataSetName, c->dataField);
                if (auto* p = dynamic_cast<ReportPage*>(c))
                    (void)p;
            }
    });
    // Each data set becomes a MemoryDataSet whose columns are the collected fields; row r holds
    // the text r+1 in every column, so with 3 rows the values are "1", "2" and "3".
    SimpleDataProvider data;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        auto ds = std::make_unique<MemoryDataSet>(it.key(), it.value());
        for (int r = 0; r < rows; ++r) {
            std::vector<Value> row;
            for (int f = 0; f < it.value().size(); ++f)
                row.push_back(Value::fromString(QString::number(r + 1)));
            ds->addRow(row);
        }
        data.add(std::move(ds));
    }
    return data;
}

// -layout keeps the page arrangement and "-" sends the text to standard output. The exit status is
// not looked at, so a failed run yields whatever was read.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the prepared pages print: every drawing command with its page, kind and place, and
// the text of text commands, in drawing order.
QStringList printedCommands(const PreparedReport& report) {
    // One line per command: "page kind x,y wxh text", with the kind as its enum integer and sizes
    // rounded to one decimal, so differences under 0.05 do not show.
    QStringList out;
    for (size_t page = 0; page < report.pages.size(); ++page)
        for (const DrawCommand& c : report.pages[page].commands)
            out << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                       .arg(page)
                       .arg(int(c.kind))
                       .arg(c.x, 0, 'f', 1)
                       .arg(c.y, 0, 'f', 1)
                       .arg(c.w, 0, 'f', 1)
                       .arg(c.h, 0, 'f', 1)
                       .arg(c.kind == CmdKind::Text ? report.commandText(c, int(page)) : QString());
    return out;
}

// Standard output of a tool, with its exit code.
QString tool(const QString& program, const QStringList& args, int* exitCode) {
    // Waits up to two minutes. A timeout gives exit code -1 and empty output, a crash also gives
    // -1, and standard error is not read.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        *exitCode = -1;
        return QString();
    }
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescapeXml(QString text) {
    // Decimal or, with x, hexadecimal character references.
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        // Each reference becomes one QChar of its value: &#233; and &#xE9; both give é.
        out += QChar(m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    // Named entities come after the numeric ones, and &amp; comes last, so "&amp;lt;" becomes the
    // text "&lt;" rather than "<".
    return out.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&apos;", "'")
        .replace("&amp;", "&");
}

// The character data of markup: line breaks become spaces, tags go.
QString markupText(QString xml) {
    // HTML <br>, ODF line breaks and single-space elements all become one space.
    static const QRegularExpression breaks(QStringLiteral("<br>|<text:line-break/>|<text:s/>"));
    static const QRegularExpression spaces(QStringLiteral("<text:s text:c=\"(\\d+)\"/>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    xml.replace(breaks, QStringLiteral(" "));
    // A counted space element also becomes a single space; the callers simplify whitespace
    // afterwards, so the count does not matter.
    xml.replace(spaces, QStringLiteral(" "));
    // Paragraph ends and workbook cell ends become spaces before the tags are removed, so
    // neighbouring cells' texts do not run together.
    xml.replace(QStringLiteral("</text:p>"), QStringLiteral(" "));
    xml.replace(QStringLiteral("</t>"), QStringLiteral(" ")); // cells of a workbook
    xml.replace(tags, QString());
    // Unescaping comes last so that escaped < and > in the text are not taken for tags.
    return unescapeXml(xml);
}

// The text of an RTF file: \uN? as its character, control words and groups' braces gone.
QString rtfText(const QByteArray& rtf) {
    QString out;
    const QString s = QString::fromLatin1(rtf);
    static const QRegularExpression token(
        QStringLiteral("\\\\u(-?\\d+)\\?|\\\\([a-z]+)(-?\\d+)? ?|\\\\([\\\\{}])|[{}\r\n]"));
    qsizetype last = 0;
    for (auto it = token.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        if (!m.captured(1).isEmpty())
            out += QChar(ushort(m.captured(1).toInt()));
        else if (m.captured(2) == QLatin1String("line") || m.captured(2) == QLatin1String("par"))
            out += u' ';
        else if (!m.captured(4).isEmpty())
            out += m.captured(4);
        last = m.capturedEnd();
    }
    return out + s.mid(last);
}

// One format of the table: how its file is checked and how its text is read (none for the
// pictures).
struct FormatCheck {
    // The format exportReport writes for this row.
    ExportFormat format;
    // Returns an empty string when the file is fine, otherwise a message for the failure.
    std::function<QString(const QString& file)> check; // empty when the file is fine
    // Null for the picture formats, which tells the test to skip the text comparison.
    std::function<QString(const QString& file)> text;
};

// unzip -t tests every member of the archive; a non-zero exit turns its output into the message.
QString zipCheck(const QString& file) {
    int code = 0;
    const QString out = tool("unzip", {"-t", file}, &code);
    return code == 0 ? QString() : "unzip -t: " + out;
}

// unzip -p writes every *.xml member to standard output one after another, and markupText then
// strips the tags. The exit code is ignored here; zipCheck covers it.
QString zipText(const QString& file) {
    int code = 0;
    return markupText(tool("unzip", {"-p", file, "*.xml"}, &code));
}

// identify prints one line per picture. The line count must equal the page count and every line
// must name the type, so a 3-page TIFF needs 3 lines that each contain "TIFF".
QString imageCheck(const QString& file, const char* type, int pages) {
    int code = 0;
    const QStringList lines = tool("identify", {file}, &code).split(u'\n', Qt::SkipEmptyParts);
    if (code != 0 || lines.size() != pages)
        return QStringLiteral("identify: exit %1, %2 picture(s) for %3 page(s)")
            .arg(code)
            .arg(lines.size())
            .arg(pages);
    for (const QString& l : lines)
        if (!l.contains(QLatin1String(type)))
            return "identify: " + l;
    return QString();
}

// Returns empty when the file cannot be opened, so the startsWith checks then fail.
QString fileText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Looks for soffice on PATH; the LibreOffice test skips itself when none is found.
bool hasLibreOffice() {
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

// A template file name and the static texts that must appear in its output.
struct Expected {
    const char* file;
    std::vector<const char*> texts;
};

// Static texts of each template that must reach the PDF.
const std::vector<Expected> kExpected = {
    {"acbr_boletocarne.fr3", {"Recibo do Sacado", "Local de pagamento"}},
    {"acbr_danfe.fr3", {"DATA DO RECEBIMENTO", "CHAVE DE ACESSO", "Folha 1/2"}},
    {"acbr_eventos.fr3", {"CARTA DE CORREÇÃO ELETRÔNICA", "DESTINATÁRIO / REMETENTE"}},
    {"acbr_nfce_eventos_80mm.fr3", {"DOCUMENTO CANCELADO", "Consulta via leitor de QR Code"}},
    {"apache_borgis_rel.fr3", {"BORGIS - RELATÓRIOS PERSONALIZADOS"}},
    {"apache_rptcliente.fr3", {"CLIENTES", "DATA DE NASCIMENTO"}},
    {"fr3demo_10_cp1251_BAD.fr3", {"Total this order:", "Total sales this customer:"}},
    {"fr3demo_45_grouptotal.fr3", {"Total sales this customer:"}},
    {"frdemo_01_list.fr3", {"Customers", "Contact", "Page 1 of 1"}},
    {"frdemo_02_group.fr3", {"Count:", "1 of 1"}},
    {"frdemo_03_groups_mds.fr3", {"Part Description", "Total this order:"}},
    {"frdemo_05_v321_detail.fr3", {"1. master", "6. detail1", "4. detail2"}},
    {"frdemo_102_dbcross_shape.fr3", {"Employee's salary per month", ">= 3000"}},
    {"frdemo_103_copies.fr3", {"Print several copies of this report"}},
    {"frdemo_10_subreport.fr3", {"Order No", "Total sales this customer:"}},
    {"frdemo_13_previewclick.fr3", {"Click these two memos"}},
    {"frdemo_21_richtext.fr3", {"Notices, suggestions and bug"}},
    // EAN-13 prints the digits it encodes: its own check digit replaces the written one.
    {"frdemo_22_barcodes.fr3", {"2 of 5 interleaved", "1234567890128"}},
    {"frdemo_24_charts.fr3", {"Countries report", "TOTAL:", "Page 2 of 2"}},
    {"frdemo_31_shapes.fr3", {"New fills", "shadow"}},
    {"frdemo_32_html_picture.fr3", {"Product of the Year"}},
    {"frdemo_35_anchors.fr3", {"Table of contents"}},
    {"frdemo_60_cross_script.fr3", {"Employee's salary per month"}},
    {"frdemo_70_oldcross.fr3", {"Cross-bands example"}},
    {"frdemo_80_dotmatrix.fr3", {"Customer list", "Page 1"}},
    {"frdemo_94_counters.fr3", {"The multiplication table"}},
    {"frdemo_98_drilldown.fr3", {"Order No", "Part Description"}},
    {"nolic_ru_cheque80.fr3", {"ООО \"Сириус\"", "Водитель"}},
    {"nolic_ru_cp1251_BAD.fr3", {"Перечень домов по производственным участкам", "ИТОГО по"}},
    {"nolic_ru_do1_landscape.fr3", {"Форма ДО 1", "о принятии товаров на хранение"}},
    {"nolic_ru_kt_full.fr3", {"Контрольный талон", "Получатель груза"}},
    {"nolic_ru_objects.fr3", {"Вывоз мусора по потребителям", "Наименование объекта"}},
};

// Calls `use` with the name and prepared pages of every template that prepares (all but the
// ones with a dialog page); returns how many did.
int forEachPreparedTemplate(
    const std::function<void(const QString& name, const PreparedReport& pages)>& use) {
    // Sorted by name, so templates are visited in the same order on every run.
    const QStringList files = QDir(corpusDir()).entryList({"*.fr3"}, QDir::Files, QDir::Name);
    int prepared = 0;
    for (const QString& name : files) {
        QFile f(corpusDir() + "/" + name);
        // An unreadable file is skipped here, whereas the PDF test asserts that each file opens.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray raw = f.readAll();
        ReadResult r = readReport(raw);
        SimpleDataProvider data = generatedData(*r.report, raw, 3);
        PrepareOptions opt;
        // A fixed US English format keeps the numbers and dates printed the same wherever the
        // tests run.
        opt.format =
            orv::FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        PrepareResult p = prepareReport(*r.report, data, opt);
        // A template that does not prepare is not counted and is not passed to use.
        if (!p.ok)
            continue; // the templates with a dialog page (see the PDF test)
        ++prepared;
        use(name, *p.report);
    }
    return prepared;
}

// Templates without an entry get an empty list from value(), so they are exported and checked but
// not searched for texts.
QHash<QString, std::vector<const char*>> expectedTexts() {
    QHash<QString, std::vector<const char*>> out;
    for (const Expected& e : kExpected)
        out.insert(QString::fromLatin1(e.file), e.texts);
    return out;
}

// Drops the first character of exportExtension before adding ".", so the file keeps the template's
// base name, as in frdemo_01_list.<ext>.
QString exportedFile(const QTemporaryDir& dir, const QString& name, ExportFormat format) {
    return dir.filePath(QFileInfo(name).completeBaseName() + "." + exportExtension(format).mid(1));
}

} // namespace

// Unlike forEachPreparedTemplate, this asserts that each file opens and checks that dialog
// templates fail to prepare.
TEST(ReportCorpus, EveryTemplateWithoutDialogPreparesAndExportsToPdf) {
    QTemporaryDir tmp;
    const QStringList files = QDir(corpusDir()).entryList({"*.fr3"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 30);
    int exported = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(corpusDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        ReadResult r = readReport(raw);
        bool dialog = false;
        // A template counts as a dialog template when any top-level child is a DialogPage.
        for (auto& c : r.report->children)
            dialog = dialog || c->kind == ObjectKind::DialogPage;
        SimpleDataProvider data = generatedData(*r.report, raw, 3);
        PrepareOptions opt;
        opt.format =
            orv::FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        PrepareResult p = prepareReport(*r.report, data, opt);
        // Dialog templates must fail to prepare with an error that mentions "dialog", and they
        // count toward nothing.
        if (dialog) {
            EXPECT_FALSE(p.ok);
            EXPECT_TRUE(p.error.contains("dialog")) << p.error.toStdString();
            continue;
        }
        ASSERT_TRUE(p.ok) << p.error.toStdString();
        ASSERT_GE(p.report->pages.size(), 1u);
        const QString pdf = tmp.filePath(name + ".pdf");
        QString err;
        // {} passes default export options; err receives the reason when the export fails.
        ASSERT_TRUE(exportPdf(*p.report, pdf, {}, &err)) << err.toStdString();
        ++exported;
        const QString text = pdfText(pdf);
        // Setting ORV_DUMP_CORPUS prints the first 600 characters of each PDF's text, to help when
        // picking expected texts.
        if (qEnvironmentVariableIsSet("ORV_DUMP_CORPUS"))
            printf("===== %s (%zu pages)\n%s\n", qPrintable(name), p.report->pages.size(),
                   qPrintable(text.simplified().left(600)));
        // simplified() collapses the layout's runs of spaces and line breaks, so a listed text
        // matches with single spaces.
        for (const Expected& e : kExpected) {
            if (name != QLatin1String(e.file))
                continue;
            for (const char* t : e.texts)
                EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(t))) << "missing: " << t;
        }
    }
    // The exact count of templates without a dialog page, so adding or removing a template changes
    // it.
    EXPECT_EQ(exported, 33);
}

// A template saved by the designer (the model written back) prints exactly what the original
// prints: the same drawing on the same pages at the same places, the same texts.
TEST(ReportCorpus, EveryTemplatePrintsTheSameAfterSavingAndReopening) {
    const QStringList files = QDir(corpusDir()).entryList({"*.fr3"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 30);
    int compared = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(corpusDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        ReadResult original = readReport(raw);
        // A round trip through the writer and the reader; the reread must be complete before
        // anything is compared.
        ReadResult reopened = readReport(writeReport(*original.report));
        ASSERT_TRUE(reopened.complete);
        PrepareOptions opt;
        opt.format =
            orv::FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Both runs get the same fixed start time so that printed dates and times agree.
        opt.startDateTime = 46000.5; // Date and Time print the same in both runs
        // Each model gets its own generated data from the same raw text, so the field lists match
        // when both models declare the same data sets.
        SimpleDataProvider data1 = generatedData(*original.report, raw, 3);
        SimpleDataProvider data2 = generatedData(*reopened.report, raw, 3);
        PrepareResult a = prepareReport(*original.report, data1, opt);
        PrepareResult b = prepareReport(*reopened.report, data2, opt);
        // Both runs must succeed or fail together, with the same error.
        ASSERT_EQ(a.ok, b.ok) << b.error.toStdString();
        EXPECT_EQ(a.error, b.error);
        if (!a.ok)
            continue; // dialog pages: both stop with the same message
        ++compared;
        const QStringList before = printedCommands(*a.report), after = printedCommands(*b.report);
        EXPECT_FALSE(before.isEmpty());
        // Compared as std::string so that gtest shows a line-by-line difference when they differ.
        EXPECT_EQ(before.join(u'\n').toStdString(), after.join(u'\n').toStdString());
    }
    EXPECT_EQ(compared, 33);
}

// The same templates in every other format: each file passes its format's check and its
// static texts are in the text of the format (the pictures have none to read).
TEST(ReportCorpus, EveryTemplateExportsToEveryFormat) {
    QTemporaryDir tmp;
    int pageCount = 0;
    // The TIFF check captures pageCount by reference; it is set for each template before that
    // template's checks, so a TIFF must hold one picture per page while a JPEG holds one.
    const std::vector<FormatCheck> formats = {
        {ExportFormat::Xlsx, zipCheck, zipText},
        {ExportFormat::Ods, zipCheck, zipText},
        {ExportFormat::Odt, zipCheck, zipText},
        {ExportFormat::Rtf,
         [](const QString& f) {
             // An RTF file must start with its header group.
             return fileText(f).startsWith("{\\rtf1") ? QString() : QStringLiteral("no RTF");
         },
         [](const QString& f) {
             QFile file(f);
             return file.open(QIODevice::ReadOnly) ? rtfText(file.readAll()) : QString();
         }},
        {ExportFormat::Html,
         [](const QString& f) {
             // The HTML file must start with the HTML5 doctype.
             return fileText(f).startsWith("<!DOCTYPE html>") ? QString()
                                                              : QStringLiteral("no HTML");
         },
         [](const QString& f) { return markupText(fileText(f)); }},
        {ExportFormat::Jpeg, [](const QString& f) { return imageCheck(f, "JPEG", 1); }, nullptr},
        {ExportFormat::Tiff,
         [&pageCount](const QString& f) { return imageCheck(f, "TIFF", pageCount); }, nullptr},
    };
    const auto expected = expectedTexts();
    const int prepared =
        forEachPreparedTemplate([&](const QString& name, const PreparedReport& pages) {
            SCOPED_TRACE(name.toStdString());
            // Set before the format loop so the TIFF check sees this template's page count.
            pageCount = int(pages.pages.size());
            for (const FormatCheck& fc : formats) {
                SCOPED_TRACE(exportFormatName(fc.format).toStdString());
                const QString file = exportedFile(tmp, name, fc.format);
                QString err;
                QStringList written;
                // written must list exactly the requested file, so a multi-page picture export
                // writes one file, not one per page.
                ASSERT_TRUE(exportReport(pages, fc.format, file, {}, &err, &written))
                    << err.toStdString();
                ASSERT_EQ(written, QStringList{file});
                const QString problem = fc.check(file);
                EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
                // Pictures have no text to read.
                if (!fc.text)
                    continue;
                const QString text = fc.text(file).simplified();
                for (const char* t : expected.value(name))
                    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << "missing: " << t;
            }
        });
    EXPECT_EQ(prepared, 33);
}

// LibreOffice opens every office file: each converts to a PDF, and for the documents (ODT,
// RTF) the static texts are in what it printed. Two LibreOffice runs (documents, workbooks)
// work side by side, each on all its files.
TEST(ReportCorpus, LibreOfficeOpensEveryOfficeExport) {
    // Without soffice on PATH the test is skipped instead of failing.
    if (!hasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir tmp;
    // Documents and workbooks go to two LibreOffice processes that run at the same time.
    const std::vector<std::vector<ExportFormat>> runs = {{ExportFormat::Odt, ExportFormat::Rtf},
                                                         {ExportFormat::Xlsx, ExportFormat::Ods}};
    std::vector<QStringList> files(runs.size());
    const int prepared =
        forEachPreparedTemplate([&](const QString& name, const PreparedReport& pages) {
            for (size_t r = 0; r < runs.size(); ++r)
                for (const ExportFormat format : runs[r]) {
                    // NAME-EXT.EXT: the PDFs of one run's two formats do not meet.
                    const QString ext = exportExtension(format).mid(1);
                    const QString file =
                        tmp.filePath(QFileInfo(name).completeBaseName() + "-" + ext + "." + ext);
                    QString err;
                    ASSERT_TRUE(exportReport(pages, format, file, {}, &err)) << err.toStdString();
                    files[r] << file;
                }
        });
    // Export failures stop the callback before LibreOffice starts; the count confirms that every
    // preparable template was written.
    EXPECT_EQ(prepared, 33);
    std::vector<std::unique_ptr<QProcess>> office;
    for (size_t r = 0; r < runs.size(); ++r) {
        const QString out = tmp.filePath(QStringLiteral("lo%1").arg(r));
        QDir().mkpath(out);
        auto p = std::make_unique<QProcess>();
        // Merged channels put LibreOffice's errors into the log printed when a PDF is missing.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Each run gets its own user profile directory, so the two processes running at once do
        // not use the same profile.
        p->start("soffice", QStringList{"-env:UserInstallation=file://" +
                                            tmp.filePath(QStringLiteral("profile%1").arg(r)),
                                        "--headless", "--convert-to", "pdf", "--outdir", out} +
                                files[r]);
        office.push_back(std::move(p));
    }
    const auto expected = expectedTexts();
    for (size_t r = 0; r < runs.size(); ++r) {
        // Each run may take up to nine minutes, since one process converts all of its files.
        ASSERT_TRUE(office[r]->waitForFinished(540000));
        const QString log = QString::fromUtf8(office[r]->readAll());
        for (const QString& file : files[r]) {
            const QFileInfo info(file);
            const QString pdf =
                tmp.filePath(QStringLiteral("lo%1/").arg(r)) + info.completeBaseName() + ".pdf";
            SCOPED_TRACE(file.toStdString());
            // A missing or empty PDF fails and prints the whole log of that run.
            ASSERT_GT(QFileInfo(pdf).size(), 0) << log.toStdString();
            // Workbooks are only required to convert; their text is not searched.
            if (info.suffix() != QLatin1String("odt") && info.suffix() != QLatin1String("rtf"))
                continue;
            const QString text = pdfText(pdf).simplified();
            // section(u'-', 0, -2) drops only the last piece, so "frdemo_01_list-odt" gives
            // "frdemo_01_list", and hyphens inside a template name are kept.
            const QString templateName =
                info.completeBaseName().section(u'-', 0, -2) + QStringLiteral(".fr3");
            for (const char* t : expected.value(templateName))
                EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << "missing: " << t;
        }
    }
}
