// The machine's network adapters as the system lists them (Linux: /sys/class/net): wired,
// wireless and FireWire adapters only; loop-back, tunnels, bridges, bonds and every other
// virtual interface are left out.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orv::net {

struct NetworkAdapter {
    enum Type { Ethernet, Wireless, FireWire };
    Type type = Ethernet;
    int index = 0;              // the system's interface index
    QString name;               // the interface name ("enp3s0")
    QString description;        // vendor and model from the hardware database, else the driver
    QByteArray hardwareAddress; // may be empty
};

// The adapters under `classNetDir` (normally "/sys/class/net"), ordered by interface index.
// `udevDataDir` ("/run/udev/data") supplies the descriptions where udev keeps them. An
// unreadable folder gives an empty list and `*ok` false.
QList<NetworkAdapter> listNetworkAdapters(const QString& classNetDir, const QString& udevDataDir,
                                          bool* ok);

// "Ethernet Network Adapter", "Wireless Network Adapter" or "FireWire Network Adapter".
QString adapterTypeText(NetworkAdapter::Type type);

// The address as upper-case hexadecimal pairs joined by '-' ("00-1A-2B-3C-4D-5E").
QString hardwareAddressText(const QByteArray& address);

} // namespace orv::net
