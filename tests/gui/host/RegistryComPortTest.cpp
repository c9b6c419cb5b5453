// TRegistry over the per-user and system registry files, and TComPort talking to a
// pseudo-terminal pair made by socat.
#include "HostFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The user's and the system's configuration folders point into the test's own folder.
class RegistryTest : public HostFixture {
protected:
    // The saved values are put back in TearDown so later tests see the original configuration
    // folders. The system hive is seeded with key Software\Vendor holding the string value Path =
    // /opt/x, which the machine-hive test reads back. The doubled backslash in the JSON text is
    // one backslash in the key name.
    void SetUp() override {
        HostFixture::SetUp();
        savedHome_ = qgetenv("XDG_CONFIG_HOME");
        savedDirs_ = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/user")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", (dir.path() + QStringLiteral("/system")).toLocal8Bit());
        QDir().mkpath(dir.path() + QStringLiteral("/system/OrvantaConfigs/registry"));
        QFile f(dir.path() +
                QStringLiteral("/system/OrvantaConfigs/registry/HKEY_LOCAL_MACHINE.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"keys": {"Software\\Vendor": {"Path": {"type": "sz", "data": "/opt/x"}}}})");
    }
    // Restores the two variables before the base fixture tears down the folder they pointed into.
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedHome_);
        qputenv("XDG_CONFIG_DIRS", savedDirs_);
        HostFixture::TearDown();
    }
    // Returns the "keys" object of the user hive file, keyed by the full key path with
    // backslashes. An unreadable or missing file gives an empty object, so value lookups on it
    // yield empty strings and the comparisons fail rather than crash.
    QJsonObject userKeys() const {
        QFile f(dir.path() +
                QStringLiteral("/user/OrvantaConfigs/registry/HKEY_CURRENT_USER.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll())
            .object()
            .value(QStringLiteral("keys"))
            .toObject();
    }

private:
    // Whatever qgetenv returned in SetUp, including an empty array when a variable was unset.
    QByteArray savedHome_, savedDirs_;
};

} // namespace

// The second OpenKey uses a path with no leading backslash and different letter case, and 'name'
// is read in lower case, so the reads only succeed if key paths and value names match without
// regard to case. Each type is written by one TRegistry and read by a fresh one, so every value
// really goes through the file.
TEST_F(RegistryTest, EveryValueTypeRoundTripsThroughTheUsersFile) {
    writeScript(QStringLiteral(R"(
var Log: string; R: TRegistry;
begin
  R := TRegistry.Create;
  if R.OpenKey('\Software\Acme\App', True) then Log := 'open;';
  R.WriteString('Name', 'Zoë');
  R.WriteInteger('Count', -5);
  R.WriteBool('Flag', True);
  R.WriteFloat('Pi', 3.25);
  R.WriteCurrency('Price', 12.3456);
  R.WriteDate('D', EncodeDate(2024, 2, 29));
  R.WriteTime('T', EncodeTime(13, 45, 0, 0));
  R.WriteDateTime('DT', EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 0, 0));
  R.Free;
  R := TRegistry.Create;
  if not R.OpenKey('Software\acme\APP', False) then Log := Log + 'reopen failed;';
  Log := Log + R.ReadString('name') + ';' + IntToStr(R.ReadInteger('Count')) + ';';
  if R.ReadBool('Flag') then Log := Log + 'T;';
  Log := Log + IntToStr(Round(R.ReadFloat('Pi') * 100)) + ';'
    + IntToStr(Round(R.ReadCurrency('Price') * 10000)) + ';'
    + FormatDateTime('yyyy-mm-dd', R.ReadDate('D')) + ';'
    + FormatDateTime('hh:nn', R.ReadTime('T')) + ';'
    + FormatDateTime('yyyy-mm-dd hh:nn', R.ReadDateTime('DT')) + ';';
  R.Free;
end.
)"));
    ASSERT_TRUE(run());
    // Floats are scaled before IntToStr to avoid formatting differences: 3.25 * 100 = 325 and
    // 12.3456 * 10000 = 123456.
    EXPECT_EQ(log(), QStringLiteral("open;Zoë;-5;T;325;123456;2024-02-29;13:45;2024-02-29 13:45;"));
    // The file keeps the library's types and layouts: DWORD, and 8 little-endian bytes for a
    // double and for currency (the value times 10 000 as an integer).
    const QJsonObject values = userKeys().value(QStringLiteral("Software\\Acme\\App")).toObject();
    EXPECT_EQ(
        values.value(QStringLiteral("Count")).toObject().value(QStringLiteral("type")).toString(),
        QStringLiteral("dword"));
    // 3.25 as a double is 0x400A000000000000; its bytes in little-endian order are 00 00 00 00 00
    // 00 0a 40.
    EXPECT_EQ(
        values.value(QStringLiteral("Pi")).toObject().value(QStringLiteral("data")).toString(),
        QStringLiteral("0000000000000a40"));
    // 12.3456 * 10000 = 123456 = 0x1E240, so its little-endian bytes are 40 e2 01 00 00 00 00 00.
    EXPECT_EQ(
        values.value(QStringLiteral("Price")).toObject().value(QStringLiteral("data")).toString(),
        QStringLiteral("40e2010000000000"));
}

// Check runs one failing call inside try and logs the ERegistryException message. A missing value
// read with ReadString gives an empty string, hence "[]", while ReadFloat on it raises.
// DeleteValue is true only the first time. 'Sub\Deeper' is opened relative to \Software\Acme, and
// DeleteKey removes the whole subtree. After switching to HKEY_LOCAL_MACHINE, reads work but
// writing a value and creating a key both fail.
TEST_F(RegistryTest, TypeErrorsMissingValuesKeysAndTheReadOnlyMachineHive) {
    writeScript(QStringLiteral(R"(
var Log: string; R: TRegistry;
procedure Check(const What: string);
begin
  try
    if What = 'int' then R.ReadInteger('Name');
    if What = 'missing' then R.ReadFloat('Missing');
    if What = 'date' then R.ReadDate('Count');
    if What = 'hklm' then R.WriteString('x', 'y');
    Log := Log + 'no error;';
  except
    on E: ERegistryException do Log := Log + E.Message + ';';
  end;
end;
begin
  R := TRegistry.Create;
  R.OpenKey('\Software\Acme', True);
  R.WriteString('Name', 'a');
  R.WriteInteger('Count', 1);
  Check('int'); Check('missing'); Check('date');
  Log := Log + '[' + R.ReadString('Missing') + ']';
  R.RenameValue('Count', 'Total');
  if R.ValueExists('Total') and not R.ValueExists('Count') then Log := Log + 'renamed;';
  if R.DeleteValue('Total') and not R.DeleteValue('Total') then Log := Log + 'deleted once;';
  R.OpenKey('Sub\Deeper', True);
  R.CloseKey;
  if R.KeyExists('\Software\Acme\Sub\Deeper') then Log := Log + 'sub;';
  if R.DeleteKey('\Software\Acme') and not R.KeyExists('Software\Acme\Sub') then
    Log := Log + 'tree gone;';
  if not R.OpenKey('\Nowhere', False) then Log := Log + 'no key;';
  R.RootKey := HKEY_LOCAL_MACHINE;
  if R.OpenKey('Software\Vendor', False) then Log := Log + R.ReadString('Path') + ';';
  Check('hklm');
  if not R.OpenKey('\Software\New', True) then Log := Log + 'no create;';
  R.Free;
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(),
              QStringLiteral("Invalid data type for 'Name';Failed to get data for 'Missing';"
                             "Invalid data type for 'Count';[]renamed;deleted once;sub;"
                             "tree gone;no key;/opt/x;Failed to set data for 'x';no create;"));
    // The system file is never written.
    QFile f(dir.path() + QStringLiteral("/system/OrvantaConfigs/registry/HKEY_LOCAL_MACHINE.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed OpenKey('\Software\New', True) on the machine hive must not have reached the
    // seeded file.
    EXPECT_FALSE(f.readAll().contains("New"));
}

namespace {

// A connected pseudo-terminal pair: the script opens `a`, the test talks through `b`.
class ComPortTest : public HostFixture {
protected:
    // socat creates two linked pseudo-terminals in raw mode with echo off, so bytes pass unchanged
    // and nothing is reflected back. The links appear some time after the process starts, so the
    // test polls for both paths before opening `b`.
    void SetUp() override {
        HostFixture::SetUp();
        a = dir.path() + QStringLiteral("/ttyA");
        b = dir.path() + QStringLiteral("/ttyB");
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                              QStringLiteral("pty,raw,echo=0,link=") + b});
        ASSERT_TRUE(socat.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(a) && QFileInfo::exists(b), 5000);
        peer.setPortName(b);
        ASSERT_TRUE(peer.open(QIODevice::ReadWrite)) << peer.errorString().toStdString();
    }
    // The peer is closed and the host destroyed, which also destroys the script's port, before
    // socat is stopped, so neither side holds a terminal whose other end is gone.
    void TearDown() override {
        peer.close();
        host.reset();
        socat.terminate();
        socat.waitForFinished(3000);
        HostFixture::TearDown();
    }
    // A failed assertion here returns from this helper only, with the procedure's name in the
    // message. The test then continues to its own log checks.
    void call(const QString& name, QVariantList args = {}) {
        const ScriptCallResult r = host->call(name, args);
        ASSERT_EQ(r.status, ScriptCallStatus::Done) << name.toStdString();
    }
    // Polls for up to 50 times 100 ms, about five seconds, and stops as soon as at least `n` bytes
    // have arrived. It can return fewer bytes on timeout, or more if extra data came in the same
    // read.
    QByteArray peerRead(int n) {
        QByteArray got;
        for (int i = 0; i < 50 && got.size() < n; ++i) {
            peer.waitForReadyRead(100);
            got += peer.readAll();
        }
        return got;
    }

    QString a, b;
    QProcess socat;
    QSerialPort peer;
};

} // namespace

// The script's main block is empty. The test drives it by calling its procedures one by one,
// talking to the other end through `peer` in between. Recv is hooked to the port's receive event
// by assigning the procedure's name as a string.
TEST_F(ComPortTest, WritesReadsAndReceivesThroughTheEvent) {
    writeScript(QStringLiteral(R"(
var Log: string; P: TComPort;
procedure Recv(Sender: TObject; Data: string);
begin
  Log := Log + '[' + Data + ']';
end;
procedure OpenPort(Path: string);
begin
  P := TComPort.Create(nil);
  P.Port := Path;
  P.BaudRate := br115200;
  P.Parity := paNone;
  if P.Open and P.Connected then Log := 'open;' else Log := 'fail:' + P.LastError + ';';
end;
procedure Send(S: string); begin Log := Log + IntToStr(P.WriteString(S)) + ';'; end;
procedure ReadSome(N: Integer);
var S: string;
begin
  Log := Log + IntToStr(P.ReadString(S, N)) + ':' + S + ';';
end;
procedure Listen; begin P.OnRecieveData := 'Recv'; end;
procedure ClosePort;
begin
  if P.Close and not P.Connected then Log := Log + 'closed;';
  try
    P.WriteString('x');
  except
    Log := Log + 'closed write refused;';
  end;
end;
procedure Missing;
var Q: TComPort;
begin
  Q := TComPort.Create(nil);
  Q.Port := '/nonexistent/tty';
  if not Q.Open then Log := Log + 'no port;';
  Q.Free;
end;
begin
end.
)"));
    ASSERT_TRUE(run());
    call(QStringLiteral("OpenPort"), {a});
    ASSERT_EQ(log(), QStringLiteral("open;"));
    // One byte per character (Latin-1).
    call(QStringLiteral("Send"), {QStringLiteral("h\u00e9llo")});
    // 'é' (U+00E9) goes out as the single byte 0xE9, so five characters make five bytes, and
    // WriteString reports 5.
    EXPECT_EQ(peerRead(5), QByteArray("h\xe9llo"));
    peer.write("abc");
    peer.waitForBytesWritten(1000);
    // The three bytes written by the peer are already waiting, so ReadString(S, 3) returns 3 with
    // S = 'abc'.
    call(QStringLiteral("ReadSome"), {3});
    call(QStringLiteral("Listen"));
    peer.write("xyz");
    peer.waitForBytesWritten(1000);
    // Data received after Listen arrives through the event, not a direct read, so the event loop
    // has to run until Recv has logged it.
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("[xyz]")), 5000);
    call(QStringLiteral("ClosePort"));
    call(QStringLiteral("Missing"));
    EXPECT_EQ(log(), QStringLiteral("open;5;3:abc;[xyz]closed;closed write refused;no port;"));
}
