#pragma once

// Drives one clone session over a serial link from the command line: the
// transfer window's job without the window. Needs a QCoreApplication.

#include "clone/CloneSession.h"

#include <chrono>
#include <string>

namespace ostrilo {
class SerialLink;
}

namespace ostrilo::cli {

class Progress;

enum class TransferOutcome {
    Completed,
    ModelWrong,  // the radio's identification differs from the image's model code
    NoAnswer,    // "Check Connection." after every retry, or the port could not be reopened
    Interrupted, // Ctrl+C
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::NoAnswer;
    int retriesUsed = 0;
    std::string error;     // why the link failed, when it did
    CloneFailure failure;  // what went wrong in the last exchange
    bool partlyWritten = false; // a write stopped after it had sent a block
};

// The one sentence that says why a transfer did not complete: the lost
// connection first, then what went wrong in the last exchange.
std::string FailureReason(const TransferResult& result);

// While one lives, Ctrl+C (SIGINT) does not end the program: it asks the
// running transfer to stop, so that the tool can say what the radio holds.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool interrupted();

private:
    void (*previous_)(int) = nullptr;
};

// Where the program would ask "Check Connection.Retry or Cancel.", this
// retries the whole transfer up to `retries` times, then gives up.
TransferResult RunTransfer(SerialLink& link, CloneSession& session, Progress& progress, int retries);

// After a write the radio may still answer the last block, whose reply the
// protocol does not await: let that arrive (or the wait run out) and empty
// the buffers, so that the next transfer starts on a quiet line.
void SettleLine(SerialLink& link, std::chrono::milliseconds wait);

} // namespace ostrilo::cli
