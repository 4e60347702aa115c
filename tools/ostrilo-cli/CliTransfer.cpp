/*
 * Runs a clone transfer from the command line, where a console takes the place of a window.
 * RunTransfer carries the session's commands to the link, the reply timer and the progress
 * display, and passes received bytes and timeouts back to the session, inside a local event loop
 * that ends at the Close command. Ctrl+C merely sets a flag, which a timer in that loop turns into
 * a cancel; an InterruptGuard must be alive for the flag to be set. SettleLine separately waits
 * for the line to fall silent and drops what came in.
 */
#include "CliTransfer.h"

#include "Progress.h"

#include "platform/SerialLink.h"

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <functional>
#include <span>

namespace ostrilo::cli {

namespace {
// Where a user would read the question and press Retry: long enough for a
// radio that is still sending to finish, so the retry starts on a quiet line.
constexpr std::chrono::milliseconds kRetryPause{500};
// A radio that has answered goes quiet; this much silence ends the wait.
constexpr std::chrono::milliseconds kQuietTime{50};
// How often a transfer looks whether Ctrl+C was pressed.
constexpr std::chrono::milliseconds kInterruptPoll{20};

// Of a type that a signal handler may write. Nothing sets it back to 0, so after one Ctrl+C later
// transfers in the same process end before they start.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }
} // namespace

InterruptGuard::InterruptGuard() : previous_(std::signal(SIGINT, OnInterrupt)) {}

InterruptGuard::~InterruptGuard()
{
    // SIG_ERR reports that installing failed and is no handler, so the default action is restored
    // instead.
    std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_);
}

bool InterruptGuard::interrupted() { return g_interrupted != 0; }

// The link's own error is the most specific and comes first, then the session's reason, then a
// general text.
std::string FailureReason(const TransferResult& result)
{
    if (!result.error.empty())
        return result.error;
    const std::string text = CloneFailureText(result.failure);
    return text.empty() ? "the radio did not answer" : text;
}

TransferResult RunTransfer(SerialLink& link, CloneSession& session, Progress& progress, int retries)
{
    const bool reading = session.direction() == CloneDirection::Read;
    const std::string title = reading ? "Read data from radio" : "Write data to radio";

    TransferResult result;
    QEventLoop loop;
    QTimer replyTimer;
    replyTimer.setSingleShot(true);
    replyTimer.setTimerType(Qt::PreciseTimer);
    bool closed = false;
    bool pumping = false;
    bool retryPending = false;
    bool completed = false;
    bool modelWrong = false;
    bool interrupted = false;
    int retriesLeft = retries;

    std::function<void()> pump;
    auto retry = [&] {
        // Cleared first, so that received bytes reach the session again and pump shows progress.
        retryPending = false;
        // The interrupt has already cancelled the session; starting it again would undo that.
        if (interrupted)
            return;
        if (!link.isOpen() && !link.open(link.device())) {
            // Keep what broke the line first; the failed reopen follows it.
            const std::string reopen = link.errorString().toStdString();
            result.error = result.error.empty() ? reopen : result.error + "; " + reopen;
            session.cancel();
        } else {
            // Late bytes of the failed attempt must be gone before the session sends again, or
            // they would be taken for replies.
            link.clear();
            progress.begin(title, session.progressMaximum());
            session.retry();
        }
        pump();
    };
    pump = [&] {
        // A call made while a command is being handled returns at once; the outer loop fetches
        // what was queued, so commands keep their order.
        if (pumping)
            return;
        pumping = true;
        while (auto command = session.nextCommand()) {
            using Kind = CloneSession::Command::Kind;
            switch (command->kind) {
            case Kind::Send:
                // The last write block gets no reply, so a refused send must be told.
                if (!link.send(command->bytes))
                    session.sendFailed();
                break;
            case Kind::StartReplyTimer:
                replyTimer.start(command->interval);
                break;
            case Kind::StopReplyTimer:
                replyTimer.stop();
                break;
            case Kind::AskRetry:
                result.failure = session.failure();
                // With retries = 2 the first two failures are noted as "1 of 2" and "2 of 2", and
                // the third cancels.
                if (retriesLeft > 0 && !interrupted) {
                    --retriesLeft;
                    ++result.retriesUsed;
                    progress.note("Check Connection. Retrying (" + std::to_string(result.retriesUsed) + " of " +
                                  std::to_string(retries) + ")...");
                    retryPending = true;
                    // Using replyTimer as context drops the pending call once this function
                    // returns, as retry refers to its local variables.
                    QTimer::singleShot(kRetryPause, &replyTimer, retry);
                } else {
                    session.cancel();
                }
                break;
            case Kind::ShowModelWrong:
                modelWrong = true;
                break;
            case Kind::ShowCompleted:
                progress.update(session.progressValue());
                completed = true;
                break;
            case Kind::Close:
                replyTimer.stop();
                closed = true;
                break;
            }
        }
        pumping = false;
        if (!closed && !retryPending)
            progress.update(session.progressValue());
        if (closed)
            loop.quit();
    };

    QObject::connect(&replyTimer, &QTimer::timeout, &loop, [&] {
        session.replyTimerExpired();
        pump();
    });
    QObject::connect(&link, &SerialLink::received, &loop, [&](const QByteArray& data) {
        if (retryPending)
            return; // nothing of a broken exchange belongs to the retry
        session.bytesArrived(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                           static_cast<std::size_t>(data.size())));
        pump();
    });
    // Records the reason and nothing more; the session learns of the trouble through a refused
    // send or an expired reply timer.
    QObject::connect(&link, &SerialLink::failed, &loop,
                     [&](const QString& error) { result.error = error.toStdString(); });
    QTimer interruptPoll;
    QObject::connect(&interruptPoll, &QTimer::timeout, &loop, [&] {
        // The second condition makes sure that the session is cancelled just once.
        if (!InterruptGuard::interrupted() || interrupted)
            return;
        interrupted = true;
        session.cancel();
        pump();
    });
    interruptPoll.start(kInterruptPoll);

    progress.begin(title, session.progressMaximum());
    // Ctrl+C before the start: the session is not started, so nothing is sent.
    if (InterruptGuard::interrupted()) {
        interrupted = true;
    } else {
        session.start();
        pump();
        // The first pump may already have reached Close. Its quit has no effect on a loop that is
        // not yet running, so exec would then wait without end.
        if (!closed)
            loop.exec();
    }
    progress.finishLine();

    result.partlyWritten = session.partlyWritten();
    // Completion is tested first, so a Ctrl+C that comes too late does not turn a finished
    // transfer into an interrupted one.
    if (completed)
        result.outcome = TransferOutcome::Completed;
    else if (interrupted)
        result.outcome = TransferOutcome::Interrupted;
    else if (modelWrong)
        result.outcome = TransferOutcome::ModelWrong;
    else
        result.outcome = TransferOutcome::NoAnswer;
    // Errors of earlier attempts no longer matter after a successful retry; retriesUsed still
    // tells of them.
    if (result.outcome == TransferOutcome::Completed) {
        result.error.clear();
        result.failure = {};
    }
    return result;
}

// The quiet timer first starts when bytes arrive and restarts with each arrival, so a silent line
// costs the full wait. With a wait of 1000 ms and the last bytes at 120 ms it ends at about 170
// ms; a line that keeps sending is cut off at 1000 ms.
void SettleLine(SerialLink& link, std::chrono::milliseconds wait)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&link, &SerialLink::received, &loop, [&quiet] { quiet.start(kQuietTime); });
    limit.start(wait);
    loop.exec();
    link.clear();
}

} // namespace ostrilo::cli
