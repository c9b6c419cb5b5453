// Calling script routines from C++, and classes a host registers for scripts.
#include "ScriptTestUtil.h"

#include "script/engine/ValueOps.h"

#include <gtest/gtest.h>

namespace orv::script::test {
namespace {

const char* kProgram = R"(
var
  Total: Integer;
  Log: String;

function Add(a, b: Integer): Integer;
begin
  Result := a + b;
  Total := Total + Result;
end;

procedure Accept(Sender: TObject; var Value: String; var Allowed: Boolean; Limit: Integer = 3);
begin
  Allowed := Length(Value) <= Limit;
  Value := UpperCase(Value);
  Log := Log + 'A';
end;

procedure Boom;
begin
  raise EConvertError.Create('boom');
end;

begin
  Total := 100;
end.
)";

TEST(ScriptCall, CallsByNameWithResultsWriteBackAndPersistentGlobals) {
    installStandardLibrary();
    ScriptProgram p;
    // Compile, then run: the main block sets Total to 100 before any routine is called.
    ASSERT_TRUE(p.compile(kProgram)) << p.lastError().toString().toStdString();
    ASSERT_TRUE(p.run());
    EXPECT_TRUE(p.hasRoutine("add"));
    // Routine names are found without regard to case; 2 + 3 gives 5 and makes Total 105.
    EXPECT_EQ(toInt(p.call("ADD", {Value::fromInt(2), Value::fromInt(3)})), 5);
    // The string "5" is converted to an integer: 10 + 5 = 15, and Total reaches 120.
    EXPECT_EQ(toInt(p.call("Add", {Value::fromInt(10), Value::fromString("5")})), 15);
    EXPECT_EQ(toInt(p.globalValue("Total")), 120); // globals live on between calls

    // Arguments follow the declared order Sender, Value, Allowed; Limit is left at its default of
    // 3.
    std::vector<Value> args{Value::nil(), Value::fromString("abcd"), Value::fromBool(true)};
    p.callWriteBack("Accept", args);
    EXPECT_FALSE(p.failed());
    EXPECT_EQ(toString(args[1]), "ABCD");
    // "abcd" has 4 characters, more than 3, so Allowed is written back as false.
    EXPECT_FALSE(toBool(args[2]));
    // With Limit 1, "ab" (2 characters) again gives false.
    args = {Value::nil(), Value::fromString("ab"), Value::fromBool(false), Value::fromInt(1)};
    p.callWriteBack("Accept", args);
    EXPECT_FALSE(toBool(args[2]));
    // Each of the two write-back calls appended one 'A'.
    EXPECT_EQ(toString(p.globalValue("Log")), "AA");

    // The plain form leaves the caller's values alone.
    std::vector<Value> plain{Value::nil(), Value::fromString("xy"), Value::fromBool(false)};
    // Accept still runs, but its var results are not copied back.
    p.call("Accept", plain);
    EXPECT_EQ(toString(plain[1]), "xy");
}

TEST(ScriptCall, UnknownNamesDoNothingAndErrorsAreReported) {
    installStandardLibrary();
    ScriptProgram p;
    ASSERT_TRUE(p.compile(kProgram));
    EXPECT_FALSE(p.hasRoutine("Total")); // a variable, not a routine
    // A routine that does not exist, or the name of a variable, returns an empty value and does
    // not set the failed state.
    EXPECT_TRUE(p.call("NoSuchProc").isEmpty());
    EXPECT_TRUE(p.call("Total").isEmpty());
    EXPECT_FALSE(p.failed());

    // The exception raised in the script is recorded as the last error, with its class, message
    // and line:column.
    p.call("Boom");
    EXPECT_TRUE(p.failed());
    EXPECT_EQ(p.lastError().className, "EConvertError");
    EXPECT_EQ(p.lastError().message, "boom");
    EXPECT_EQ(p.lastError().position(), "21:3");
    // The program stays usable after an error.
    EXPECT_EQ(toInt(p.call("Add", {Value::fromInt(1), Value::fromInt(1)})), 2);
    EXPECT_FALSE(p.failed());
}

// A host object as a script sees it: properties, a default indexed property, methods
// checked against their declarations, an event the script assigns a procedure to.
struct Gadget {
    // Backs the registered class: Caption and Items read and write these fields, and OnChange
    // stores the name of the procedure assigned to it.
    QString caption;
    QStringList items;
    QString onChange;
};

TEST(ScriptCall, HostRegisteredClassesEnumsAndEvents) {
    installStandardLibrary();
    // Built over the global registry, whose standard names (TComponent, ShowMessage, IntToStr) the
    // script below also uses.
    ScriptRegistry host(&ScriptRegistry::global());
    host.addEnum("TGadgetKind", {"gkPlain", "gkFancy"});
    // The script combines these with "or": gfBold or gfWide prints as 3.
    host.addSet("TGadgetFlags", {"gfBold", "gfWide"});
    ScriptClass& cls = host.addClass("TGadget", "TComponent");
    cls.property(
        "Caption", "String",
        [](NativeCall& c) { return Value::fromString(c.instance<Gadget>()->caption); },
        [](NativeCall& c) {
            // The value to set is the last argument, after any index arguments.
            c.instance<Gadget>()->caption = toString(c.arg(c.argc - 1));
            return Value();
        });
    // Read only (no setter) and the default property, so Gadget1[2] reads Items[2].
    cls.indexedProperty(
        "Items", "Index: Integer", "String",
        [](NativeCall& c) {
            return Value::fromString(c.instance<Gadget>()->items.value(int(toInt(c.arg(0)))));
        },
        {}, true);
    // The signature is parsed, so Times defaults to 1 and argument types are checked when scripts
    // compile.
    cls.method("function AddItem(const S: String; Times: Integer = 1): Integer", [](NativeCall& c) {
        for (int i = 0; i < toInt(c.arg(1)); ++i)
            c.instance<Gadget>()->items << toString(c.arg(0));
        return Value::fromInt(c.instance<Gadget>()->items.size());
    });
    cls.event("OnChange", [](NativeCall& c) {
        c.instance<Gadget>()->onChange = toString(c.arg(0));
        return Value();
    });
    Gadget gadget;
    // The script sees the gadget as the global Gadget1 of type TGadget.
    host.addVariable("Gadget1", "TGadget", cls.wrap(&gadget, nullptr, false));

    ScriptProgram p(&host);
    // Items become "x", "x" and then "hello" from the with-statement; Items[2] is "hello" and the
    // flags 3, so the message reads "hello3".
    const char* src = R"(
var flags: Integer;
procedure Changed(Sender: TObject);
begin
  Gadget1.Caption := 'changed';
end;
begin
  Gadget1.Caption := 'hello';
  Gadget1.AddItem('x', 2);
  with Gadget1 do AddItem(Caption);
  Gadget1.OnChange := @Changed;
  flags := gfBold or gfWide;
  if (Gadget1 is TComponent) and (gkFancy = 1) then
    ShowMessage(Gadget1[2] + IntToStr(flags));
end.)";
    ScopedScriptedDialogs dialogs;
    ASSERT_TRUE(p.compile(src)) << p.lastError().toString().toStdString();
    ASSERT_TRUE(p.run()) << p.lastError().toString().toStdString();
    EXPECT_EQ(gadget.caption, "hello");
    EXPECT_EQ(gadget.items, QStringList({"x", "x", "hello"}));
    EXPECT_EQ(gadget.onChange, "Changed");
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, "hello3");
    // Calls the procedure by the name the event stored, with a nil Sender.
    p.call(gadget.onChange, {Value()});
    EXPECT_EQ(gadget.caption, "changed");

    // Declarations are enforced at compile time.
    ScriptProgram bad(&host);
    EXPECT_FALSE(bad.compile("begin Gadget1.AddItem(1); end."));
    EXPECT_TRUE(bad.lastError().message.contains("Incompatible types"))
        << bad.lastError().message.toStdString();
    EXPECT_FALSE(bad.compile("begin Gadget1.AddItem; end."));
    EXPECT_TRUE(bad.lastError().message.contains("Not enough actual parameters"));
    EXPECT_FALSE(bad.compile("begin Gadget1.OnChange := @NoSuchProc; end."));
    // Items has no setter, so the assignment must fail either when compiling or when running.
    EXPECT_FALSE(bad.compile("begin Gadget1.Items[0] := 'x'; end.") && bad.run());
}

TEST(ScriptCall, ObjectsFreedByTheScriptRaiseInsteadOfCrashing) {
    const RunResult r = runScript(R"(
var a, b: TStringList;
begin
  a := TStringList.Create;
  b := a;
  a.Free;
  b.Add('x');
end.)");
    ASSERT_TRUE(r.compiled);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(r.error.className, "EAccessViolation");
    EXPECT_EQ(r.error.position(), "7:3");
}

} // namespace
} // namespace orv::script::test
