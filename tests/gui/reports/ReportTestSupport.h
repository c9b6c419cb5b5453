// Shared pieces of the report tests: templates written into a project's Report folder, the
// report outputs replaced by recorders that still prepare with the real engine, and the text
// of a PDF read back with pdftotext.
#pragma once

#include "core/FormatSettings.h"
#include "reports/preview/ReportOutput.h"
#include "reports/preview/ReportPrinting.h"
#include "reports/run/ReportSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace orv::test {

// A template with a report title (`title` memos) and a data band over "Report" (`row` memo
// text), on an A4 page.
inline QByteArray listTemplate(const QString& title, const QString& row,
                               const QString& extraReportAttributes = {}) {
    const auto memo = [](const QString& name, int top, QString text) {
        text.replace("&", "&#38;")
            .replace("\"", "&#34;")
            .replace("<", "&#60;")
            .replace(">", "&#62;");
        return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"0\" Top=\"%2\" Width=\"700\" "
                              "Height=\"18\" Text=\"%3\"/>")
            .arg(name)
            .arg(top)
            .arg(text);
    };
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport "
                           "Version=\"4.12\" ") +
            extraReportAttributes +
            QStringLiteral(" ScriptText.Text=\"begin end.\">\n"
                           "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
                           "<TfrxReportTitle Name=\"RT\" Top=\"0\" Height=\"20\" Width=\"700\">") +
            memo("T", 0, title) +
            QStringLiteral("</TfrxReportTitle><TfrxMasterData Name=\"MD\" Top=\"40\" Height=\"20\" "
                           "Width=\"700\" DataSetName=\"Report\">") +
            memo("R", 0, row) + QStringLiteral("</TfrxMasterData></TfrxReportPage></TfrxReport>\n"))
        .toUtf8();
}

inline void writeTemplate(const QString& projectFolder, const QString& name,
                          const QByteArray& text) {
    QDir(projectFolder).mkpath(QStringLiteral("Report"));
    QFile f(projectFolder + QStringLiteral("Report/") + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

inline QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return QStringLiteral("<pdftotext did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One field of pdfinfo's output ("Title", "Author", ...), empty when missing.
inline QString pdfInfo(const QString& path, const QString& field) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(60000))
        return QStringLiteral("<pdfinfo did not finish>");
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

// Replaces the report outputs for its lifetime: previews and preparations run the real engine
// and keep the texts of every page; the template list is recorded. The session starts empty.
class RecordedOutputs {
public:
    RecordedOutputs() : saved_(reports::reportOutputUi()), savedPrint_(reports::printUi()) {
        reports::reportSession() = reports::ReportSession();
        reports::ReportOutputUi& ui = reports::reportOutputUi();
        const auto run = [this](const char* kind) {
            return [this, kind](const QString& title, const reports::Report& report,
                                reports::ReportDataProvider& data, reports::PrepareOptions options,
                                QWidget*) {
                reports::PrepareResult r = reports::prepareReport(report, data, options);
                QStringList texts;
                if (r.report)
                    for (int i = 0; i < int(r.report->pages.size()); ++i)
                        texts << r.report->pageTexts(i).join(u'|');
                runs.push_back({QString::fromLatin1(kind), title, texts.join(u'\n'), r.error});
                return r;
            };
        };
        ui.preview = run("preview");
        ui.prepare = run("prepare");
        ui.templateList = [this](const QString& folder, const QString& note, QWidget*) {
            templateLists.push_back(folder + u'|' + note);
        };
    }
    ~RecordedOutputs() {
        reports::reportOutputUi() = saved_;
        reports::printUi() = savedPrint_;
        reports::reportSession() = reports::ReportSession();
    }
    RecordedOutputs(const RecordedOutputs&) = delete;
    RecordedOutputs& operator=(const RecordedOutputs&) = delete;

    struct Run {
        QString kind; // "preview" or "prepare"
        QString title;
        QString text; // pages separated by '\n', texts of a page by '|'
        QString error;
    };
    std::vector<Run> runs;
    std::vector<QString> templateLists;

private:
    reports::ReportOutputUi saved_;
    reports::PrintUi savedPrint_;
};

// Pins the process-wide regional formats for its lifetime (dates as dd.mm.yyyy).
class PinnedFormats {
public:
    PinnedFormats() : saved_(formatSettings()) {
        formatSettings() = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
        formatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        formatSettings().LongTimeFormat = QStringLiteral("hh:nn:ss");
    }
    ~PinnedFormats() { formatSettings() = saved_; }

private:
    FormatSettings saved_;
};

} // namespace orv::test
