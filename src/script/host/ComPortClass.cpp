// TComPort for scripts over ScriptComPort: settings as the serial library publishes them
// (Port, BaudRate, ByteSize, Parity, StopBits), Open/Close, ReadString/WriteString, the port
// list and the OnRecieveData event.
#include "script/host/EventRouter.h"
#include "script/host/HostClasses.h"
#include "script/host/ScriptComPort.h"

#include "script/api/DataClasses.h"
#include "script/engine/ValueOps.h"
#include "script/stdlib/StdHelpers.h"

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;
using orv::scriptapi::callMember;

namespace {

// TBaudRate members in order; brCustom (0) uses CustomBaudRate.
constexpr int kBaudRates[] = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                              14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

ScriptComPort* P(const NativeCall& c) {
    return as<ScriptComPort>(c);
}

// Binds a plain int setting of ScriptComPort. Values are stored without a range check.
void intSetting(ScriptClass& cls, const char* name, const char* type, int ScriptComPort::*field) {
    cls.property(
        QString::fromLatin1(name), QString::fromLatin1(type),
        [field](NativeCall& c) { return num(P(c)->*field); },
        [field](NativeCall& c) {
            P(c)->*field = int(toInt(newValue(c)));
            return Value();
        });
}

void registerSettings(ScriptClass& cls) {
    cls.property(
        QStringLiteral("Port"), QStringLiteral("string"),
        [](NativeCall& c) { return str(P(c)->port); },
        [](NativeCall& c) {
            P(c)->port = toString(newValue(c));
            return Value();
        });
    cls.property(
        QStringLiteral("BaudRate"), QStringLiteral("TBaudRate"),
        [](NativeCall& c) {
            // Maps the stored rate back to its TBaudRate index by searching from index 1. A rate
            // not in the table, such as 250000 set through CustomBaudRate, reads as 0 (brCustom).
            const int rate = P(c)->baudRate;
            for (int i = 1; i < int(std::size(kBaudRates)); ++i)
                if (kBaudRates[i] == rate)
                    return num(i);
            return num(0);
        },
        [](NativeCall& c) {
            const std::int64_t i = toInt(newValue(c));
            // Index 0 (brCustom) and any out-of-range value leave baudRate unchanged, so a custom
            // rate survives. br9600 (7) stores 9600.
            if (i > 0 && i < std::int64_t(std::size(kBaudRates)))
                P(c)->baudRate = kBaudRates[i];
            return Value();
        });
    // CustomBaudRate writes the same field as BaudRate. A value that is in the table therefore
    // makes BaudRate report its enum member.
    intSetting(cls, "CustomBaudRate", "Integer", &ScriptComPort::baudRate);
    cls.property(
        QStringLiteral("ByteSize"), QStringLiteral("TByteSize"),
        [](NativeCall& c) { return num(P(c)->dataBits - 5); },
        [](NativeCall& c) {
            // The TByteSize indexes 0 to 3 stand for 5 to 8 data bits. Out-of-range values are
            // clamped, so 7 gives 8 bits and -1 gives 5 bits.
            P(c)->dataBits = int(std::clamp<std::int64_t>(toInt(newValue(c)), 0, 3)) + 5;
            return Value();
        });
    intSetting(cls, "Parity", "TParity", &ScriptComPort::parity);
    intSetting(cls, "StopBits", "TStopBits", &ScriptComPort::stopBits);
    intSetting(cls, "ReadTimeout", "Integer", &ScriptComPort::readTimeoutMs);
}

} // namespace

void registerComPortClass(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    // EComPort goes into the global registry, not into this binding's registry.
    ScriptRegistry::global().addClass(QStringLiteral("EComPort"), QStringLiteral("Exception"));
    r.addEnum(QStringLiteral("TBaudRate"),
              {"brCustom", "br110", "br300", "br600", "br1200", "br2400", "br4800", "br9600",
               "br14400", "br19200", "br38400", "br56000", "br57600", "br115200", "br128000",
               "br256000"});
    r.addEnum(QStringLiteral("TByteSize"), {"bs5", "bs6", "bs7", "bs8"});
    ScriptClass& cls = r.addClass(QStringLiteral("TComPort"), QStringLiteral("TComponent"));
    b.mapClass(QString::fromLatin1(ScriptComPort::staticMetaObject.className()),
               QStringLiteral("TComPort"));
    cls.constructor(QStringLiteral("constructor Create(AOwner: TComponent)"), [&b](NativeCall& c) {
        QObject* owner = QObjectBinding::unwrap(c.arg(0));
        // As with series, the last argument to wrapAs is true only when no owner component was
        // given.
        return b.wrapAs(new ScriptComPort(owner), c.cls, owner == nullptr);
    });
    for (const char* name : {"procedure Destroy", "procedure Free"})
        cls.method(QString::fromLatin1(name), [](NativeCall& c) {
            delete QObjectBinding::self(c); // closes the port
            return Value();
        });
    registerSettings(cls);
    cls.method(QStringLiteral("function Open: Boolean"),
               [](NativeCall& c) { return boolean(P(c)->open()); });
    cls.method(QStringLiteral("function Close: Boolean"),
               [](NativeCall& c) { return boolean(P(c)->close()); });
    cls.method(QStringLiteral("function ReadString(var Str: string; Count: Integer): Integer"),
               [](NativeCall& c) {
                   // Count is argument 1. The text read is written back into the var parameter,
                   // and its length is returned, which can be less than Count.
                   const QString s = P(c)->readString(int(toInt(c.arg(1))));
                   c.arg(0) = str(s);
                   return num(s.size());
               });
    cls.method(QStringLiteral("function WriteString(const Str: string): Integer"),
               [](NativeCall& c) { return num(P(c)->writeString(toString(c.arg(0)))); });
    cls.method(QStringLiteral("procedure GetComPorts(Ports: TStrings)"), [](NativeCall& c) {
        // The port names reach the list through its Text property, one per line.
        callMember(c.arg(0), "Text", {str(ScriptComPort::availablePorts().join(u'\n'))});
        return Value();
    });
    cls.property(QStringLiteral("Connected"), QStringLiteral("Boolean"),
                 [](NativeCall& c) { return boolean(P(c)->connected()); });
    cls.property(QStringLiteral("LastError"), QStringLiteral("string"),
                 [](NativeCall& c) { return str(P(c)->lastError()); });
    cls.event(
        QStringLiteral("OnRecieveData"),
        [](NativeCall& c) {
            // The event stores only the assigned handler's name with EventRouter. The name keeps
            // the spelling OnRecieveData, as the serial library publishes it.
            EventRouter::setAssignedEvent(P(c), QStringLiteral("OnRecieveData"),
                                          toString(newValue(c)));
            return Value();
        },
        [](NativeCall& c) {
            return str(EventRouter::assignedEvent(P(c), QStringLiteral("OnRecieveData")));
        });
}

} // namespace orv::host
