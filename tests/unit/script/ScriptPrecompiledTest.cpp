// The precompiled form: a round trip runs without the sources; damaged files are errors.
#include "ScriptTestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::script::test {
namespace {

// Checks the precompiled form of a script. runCompiled loads the bytes into a fresh ScriptProgram,
// runs the program only if the load worked, and returns the texts of the dialogs shown. The tests
// check three things. A file saved after compiling still runs after its unit source is deleted,
// and it keeps the positions of runtime errors. Damaged bytes are refused with specific messages
// and leave the program unable to run. Bytes compiled against a registry that had an extra host
// function are refused by a program that uses the global registry alone.
QStringList runCompiled(const QByteArray& data, bool* ok, ScriptError* error) {
    installStandardLibrary();
    ScopedScriptedDialogs dialogs;
    ScriptProgram p;
    *ok = p.loadCompiled(data) && p.run();
    *error = p.lastError();
    QStringList shown;
    for (const auto& r : dialogs->records)
        shown << r.text;
    return shown;
}

TEST(ScriptPrecompiled, RoundTripRunsWithoutTheSourcesAndKeepsPositions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString unit = dir.filePath("helper.pas");
    {
        QFile f(unit);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("function Greet(const s: String): String;\nbegin\n  Result := 'Hi ' + "
                "s;\nend;\nbegin\nend.\n");
    }
    installStandardLibrary();
    ScriptProgram p;
    ASSERT_TRUE(
        p.compile("uses 'helper.pas';\nbegin\n  ShowMessage(Greet('you'));\n  StrToInt('x');\nend.",
                  dir.filePath("main.pas")))
        << p.lastError().toString().toStdString();
    const QString dcu = dir.filePath("script.dcu");
    ASSERT_TRUE(p.saveCompiledFile(dcu));
    // Deleting the unit after saving shows that loading does not read helper.pas again.
    QFile::remove(unit); // the precompiled file must not need it

    QFile f(dcu);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    bool ok;
    ScriptError error;
    EXPECT_EQ(runCompiled(data, &ok, &error), QStringList{"Hi you"});
    // ShowMessage runs before StrToInt('x') fails, so one text is shown and ok is still false.
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.className, "EConvertError");
    // 4:3 is the StrToInt call in the main source, so positions survive the round trip.
    EXPECT_EQ(error.position(), "4:3");
}

TEST(ScriptPrecompiled, DamagedFilesAreCompileErrors) {
    installStandardLibrary();
    ScriptProgram p;
    ASSERT_TRUE(p.compile("var i: Integer;\nbegin\n  for i := 1 to 3 do ShowMessage(i);\nend."));
    const QByteArray good = p.saveCompiled();
    ASSERT_FALSE(good.isEmpty());

    QByteArray wrongVersion = good;
    wrongVersion[11] = char(wrongVersion[11] + 1); // last byte of the big-endian format version
    QByteArray flipped = good;
    // XOR with 0x55 always changes the byte, so the middle of the data is damaged for certain.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"empty", QByteArray(), "not a precompiled script file"},
        {"source text", QByteArray("begin end."), "not a precompiled script file"},
        {"other version", wrongVersion, "format version"},
        {"truncated", good.left(good.size() - 7), "truncated"},
        {"extra bytes", good + "xx", "truncated or has extra bytes"},
        {"flipped byte", flipped, "checksum"},
    };
    for (const auto& c : cases) {
        // A new program for each case keeps state from earlier loads out of the result.
        ScriptProgram q;
        EXPECT_FALSE(q.loadCompiled(c.data)) << c.name;
        EXPECT_TRUE(q.lastError().message.contains(c.message))
            << c.name << ": " << q.lastError().message.toStdString();
        EXPECT_FALSE(q.isCompiled()) << c.name;
        EXPECT_FALSE(q.run()) << c.name;
    }
    ScriptProgram q;
    // The undamaged bytes still load, which shows the failures above come from the damage alone.
    EXPECT_TRUE(q.loadCompiled(good));
}

TEST(ScriptPrecompiled, StaleFileAgainstTheHostIsACompileErrorWithPosition) {
    installStandardLibrary();
    // withHelper is chained to the global registry and adds HostHelper only for programs built on
    // it.
    ScriptRegistry withHelper(&ScriptRegistry::global());
    withHelper.addFunction("function HostHelper: Integer",
                           [](NativeCall&) { return Value::fromInt(1); });
    ScriptProgram old(&withHelper);
    ASSERT_TRUE(old.compile("begin\n  ShowMessage(HostHelper);\nend."));
    ScriptProgram now; // a host that no longer offers HostHelper
    EXPECT_FALSE(now.loadCompiled(old.saveCompiled()));
    // 2:15 is where HostHelper appears inside "  ShowMessage(HostHelper);".
    EXPECT_EQ(now.lastError().position(), "2:15");
    EXPECT_TRUE(now.lastError().message.contains("HostHelper"));
}

} // namespace
} // namespace orv::script::test
