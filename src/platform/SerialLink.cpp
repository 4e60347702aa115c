#include "platform/SerialLink.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSettings>
#include <QThread>


#if defined(Q_OS_UNIX)
#include <cerrno>
#include <sys/file.h>
#include <sys/ioctl.h>
#endif
#if defined(Q_OS_LINUX)
#include <linux/serial.h>
#endif
#if defined(Q_OS_MACOS) && __has_include(<IOKit/serial/ioss.h>)
#include <IOKit/serial/ioss.h>
#endif

namespace ostrilo {

QString SerialPortDevice(int n, const QSettings& settings)
{
#ifdef Q_OS_WIN
    Q_UNUSED(settings);
    return QStringLiteral("COM%1").arg(n);
#else
    const QString fallback = QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
    return settings.value(QStringLiteral("Ports/COM%1").arg(n), fallback).toString();
#endif
}

SerialLink::SerialLink(QObject* parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink()
{
    close();
}

bool SerialLink::open(const QString& device)
{
    close();
    device_ = device;
    error_.clear();
    failing_ = false;
    lowLatency_ = false;

    port_.setPortName(device);
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(0);

    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = describeOpenError(port_.error());
        port_.clearError();
        return false;
    }
    if (!lockDevice()) {
        error_ = tr("%1 is in use by another program").arg(device);
        port_.close();
        return false;
    }
    requestLowLatency();
    // Whatever waited in the buffers belongs to no transfer of ours.
    clear();
    return true;
}

void SerialLink::close()
{
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

bool SerialLink::clear()
{
    if (!port_.isOpen())
        return false;
    const bool ok = port_.clear(QSerialPort::AllDirections);
    // Anything Qt had read already goes too.
    port_.readAll();
    return ok;
}

bool SerialLink::send(std::span<const std::uint8_t> bytes)
{
    if (!port_.isOpen() || failing_)
        return false;
    const auto written = port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written > 0)
        bytesSent_ += written;
    if (written != static_cast<qint64>(bytes.size()))
        return false;
    // QSerialPort would otherwise wait for the next turn of the event loop.
    // A line that refuses the bytes reports it from inside flush().
    port_.flush();
    return !failing_;
}

bool SerialLink::send(const QByteArray& bytes)
{
    return send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size())));
}

void SerialLink::onReadyRead()
{
    if (failing_)
        return;
    const QByteArray data = port_.readAll();
    if (!data.isEmpty())
        emit received(data);
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
        // Qt reports a read of nothing from a hung-up line as a read error
        // with whatever errno was left over: its text would mislead.
        if (port_.isOpen())
            fail(tr("The connection to %1 was lost").arg(device_));
        break;
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        if (port_.isOpen())
            fail(tr("The connection to %1 was lost: %2").arg(device_, port_.errorString()));
        break;
    default:
        break;
    }
}

void SerialLink::fail(const QString& why)
{
    if (failing_)
        return;
    failing_ = true;
    error_ = why;
    // Closing from inside the port's own notification would pull the
    // notifier away under its feet: do it on the next turn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            close();
            emit failed(error_);
        },
        Qt::QueuedConnection);
}

QString SerialLink::describeOpenError(QSerialPort::SerialPortError error) const
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return tr("No such device: %1").arg(device_);
    case QSerialPort::PermissionError: {
#ifdef Q_OS_UNIX
        const QFileInfo info(device_);
        if (info.exists() && !(info.isReadable() && info.isWritable())) {
#ifdef Q_OS_LINUX
            return tr("Permission denied for %1: add your user to the \"dialout\" group and log in again")
                .arg(device_);
#else
            return tr("Permission denied for %1").arg(device_);
#endif
        }
#endif
        return tr("%1 is in use by another program").arg(device_);
    }
    default:
        break;
    }
    const QString reason = port_.errorString();
    return reason.isEmpty() ? tr("Cannot open %1").arg(device_) : tr("Cannot open %1: %2").arg(device_, reason);
}

bool SerialLink::lockDevice()
{
#ifdef Q_OS_UNIX
    // Qt's lock file keeps other Qt programs out and TIOCEXCL keeps out
    // everyone but root; an advisory lock also stops the terminal programs
    // that use one.
    const int fd = static_cast<int>(port_.handle());
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
#endif
    return true;
}

void SerialLink::requestLowLatency()
{
    // USB adapters otherwise hold every short reply for their latency timer
    // (16 ms as a rule), which makes a read seconds longer. A driver that
    // does not know the request simply refuses it.
#if defined(Q_OS_LINUX)
    const int fd = static_cast<int>(port_.handle());
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        lowLatency_ = ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
    }
#elif defined(Q_OS_MACOS) && defined(IOSSDATALAT)
    const int fd = static_cast<int>(port_.handle());
    unsigned long latencyMicroseconds = 1;
    lowLatency_ = ::ioctl(fd, IOSSDATALAT, &latencyMicroseconds) == 0;
#endif
}

bool SerialLink::TestPort(const QString& device, QString* error)
{
    SerialLink link;
    if (!link.open(device)) {
        if (error != nullptr)
            *error = link.errorString();
        return false;
    }
    QThread::msleep(5);
    link.close();
    return true;
}

} // namespace ostrilo
