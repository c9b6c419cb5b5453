#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace orv;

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
        if (c.error)
            continue;
        EXPECT_EQ(cl.command, c.command) << qPrintable(c.args.join(' '));
        EXPECT_EQ(cl.debug, c.debug);
        EXPECT_EQ(cl.unattended, c.unattended);
        EXPECT_EQ(cl.projectDir, c.project);
    }
}

TEST(CommandLine, SchemaSqlTakesAnOptionalEngineAndRunScriptAFile) {
    EXPECT_EQ(parseCommandLine({"--schema-sql"}).engine, QStringLiteral("sqlite"));
    const CommandLine my = parseCommandLine({"--schema-sql", "mysql", "--project", "d"});
    EXPECT_EQ(my.command, Command::SchemaSql);
    EXPECT_EQ(my.engine, QStringLiteral("mysql"));
    EXPECT_EQ(my.projectDir, QStringLiteral("d"));
    const CommandLine rs = parseCommandLine({"--run-script", "a.pas"});
    EXPECT_EQ(rs.command, Command::RunScript);
    EXPECT_EQ(rs.scriptFile, QStringLiteral("a.pas"));
    EXPECT_FALSE(parseCommandLine({"--run-script"}).error.isEmpty());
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
