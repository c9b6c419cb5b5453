/*
 * Checks that parseCommandLine turns an argument list into one CommandLine holding the command,
 * its flags, paths and an error text. A non-empty error is the only failure signal, so most tests
 * check that first and look at the other fields only when it is empty. One test also holds
 * usageText() against the manual page and the README, so that every option listed in the help is
 * described in both.
 */
#include "app/CommandLine.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orv;

// Each row states the whole expected result for one argument list. The rows pin rules such as
// "/debug" counting only in its exact spelling and only as the first argument, and --check
// refusing a second command such as --version.
TEST(CommandLine, ParsesOptionsAndCommands) {
    struct Case {
        QStringList args;
        Command command;
        bool debug;
        bool unattended;
        QString project;
        bool error;
    } cases[] = {
        {{}, Command::Run, false, false, {}, false},
        {{"/debug"}, Command::Run, true, false, {}, false},
        {{"/DEBUG"}, Command::Run, false, false, {}, true},                // exact spelling only
        {{"--unattended", "/debug"}, Command::Run, false, true, {}, true}, // first position only
        {{"--project", "/p", "--unattended"}, Command::Run, false, true, "/p", false},
        {{"--project"}, Command::Run, false, false, {}, true},
        {{"--version"}, Command::Version, false, false, {}, false},
        {{"--help"}, Command::Help, false, false, {}, false},
        {{"--check", "--project", "x"}, Command::Check, false, false, "x", false},
        {{"--check", "--version"}, Command::Check, false, false, {}, true},
        {{"--bogus"}, Command::Run, false, false, {}, true},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(!cl.error.isEmpty(), c.error) << qPrintable(c.args.join(' '));
        // For rows that expect an error, the other fields are not checked.
        if (c.error)
            continue;
        EXPECT_EQ(cl.command, c.command) << qPrintable(c.args.join(' '));
        EXPECT_EQ(cl.debug, c.debug);
        EXPECT_EQ(cl.unattended, c.unattended);
        EXPECT_EQ(cl.projectDir, c.project);
    }
}

TEST(CommandLine, SchemaSqlTakesAnOptionalEngineAndRunScriptAFile) {
    // Without an engine word, --schema-sql gives "sqlite". When a word follows, it is taken as the
    // engine and --project still reads its own value.
    EXPECT_EQ(parseCommandLine({"--schema-sql"}).engine, QStringLiteral("sqlite"));
    const CommandLine my = parseCommandLine({"--schema-sql", "mysql", "--project", "d"});
    EXPECT_EQ(my.command, Command::SchemaSql);
    EXPECT_EQ(my.engine, QStringLiteral("mysql"));
    EXPECT_EQ(my.projectDir, QStringLiteral("d"));
    const CommandLine rs = parseCommandLine({"--run-script", "a.pas"});
    EXPECT_EQ(rs.command, Command::RunScript);
    EXPECT_EQ(rs.scriptFile, QStringLiteral("a.pas"));
    // --run-script needs its file argument, or parsing reports an error.
    EXPECT_FALSE(parseCommandLine({"--run-script"}).error.isEmpty());
}

// A bare argument becomes openPath, even after --check. A second bare argument, or one beside
// --project, is an error. "-x" counts as an unknown option, not as a path.
TEST(CommandLine, APathWithoutAnOptionIsTheProjectToOpen) {
    const CommandLine one = parseCommandLine({"/some/project/forms.xml", "--unattended"});
    EXPECT_TRUE(one.error.isEmpty());
    EXPECT_EQ(one.openPath, QStringLiteral("/some/project/forms.xml"));
    EXPECT_EQ(parseCommandLine({"--check", "dir"}).openPath, QStringLiteral("dir"));
    EXPECT_FALSE(parseCommandLine({"a", "b"}).error.isEmpty());
    EXPECT_FALSE(parseCommandLine({"--project", "a", "b"}).error.isEmpty());
    EXPECT_FALSE(parseCommandLine({"-x"}).error.isEmpty());
}

// The manual page and the README's table describe every option that --help lists.
TEST(CommandLine, ManualPageAndReadmeListEveryOptionOfTheHelp) {
    // EXPECT rather than ASSERT, so a missing file is reported and the lambda returns empty text,
    // which then fails every contains() check below.
    const auto read = [](const char* path) {
        QFile f(QString::fromUtf8(ORV_SOURCE_DIR) + QLatin1Char('/') + QLatin1String(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        return QString::fromUtf8(f.readAll());
    };
    QString manual = read("dist/orvanta.1.in");
    // roff writes its minus signs as "\-", so dropping backslashes turns "\-\-check" into
    // "--check" and lets the plain option names match.
    manual.remove(QLatin1Char('\\')); // roff escapes its minus signs
    const QString readme = read("README.md");
    // Matches usage lines indented by exactly two spaces that begin with an option, /debug or
    // PATH. Group 1 is that name: "  --check  ..." captures "--check".
    const QRegularExpression option(QStringLiteral("^  (--?[a-z-]+|/debug|PATH)\\b"));
    int count = 0;
    for (const QString& line : usageText().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = option.match(line);
        if (!m.hasMatch())
            continue;
        ++count;
        EXPECT_TRUE(manual.contains(m.captured(1)))
            << "manual page lacks " << qPrintable(m.captured(1));
        // The README must hold the option as the start of a table cell, as "| `--check".
        EXPECT_TRUE(readme.contains(QStringLiteral("| `") + m.captured(1)))
            << "README's table lacks " << qPrintable(m.captured(1));
    }
    // The count guards against the pattern matching no line at all, which would let the loop pass
    // without checking anything.
    EXPECT_GE(count, 8);
}

TEST(CommandLine, ReportTakesItsTemplateQueryFormatAndFile) {
    const CommandLine cl = parseCommandLine({"--project", "/p", "--report", "inv.fr3", "--sql",
                                             "SELECT 1", "--export", "pdf", "--out", "/tmp/x.pdf"});
    ASSERT_TRUE(cl.error.isEmpty()) << qPrintable(cl.error);
    EXPECT_EQ(cl.command, Command::Report);
    EXPECT_EQ(cl.reportFile, "inv.fr3");
    EXPECT_EQ(cl.reportSql, "SELECT 1");
    EXPECT_EQ(cl.exportFormat, "pdf");
    EXPECT_EQ(cl.outFile, "/tmp/x.pdf");
    // Each list either lacks a part --report requires, uses a report option without --report, adds
    // a second command, or leaves --sql without its text.
    const QStringList wrong[] = {
        {"--report", "a.fr3", "--export", "pdf"},                          // no --out
        {"--report", "a.fr3", "--out", "x.pdf"},                           // no --export
        {"--report"},                                                      // no template
        {"--out", "x.pdf"},                                                // without --report
        {"--report", "a.fr3", "--export", "pdf", "--out", "x", "--check"}, // two commands
        {"--report", "a.fr3", "--export", "pdf", "--sql"},                 // --sql without its text
    };
    for (const QStringList& args : wrong)
        EXPECT_FALSE(parseCommandLine(args).error.isEmpty()) << qPrintable(args.join(' '));
}
