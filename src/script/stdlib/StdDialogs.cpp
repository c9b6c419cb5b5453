// Dialog routines. Everything goes through the dialog service (core/Dialogs.h), so the same
// script shows real boxes in the application, prints in --run-script and is answered by tests.
#include "script/stdlib/StandardLibrary.h"
#include "script/stdlib/StdHelpers.h"

#include "core/Dialogs.h"

namespace orv::script {

namespace {

using namespace std_detail;

// Script button bits (mbYes = 1, mbNo = 2, mbOK = 4, ...) in their declaration order, with the
// service's button and the modal result the script compares with.
struct ButtonMap {
    int scriptBit;
    MsgButton button;
    int modalResult;
};
// MessageDlg walks this table both ways: script bits to service buttons, then the chosen service
// button back to its modal result; mbHelp maps to 0, which is mrNone.
constexpr ButtonMap kButtons[] = {
    {1, MbYes, 6},       {2, MbNo, 7},          {4, MbOk, 1},      {8, MbCancel, 2},
    {16, MbAbort, 3},    {32, MbRetry, 4},      {64, MbIgnore, 5}, {128, MbAll, 8},
    {256, MbNoToAll, 9}, {512, MbYesToAll, 10}, {1024, MbHelp, 0},
};

// Takes the TMsgDlgType ordinal; mtCustom (4) and any other value show no icon.
MsgIcon iconOf(std::int64_t dlgType) {
    switch (dlgType) {
    case 0:
        return MsgIcon::Warning;
    case 1:
        return MsgIcon::Error;
    case 2:
        return MsgIcon::Information;
    case 3:
        return MsgIcon::Question;
    default:
        return MsgIcon::None;
    }
}

// mtCustom and any unknown ordinal leave the caption empty.
const char* captionOf(std::int64_t dlgType) {
    switch (dlgType) {
    case 0:
        return "Warning";
    case 1:
        return "Error";
    case 2:
        return "Information";
    case 3:
        return "Confirm";
    default:
        return "";
    }
}

} // namespace

void installDialogFunctions(ScriptRegistry& r) {
    r.addEnum("TMsgDlgType",
              {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"});
    r.addSet("TMsgDlgButtons", {"mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry",
                                "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp"});
    // The combinations use the same bit numbering as kButtons, e.g. mbYesNoCancel is 1 + 2 + 8 =
    // 11.
    r.addConstant("mbYesNoCancel", num(1 | 2 | 8), "Integer");
    r.addConstant("mbYesNo", num(1 | 2), "Integer");
    r.addConstant("mbOKCancel", num(4 | 8), "Integer");
    r.addConstant("mbAbortRetryIgnore", num(16 | 32 | 64), "Integer");
    const char* results[] = {"mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                             "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};
    // Each constant's value is its index, matching the modal results in kButtons, e.g. mrYes is 6
    // and mrNo 7.
    for (int i = 0; i < 11; ++i)
        r.addConstant(results[i], num(i), "Integer");
    r.addTypeAlias("TModalResult", "Integer");

    r.addFunction("procedure ShowMessage(const Msg: Variant)", [](NativeCall& c) {
        // Any variant is accepted and shown as display text, with an Information icon and only an
        // OK button.
        showMessage(displayText(c.arg(0)), QString(), MsgIcon::Information, MbOk);
        return Value();
    });
    r.addFunction("function MessageDlg(const Msg: String; DlgType: TMsgDlgType; Buttons: "
                  "TMsgDlgButtons; HelpCtx: Integer): Integer",
                  [](NativeCall& c) {
                      // The button set arrives as an integer bit mask; each set bit adds its
                      // service button.
                      const std::int64_t bits = I(c, 2);
                      int buttons = 0;
                      for (const ButtonMap& b : kButtons)
                          if (bits & b.scriptBit)
                              buttons |= b.button;
                      // An empty set shows OK alone.
                      if (!buttons)
                          buttons = MbOk;
                      const MsgButton chosen =
                          showMessage(S(c, 0), captionOf(I(c, 1)), iconOf(I(c, 1)), buttons);
                      for (const ButtonMap& b : kButtons)
                          if (b.button == chosen)
                              return num(b.modalResult);
                      return num(2); // closed without a choice: mrCancel
                  });
    r.addFunction("function InputBox(const ACaption, APrompt, ADefault: String): String",
                  [](NativeCall& c) {
                      // When the service gives no answer, the default text is returned.
                      const auto answer = dialogs().input(S(c, 0), S(c, 1), S(c, 2), nullptr);
                      return str(answer ? *answer : S(c, 2));
                  });
    r.addFunction(
        "function InputQuery(const ACaption, APrompt: String; var Value: String): Boolean",
        [](NativeCall& c) {
            // The var Value doubles as the default text and is overwritten only when an answer
            // comes back; the result says whether one did.
            const auto answer = dialogs().input(S(c, 0), S(c, 1), S(c, 2), nullptr);
            if (answer)
                c.arg(2) = str(*answer);
            return boolean(answer.has_value());
        });
}

} // namespace orv::script
