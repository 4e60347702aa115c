#pragma once

#include "image/RadioImage.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ostrilo::test {

// The simulated radio, ostrilo-sim, as a child process: start() runs it with
// the given options and reads the path of its pseudo-terminal from the first
// line of its output; stop() or the destructor ends it. Its log (--verbose)
// goes to the test's own stderr.
class SimProcess {
public:
    SimProcess();
    ~SimProcess();

    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // False when the simulator would not start or printed no path in time.
    bool start(const QStringList& arguments = {}, int timeoutMs = 5000);
    QString ptyPath() const { return ptyPath_; }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }

    // Waits for it to end by itself (--once after the client closed, a
    // hang-up fault), keeping the event loop running meanwhile.
    bool waitForExit(int timeoutMs = 5000);
    // Closes its stdin, which ends it; terminates it if it does not go.
    void stop(int timeoutMs = 3000);
    int exitCode() const { return process_.exitCode(); }

    // Empty where this build has no simulator to run.
    static QString program();
    static bool available() { return !program().isEmpty(); }

private:
    QProcess process_;
    QString ptyPath_;
};

// The simulator's memory as a raw 4096-byte file (its --image and --out).
bool writeRaw(const QString& path, const RadioImage& image);
bool readRaw(const QString& path, RadioImage& image);

} // namespace ostrilo::test
