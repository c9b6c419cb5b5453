/*
 * Finds a LibreOffice executable on the PATH and runs it headless to convert one file.
 * convertWithOffice copies the input into a temporary folder, converts it there with a profile
 * kept in that folder, waits for the result and copies it to the output through QSaveFile. The
 * temporary folder and its contents are removed when the function returns. Every failure comes
 * back as a message string, and an empty string means success.
 */
#include "script/api/word/OfficeConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace orv::word {

QString officeProgram() {
    // soffice is tried before libreoffice, and the first one found is used.
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString convertWithOffice(const QString& input, const QString& output) {
    const QString program = officeProgram();
    // The target format is the output's extension in lower case, so "Report.PDF" gives "pdf".
    const QString format = QFileInfo(output).suffix().toLower();
    if (program.isEmpty())
        return QStringLiteral("Converting to .%1 needs LibreOffice, which is not installed")
            .arg(format);
    QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("No temporary folder for the conversion: %1").arg(work.errorString());
    // The input under a plain name in the work folder: the result is named after it.
    const QString source = work.filePath(QStringLiteral("document.") +
                                         QFileInfo(input).suffix().toLower());
    // Because of the plain name, an input called "Letter.DOC" becomes document.doc, and its PDF
    // result is out/document.pdf.
    if (!QFile::copy(input, source))
        return QStringLiteral("Cannot read \"%1\"").arg(input);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The profile is given as a file URL of a folder inside the work directory, so every
    // conversion starts with a fresh profile of its own.
    p.start(program,
            {QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
             QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
             work.filePath(QStringLiteral("out")), source});
    // The wait is at most 120000 ms. On timeout the process is killed and given five more seconds
    // to end.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return QStringLiteral("LibreOffice did not finish converting \"%1\"").arg(input);
    }
    const QString result = work.filePath(QStringLiteral("out/document.") + format);
    // The channels are merged, so the message includes whatever LibreOffice printed.
    if (p.exitCode() != 0 || !QFileInfo::exists(result))
        return QStringLiteral("LibreOffice could not convert \"%1\" to .%2: %3")
            .arg(input, format, QString::fromLocal8Bit(p.readAll()).trimmed());
    QFile converted(result);
    QSaveFile out(output); // an earlier file of that name stays until the new one is whole
    // The output is committed only after every byte of the converted file has been written.
    if (!converted.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(converted.readAll()) != converted.size() || !out.commit())
        return QStringLiteral("Cannot create file \"%1\". %2").arg(output, out.errorString());
    return {};
}

} // namespace orv::word
