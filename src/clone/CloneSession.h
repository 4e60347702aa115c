#pragma once

#include "image/RadioImage.h"

#include <bitset>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrilo {

enum class CloneDirection : std::uint8_t { Read = 0, Write = 1 };

// What went wrong in the last exchange of a transfer that did not complete,
// so that the user is told more than "check the connection".
struct CloneFailure {
    enum class Kind : std::uint8_t {
        None,
        NoAnswer,    // no complete reply within the reply time
        WrongAnswer, // a reply of the wrong length (a part of one included), or not 06 where 06 belongs
        SendRefused, // the port would not take the message
    };
    Kind kind = Kind::None;
    int step = 0; // 0 the handshake, 1 the identification, s >= 2 the block of row s - 2

    friend bool operator==(const CloneFailure&, const CloneFailure&) = default;
};

// The failure as a sentence without its full stop, for a question's detail
// or an error line: "the radio did not answer at row 40 (address 0x280)".
std::string CloneFailureText(const CloneFailure& failure);

// One complete transfer with the radio as a state machine that knows nothing
// of ports or timers. The driver feeds it what happened (start, bytes
// arrived, the reply timer ran out, the user's answer) and carries out the
// commands it queues, in order: send these bytes, start or stop the reply
// timer, ask the user, show a result, close. A message is sent as soon as it
// is due, so the driver needs no send timer of its own.
//
// A read stores every block into the image the moment it arrives; whoever
// owns the image decides what to do with it when the read does not complete.
class CloneSession {
public:
    static constexpr std::chrono::milliseconds kReplyTimeout{500};
    // After an invalid reply or the end, the reply timer fires "at once".
    static constexpr std::chrono::milliseconds kImmediate{1};

    static constexpr int kReadBlocks = 256;  // rows 0..255
    static constexpr int kWriteBlocks = 254; // acknowledged rows 0..253 are counted
    static constexpr int kBlockReplyLength = 21;
    static constexpr int kIdentLength = 8;
    // The handshake drops what is not 06, but a line that never stops
    // sending (another device on the port, a radio at another speed) would
    // keep it waiting for good: past this many bytes it is a wrong answer.
    static constexpr int kMaxHandshakeNoise = 256;

    struct Command {
        enum class Kind {
            Send,            // write `bytes` to the port
            StartReplyTimer, // (re)start the single-shot reply timer with `interval`
            StopReplyTimer,
            AskRetry,        // "Check Connection.Retry or Cancel.": answer with retry() or cancel()
            ShowModelWrong,  // "Model type is wrong." (caption "Warning", critical icon)
            ShowCompleted,   // read: ApplyModelCode + refresh, "Reading completed!"; write: "Writing completed!"
            Close,           // close the window and the port
        };
        Kind kind;
        std::vector<std::uint8_t> bytes;
        std::chrono::milliseconds interval{0};

        friend bool operator==(const Command&, const Command&) = default;
    };

    enum class Phase {
        Idle,         // not started
        Running,      // a message is out and its reply awaited
        Halted,       // an invalid reply: waiting for the reply timer
        AskingRetry,  // the retry question is open
        Finishing,    // completed or refused; the reply timer will close
        Closed,
    };

    CloneSession(CloneDirection direction, RadioImage& image);

    // Opening the window: progress 0, handshake due and sent at once.
    void start();
    // Data from the port, in whatever pieces it came.
    void bytesArrived(std::span<const std::uint8_t> data);
    // The reply timer ran out (500 ms without a complete reply, or the 1 ms
    // after an invalid reply or the end).
    void replyTimerExpired();
    // Answers to the retry question. The driver reopens the port if needed
    // and empties its buffers before calling retry().
    void retry();
    void cancel();
    // The port refused the message just sent. The last block of a write is
    // not answered, so only the driver can tell that it never left: the
    // transfer then has not completed, and the user is asked at once. Any
    // other message simply goes unanswered and the reply timer asks; the
    // refusal is kept as the failure.
    void sendFailed();

    // The queued commands, oldest first.
    std::optional<Command> nextCommand();
    std::vector<Command> takeCommands();
    bool hasCommands() const { return !commands_.empty(); }

    CloneDirection direction() const { return direction_; }
    Phase phase() const { return phase_; }
    // True once the transfer has completed (before and after Close).
    bool completed() const { return completed_; }
    bool modelWrong() const { return modelWrong_; }
    // Why the current attempt stopped; None while it runs and after a completion.
    const CloneFailure& failure() const { return failure_; }
    // A write has sent at least one block, in this attempt or an earlier
    // one: from then on, until it completes, the radio holds a mix of the
    // new rows and its old data.
    bool blocksSent() const { return blocksSent_; }
    bool partlyWritten() const { return direction_ == CloneDirection::Write && blocksSent_ && !completed_; }

    int progressValue() const { return progressValue_; }
    int progressMaximum() const { return direction_ == CloneDirection::Read ? kReadBlocks : kWriteBlocks; }
    std::string progressLabel() const;
    // The label text for a value: "Completion percentage:  0%" at the start
    // (two spaces), "Completion percentage: 50%" after 128 of 256.
    static std::string ProgressLabelText(int value, int maximum, bool initial);

    std::int16_t stepNo() const { return StepNo; }
    std::int16_t sentStep() const { return SentStep; }
    std::uint8_t awaitAck() const { return AwaitAck; }
    bool transferDone() const { return TransferDone; }
    bool inputHalted() const { return InputHalted; }
    int expectedReplyLength() const { return ExpectedLength; }
    // The rows of the image a read has replaced so far, retries included.
    const std::bitset<RadioImage::kRowCount>& rowsStored() const { return rowsStored_; }

    // The messages, for the driver's tests and the simulator.
    static std::vector<std::uint8_t> HandshakeMessage();
    static std::vector<std::uint8_t> ReadRequest(int row);
    static std::vector<std::uint8_t> WriteBlock(const RadioImage& image, int row);
    static std::uint8_t Checksum(std::span<const std::uint8_t> data);
    static constexpr std::uint8_t kAck = 0x06;
    static constexpr std::uint8_t kIdentRequest = 0x02;

private:
    static constexpr std::int16_t kNothingSent = 500;

    void reset();
    void pump();
    void sendDue();
    void processReply(std::span<const std::uint8_t> reply);
    void invalidReply();
    void wrongAnswer();
    void completion();
    void push(Command::Kind kind, std::chrono::milliseconds interval = {});
    void countBlock();
    std::vector<std::uint8_t> dueMessage() const;

    CloneDirection direction_;
    RadioImage& image_;

    std::int16_t StepNo = 0;
    std::int16_t SentStep = kNothingSent;
    std::uint8_t AwaitAck = 1;
    bool TransferDone = false;
    bool InputHalted = false;
    std::uint8_t ExpectedLength = 1;
    int handshakeNoise_ = 0;

    bool sendEnabled_ = false; // the send timer of the window
    Phase phase_ = Phase::Idle;
    bool completed_ = false;
    bool modelWrong_ = false;
    bool blocksSent_ = false;
    CloneFailure failure_;
    bool labelInitial_ = true;
    int progressValue_ = 0;
    std::bitset<RadioImage::kRowCount> rowsStored_;
    std::vector<std::uint8_t> input_;
    std::deque<Command> commands_;
};

} // namespace ostrilo
