#include "app/CommandLine.h"

namespace orv {

namespace {

bool setCommand(CommandLine& cl, Command command, const QString& option) {
    if (cl.command != Command::Run && cl.command != command) {
        cl.error = QStringLiteral("%1 cannot be combined with another command").arg(option);
        return false;
    }
    cl.command = command;
    return true;
}

} // namespace

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine cl;
    qsizetype i = 0;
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
            if (hasNext &&
                (args[i + 1] == QLatin1String("sqlite") || args[i + 1] == QLatin1String("mysql")))
                cl.engine = args[++i];
        } else if (a == QLatin1String("--check")) {
            setCommand(cl, Command::Check, a);
        } else if (a == QLatin1String("--run-script")) {
            if (!hasNext)
                cl.error = QStringLiteral("--run-script needs a script file");
            else if (setCommand(cl, Command::RunScript, a))
                cl.scriptFile = args[++i];
        } else if (a.compare(QLatin1String("/debug"), Qt::CaseInsensitive) == 0) {
            cl.error = QStringLiteral("/debug counts only as the first argument, spelled so");
        } else if (a.startsWith(QLatin1Char('-'))) {
            cl.error = QStringLiteral("unknown option: %1").arg(a);
        } else if (!cl.openPath.isEmpty()) {
            cl.error = QStringLiteral("only one project can be opened: %1").arg(a);
        } else {
            cl.openPath = a;
        }
    }
    if (cl.error.isEmpty() && !cl.openPath.isEmpty() && !cl.projectDir.isEmpty())
        cl.error = QStringLiteral("name the project either with --project or as a path, not both");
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
        "  --version               print the version and exit\n"
        "  --help                  print this text and exit\n");
}

} // namespace orv
