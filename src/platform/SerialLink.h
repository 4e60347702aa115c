#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <cstdint>
#include <span>

class QSettings;

namespace ostrilo {

// The device behind COM port n (1..4): "COMn" on Windows; elsewhere the path
// kept in the settings as "Ports/COMn", by default /dev/ttyUSB0 to /dev/ttyUSB3.
QString SerialPortDevice(int n, const QSettings& settings);

// The radio's serial line: 9600 baud, no parity, 8 data bits, 1 stop bit, no
// flow control, raw bytes. Opening fails for a missing device and for one
// that another program holds. The first read, write or resource error closes
// the port and is reported once through failed(); the transfer's reply timer
// then asks the user, instead of the port reporting a pulled cable over and
// over.
class SerialLink : public QObject {
    Q_OBJECT

public:
    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // Closes a port that is open first. Both buffers are empty afterwards.
    bool open(const QString& device);
    bool openPort(int n, const QSettings& settings) { return open(SerialPortDevice(n, settings)); }
    void close();
    bool isOpen() const { return port_.isOpen(); }
    QString device() const { return device_; }

    // Why the last open failed, or the error that closed the port.
    QString errorString() const { return error_; }
    // Whether the driver took the request for low-latency mode.
    bool lowLatency() const { return lowLatency_; }
    // Bytes handed to the port since the link was made, over every opening.
    qint64 bytesSent() const { return bytesSent_; }

    // Empties both buffers, the port's and the system's.
    bool clear();
    // Sends at once rather than on the next turn of the event loop. False
    // when the port is closed or the system refused the bytes.
    bool send(std::span<const std::uint8_t> bytes);
    bool send(const QByteArray& bytes);

    // The commands' check that a port can be used: open, wait 5 ms, close.
    static bool TestPort(const QString& device, QString* error = nullptr);

signals:
    // Bytes as they came, in pieces of any size.
    void received(const QByteArray& data);
    // The port has been closed after an error.
    void failed(const QString& error);

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void fail(const QString& why);
    QString describeOpenError(QSerialPort::SerialPortError error) const;
    bool lockDevice();
    void requestLowLatency();

    QSerialPort port_;
    QString device_;
    QString error_;
    bool lowLatency_ = false;
    bool failing_ = false;
    qint64 bytesSent_ = 0;
};

} // namespace ostrilo
