// The serial layer and the clone protocol over a real pseudo-terminal,
// against the simulated radio.

#include "SimProcess.h"
#include "WineHost.h"
#include "NeedsSimulator.h"

#include "clone/CloneSession.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "platform/SerialLink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

using namespace ostrilo;
using ostrilo::test::SimProcess;
using ostrilo::test::readRaw;
using ostrilo::test::writeRaw;

namespace {

// Fills the image with (a * 13 + seed) mod 256, so neighbouring bytes and neighbouring 16-byte
// rows differ and a shifted or swapped block fails a comparison. With seed 7, address 0 holds 7,
// address 1 holds 20 and address 20 holds 267 - 256 = 11.
RadioImage patternImage(int seed, std::uint8_t band)
{
    RadioImage image;
    for (int a = 0; a < static_cast<int>(RadioImage::kSize); ++a)
        image.set(a, static_cast<std::uint8_t>((a * 13 + seed) & 0xFF));
    // The model code and band go in after the pattern, which would otherwise overwrite them.
    for (int i = 0; i < 6; ++i)
        image.set(Addr::ModelCode + i, static_cast<std::uint8_t>("ZW4830"[i]));
    image.set(Addr::BandCharacter, band);
    image.set(Addr::ModelCode + 7, 0xFF);
    return image;
}

// The band is stored before the reset runs on the image. Tests compare the result with what the
// simulator keeps under --blank, so the two must agree byte for byte.
RadioImage blankImage(std::uint8_t band)
{
    RadioImage image;
    image.set(Addr::BandCharacter, band);
    ResetImageData(image);
    return image;
}

// Carries out a session's commands over the link the way the transfer
// window does: a precise single-shot reply timer, each message sent as soon
// as it is due, the questions answered by the test.
class Transfer : public QObject {
public:
    // Holds references to the link and the session, so both must outlive this object; the tests
    // declare them first for that reason. Expired timers and received bytes both go to the
    // session, and pump() then carries out whatever it wants done next.
    Transfer(SerialLink& link, CloneSession& session) : link_(link), session_(session)
    {
        replyTimer_.setSingleShot(true);
        replyTimer_.setTimerType(Qt::PreciseTimer);
        connect(&replyTimer_, &QTimer::timeout, this, [this] {
            session_.replyTimerExpired();
            pump();
        });
        connect(&link_, &SerialLink::received, this, [this](const QByteArray& data) {
            // The span points into data and copies nothing, so it is valid no longer than this
            // slot call.
            session_.bytesArrived(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())));
            pump();
        });
    }

    // How many questions are answered with a retry before the next one cancels. With 1, the first
    // question retries and a second one would end the transfer.
    int retriesLeft = 0;
    int asks = 0;
    int modelWrong = 0;
    int completions = 0;
    bool closed = false;
    // Runs at the moment of the question, before a retry can reopen the link, so a test can look
    // at the state the failure left behind.
    std::function<void()> onAsk;

    // Runs the whole transfer; false when it did not close in time.
    bool run(int timeoutMs = 20000)
    {
        // start() only readies commands in the session; the pump() after it sends the first
        // message. From then on, progress comes from the event loop delivering bytes and timeouts.
        session_.start();
        pump();
        QElapsedTimer t;
        t.start();
        // Both conditions are looked at again between rounds of events. The Close command sets
        // closed, so a transfer that stalls ends here with false instead of hanging the test.
        while (!closed && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return closed;
    }

private:
    // Takes commands from the session until it has none left. A command may itself make the
    // session produce more, as retry() and cancel() do, and the same loop picks those up.
    void pump()
    {
        // A signal raised while a command is being carried out can lead back here. The nested call
        // returns at once and the outer loop fetches the new commands, which keeps them in order.
        if (pumping_)
            return;
        pumping_ = true;
        while (auto c = session_.nextCommand()) {
            using Kind = CloneSession::Command::Kind;
            switch (c->kind) {
            case Kind::Send:
                // The result of send() is not looked at; when no answer comes, the reply timer's
                // expiry tells the session.
                link_.send(c->bytes);
                break;
            case Kind::StartReplyTimer:
                replyTimer_.start(c->interval);
                break;
            case Kind::StopReplyTimer:
                replyTimer_.stop();
                break;
            case Kind::AskRetry:
                ++asks;
                if (onAsk)
                    onAsk();
                if (retriesLeft > 0) {
                    --retriesLeft;
                    // After a line failure the link is already closed, so a retry has to open the
                    // same device again first.
                    if (!link_.isOpen())
                        link_.open(link_.device());
                    // Drops bytes left from the failed attempt before the session restarts, so
                    // that they are not taken for answers to the new one.
                    link_.clear();
                    session_.retry();
                } else {
                    session_.cancel();
                }
                break;
            case Kind::ShowModelWrong:
                ++modelWrong;
                break;
            case Kind::ShowCompleted:
                ++completions;
                break;
            case Kind::Close:
                // Stopping the timer keeps a late expiry from reaching a session that has
                // finished.
                replyTimer_.stop();
                link_.close();
                closed = true;
                break;
            }
        }
        pumping_ = false;
    }

    SerialLink& link_;
    CloneSession& session_;
    QTimer replyTimer_;
    bool pumping_ = false;
};

// Counts socket activations everywhere in the program: a port that spins on
// a dead line shows up here as thousands.
class SocketActivity : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Installed on the application object, the filter sees events before their receivers do.
        // It counts and returns false, so delivery goes on unchanged.
        if (e->type() == QEvent::SockAct)
            ++count;
        return false;
    }
};

} // namespace

class tst_Serial : public QObject {
    Q_OBJECT

private slots:
    void deviceNames();
    void missingDeviceFailsToOpen();
    void busyDeviceFailsToOpen();
    void completeRead();
    void completeWrite();
    void faultsAndRetry_data();
    void faultsAndRetry();
    void wrongIdentificationRefusesWrite();
    void hangUpClosesThePortOnce();
    void sendToAVanishedLineFails();

private:
    // One directory serves all the test functions, so files written by one test or data row are
    // still there for the next.
    QTemporaryDir dir_;
};

void tst_Serial::deviceNames()
{
    // An ini file in the temporary directory keeps the user's own settings out of the test.
    QSettings settings(dir_.filePath(QStringLiteral("ports.ini")), QSettings::IniFormat);
#ifdef Q_OS_WIN
    QCOMPARE(SerialPortDevice(1, settings), QStringLiteral("COM1"));
    QCOMPARE(SerialPortDevice(4, settings), QStringLiteral("COM4"));
#else
    // Without a setting, port n becomes ttyUSB(n - 1): 1 gives ttyUSB0 and 4 gives ttyUSB3. A
    // Ports/COMn entry replaces the name for that port alone, which is why port 3 is checked after
    // port 2 is set.
    QCOMPARE(SerialPortDevice(1, settings), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(SerialPortDevice(4, settings), QStringLiteral("/dev/ttyUSB3"));
    settings.setValue(QStringLiteral("Ports/COM2"), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(SerialPortDevice(2, settings), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(SerialPortDevice(3, settings), QStringLiteral("/dev/ttyUSB2"));
#endif
}

void tst_Serial::missingDeviceFailsToOpen()
{
    const QString missing = dir_.filePath(QStringLiteral("no-such-tty"));
    SerialLink link;
    QVERIFY(!link.open(missing));
    QVERIFY(!link.isOpen());
    QVERIFY2(link.errorString().contains(QStringLiteral("No such device")), qPrintable(link.errorString()));
    QString error;
    QVERIFY(!SerialLink::TestPort(missing, &error));
    QVERIFY(!error.isEmpty());
}

void tst_Serial::busyDeviceFailsToOpen()
{
    OSTRILO_NEEDS_SIMULATOR();
    OSTRILO_SKIP_UNDER_WINE("keep a port for its first opener");
    SimProcess sim;
    QVERIFY(sim.start());
    SerialLink first;
    QVERIFY2(first.open(sim.ptyPath()), qPrintable(first.errorString()));
    QVERIFY(SerialLink::TestPort(sim.ptyPath()) == false);

    SerialLink second;
    QVERIFY(!second.open(sim.ptyPath()));
    QVERIFY2(second.errorString().contains(QStringLiteral("in use")), qPrintable(second.errorString()));
    // The refused second open must leave the first link working.
    QVERIFY(first.isOpen());

    first.close();
    // The test has to let go of the port again, or the open that follows would find it in use.
    QVERIFY(SerialLink::TestPort(sim.ptyPath()));
    QVERIFY2(second.open(sim.ptyPath()), qPrintable(second.errorString()));
}

void tst_Serial::completeRead()
{
    OSTRILO_NEEDS_SIMULATOR();
    const RadioImage radio = patternImage(7, kBandVhf);
    const QString imagePath = dir_.filePath(QStringLiteral("radio.bin"));
    QVERIFY(writeRaw(imagePath, radio));
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--image"), imagePath, QStringLiteral("--once")}));

    // The commands test the port first; a client that never spoke does not
    // end the simulator's one session.
    QVERIFY(SerialLink::TestPort(sim.ptyPath()));
    // Gives the simulator time to notice the port test and, if it wrongly took that for its
    // session, to exit before isRunning() is asked.
    QTest::qWait(20);
    QVERIFY(sim.isRunning());

    // Starts with the other band than the radio's, so the equality below also shows that the band
    // byte came over.
    RadioImage image = blankImage(kBandUhf);
    SerialLink link;
    QVERIFY(link.open(sim.ptyPath()));
    CloneSession session(CloneDirection::Read, image);
    Transfer transfer(link, session);
    QVERIFY(transfer.run());
    QCOMPARE(transfer.completions, 1);
    QCOMPARE(transfer.asks, 0);
    QVERIFY(!link.isOpen());
    QVERIFY(image == radio);
    // 256 rows of 16 bytes make up the 0x1000 addresses.
    QCOMPARE(session.progressValue(), 256);
    QVERIFY(sim.waitForExit());
}

void tst_Serial::completeWrite()
{
    OSTRILO_NEEDS_SIMULATOR();
    const QString outPath = dir_.filePath(QStringLiteral("written.bin"));
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("uhf"), QStringLiteral("--out"), outPath,
                       QStringLiteral("--once")}));

    RadioImage image = patternImage(3, kBandUhf);
    SerialLink link;
    QVERIFY(link.open(sim.ptyPath()));
    CloneSession session(CloneDirection::Write, image);
    Transfer transfer(link, session);
    QVERIFY(transfer.run());
    QCOMPARE(transfer.completions, 1);
    QCOMPARE(transfer.asks, 0);
    // The simulator's output file is read after it has exited.
    QVERIFY(sim.waitForExit());

    RadioImage written;
    QVERIFY(readRaw(outPath, written));
    const RadioImage blank = blankImage(kBandUhf);
    // 0xFF0 is 255 * 16, so this covers rows 0 to 254.
    for (int a = 0; a < 0xFF0; ++a)
        QCOMPARE(written.at(a), image.at(a));
    for (int a = 0xFF0; a < 0x1000; ++a) // row 255 is never sent
        QCOMPARE(written.at(a), blank.at(a));
}

void tst_Serial::faultsAndRetry_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("fault");
    // The number of retry questions expected. The garbage row expects 0: the session must get past
    // stray bytes without troubling the user.
    QTest::addColumn<int>("asks");

    QTest::newRow("read: no reply at row 40") << false << QStringList{"--no-reply-at-row", "40"} << 1;
    QTest::newRow("read: wrong ack at row 0") << false << QStringList{"--wrong-ack-at-row", "0"} << 1;
    QTest::newRow("read: short block at row 255") << false << QStringList{"--short-block-at-row", "255"} << 1;
    QTest::newRow("read: garbage before the handshake's 06") << false << QStringList{"--garbage-handshake"} << 0;
    QTest::newRow("write: no reply at row 10") << true << QStringList{"--no-reply-at-row", "10"} << 1;
    QTest::newRow("write: wrong ack at row 100") << true << QStringList{"--wrong-ack-at-row", "100"} << 1;
}

// Each fault happens once: the retry then completes.
void tst_Serial::faultsAndRetry()
{
    QFETCH(bool, write);
    QFETCH(QStringList, fault);
    QFETCH(int, asks);
    OSTRILO_NEEDS_SIMULATOR();

    const RadioImage radio = patternImage(21, kBandUhf);
    const QString imagePath = dir_.filePath(QStringLiteral("faults.bin"));
    const QString outPath = dir_.filePath(QStringLiteral("faults-out.bin"));
    // Removes the previous data row's output, which could otherwise pass for this one's.
    QFile::remove(outPath);
    QVERIFY(writeRaw(imagePath, radio));
    SimProcess sim;
    QVERIFY(sim.start(QStringList{"--image", imagePath, "--out", outPath, "--once"} + fault));

    // Seeds 99 and 21 differ by 78 at every patterned address, so a row that never reached the
    // radio shows up in the comparison.
    RadioImage image = write ? patternImage(99, kBandUhf) : blankImage(kBandUhf);
    const RadioImage sent = image;
    SerialLink link;
    QVERIFY(link.open(sim.ptyPath()));
    CloneSession session(write ? CloneDirection::Write : CloneDirection::Read, image);
    Transfer transfer(link, session);
    transfer.retriesLeft = 1;
    QVERIFY(transfer.run());
    QCOMPARE(transfer.asks, asks);
    QCOMPARE(transfer.completions, 1);
    QVERIFY(sim.waitForExit());

    RadioImage out;
    QVERIFY(readRaw(outPath, out));
    if (write) {
        for (int a = 0; a < 0xFF0; ++a)
            QCOMPARE(out.at(a), sent.at(a));
    } else {
        QVERIFY(image == radio);
        // A read must leave the radio's own memory unchanged.
        QVERIFY(out == radio);
    }
}

void tst_Serial::wrongIdentificationRefusesWrite()
{
    OSTRILO_NEEDS_SIMULATOR();
    const QString outPath = dir_.filePath(QStringLiteral("refused.bin"));
    SimProcess sim;
    QVERIFY(sim.start({"--blank", "uhf", "--wrong-id", "--out", outPath, "--once"}));

    RadioImage image = patternImage(5, kBandUhf);
    SerialLink link;
    QVERIFY(link.open(sim.ptyPath()));
    CloneSession session(CloneDirection::Write, image);
    Transfer transfer(link, session);
    // A retry is on offer, yet none may be asked for: a wrong model ends the transfer without a
    // question.
    transfer.retriesLeft = 1;
    QVERIFY(transfer.run());
    QCOMPARE(transfer.modelWrong, 1);
    QCOMPARE(transfer.asks, 0);
    QCOMPARE(transfer.completions, 0);
    QVERIFY(sim.waitForExit());

    RadioImage out;
    QVERIFY(readRaw(outPath, out));
    // The radio still holds its blank image, so no block was written before the refusal.
    QVERIFY(out == blankImage(kBandUhf));
}

void tst_Serial::hangUpClosesThePortOnce()
{
    OSTRILO_NEEDS_SIMULATOR();
    OSTRILO_SKIP_UNDER_WINE("report the far end of the line going away");
    SimProcess sim;
    QVERIFY(sim.start({"--blank", "vhf", "--hangup-at-row", "20"}));

    SocketActivity activity;
    QCoreApplication::instance()->installEventFilter(&activity);

    RadioImage image = blankImage(kBandUhf);
    SerialLink link;
    QVERIFY(link.open(sim.ptyPath()));
    QSignalSpy failed(&link, &SerialLink::failed);
    CloneSession session(CloneDirection::Read, image);
    Transfer transfer(link, session);
    // Starting values that the callback must replace; openAtAsk stays true, and fails the check
    // below, if no question comes.
    int activityAtAsk = -1;
    bool openAtAsk = true;
    transfer.onAsk = [&] {
        activityAtAsk = activity.count;
        openAtAsk = link.isOpen();
    };
    QVERIFY(transfer.run());
    QCoreApplication::instance()->removeEventFilter(&activity);

    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    QCOMPARE(transfer.asks, 1); // the reply timer asked, once
    QVERIFY(!openAtAsk);
    // Rows 0 to 19 arrived before the line went away.
    QCOMPARE(session.progressValue(), 20);
    // A read of 20 rows takes about a hundred activations; a port spinning
    // on the dead line for the 500 ms until the question takes many thousands.
    QVERIFY2(activityAtAsk < 400, qPrintable(QString::number(activityAtAsk)));
    // The line stays gone: its number is not handed to anybody else meanwhile.
    QVERIFY(!link.open(sim.ptyPath()));
}

// The last block of a write gets no answer: only send() can tell that the
// line refused it.
void tst_Serial::sendToAVanishedLineFails()
{
#ifdef Q_OS_UNIX
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // The slave side cannot be opened until it has been granted and unlocked.
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    // ptsname() returns a static buffer, so the name is copied at once.
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    SerialLink link;
    QVERIFY2(link.open(slave), qPrintable(link.errorString()));
    QSignalSpy failed(&link, &SerialLink::failed);
    QVERIFY(link.send(QByteArray("PROGRAM")));
    char got[16] = {};
    QCOMPARE(::read(master, got, sizeof got), ssize_t(7)); // sent at once, not on the next turn

    ::close(master);
    // With the master closed the slave is hung up, and writing to it fails. Both sends run before
    // the event loop turns, yet together they may report just one failure.
    QVERIFY(!link.send(QByteArray::fromHex("570FE010")));
    QVERIFY(!link.send(QByteArray::fromHex("06")));
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(!link.isOpen());
    QVERIFY(!link.send(QByteArray::fromHex("06")));
#else
    QSKIP("needs a pseudo-terminal");
#endif
}

// Runs under a QCoreApplication, which supplies the event loop that timers and notifiers need
// without requiring a display.
QTEST_GUILESS_MAIN(tst_Serial)
#include "tst_serial.moc"
