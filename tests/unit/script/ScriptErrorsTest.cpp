// Compile errors and uncaught run-time errors: the first real error, with its position.
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

namespace orv::script::test {
namespace {

// Checks how the compiler and the runtime report errors, driven by tables of short faulty sources.
// For single compile errors, the first error's "line:col", a part of its message and an empty
// className are checked. For programs with many errors, ScriptProgram is used directly to compare
// every error it collected, in order, and to confirm that lastError is the first of them. Runtime
// cases must compile and then end with an uncaught exception of a given class at the innermost
// statement that was running. The standalone tests cover the routine list after compiling, a
// constant that calls a routine before its body is compiled, and errors in or about units.
struct ErrorCase {
    const char* name;
    const char* source;
    const char* position; // "line:col"
    const char* message;  // expected part of the message
};

const ErrorCase kCompileErrors[] = {
    {"unknown identifier", "begin\n  x := 1;\nend.", "2:3", "Unknown identifier: 'x'"},
    {"unknown in expression", "var i: Integer;\nbegin\n  i := 2 * Foo + 1;\nend.", "3:12",
     "Unknown identifier: 'Foo'"},
    {"string into integer", "var i: Integer;\nbegin\n  i := 'a';\nend.", "3:8",
     "Incompatible types: 'Integer' and 'String'"},
    {"float into integer", "var i: Integer;\nbegin\n  i := 2.5;\nend.", "3:8",
     "Incompatible types: 'Integer' and 'Extended'"},
    {"string plus number", "var s: String;\nbegin\n  s := 'n=' + 5;\nend.", "3:13",
     "Incompatible types: 'String' and 'Integer'"},
    {"missing end", "begin\n  if True then\n  begin\n    ShowMessage('x');\nend.", "5:4",
     "'end' expected"},
    {"missing semicolon", "var i: Integer;\nbegin\n  i := 1\n  i := 2;\nend.", "4:3",
     "';' or 'end' expected"},
    {"too many arguments", "procedure P(a: Integer);\nbegin\nend;\nbegin\n  P(1, 2);\nend.", "5:8",
     "Too many actual parameters"},
    {"too few arguments", "procedure P(a, b: Integer);\nbegin\nend;\nbegin\n  P(1);\nend.", "5:3",
     "Not enough actual parameters"},
    {"library argument count", "begin\n  ShowMessage(IntToStr(1, 2));\nend.", "2:27",
     "Too many actual parameters"},
    {"unknown type", "var x: TNoSuchType;\nbegin\nend.", "1:8", "Unknown type: 'TNoSuchType'"},
    {"redeclared", "var a: Integer;\n    a: String;\nbegin\nend.", "2:5",
     "Identifier redeclared: 'a'"},
    {"unknown member", "var l: TStringList;\nbegin\n  l.Frobnicate;\nend.", "3:5",
     "Unknown identifier: 'Frobnicate'"},
    {"break outside loop", "begin\n  Break;\nend.", "2:3", "BREAK outside a loop"},
    {"unterminated string", "begin\n  ShowMessage('abc);\nend.", "2:15", "Unterminated string"},
    {"missing final dot", "begin\nend", "2:4", "'.' expected"},
    {"non-boolean condition", "begin\n  if 'a' then ;\nend.", "2:6", "Boolean expression expected"},
    {"procedure as value", "procedure P; begin end;\nvar i: Integer;\nbegin\n  i := P;\nend.",
     "4:8", "Procedure has no value"},
    // A routine could read globals, which do not exist while compiling.
    {"routine call in a constant",
     "var g: Integer;\nfunction F: Integer;\nbegin\n  Result := g;\nend;\nconst X = "
     "F;\nbegin\nend.",
     "6:11", "Constant expression expected"},
    {"assign to constant", "const C = 1;\nbegin\n  C := 2;\nend.", "3:3",
     "Left side cannot be assigned to"},
};

class CompileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, ReportFirstErrorWithPosition) {
    const ErrorCase& c = GetParam();
    // No file name is given, so errors carry only a position.
    const RunResult r = runScript(QString::fromUtf8(c.source));
    ASSERT_FALSE(r.compiled);
    EXPECT_EQ(r.error.position().toStdString(), c.position) << r.error.message.toStdString();
    EXPECT_TRUE(r.error.message.contains(QString::fromUtf8(c.message)))
        << r.error.message.toStdString();
    // An empty className separates a compile error from a run-time one; the runtime table below
    // expects a class on every entry.
    EXPECT_TRUE(r.error.className.isEmpty());
}

// Spaces and hyphens in the case names become '_', so "non-boolean condition" gives the test name
// "non_boolean_condition".
INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, testing::ValuesIn(kCompileErrors),
                         [](const testing::TestParamInfo<ErrorCase>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Every error of a program, as "line:col message" in the order the compiler met them.
struct AllErrorsCase {
    const char* name;
    const char* source;
    // Each entry is the error's "line:col", one space, then the full message.
    std::vector<const char*> expected;
};

// These cases fix rules of error collection. An unknown type yields no further errors on later
// uses of that variable. An unknown name is reported once per routine. A syntax error ends
// collection at once, so Foo in the last case is never reported. The expected order is the order
// the compiler met the errors, not source order: in "declarations in error" the parameter type at
// 3:16 comes before the constant at 1:11.
const AllErrorsCase kAllErrors[] = {
    {"each unknown name",
     "var i: Integer;\nbegin\n  i := Foo + 1;\n  Bar(i, Baz);\n  ShowMessage(Qux);\nend.",
     {"3:8 Unknown identifier: 'Foo'", "4:3 Unknown identifier: 'Bar'",
      "4:10 Unknown identifier: 'Baz'", "5:15 Unknown identifier: 'Qux'"}},
    {"a name once per routine",
     "procedure P;\nbegin\n  x := 1;\n  x := x + 1;\nend;\nprocedure Q;\nbegin\n  x := 2;\n"
     "end;\nbegin\nend.",
     {"3:3 Unknown identifier: 'x'", "8:3 Unknown identifier: 'x'"}},
    {"unknown type without follow-up errors",
     "var l: TNoList;\nbegin\n  l.Add('a');\n  l := nil;\nend.",
     {"1:8 Unknown type: 'TNoList'"}},
    {"members and other errors go on",
     "var l: TStringList; i: Integer;\nbegin\n  l.Frob;\n  i := 'a';\n  l.Add(Nope);\nend.",
     {"3:5 Unknown identifier: 'Frob' is not a member of TStringList",
      "4:8 Incompatible types: 'Integer' and 'String'", "5:9 Unknown identifier: 'Nope'"}},
    {"inside conditions loops and handlers",
     "begin\n  if Cond then\n    A1;\n  for k := 1 to 2 do\n    A2;\n  try\n  except\n"
     "    on E: ENoSuch do A3;\n  end;\nend.",
     {"2:6 Unknown identifier: 'Cond'", "3:5 Unknown identifier: 'A1'",
      "4:7 Unknown identifier: 'k'", "5:5 Unknown identifier: 'A2'", "8:11 Unknown type: 'ENoSuch'",
      "8:22 Unknown identifier: 'A3'"}},
    {"declarations in error",
     "const C = Missing1;\nvar v: Integer = Missing2;\nprocedure P(a: TNoType);\nbegin\n"
     "  a.Anything;\n  Missing3;\nend;\nbegin\n  v := C;\nend.",
     {"3:16 Unknown type: 'TNoType'", "1:11 Unknown identifier: 'Missing1'",
      "2:18 Unknown identifier: 'Missing2'", "6:3 Unknown identifier: 'Missing3'"}},
    {"a syntax error stops at once",
     "begin\n  Foo;\n  if then;\nend.",
     {"3:6 Expression expected but 'then' found"}},
};

class AllCompileErrors : public testing::TestWithParam<AllErrorsCase> {};

TEST_P(AllCompileErrors, ListedInOrderFirstOneIsLastError) {
    const AllErrorsCase& c = GetParam();
    // This test builds its own ScriptProgram instead of calling runScript, so it must install the
    // standard library itself; otherwise names like ShowMessage and TStringList would also be
    // unknown.
    installStandardLibrary();
    ScriptProgram p;
    ASSERT_FALSE(p.compile(QString::fromUtf8(c.source)));
    std::vector<std::string> got;
    for (const ScriptError& e : p.compileErrors())
        got.push_back((e.position() + u' ' + e.message).toStdString());
    const std::vector<std::string> expected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(got, expected);
    // ASSERT guards the call to front() on the next line, which must not be made on an empty list.
    ASSERT_FALSE(p.compileErrors().empty());
    // lastError holds the first error collected, which is the same rule the single-error table
    // relies on.
    EXPECT_EQ(p.lastError().message, p.compileErrors().front().message);
    EXPECT_FALSE(p.isCompiled());
}

INSTANTIATE_TEST_SUITE_P(Table, AllCompileErrors, testing::ValuesIn(kAllErrors),
                         [](const testing::TestParamInfo<AllErrorsCase>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// declaredRoutines lists the routines in the order they were declared.
TEST(ScriptErrors, ACleanCompileHasNoErrorsAndListsItsRoutines) {
    installStandardLibrary();
    ScriptProgram p;
    ASSERT_TRUE(p.compile("procedure A; begin end;\nfunction B: Integer; begin Result := 1; end;\n"
                          "begin\nend."));
    EXPECT_TRUE(p.compileErrors().empty());
    EXPECT_EQ(p.declaredRoutines(), QStringList({"A", "B"}));
    // Routines stay known when the body of one does not compile.
    ASSERT_FALSE(p.compile("procedure A; begin Nope; end;\nbegin\nend."));
    EXPECT_TRUE(p.parsed());
    EXPECT_EQ(p.declaredRoutines(), QStringList({"A"}));
}

// F is used in a constant before its declaration, so the compiler must report an error at 1:11,
// where F appears in "const C = F;", and not crash.
TEST(ScriptErrors, ConstantCallingARoutineNotYetCompiledIsAnErrorNotACrash) {
    const RunResult r =
        runScript("const C = F;\nfunction F: Integer;\nbegin\n  Result := 1;\nend;\n"
                  "begin\nend.");
    ASSERT_FALSE(r.compiled);
    EXPECT_EQ(r.error.position(), "1:11");
    EXPECT_TRUE(r.error.message.contains("before its body is compiled"))
        << r.error.message.toStdString();
}

struct RuntimeCase {
    const char* name;
    const char* source;
    const char* position;
    const char* className;
};

// In "callee inside try finally", the error is placed inside F at 3:3, not at the call, and the
// finally block with no except does not stop it from escaping. In "argument of a recursive call",
// R(1) stays below the limit; R(5) fails while evaluating "n div 0", before the inner call starts,
// so the position is that statement at 5:5 in the outer frame. Endless recursion must end as an
// EStackOverflow exception.
const RuntimeCase kRuntimeErrors[] = {
    {"division by zero", "var a, b: Integer;\nbegin\n  b := 0;\n  a := 10 div b;\nend.", "4:3",
     "EDivByZero"},
    {"conversion", "begin\n  ShowMessage('x');\n  StrToInt('abc');\nend.", "3:3", "EConvertError"},
    {"array bounds", "var a: array[1..3] of Integer;\nbegin\n  a[4] := 1;\nend.", "3:3",
     "ERangeError"},
    {"nil object", "var l: TStringList;\nbegin\n  l.Add('x');\nend.", "3:3", "EAccessViolation"},
    {"raised in routine",
     "procedure P;\nbegin\n  raise EAbort.Create('stop');\nend;\nbegin\n  P;\nend.", "3:3",
     "EAbort"},
    {"stack overflow", "procedure P;\nbegin\n  P;\nend;\nbegin\n  P;\nend.", "3:3",
     "EStackOverflow"},
    // Positions: the innermost statement (or until-condition) running when the error happened.
    {"until condition", "var z: Integer;\nbegin\n  repeat\n    z := 0;\n  until 1 div z = 1;\nend.",
     "5:17", "EDivByZero"},
    {"callee inside try finally",
     "function F(n: Integer): Integer;\nbegin\n  Result := 10 div n;\nend;\nbegin\n  try\n"
     "    F(1);\n    F(0);\n  finally\n  end;\nend.",
     "3:3", "EDivByZero"},
    {"argument of a recursive call",
     "function R(n: Integer): Integer;\nbegin\n  Result := n;\n  if n > 2 then\n"
     "    Result := R(n div 0);\nend;\nbegin\n  R(1);\n  R(5);\nend.",
     "5:5", "EDivByZero"},
};

class RuntimeErrors : public testing::TestWithParam<RuntimeCase> {};

TEST_P(RuntimeErrors, EscapeWithClassAndPosition) {
    const RuntimeCase& c = GetParam();
    const RunResult r = runScript(QString::fromUtf8(c.source));
    // ASSERT makes sure a runtime case cannot pass just because the source failed to compile.
    ASSERT_TRUE(r.compiled) << r.error.toString().toStdString();
    // ran is false when an exception escapes the main block.
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(r.error.className.toStdString(), c.className);
    EXPECT_EQ(r.error.position().toStdString(), c.position) << r.error.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, RuntimeErrors, testing::ValuesIn(kRuntimeErrors),
                         [](const testing::TestParamInfo<RuntimeCase>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(ScriptErrors, ErrorInsideAUnitNamesTheUnit) {
    const QString main = QStringLiteral(ORV_TEST_DATA "/units/main_with_bad_unit.pas");
    // The error must name the unit's file and give a position inside that unit, not inside the
    // main source.
    const RunResult r = runScript("uses 'broken.pas';\nbegin\nend.", main);
    ASSERT_FALSE(r.compiled);
    EXPECT_EQ(r.error.fileName, "broken.pas");
    EXPECT_EQ(r.error.position(), "3:3");
}

TEST(ScriptErrors, MissingUnitIsReportedAtTheUsesClause) {
    const RunResult r = runScript("uses 'nowhere.pas';\nbegin\nend.", ORV_TEST_DATA "/x.pas");
    ASSERT_FALSE(r.compiled);
    // Column 6 is the opening quote of the unit name in "uses 'nowhere.pas';".
    EXPECT_EQ(r.error.position(), "1:6");
    EXPECT_TRUE(r.error.message.contains("nowhere.pas"));
}

} // namespace
} // namespace orv::script::test
