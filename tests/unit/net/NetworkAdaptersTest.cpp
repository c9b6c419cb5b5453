// The adapter list over a made-up /sys/class/net: real adapters are taken in index order,
// software interfaces are not.
#include "net/NetworkAdapters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::net;

namespace {

// Creates the parent folders first and ends the text with a newline, like a sysfs attribute file.
// A failed ASSERT here returns only from this helper.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text + "\n");
}

// An interface folder under devices/ (`deviceDir`, relative), linked from class/net.
void addInterface(const QString& root, const QString& deviceDir, const QString& name, int index,
                  int type, const QByteArray& address, bool hardware = true) {
    // Each interface folder lives under devices/ and holds its type, ifindex and address files.
    const QString dir = root + "/devices/" + deviceDir + "/net/" + name;
    write(dir + "/type", QByteArray::number(type));
    write(dir + "/ifindex", QByteArray::number(index));
    write(dir + "/address", address);
    // Only hardware interfaces get the device link and the driver link. The interfaces made with
    // false lack both links, and that is what leaves them out.
    if (hardware) {
        QDir().mkpath(root + "/devices/" + deviceDir + "/driver-e1000");
        QFile::link(root + "/devices/" + deviceDir, dir + "/device");
        QFile::link(root + "/devices/" + deviceDir + "/driver-e1000",
                    root + "/devices/" + deviceDir + "/driver");
    }
    QDir().mkpath(root + "/class/net");
    // The class/net entry is a symbolic link to the interface folder, as on a running system.
    QFile::link(dir, root + "/class/net/" + name);
}

} // namespace

TEST(NetworkAdapters, WiredWirelessAndFireWireOnly) {
    QTemporaryDir sys;
    const QString root = sys.path();
    addInterface(root, "pci0000:00/0000:00:19.0", "enp0s25", 3, 1, "00:1a:2b:3c:4d:5e");
    addInterface(root, "pci0000:00/0000:03:00.0", "wlp3s0", 2, 1, "a4:c3:f0:01:02:03");
    // Both wlp3s0 and enp0s25 have type 1, so this wireless subfolder is what tells the wireless
    // adapter apart.
    QDir().mkpath(root + "/devices/pci0000:00/0000:03:00.0/net/wlp3s0/wireless");
    // Type 24 comes with a 16-byte address, so address lengths other than six bytes must be read
    // too.
    addInterface(root, "pci0000:00/0000:05:00.0", "firewire0", 7, 24,
                 "00:11:22:33:44:55:66:77:0a:02:ff:c0:00:00:00:00");
    addInterface(root, "virtual", "lo", 1, 772, "00:00:00:00:00:00", false);
    addInterface(root, "virtual", "docker0", 4, 1, "02:42:ac:11:00:01", false);
    addInterface(root, "virtual", "tun0", 5, 65534, "", false);
    // A bridge that claims a device link is still left out by its marker.
    addInterface(root, "pci0000:00/0000:06:00.0", "br0", 6, 1, "02:00:00:00:00:06");
    QDir().mkpath(root + "/devices/pci0000:00/0000:06:00.0/net/br0/bridge");
    // The udev entry n3 matches the ifindex 3 of enp0s25. Its vendor and model lines are joined to
    // give that adapter's description.
    write(root + "/udev/n3", "I:123\nE:ID_VENDOR_FROM_DATABASE=Intel Corporation\n"
                             "E:ID_MODEL_FROM_DATABASE=82579LM Gigabit Network Connection");

    bool ok = false;
    const QList<NetworkAdapter> list =
        listNetworkAdapters(root + "/class/net", root + "/udev", &ok);
    EXPECT_TRUE(ok);
    // Three adapters remain, sorted by ifindex: wlp3s0 (2), enp0s25 (3) and firewire0 (7).
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].name.toStdString(), "wlp3s0");
    EXPECT_EQ(adapterTypeText(list[0].type).toStdString(), "Wireless Network Adapter");
    EXPECT_EQ(list[0].description.toStdString(), "driver-e1000"); // no udev entry: the driver
    EXPECT_EQ(list[1].name.toStdString(), "enp0s25");
    EXPECT_EQ(adapterTypeText(list[1].type).toStdString(), "Ethernet Network Adapter");
    EXPECT_EQ(list[1].description.toStdString(),
              "Intel Corporation 82579LM Gigabit Network Connection");
    // The hardware address is written as uppercase hex pairs joined by dashes.
    EXPECT_EQ(hardwareAddressText(list[1].hardwareAddress).toStdString(), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(adapterTypeText(list[2].type).toStdString(), "FireWire Network Adapter");
    EXPECT_EQ(list[2].hardwareAddress.size(), 16);

    // A class folder that does not exist sets ok to false.
    listNetworkAdapters(root + "/missing", root + "/udev", &ok);
    EXPECT_FALSE(ok);
}
