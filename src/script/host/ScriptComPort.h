// The serial port behind the script's TComPort, over Qt Serial Port.
//
// Settings are kept while the port is closed and applied on Open. Port names: a path ("/dev/
// ttyUSB0", or a link to a pseudo-terminal) is used as given, "COMn" (as scripts written for
// other systems name ports) is /dev/ttyS(n-1), any other name is looked up under /dev.
// Bytes and script text map one to one (Latin-1): byte 0xE9 is character U+00E9 and back;
// characters above U+00FF are sent as '?'.
//
// Received bytes: when the script has assigned OnRecieveData, every arrival is read and
// handed to it as Data (in the main thread); otherwise the bytes wait in the port's buffer for
// ReadString.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>

namespace orv::host {

class ScriptComPort : public QObject {
    Q_OBJECT
public:
    explicit ScriptComPort(QObject* parent = nullptr);

    QString port;            // as the script names it
    int baudRate = 9600;     // in bits per second
    int dataBits = 8;        // 5 ... 8
    int parity = 0;          // TParity: paNone, paOdd, paEven, paMark, paSpace
    int stopBits = 0;        // TStopBits: sb1, sb1_5, sb2
    int readTimeoutMs = 100; // how long ReadString waits for missing bytes

    // The device path `port` stands for.
    static QString devicePath(const QString& port);
    // The serial ports present (their device paths), sorted.
    static QStringList availablePorts();

    // Opens the port with the settings; false with lastError() set when it cannot be opened.
    bool open();
    // Closes it; closing a closed port is harmless. True when the port is closed afterwards.
    bool close();
    bool connected() const { return serial_.isOpen(); }
    // Up to `count` bytes, waiting at most readTimeoutMs for bytes that have not arrived.
    // Raises in the script when the port is not open.
    QString readString(int count);
    // Sends the text's bytes; the number written. Raises when the port is not open.
    int writeString(const QString& text);
    const QString& lastError() const { return error_; }

private:
    void received();
    void requireOpen(const char* operation) const;

    QSerialPort serial_;
    QString error_;
    bool reading_ = false; // ReadString is waiting: arrivals stay in the buffer
};

} // namespace orv::host
