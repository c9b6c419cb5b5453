// Reads a .fr3 template into the typed model. Never throws and never gives up early: a file
// that is not well-formed XML yields everything read before the fault; legacy 8-bit bytes under
// a UTF-8 declaration are decoded with a fallback code page; every problem is reported with the
// line it was found on.
#pragma once

#include "reports/model/ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace orv::reports {

struct ReportProblem {
    int line = 0; // 0 when the problem has no place in the file
    QString message;
    bool isError = false; // false: a warning (the template still works)
    QString toString(const QString& fileName = QString()) const;
};

struct ReadOptions {
    // The code page used when the bytes are not valid UTF-8 ("windows-1251" is built in;
    // other names are used when the system's converters know them).
    QString legacyCodePage = QStringLiteral("windows-1251");
};

struct ReadResult {
    std::unique_ptr<Report> report; // always set (an empty report when nothing could be read)
    QList<ReportProblem> problems;
    QString encoding;      // "UTF-8" or the fallback code page actually used
    bool complete = false; // the whole document was read
};

ReadResult readReport(const QByteArray& data, const ReadOptions& options = {});
// Reads a file; a file that cannot be opened is a problem like any other.
ReadResult readReportFile(const QString& path, const ReadOptions& options = {});

// Text of `bytes` in the legacy code page `codePage` (windows-1251 built in).
QString decodeLegacy(const QByteArray& bytes, const QString& codePage);

} // namespace orv::reports
