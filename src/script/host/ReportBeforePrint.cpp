#include "script/host/ReportBeforePrint.h"

#include "core/Dialogs.h"
#include "reports/engine/ReportScript.h"
#include "script/host/ScriptHost.h"

#include <QCoreApplication>

namespace orv::host {

using script::Value;

namespace {

const QString kProcedure = QStringLiteral("frxReportBeforePrint");

// A report object lent to the script for one call: afterwards it reads as freed, so a script
// that kept it raises instead of touching an object the engine has moved on from.
class LentObject final : public script::ObjBox {
public:
    using ObjBox::ObjBox;
    void forget() { instance_ = nullptr; }
};

const script::ScriptClass* classFor(const script::ScriptRegistry& r,
                                    const reports::ReportObject& o) {
    if (const script::ScriptClass* cls = r.findClass(o.className))
        return cls;
    if (o.kind == reports::ObjectKind::Band)
        return r.findClass(QStringLiteral("TfrxBand"));
    return r.findClass(QStringLiteral("TfrxView"));
}

// The objects lent during the running call (the values keep their boxes alive until the
// call has ended and they are forgotten). Only the user-interface thread prepares reports.
struct Loans {
    std::vector<std::pair<Value, LentObject*>> items;
    Loans* outer = nullptr;
};
Loans* activeLoans = nullptr;

Value lend(const script::ScriptRegistry& r, reports::ReportObject* o) {
    if (!o)
        return Value::nil();
    const script::ScriptClass* cls = classFor(r, *o);
    if (!cls)
        return Value::nil();
    auto* box = new LentObject(cls, o, nullptr, false);
    Value v = Value::fromObject(box);
    if (activeLoans)
        activeLoans->items.emplace_back(v, box);
    return v;
}

} // namespace

void registerReportObjectClasses(script::ScriptRegistry& registry) {
    reports::ReportObjectClassOptions options;
    options.fontClass = QStringLiteral("TfrxFont");
    options.dataSets = false;
    // Objects reached from Sender (its Parent) are lent like Sender.
    options.wrap = [&registry](reports::ReportObject* o) { return lend(registry, o); };
    reports::installReportObjectClasses(registry, options);
}

std::function<void(reports::ReportObject& object)> reportBeforePrintRoute(ScriptHost& host) {
    return [&host](reports::ReportObject& object) {
        script::ScriptProgram* program = host.program();
        if (!host.hasProgram() || !program || !host.hasProcedure(kProcedure))
            return;
        Loans loans;
        loans.outer = activeLoans;
        activeLoans = &loans;
        std::vector<Value> args{lend(host.registry(), &object)};
        program->callWriteBack(kProcedure, args);
        activeLoans = loans.outer;
        for (auto& [value, box] : loans.items)
            box->forget();
        if (program->failed())
            showMessage(program->lastError().toString(), QCoreApplication::applicationName(),
                        MsgIcon::Error, MbOk, nullptr);
    };
}

} // namespace orv::host
