// Every corpus template without a dialog page prepares against generated data and exports to
// PDF; pdftotext finds the static texts listed per file.
#include "reports/engine/ReportEngine.h"
#include "reports/model/ReportReader.h"
#include "reports/model/ReportWriter.h"
#include "reports/output/PdfExport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::reports;
using orv::script::Value;

namespace {

QString corpusDir() {
    return QStringLiteral(ORV_CORPUS_DIR);
}

// Data sets for every data set name the template declares or uses, with every field it
// names; `rows` records whose values are digit strings (usable as text and in arithmetic).
SimpleDataProvider generatedData(Report& report, const QByteArray& raw, int rows) {
    QHash<QString, QStringList> fields;
    const auto addField = [&](const QString& ds, const QString& f) {
        QStringList& l = fields[ds.trimmed()];
        if (!f.isEmpty() && !l.contains(f, Qt::CaseInsensitive))
            l << f;
    };
    for (const ReportDataSetRef& d : report.dataSets) {
        addField(d.dataSetName, QString());
    }
    QString text = QString::fromUtf8(raw);
    text.replace("&#34;", "\"").replace("&#60;", "<").replace("&#62;", ">");
    static const QRegularExpression ref(QStringLiteral("([A-Za-z_][\\w ]*)\\.\"([^\"]+)\""));
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString ds = m.captured(1);
        // the data set name is the longest declared suffix, else the last word
        QString best = ds.split(u' ').last();
        for (const ReportDataSetRef& d : report.dataSets)
            if (ds.endsWith(d.dataSetName, Qt::CaseInsensitive))
                best = d.dataSetName;
        addField(best, m.captured(2));
    }
    report.forEach([&](ReportObject& o) {
        if (auto* c = dynamic_cast<ReportComponent*>(&o))
            if (!c->dataSetName.isEmpty()) {
                addField(c->dataSetName, c->dataField);
                if (auto* p = dynamic_cast<ReportPage*>(c))
                    (void)p;
            }
    });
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

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the prepared pages print: every drawing command with its page, kind and place, and
// the text of text commands, in drawing order.
QStringList printedCommands(const PreparedReport& report) {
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

} // namespace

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
        for (auto& c : r.report->children)
            dialog = dialog || c->kind == ObjectKind::DialogPage;
        SimpleDataProvider data = generatedData(*r.report, raw, 3);
        PrepareOptions opt;
        opt.format =
            orv::FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        PrepareResult p = prepareReport(*r.report, data, opt);
        if (dialog) {
            EXPECT_FALSE(p.ok);
            EXPECT_TRUE(p.error.contains("dialog")) << p.error.toStdString();
            continue;
        }
        ASSERT_TRUE(p.ok) << p.error.toStdString();
        ASSERT_GE(p.report->pages.size(), 1u);
        const QString pdf = tmp.filePath(name + ".pdf");
        QString err;
        ASSERT_TRUE(exportPdf(*p.report, pdf, {}, &err)) << err.toStdString();
        ++exported;
        const QString text = pdfText(pdf);
        if (qEnvironmentVariableIsSet("ORV_DUMP_CORPUS"))
            printf("===== %s (%zu pages)\n%s\n", qPrintable(name), p.report->pages.size(),
                   qPrintable(text.simplified().left(600)));
        for (const Expected& e : kExpected) {
            if (name != QLatin1String(e.file))
                continue;
            for (const char* t : e.texts)
                EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(t))) << "missing: " << t;
        }
    }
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
        ReadResult reopened = readReport(writeReport(*original.report));
        ASSERT_TRUE(reopened.complete);
        PrepareOptions opt;
        opt.format =
            orv::FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        opt.startDateTime = 46000.5; // Date and Time print the same in both runs
        SimpleDataProvider data1 = generatedData(*original.report, raw, 3);
        SimpleDataProvider data2 = generatedData(*reopened.report, raw, 3);
        PrepareResult a = prepareReport(*original.report, data1, opt);
        PrepareResult b = prepareReport(*reopened.report, data2, opt);
        ASSERT_EQ(a.ok, b.ok) << b.error.toStdString();
        EXPECT_EQ(a.error, b.error);
        if (!a.ok)
            continue; // dialog pages: both stop with the same message
        ++compared;
        const QStringList before = printedCommands(*a.report), after = printedCommands(*b.report);
        EXPECT_FALSE(before.isEmpty());
        EXPECT_EQ(before.join(u'\n').toStdString(), after.join(u'\n').toStdString());
    }
    EXPECT_EQ(compared, 33);
}
