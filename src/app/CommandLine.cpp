/*
 * Turns the argument list into a CommandLine and reports misuse through its error field instead of
 * failing. Arguments are read left to right, and the loop stops at the first error, so only that
 * one is reported. setCommand allows at most one command, with Run meaning none has been chosen
 * yet. An option that carries a value takes the next argument whatever it looks like. Checks that
 * need the whole line, such as --project against a bare path and the --report group, run after the
 * loop and only when no error came before.
 */
#include "app/CommandLine.h"

namespace orv {

namespace {

// Run means no command has been chosen yet, so the first command always succeeds and naming the
// same one again is allowed; e.g. --check --check passes, while --check --version sets the error
// and returns false.
bool setCommand(CommandLine& cl, Command command, const QString& option) {
    if (cl.command != Command::Run && cl.command != command) {
        cl.error = QStringLiteral("%1 cannot be combined with another command").arg(option);
        return false;
    }
    cl.command = command;
    return true;
}

// --sql, --export and --out belong to --report, which needs the last two.
void checkReportOptions(CommandLine& cl) {
    const bool reportOptions =
        !cl.reportSql.isEmpty() || !cl.exportFormat.isEmpty() || !cl.outFile.isEmpty();
    // Outside --report, any of the three values is an error, even a lone --sql.
    if (cl.command != Command::Report) {
        if (reportOptions)
            cl.error = QStringLiteral("--sql, --export and --out go with --report");
        return;
    }
    // --sql stays optional; only the presence of --export and --out is checked here, and whether
    // the format is known is left to the report command.
    if (cl.exportFormat.isEmpty() || cl.outFile.isEmpty())
        cl.error = QStringLiteral("--report needs --export FORMAT and --out FILE");
}

} // namespace

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine cl;
    qsizetype i = 0;
    // /debug is matched exactly and only at index 0; a later or differently cased spelling reaches
    // the check further down and becomes an error, e.g. a first argument of /Debug.
    if (!args.isEmpty() && args.first() == QLatin1String("/debug")) {
        cl.debug = true;
        i = 1;
    }
    for (; i < args.size() && cl.error.isEmpty(); ++i) {
        const QString& a = args[i];
        const bool hasNext = i + 1 < args.size();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            setCommand(cl, Command::Help, a);
        } else if (a == QLatin1String("--version")) {
            setCommand(cl, Command::Version, a);
        } else if (a == QLatin1String("--unattended")) {
            cl.unattended = true;
        } else if (a == QLatin1String("--project")) {
            if (!hasNext)
                cl.error = QStringLiteral("--project needs a folder");
            else
                cl.projectDir = args[++i];
        } else if (a == QLatin1String("--schema-sql")) {
            setCommand(cl, Command::SchemaSql, a);
            // The engine is optional and is taken only when the next argument is exactly sqlite or
            // mysql; e.g. --schema-sql MySQL leaves MySQL to be read as the project path, and
            // engine keeps its sqlite default.
            if (hasNext &&
                (args[i + 1] == QLatin1String("sqlite") || args[i + 1] == QLatin1String("mysql")))
                cl.engine = args[++i];
        } else if (a == QLatin1String("--check")) {
            setCommand(cl, Command::Check, a);
        } else if (a == QLatin1String("--run-script")) {
            // The file is stored only when setCommand accepted the command, so a clash leaves
            // scriptFile empty and the error ends the loop.
            if (!hasNext)
                cl.error = QStringLiteral("--run-script needs a script file");
            else if (setCommand(cl, Command::RunScript, a))
                cl.scriptFile = args[++i];
        } else if (a == QLatin1String("--report")) {
            if (!hasNext)
                cl.error = QStringLiteral("--report needs a template file");
            else if (setCommand(cl, Command::Report, a))
                cl.reportFile = args[++i];
        } else if (a == QLatin1String("--sql") || a == QLatin1String("--export") ||
                   a == QLatin1String("--out")) {
            // The three report values are accepted under any command here, and checkReportOptions
            // rejects them afterwards when --report is missing; the conditional picks which field
            // receives the next argument.
            if (!hasNext)
                cl.error = QStringLiteral("%1 needs a value").arg(a);
            else
                (a == QLatin1String("--sql")      ? cl.reportSql
                 : a == QLatin1String("--export") ? cl.exportFormat
                                                  : cl.outFile) = args[++i];
        } else if (a.compare(QLatin1String("/debug"), Qt::CaseInsensitive) == 0) {
            cl.error = QStringLiteral("/debug counts only as the first argument, spelled so");
        } else if (a.startsWith(QLatin1Char('-'))) {
            // -h is matched above, so only unrecognised dash arguments get here.
            cl.error = QStringLiteral("unknown option: %1").arg(a);
        } else if (!cl.openPath.isEmpty()) {
            cl.error = QStringLiteral("only one project can be opened: %1").arg(a);
        } else {
            cl.openPath = a;
        }
    }
    // Checked after the loop, so the order of --project and the path does not matter.
    if (cl.error.isEmpty() && !cl.openPath.isEmpty() && !cl.projectDir.isEmpty())
        cl.error = QStringLiteral("name the project either with --project or as a path, not both");
    if (cl.error.isEmpty())
        checkReportOptions(cl);
    return cl;
}

QString usageText() {
    return QStringLiteral(
        "Usage: orvanta [/debug] [--project DIR | PATH] [options]\n"
        "Runs the database application described by a project folder (forms.xml, tables.ini,\n"
        "settings.ini, Script/, Report/).\n"
        "\n"
        "The project folder is the one given with --project, or PATH (a project folder or its\n"
        "forms.xml), otherwise the executable's folder when it holds forms.xml. Without any,\n"
        "a start window offers recent projects, the examples and a folder to open.\n"
        "\n"
        "Options:\n"
        "  /debug                  (first argument only) designer mode: script errors go to the\n"
        "                          designer link and the compiled script is saved\n"
        "  --project DIR           the project folder (a new project may start in an empty one)\n"
        "  PATH                    a project folder or its forms.xml (must hold forms.xml)\n"
        "  --unattended            answer every dialog with its default button and log it to\n"
        "                          standard error (headless and batch runs)\n"
        "  --schema-sql [sqlite|mysql]\n"
        "                          print the CREATE TABLE statements of tables.ini and exit\n"
        "  --check                 load the project's files, print every problem, and exit\n"
        "  --run-script FILE.pas   compile and run a script's main block without a project\n"
        "  --report NAME.fr3 [--sql \"SELECT ...\"] --export FORMAT --out FILE\n"
        "                          FORMAT: pdf, xlsx, rtf, html, odt, ods, jpg or tiff\n"
        "                          prepare a template of the project's Report folder against its\n"
        "                          database (the rows of --sql are the data set Report) and\n"
        "                          write it to FILE; exit 0 on success, 1 with the reason\n"
        "  --version               print the version and exit\n"
        "  --help                  print this text and exit\n");
}

} // namespace orv
