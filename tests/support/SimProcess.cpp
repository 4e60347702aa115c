/*
 * Runs a simulator program as a child process and copies raw radio images to and from files.
 * start() ends a child that is still running, then takes the first line of output as the
 * pseudo-terminal path; stop() asks politely before it uses force. Waits on the child have a time
 * limit, and waitForExit() also runs the event loop.
 */
#include "SimProcess.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

namespace ostrilo::test {

SimProcess::SimProcess()
{
    // Keeps stderr out of the channel start() reads, so log text cannot be taken for the path.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SimProcess::~SimProcess()
{
    stop();
}

QString SimProcess::program()
{
#ifdef OSTRILO_SIM_PATH
    return QStringLiteral(OSTRILO_SIM_PATH);
#else
    // Under Wine, for the tests given it: the build machine's simulator on
    // COM1, through tests/wine/sim-bridge.cpp.
    return qEnvironmentVariable("OSTRILO_SIM_BRIDGE");
#endif
}

bool SimProcess::start(const QStringList& arguments, int timeoutMs)
{
    stop();
    ptyPath_.clear();
    if (program().isEmpty())
        return false;
    process_.start(program(), arguments);
    if (!process_.waitForStarted(timeoutMs))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    // Output can arrive in pieces, so only a whole line ends the wait; a child that printed its
    // line and then ended still counts as started.
    while (!process_.canReadLine()) {
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        process_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    ptyPath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    return !ptyPath_.isEmpty();
}

bool SimProcess::waitForExit(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (process_.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            return false;
        // Slices of 10 ms let events in this process be handled while the child winds down.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process_.waitForFinished(10);
    }
    return true;
}

void SimProcess::stop(int timeoutMs)
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel();
    if (process_.waitForFinished(timeoutMs))
        return;
    // Each stage waits up to timeoutMs again, so the call can take three times that long.
    process_.terminate();
    if (!process_.waitForFinished(timeoutMs)) {
        process_.kill();
        process_.waitForFinished(timeoutMs);
    }
}

bool writeRaw(const QString& path, const RadioImage& image)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
           && f.write(reinterpret_cast<const char*>(image.bytes().data()), RadioImage::kSize)
                  == static_cast<qint64>(RadioImage::kSize);
}

bool readRaw(const QString& path, RadioImage& image)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // The size is checked before the copy, so a file of another length leaves the image untouched.
    if (bytes.size() != static_cast<qsizetype>(RadioImage::kSize))
        return false;
    std::copy(bytes.begin(), bytes.end(), image.bytes().begin());
    return true;
}

} // namespace ostrilo::test
