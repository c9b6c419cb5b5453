/*
 * Implements the process-wide report session. It reads the shared query result into the data set
 * "Report", merges search-control variables into the kept list and remembers non-default print
 * options. It also builds prepare options from the active connection and makes temporary export
 * files.
 */
#include "reports/run/ReportSession.h"

#include "db/DatabaseSession.h"

#include <QDir>
#include <QTemporaryFile>

namespace orv::reports {

PrintSettings templatePrintSettings(const Report& report) {
    PrintSettings s;
    // Each option keeps its PrintSettings default when the template lacks it. Copies change only
    // for a positive integer, and ShowDialog turns off only for "False" in any letter case, so
    // "no" still shows the dialog.
    s.printer = report.extraValue(QStringLiteral("PrintOptions.Printer"), s.printer);
    bool ok = false;
    const int copies = report.extraValue(QStringLiteral("PrintOptions.Copies")).toInt(&ok);
    if (ok && copies > 0)
        s.copies = copies;
    const QString dialog = report.extraValue(QStringLiteral("PrintOptions.ShowDialog"));
    if (!dialog.isEmpty())
        s.showDialog = dialog.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    return s;
}

bool ReportSession::takeSharedResult(QString* error) {
    DatabaseSession& db = databaseSession();
    // The slot is held by reference, so resetting it below frees the database session's own
    // result.
    std::unique_ptr<ResultSet>& slot = db.sharedResult(db.active().engine());
    // Old data goes first, so any failure leaves data() null.
    data_.reset();
    if (!slot) {
        if (error)
            *error = QStringLiteral("no report query is open");
        return false;
    }
    data_ = readResultSet(*slot, QStringLiteral("Report"), error);
    // The slot is freed whether or not reading succeeded.
    slot.reset();
    return data_ != nullptr;
}

void ReportSession::setControlVariables(const QList<QPair<QString, QString>>& controls) {
    // The leading space is part of the category name; the category is appended only when absent,
    // so it keeps its place across runs.
    const QString category = QStringLiteral(" Components");
    // Names match without regard to case, so "Edit1" replaces an earlier "EDIT1" in its existing
    // position.
    const auto indexOf = [this](const QString& name) {
        for (qsizetype i = 0; i < variables_.size(); ++i)
            if (variables_[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return qsizetype(-1);
    };
    if (indexOf(category) < 0)
        variables_.append({category, QString(), false});
    for (const auto& [name, expression] : controls) {
        const ReportVariable v{name, expression, true};
        const qsizetype i = indexOf(name);
        if (i >= 0)
            variables_[i] = v;
        else
            variables_.append(v);
    }
}

void ReportSession::rememberPrintSettings() {
    // Only non-default values are remembered, so a later "Default" printer or single copy leaves
    // the earlier remembered value in place.
    if (!print.printer.isEmpty() && print.printer != QLatin1String("Default"))
        rememberedPrinter = print.printer;
    if (print.copies != 1)
        rememberedCopies = print.copies;
}

PrepareOptions ReportSession::prepareOptions() const {
    PrepareOptions o;
    o.connection = &databaseSession().active();
    o.beforePrint = beforePrint;
    o.chartRenderer = chartRenderer;
    return o;
}

ReportSession& reportSession() {
    static ReportSession session;
    return session;
}

ReportDataSet* SessionDataProvider::dataSet(const QString& name) {
    if (report_ && name.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0)
        return report_;
    return nullptr;
}

QString newExportFile(const QString& extension, QString* error) {
    // QTemporaryFile fills in XXXXXX with a unique part; with auto-removal off, the file outlives
    // this object.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tmpXXXXXX") + extension);
    file.setAutoRemove(false);
    if (!file.open()) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return file.fileName();
}

} // namespace orv::reports
