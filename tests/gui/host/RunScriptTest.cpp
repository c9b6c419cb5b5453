// RunScript: which file is used, the precompiled copy, compile errors, the main block.
#include "HostFixture.h"

#include "controls/TdbEdit.h"
#include "core/DesignerLink.h"

#include <QFileInfo>

using namespace orv;
using namespace orv::test;

namespace {

// Uses HostFixture unchanged: the form, the dialog recorder, writeScript and run.
class RunScriptTest : public HostFixture {};

// Logs "source" to show which program ran, and sets Form1.Caption to show the form is reached by
// its name.
const char* kSetsCaption = R"(
var Log: string;
begin
  Log := 'source';
  Form1.Caption := 'from script';
end.
)";

} // namespace

// With no script file, run fails silently: no program is kept, no box is shown, and any call
// reports NoProcedure.
TEST_F(RunScriptTest, NoScriptFilesMeansNoProgramAndNoBox) {
    EXPECT_FALSE(run());
    EXPECT_FALSE(host->hasProgram());
    EXPECT_TRUE(dialogs->records.isEmpty());
    QVariantList args;
    EXPECT_EQ(callScript(QStringLiteral("Anything"), args).status, ScriptCallStatus::NoProcedure);
}

TEST_F(RunScriptTest, SourceRunsAndReachesFormsByName) {
    writeScript(QString::fromLatin1(kSetsCaption));
    EXPECT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("source"));
    // The script's Caption assignment lands in the Qt window title.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("from script"));
    // Without "/debug" no precompiled copy is written.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/Script/script.dcu")));
}

// The .dcu is compiled by a separate ScriptHost against its own registry, and its main block logs
// "dcu". A "dcu" in the log would therefore mean the precompiled copy ran instead of the source.
TEST_F(RunScriptTest, SourceWinsOverDcuAndDebugModeRewritesTheDcu) {
    // A precompiled program that logs "dcu".
    {
        ScriptHost compiler;
        script::ScriptProgram p(&compiler.registry());
        ASSERT_TRUE(p.compile(QStringLiteral("var Log: string; begin Log := 'dcu'; end.")));
        writeScript(QString(), QStringLiteral("script.dcu"));
        ASSERT_TRUE(p.saveCompiledFile(dir.path() + QStringLiteral("/Script/script.dcu")));
    }
    writeScript(QString::fromLatin1(kSetsCaption));
    // Although script.dcu exists, the .pas source is compiled and run. With debug on, the source's
    // compiled program is also written over the .dcu.
    EXPECT_TRUE(run({}, /*debug=*/true));
    EXPECT_EQ(log(), QStringLiteral("source"));

    // The rewritten .dcu is the source's program: alone, it logs "source".
    QFile::remove(dir.path() + QStringLiteral("/Script/script.pas"));
    // The title is cleared so that "from script" at the end can only come from the .dcu's main
    // block running again.
    form->setWindowTitle(QString());
    EXPECT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("source"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("from script"));
}

TEST_F(RunScriptTest, CompileErrorShowsScriptErrorBoxWithPositionAndLeavesNoProgram) {
    writeScript(QStringLiteral("begin\n  Form1.Nothing := 1;\nend.\n"));
    EXPECT_FALSE(run());
    ASSERT_EQ(dialogs->records.size(), 1);
    const auto& box = dialogs->records.first();
    EXPECT_EQ(box.caption, QStringLiteral("Script error"));
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(" at 2:9")) ||
                box.text.contains(QStringLiteral(" at 2:")))
        << box.text.toStdString();
    EXPECT_EQ(box.owner, form.get());
    EXPECT_FALSE(host->hasProgram());
}

// With no .pas present, an unreadable .dcu is reported in the same "Script error" box instead of
// being skipped.
TEST_F(RunScriptTest, StaleDcuIsACompileErrorToo) {
    writeScript(QStringLiteral("not a precompiled program"), QStringLiteral("script.dcu"));
    EXPECT_FALSE(run());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records.first().caption, QStringLiteral("Script error"));
}

TEST_F(RunScriptTest, IncludeFilesComeFromTheScriptFolder) {
    writeScript(QStringLiteral("procedure Mark; begin Log := 'included'; end;"),
                QStringLiteral("helpers.inc"));
    writeScript(QStringLiteral("var Log: string;\n{$I helpers.inc}\nbegin Mark; end."));
    EXPECT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("included"));
}

// The exception raised in Boom turns the call's status into Failed, and its message is shown in
// one box.
TEST_F(RunScriptTest, RuntimeErrorInAnEventProcedureIsShownAndReportedAsFailed) {
    writeScript(QStringLiteral("procedure Boom(Sender: TObject); begin raise Exception.Create("
                               "'broken'); end;\nbegin end."));
    ASSERT_TRUE(run());
    QVariantList args{QVariant::fromValue<QObject*>(form.get())};
    EXPECT_EQ(callScript(QStringLiteral("Boom"), args).status, ScriptCallStatus::Failed);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records.first().text.contains(QStringLiteral("broken")));
}

// The procedure is called as 'ask', so the lookup ignores case. The var parameters are written
// back into `args` at their positions: 1 becomes true and 2 becomes "hi!".
TEST_F(RunScriptTest, VarParametersComeBackThroughTheBridge) {
    writeScript(
        QStringLiteral("procedure Ask(Sender: TObject; var Cancel: Boolean; var Text: string);\n"
                       "begin Cancel := True; Text := Text + '!'; end;\nbegin end."));
    ASSERT_TRUE(run());
    QVariantList args{QVariant::fromValue<QObject*>(form.get()), false, QStringLiteral("hi")};
    EXPECT_EQ(callScript(QStringLiteral("ask"), args).status, ScriptCallStatus::Done);
    EXPECT_EQ(args[1], QVariant(true));
    EXPECT_EQ(args[2], QVariant(QStringLiteral("hi!")));
}

TEST_F(RunScriptTest, DebugModeReportsACompileErrorThroughTheDesignerLinkToo) {
    auto link = DesignerLink::open(1, 0);
    if (!link)
        GTEST_SKIP() << "no shared memory here";
    writeScript(QStringLiteral("begin\n  x := 1;\nend.\n"));
    host = std::make_unique<ScriptHost>();
    ScriptHostContext c;
    c.mainForm = form.get();
    c.designerLink = link.get();
    c.debugMode = true;
    EXPECT_FALSE(host->RunScript(c));
    const QByteArray block = link->contents();
    ASSERT_EQ(block.size(), DesignerLink::kSize);
    EXPECT_EQ(block.mid(8),
              DesignerLink::encodeError(
                  dialogs->records.first().text.section(QStringLiteral(" at "), 0, 0), 2, 3));
    EXPECT_EQ(dialogs->records.size(), 1); // the box is shown as well
}

// StrToInt('x') fails in the main block, but run still succeeds. The error is shown in a box, and
// the program stays loaded with its procedures callable.
TEST_F(RunScriptTest, ErrorInTheMainBlockIsShownAndProceduresStayCallable) {
    writeScript(QStringLiteral("var Log: string;\nprocedure Later(Sender: TObject); begin Log := "
                               "'later'; end;\nbegin\n  StrToInt('x');\nend.\n"));
    EXPECT_TRUE(run());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records.first().caption, QStringLiteral("Script error"));
    QVariantList args{QVariant::fromValue<QObject*>(form.get())};
    EXPECT_EQ(callScript(QStringLiteral("Later"), args).status, ScriptCallStatus::Done);
    EXPECT_EQ(log(), QStringLiteral("later"));
}
