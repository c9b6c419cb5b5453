/*
 * Wraps a QSerialPort for script use. The public settings fields are read only inside open(),
 * where the script's port name becomes a device path and the numeric parity and stop-bit codes
 * index fixed tables. Reads and writes convert between bytes and text as Latin-1. readString
 * collects bytes until it has count of them or the timeout passes, with reading_ set so the
 * readyRead handler leaves arrivals in the buffer; at other times received() drains the buffer
 * into the script's assigned OnRecieveData procedure.
 */
#include "script/host/ScriptComPort.h"

#include "core/ScriptBridge.h"
#include "script/engine/ScriptError.h"
#include "script/host/EventRouter.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace orv::host {

// The default name COM1 maps to /dev/ttyS0 through devicePath.
ScriptComPort::ScriptComPort(QObject* parent) : QObject(parent), port(QStringLiteral("COM1")) {
    // received runs on every readyRead, including those raised while readString waits in
    // waitForReadyRead; the reading_ flag keeps it from taking those bytes.
    connect(&serial_, &QSerialPort::readyRead, this, &ScriptComPort::received);
}

QString ScriptComPort::devicePath(const QString& name) {
    if (name.contains(u'/'))
        return name;
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = com.match(name); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return QStringLiteral("/dev/") + name;
}

QStringList ScriptComPort::availablePorts() {
    QStringList out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out << info.systemLocation();
    out.sort();
    return out;
}

bool ScriptComPort::open() {
    error_.clear();
    if (serial_.isOpen())
        return true;
    serial_.setPortName(devicePath(port));
    if (!serial_.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1: %2").arg(devicePath(port), serial_.errorString());
        return false;
    }
    // Settings are clamped before indexing, so out-of-range values take the nearest end: parity 2
    // gives EvenParity, parity 9 gives SpaceParity, and dataBits 12 becomes 8.
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    const bool ok = serial_.setBaudRate(baudRate) &&
                    serial_.setDataBits(QSerialPort::DataBits(std::clamp(dataBits, 5, 8))) &&
                    serial_.setParity(parities[std::clamp(parity, 0, 4)]) &&
                    serial_.setStopBits(stops[std::clamp(stopBits, 0, 2)]);
    if (!ok) {
        error_ = QStringLiteral("%1: %2").arg(devicePath(port), serial_.errorString());
        // A port whose settings were refused is closed again, so connected() stays false and the
        // next open() starts over.
        serial_.close();
        return false;
    }
    return true;
}

bool ScriptComPort::close() {
    if (serial_.isOpen())
        serial_.close();
    return !serial_.isOpen();
}

void ScriptComPort::requireOpen(const char* operation) const {
    if (!serial_.isOpen())
        script::raiseError(
            QStringLiteral("EComPort"),
            QStringLiteral("%1: the port %2 is not open").arg(QLatin1String(operation), port));
}

QString ScriptComPort::readString(int count) {
    requireOpen("ReadString");
    QByteArray bytes;
    const QDeadlineTimer deadline(readTimeoutMs);
    reading_ = true;
    while (bytes.size() < count) {
        bytes += serial_.read(count - bytes.size());
        if (bytes.size() >= count || deadline.hasExpired())
            break;
        // Waits no longer than the time left, and at least 1 ms so a deadline about to expire
        // still waits instead of returning at once.
        serial_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    // Cleared before returning so later arrivals go to OnRecieveData again.
    reading_ = false;
    return QString::fromLatin1(bytes);
}

int ScriptComPort::writeString(const QString& text) {
    requireOpen("WriteString");
    const qint64 n = serial_.write(text.toLatin1());
    // Waits up to one second for the bytes to leave; the count returned is what write accepted,
    // with a -1 error clamped to 0.
    serial_.waitForBytesWritten(1000);
    return int(std::max<qint64>(0, n));
}

void ScriptComPort::received() {
    if (reading_)
        return;
    // The handler is looked up on each arrival, so assigning or clearing it takes effect at once;
    // without one the bytes stay buffered for ReadString.
    const QString proc = EventRouter::assignedEvent(this, QStringLiteral("OnRecieveData"));
    if (proc.isEmpty())
        return;
    const QByteArray bytes = serial_.readAll();
    if (bytes.isEmpty())
        return;
    QVariantList args{QVariant::fromValue(static_cast<QObject*>(this)), QString::fromLatin1(bytes)};
    callScript(proc, args);
}

} // namespace orv::host
