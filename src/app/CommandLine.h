// The runtime's command line.
//
//   orvanta [/debug] [--project DIR | PATH] [--unattended] [--help] [--version]
//           [--schema-sql [sqlite|mysql]] [--check] [--run-script FILE.pas]
//           [--report NAME.fr3 [--sql "SELECT ..."] --export pdf --out FILE]
//
// "/debug" counts only as the very first argument and only spelled exactly so: the designer
// starts the runtime that way. One argument that is not an option is a project folder or its
// forms.xml, as a file manager passes it; anything else unknown is an error.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

enum class Command { Run, Help, Version, SchemaSql, Check, RunScript, Report };

struct CommandLine {
    Command command = Command::Run;
    bool debug = false;        // first argument was exactly "/debug"
    bool unattended = false;   // dialogs answered headless, logged to standard error
    QString projectDir;        // from --project; empty: the executable's folder
    QString openPath;          // a project folder or forms.xml given without --project
    QString engine = "sqlite"; // for --schema-sql
    QString scriptFile;        // for --run-script
    QString reportFile;        // for --report: a template of Report/ (or a path)
    QString reportSql;         // --sql: the rows of the data set Report
    QString exportFormat;      // --export: "pdf"
    QString outFile;           // --out
    QString error;             // non-empty: the arguments were not understood
};

// Parses `args` (without the program name). Never fails hard: problems land in `error`.
CommandLine parseCommandLine(const QStringList& args);

// The text printed by --help.
QString usageText();

} // namespace orv
