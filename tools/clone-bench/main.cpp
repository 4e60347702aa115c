// clone-bench: a full read and a full write through the serial layer against
// the simulated radio. Against the paced simulator (a 9600 baud line) it
// prints each transfer's time over the wire time of the bytes it exchanged;
// against the unpaced one, how many round trips a second the program makes.

#include "clone/CloneSession.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "platform/SerialLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

using namespace ostrilo;

// A start bit, eight data bits and a stop bit make ten bits a byte, so 960 bytes take one second.
constexpr double kByteSeconds = 10.0 / 9600.0; // 8N1

// Stays at ok = false unless the session reports completion, so a timeout, a refused model and a
// cancel look alike to the caller.
struct Result {
    bool ok = false;
    double seconds = 0;
    long bytes = 0;       // sent and received until the transfer completed
    int messages = 0;     // each one a round trip, but the last
};

// Wires a session to the link like the transfer window: a precise reply
// timer, and each message sent the moment it is due.
class Runner {
public:
    // The object keeps references and its lambdas capture this, so link and session must outlive
    // it, and it must not be copied or moved while connected.
    Runner(SerialLink& link, CloneSession& session) : link_(link), session_(session)
    {
        replyTimer_.setSingleShot(true);
        replyTimer_.setTimerType(Qt::PreciseTimer);
        // The session hears of the timeout first; pump then carries out what it decided.
        QObject::connect(&replyTimer_, &QTimer::timeout, [this] {
            session_.replyTimerExpired();
            pump();
        });
        QObject::connect(&link_, &SerialLink::received, [this](const QByteArray& data) {
            // Bytes that come after completion still reach the session but are not counted, so
            // bytes and seconds cover the same span.
            if (!done_)
                result_.bytes += data.size();
            session_.bytesArrived(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())));
            pump();
        });
    }

    // Good for one transfer per object, as counters and flags are not reset. The clock starts
    // before the session, so the first message is part of the measured time. Returns at Close or
    // once timeoutMs has passed, whichever is first.
    Result run(int timeoutMs)
    {
        clock_.start();
        session_.start();
        pump();
        QElapsedTimer guard;
        guard.start();
        while (!closed_ && guard.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return result_;
    }

private:
    // Carries out commands until the session has none left. It has to follow each event passed to
    // the session, or the resulting sends and timer changes would stay in the queue.
    void pump()
    {
        while (auto c = session_.nextCommand()) {
            using Kind = CloneSession::Command::Kind;
            switch (c->kind) {
            case Kind::Send:
                link_.send(c->bytes);
                result_.bytes += static_cast<long>(c->bytes.size());
                ++result_.messages;
                break;
            case Kind::StartReplyTimer:
                replyTimer_.start(c->interval);
                break;
            case Kind::StopReplyTimer:
                replyTimer_.stop();
                break;
            case Kind::AskRetry:
                std::fputs("clone-bench: no answer from the simulator\n", stderr);
                // A benchmark does not retry, as a second attempt would distort the figures. What
                // the cancel queues is picked up by this same loop.
                session_.cancel();
                break;
            case Kind::ShowModelWrong:
                std::fputs("clone-bench: model refused\n", stderr);
                break;
            case Kind::ShowCompleted:
                // Taken at completion, not after run's loop, so that closing the port does not
                // count.
                result_.seconds = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
                result_.ok = true;
                done_ = true;
                break;
            case Kind::Close:
                replyTimer_.stop();
                link_.close();
                // Ends the loop in run; this loop goes on until the queue is empty.
                closed_ = true;
                break;
            }
        }
    }

    SerialLink& link_;
    CloneSession& session_;
    QTimer replyTimer_;
    QElapsedTimer clock_;
    Result result_;
    bool done_ = false;
    bool closed_ = false;
};

// The path set at build time, which --sim replaces.
QString g_simPath = QStringLiteral(OSTRILO_SIM_PATH);

// Starts a new simulator, image, link and session for each transfer, so repeats do not influence
// one another. Gives nothing if a step fails or the transfer does not complete.
std::optional<Result> transfer(CloneDirection direction, const QStringList& simOptions)
{
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(g_simPath, QStringList{QStringLiteral("--blank"), QStringLiteral("uhf")} + simOptions);
    // The simulator's first line of output names the device to open. waitForReadyRead returns on
    // the first bytes, so canReadLine makes sure that the line is whole.
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000) || !sim.canReadLine()) {
        std::fprintf(stderr, "clone-bench: cannot start %s\n", qPrintable(g_simPath));
        return std::nullopt;
    }
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();

    RadioImage image;
    image.set(Addr::BandCharacter, kBandUhf);
    ResetImageData(image);
    SerialLink link;
    if (!link.open(pty)) {
        std::fprintf(stderr, "clone-bench: %s\n", qPrintable(link.errorString()));
        return std::nullopt;
    }
    CloneSession session(direction, image);
    Runner runner(link, session);
    const Result r = runner.run(60000);
    // The simulator's input is closed first; if it still runs three seconds later it is killed.
    sim.closeWriteChannel();
    if (!sim.waitForFinished(3000))
        sim.kill();
    // Keeps an unfinished run, whose seconds are still 0, away from the divisions in main.
    if (!r.ok)
        return std::nullopt;
    return r;
}

const char* name(CloneDirection d)
{
    // Padded to the width of "write" so that the printed columns line up.
    return d == CloneDirection::Read ? "read " : "write";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int repeat = 1;
    int latency = 0;
    const QStringList args = app.arguments();
    // An option that is last on the line, without its value, falls through to the usage text. Text
    // that is no number converts to 0, so "--repeat x" runs once and "--latency x" means no
    // latency.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sim") && i + 1 < args.size())
            g_simPath = args[++i];
        else if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--latency") && i + 1 < args.size())
            latency = qMax(0, args[++i].toInt());
        else {
            std::fputs("usage: clone-bench [--sim PATH] [--repeat N] [--latency MS]\n"
                       "  --latency MS  let the paced simulator hold replies like a USB adapter\n",
                       stderr);
            return 2;
        }
    }

    bool ok = true;
    std::printf("Paced simulator (9600 baud, 8N1%s):\n",
                latency > 0 ? qPrintable(QStringLiteral(", %1 ms latency timer").arg(latency)) : "");
    for (const auto d : {CloneDirection::Read, CloneDirection::Write}) {
        for (int i = 0; i < repeat; ++i) {
            QStringList options{QStringLiteral("--pace")};
            if (latency > 0)
                options << QStringLiteral("--latency") << QString::number(latency);
            const auto r = transfer(d, options);
            if (!r) {
                // A failed transfer costs its own line and the exit code, but the remaining ones
                // still run.
                ok = false;
                continue;
            }
            // For example, 1920 bytes need 2.0 s on the wire; a transfer of 2.5 s then prints a
            // ratio of 1.25.
            const double wire = static_cast<double>(r->bytes) * kByteSeconds;
            std::printf("  %s %5ld bytes  %7.3f s  wire %6.4f s  ratio %.4f\n", name(d), r->bytes, r->seconds, wire,
                        r->seconds / wire);
            std::fflush(stdout);
        }
    }
    std::printf("Unpaced simulator:\n");
    for (const auto d : {CloneDirection::Read, CloneDirection::Write}) {
        for (int i = 0; i < repeat; ++i) {
            const auto r = transfer(d, {});
            if (!r) {
                ok = false;
                continue;
            }
            // 101 messages are 100 round trips; in 0.5 s that makes 200 a second.
            const double trips = r->messages - 1; // the last message is not answered
            std::printf("  %s %4d round trips  %7.3f s  %8.0f round trips/s\n", name(d), r->messages - 1,
                        r->seconds, trips / r->seconds);
            std::fflush(stdout);
        }
    }
    return ok ? 0 : 1;
}
