// libFuzzer harness for the readers of project files that do not need widgets. Not part of the
// normal build (the .cc extension keeps it out of every test binary); build and run it with
// tests/fuzz/run.sh TARGET [SECONDS].
//
// The first input byte picks the reader, so one corpus can hold seeds of every kind:
//   0   forms.xml: the shape scan, then the checker's tree reader (the loader's DOM parse runs
//       only on what the shape scan lets through)
//   1   tables.ini: the INI reader and the CREATE TABLE statements for both engines
//   2   settings.ini: the grid layouts, connection and location settings
//   3   a file pack (graphics.dll and packed files)
//   4   a .fr3 report template: the shape scan and the template reader
#include "core/FilePack.h"
#include "core/XmlShape.h"
#include "core/settings/GridLayouts.h"
#include "core/settings/ProfileIni.h"
#include "db/CreateTableBuilder.h"
#include "db/IniDocument.h"
#include "forms/check/XmlTree.h"
#include "reports/model/ReportReader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace orv;

namespace {

void formsXml(const QByteArray& bytes) {
    if (checkXmlShape(bytes).ok())
        check::parseXmlTree(QString::fromUtf8(bytes));
}

void tablesIni(const QByteArray& bytes) {
    const IniDocument doc = IniDocument::parse(QString::fromUtf8(bytes), QStringLiteral("fuzz"));
    BuildCreateTableStatements(doc, DbEngine::Sqlite);
    BuildCreateTableStatements(doc, DbEngine::MySql);
}

void settingsIni(const QByteArray& bytes) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    const ProfileIni ini(path);
    QList<GridLayout> grids{{QStringLiteral("frmMain"), QStringLiteral("grd"), 3},
                            {QStringLiteral("frmMain"), QStringLiteral("grd2"), 0}};
    RestoreGridLayouts(grids, ini);
    for (const char* section : {"Options", "Grids", "Forms", "MySQL"})
        for (const QString& key : ini.readSection(QLatin1String(section)))
            ini.readInteger(QLatin1String(section), key, 0);
}

void pack(const QByteArray& bytes) {
    readPack(bytes);
}

void report(const QByteArray& bytes) {
    reports::readReport(bytes, reports::ReadOptions{});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 256 * 1024)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 5) {
    case 0:
        formsXml(body);
        break;
    case 1:
        tablesIni(body);
        break;
    case 2:
        settingsIni(body);
        break;
    case 3:
        pack(body);
        break;
    default:
        report(body);
        break;
    }
    return 0;
}
