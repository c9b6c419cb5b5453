// Program entry: parse the command line, run a non-interactive command or start the runtime.
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/QtDialogs.h"
#include "app/Runtime.h"
#include "core/UnattendedDialogs.h"

#include <QApplication>

#include <cstdio>

namespace {

// Writes the UTF-8 bytes as they are, with no newline added and no locale conversion.
void print(std::FILE* out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
}

} // namespace

int main(int argc, char* argv[]) {
    // argv[0] is skipped; the other arguments are decoded with the local 8-bit encoding.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const orv::CommandLine cl = orv::parseCommandLine(args);
    if (!cl.error.isEmpty()) {
        print(stderr, QStringLiteral("orvanta: %1\nTry 'orvanta --help'.\n").arg(cl.error));
        // Exit status 2 marks a command line that could not be parsed.
        return 2;
    }
    // Every command except Run returns here, before any QApplication exists.
    switch (cl.command) {
    case orv::Command::Help:
        print(stdout, orv::usageText());
        return 0;
    case orv::Command::Version:
        print(stdout, QStringLiteral("orvanta %1\n").arg(QStringLiteral(ORV_VERSION)));
        return 0;
    case orv::Command::SchemaSql:
        return orv::runSchemaSqlCommand(cl);
    case orv::Command::Check:
        return orv::runCheckCommand(cl);
    case orv::Command::RunScript:
        return orv::runScriptCommand(cl);
    case orv::Command::Report:
        return orv::runReportCommand(cl);
    case orv::Command::Run:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    // The dialogs implementation is installed before the runtime starts, so dialogs() already
    // returns the one chosen by the unattended flag.
    if (cl.unattended)
        orv::setDialogs(std::make_unique<orv::UnattendedDialogs>());
    else
        orv::setDialogs(std::make_unique<orv::QtDialogs>());
    return orv::runRuntime(app, cl);
}
