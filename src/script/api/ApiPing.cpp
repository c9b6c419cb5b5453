// Reachability and the machine's adapters: Ping, PingEx, GetAdaptersInfo, GetFirstMacAddress.
// The echoes keep the event loop running, so windows repaint and react between them.
#include "script/api/ApiParts.h"
#include "script/api/DataClasses.h"

#include "net/IcmpEcho.h"
#include "net/NetworkAdapters.h"

namespace orv::scriptapi {

namespace {

// PingEx has no Timeout parameter, so every echo of its series waits this long.
constexpr int kSeriesTimeoutMs = 999;

// The system's adapters, or nothing when its list cannot be read.
std::optional<QList<net::NetworkAdapter>> adapters() {
    // The ok flag separates a list that could not be read from one that was read and happens to be
    // empty. Only the second is returned.
    bool ok = false;
    QList<net::NetworkAdapter> list = net::listNetworkAdapters(
        QStringLiteral("/sys/class/net"), QStringLiteral("/run/udev/data"), &ok);
    return ok ? std::optional(list) : std::nullopt;
}

// Appends one adapter's lines; false when a list is not a string list (nil or freed).
bool appendAdapter(NativeCall& c, const net::NetworkAdapter& a) {
    // Argument 0 is slMac, 1 slFriendlyName, 2 slDescription and 3 slType. The MAC line is added
    // only when the adapter has a hardware address, so slMac can end up shorter than the other
    // lists. A ScriptException from any Add becomes false, and lines already added for this
    // adapter stay in their lists.
    try {
        callMember(c.arg(1), "Add", {str(a.name)});
        callMember(c.arg(2), "Add", {str(a.description)});
        callMember(c.arg(3), "Add", {str(net::adapterTypeText(a.type))});
        if (!a.hardwareAddress.isEmpty())
            callMember(c.arg(0), "Add", {str(net::hardwareAddressText(a.hardwareAddress))});
        return true;
    } catch (const script::ScriptException&) {
        return false;
    }
}

} // namespace

void installPingFunctions(ScriptRegistry& r) {
    r.addFunction("function Ping(Host: string; RaiseException: boolean = false; Timeout: "
                  "integer = 1000): boolean",
                  [](NativeCall& c) {
                      // error is set only when the host cannot be opened or the echo was not sent,
                      // and only that case raises when RaiseException is true. An echo that was
                      // sent but got no reply returns false without raising.
                      net::IcmpEcho icmp;
                      QString error;
                      net::EchoReply reply;
                      if (!icmp.open(S(c, 0)))
                          error = icmp.error();
                      else if (reply = icmp.echo(0, int(I(c, 2)), net::Pump::All); !reply.sent)
                          error = reply.error;
                      if (!error.isEmpty() && B(c, 1))
                          script::raiseError(error);
                      return boolean(error.isEmpty() && reply.replied);
                  });
    r.addFunction("function PingEx(Host: string; Times: integer; var AvgMS: Double): boolean",
                  [](NativeCall& c) {
                      // A Times of zero or less returns true without contacting the host, leaving
                      // AvgMS as it was. A host that cannot be opened returns false without
                      // raising.
                      const int times = int(I(c, 1));
                      if (times <= 0)
                          return boolean(true);
                      net::IcmpEcho icmp;
                      if (!icmp.open(S(c, 0)))
                          return boolean(false);
                      const net::PingSeries s = net::pingSeries(times, [&](int sequence) {
                          return icmp.echo(sequence, kSeriesTimeoutMs, net::Pump::All);
                      });
                      // AvgMS is written only when the series produced an average. Otherwise the
                      // script's variable keeps its old value.
                      if (s.averageMs)
                          c.arg(2) = flt(*s.averageMs);
                      return boolean(s.ok);
                  });
    r.addFunction("function GetAdaptersInfo(var slMac: TStringList; var slFriendlyName: "
                  "TStringList; var slDescription: TStringList; var slType: TStringList): "
                  "boolean",
                  [](NativeCall& c) {
                      const auto list = adapters();
                      if (!list)
                          return boolean(false);
                      // The lists keep what was appended before a failure.
                      for (const net::NetworkAdapter& a : *list)
                          if (!appendAdapter(c, a))
                              return boolean(false);
                      return boolean(true);
                  });
    r.addFunction("function GetFirstMacAddress: string", [](NativeCall&) {
        // The first adapter that has a hardware address wins. An unreadable list, or one where no
        // adapter has an address, gives an empty string.
        if (const auto list = adapters())
            for (const net::NetworkAdapter& a : *list)
                if (!a.hardwareAddress.isEmpty())
                    return str(net::hardwareAddressText(a.hardwareAddress));
        return str(QString());
    });
}

} // namespace orv::scriptapi
