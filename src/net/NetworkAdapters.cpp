/*
 * Lists the machine's physical network adapters by walking a net-class folder. Each entry is first
 * screened for being virtual and then classed by its ARP hardware type. It then gets an index, a
 * parsed hardware address and a description, taken from udev data, else the driver link, else the
 * interface name. The finished list is sorted by interface index. Two formatting helpers turn an
 * adapter's type and address into display text.
 */
#include "net/NetworkAdapters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace orv::net {

namespace {

constexpr int kArpEther = 1;     // ARPHRD_ETHER: wired and wireless Ethernet
constexpr int kArpIeee1394 = 24; // ARPHRD_IEEE1394: IP over FireWire

// Reads at most 4096 bytes and trims surrounding whitespace such as a trailing newline. An
// unreadable file gives an empty array, which toInt turns into 0.
QByteArray readSmall(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096).trimmed() : QByteArray();
}

// Interfaces that exist only in software: the kernel files them under devices/virtual, and
// tunnels, bridges and bonds also mark themselves.
bool isVirtual(const QString& dir) {
    // Resolves the entry's links so its real location in the device tree can be tested.
    const QString real = QFileInfo(dir).canonicalFilePath();
    if (real.contains(QLatin1String("/devices/virtual/")))
        return true;
    for (const char* marker : {"tun_flags", "bridge", "bonding", "brport"})
        if (QFileInfo::exists(dir + u'/' + QLatin1String(marker)))
            return true;
    // An interface without a device entry has no backing hardware, so it is treated as virtual
    // too.
    return !QFileInfo::exists(dir + QStringLiteral("/device"));
}

// Reads udev's record for the interface from the file "n<index>" and joins the database vendor and
// model. Trimming drops the joining space when one of them is missing, and a missing file gives an
// empty string.
QString udevDescription(const QString& udevDataDir, int index) {
    QFile f(udevDataDir + QStringLiteral("/n%1").arg(index));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString vendor, model;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The offsets 26 and 25 skip exactly the key and its '='.
        if (line.startsWith("E:ID_VENDOR_FROM_DATABASE="))
            vendor = QString::fromUtf8(line.mid(26));
        else if (line.startsWith("E:ID_MODEL_FROM_DATABASE="))
            model = QString::fromUtf8(line.mid(25));
    }
    return (vendor + u' ' + model).trimmed();
}

// Turns "00:1a:2b:3c:4d:5e" into six bytes. Any group that is not exactly two hex digits empties
// the whole result, so a malformed or missing address (the empty text splits into one empty group)
// gives no bytes rather than a partial address.
QByteArray parseHardwareAddress(const QByteArray& text) {
    QByteArray out;
    for (const QByteArray& pair : text.split(':')) {
        bool ok = false;
        const int v = pair.toInt(&ok, 16);
        if (!ok || pair.size() != 2)
            return {};
        out.append(char(v));
    }
    return out;
}

} // namespace

QList<NetworkAdapter> listNetworkAdapters(const QString& classNetDir, const QString& udevDataDir,
                                          bool* ok) {
    QList<NetworkAdapter> out;
    const QDir dir(classNetDir);
    *ok = dir.exists() && dir.isReadable();
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString path = dir.filePath(name);
        if (isVirtual(path))
            continue;
        const int arpType = readSmall(path + QStringLiteral("/type")).toInt();
        NetworkAdapter a;
        // FireWire is recognised by its type alone, and any type other than Ethernet or FireWire
        // is skipped. An Ethernet entry that has a wireless or phy80211 entry becomes Wireless;
        // otherwise it keeps the default Ethernet.
        if (arpType == kArpIeee1394)
            a.type = NetworkAdapter::FireWire;
        else if (arpType != kArpEther)
            continue;
        else if (QFileInfo::exists(path + QStringLiteral("/wireless")) ||
                 QFileInfo::exists(path + QStringLiteral("/phy80211")))
            a.type = NetworkAdapter::Wireless;
        a.name = name;
        a.index = readSmall(path + QStringLiteral("/ifindex")).toInt();
        a.hardwareAddress = parseHardwareAddress(readSmall(path + QStringLiteral("/address")));
        a.description = udevDescription(udevDataDir, a.index);
        // Falls back from the udev vendor and model to the name of the driver the device/driver
        // link points to, and then to the interface name, so the description is never empty.
        if (a.description.isEmpty())
            a.description =
                QFileInfo(QFileInfo(path + QStringLiteral("/device/driver")).symLinkTarget())
                    .fileName();
        if (a.description.isEmpty())
            a.description = name;
        out.append(a);
    }
    // The stable sort keeps the folder listing's order for adapters that share an index, for
    // example two whose ifindex could not be read and both became 0.
    std::stable_sort(out.begin(), out.end(), [](const NetworkAdapter& x, const NetworkAdapter& y) {
        return x.index < y.index;
    });
    return out;
}

QString adapterTypeText(NetworkAdapter::Type type) {
    switch (type) {
    case NetworkAdapter::Wireless:
        return QStringLiteral("Wireless Network Adapter");
    case NetworkAdapter::FireWire:
        return QStringLiteral("FireWire Network Adapter");
    case NetworkAdapter::Ethernet:
        break;
    }
    return QStringLiteral("Ethernet Network Adapter");
}

// Each byte becomes two upper-case hex digits, zero-padded. For example, bytes 0x00 0x1a give
// "00-1A", and an empty address gives an empty string.
QString hardwareAddressText(const QByteArray& address) {
    QStringList pairs;
    for (const char b : address)
        pairs << QStringLiteral("%1")
                     .arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0'))
                     .toUpper();
    return pairs.join(u'-');
}

} // namespace orv::net
