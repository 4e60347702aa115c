/*
 * Runs the radio's block protocol without doing any I/O: events come in through the public calls,
 * and the resulting actions wait in commands_ for the driver. StepNo is the current exchange,
 * AwaitAck tells which half of it is due, and a SentStep that differs from StepNo means a message
 * must go out. pump sends it, gathers ExpectedLength bytes and hands them to processReply, which
 * changes the state so that the loop sends again. Completion and failures both go through the
 * reply timer, after which replyTimerExpired closes or asks for a retry.
 */
#include "clone/CloneSession.h"

#include <algorithm>
#include <cstdio>

namespace ostrilo {

namespace {
constexpr std::uint8_t kReadLetter = 0x52;  // 'R'
constexpr std::uint8_t kWriteLetter = 0x57; // 'W'
constexpr std::uint8_t kEndLetter = 0x45;   // 'E'
constexpr std::uint8_t kBlockLength = 0x10;

// Steps: 0 handshake, 1 identification, s >= 2 the block of row s - 2.
constexpr std::int16_t kFirstBlockStep = 2;
constexpr std::int16_t kReadEndStep = 258;       // 06 45 after row 255
constexpr std::int16_t kWriteLastStep = 256;     // row 254, the last one sent
constexpr std::int16_t kReadLastBlockStep = 257; // row 255

// The header of a block message: letter, address of the row (high byte first), length.
std::vector<std::uint8_t> blockHeader(std::uint8_t letter, int row, std::size_t size)
{
    // `size` must be at least 4, the length of the header; the caller fills the rest. Row 40 is
    // address 640 (0x280), sent as 02 80.
    std::vector<std::uint8_t> message(size);
    const int address = row * RadioImage::kRowSize;
    message[0] = letter;
    message[1] = static_cast<std::uint8_t>(address >> 8);
    message[2] = static_cast<std::uint8_t>(address & 0xFF);
    message[3] = kBlockLength;
    return message;
}
} // namespace

std::string CloneFailureText(const CloneFailure& failure)
{
    std::string where;
    if (failure.step >= kFirstBlockStep) {
        const int row = failure.step - kFirstBlockStep;
        char address[16];
        std::snprintf(address, sizeof address, "0x%03X", row * RadioImage::kRowSize);
        where = "row " + std::to_string(row) + " (address " + address + ")";
    }
    const char* message = failure.step == 0 ? "the handshake" : "the identification request";
    switch (failure.kind) {
    case CloneFailure::Kind::None:
        break;
    case CloneFailure::Kind::NoAnswer:
        return where.empty() ? std::string("the radio did not answer ") + message
                             : "the radio did not answer at " + where;
    case CloneFailure::Kind::WrongAnswer:
        return where.empty() ? std::string("the radio answered ") + message + " wrongly"
                             : "the radio answered wrongly at " + where;
    case CloneFailure::Kind::SendRefused:
        return where.empty() ? std::string("the port refused the data of ") + message
                             : "the port refused the data of " + where;
    }
    return {};
}

// The image is held by reference and must outlive the session. A write takes each row from it only
// when that row is due.
CloneSession::CloneSession(CloneDirection direction, RadioImage& image) : direction_(direction), image_(image) {}

std::vector<std::uint8_t> CloneSession::HandshakeMessage()
{
    return {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
}

std::vector<std::uint8_t> CloneSession::ReadRequest(int row)
{
    return blockHeader(kReadLetter, row, 4);
}

std::vector<std::uint8_t> CloneSession::WriteBlock(const RadioImage& image, int row)
{
    std::vector<std::uint8_t> message = blockHeader(kWriteLetter, row, 21);
    const auto data = image.row(row);
    std::copy(data.begin(), data.end(), message.begin() + 4);
    // The checksum covers the 16 data bytes, not the header. Sixteen bytes of 0xFF add up to 4080
    // (0xFF0) and give 0xF0.
    message[20] = Checksum(data);
    return message;
}

std::uint8_t CloneSession::Checksum(std::span<const std::uint8_t> data)
{
    unsigned sum = 0;
    for (const auto b : data)
        sum += b;
    return static_cast<std::uint8_t>(sum & 0xFF);
}

// 32 of 256 is 12.5%, computed as 6656 / 512 = 13. A maximum of zero or less takes the initial
// text, which also avoids dividing by zero.
std::string CloneSession::ProgressLabelText(int value, int maximum, bool initial)
{
    if (initial || maximum <= 0)
        return "Completion percentage:  0%";
    // A whole percentage, halves rounded up.
    const int percent = (value * 200 + maximum) / (2 * maximum);
    return "Completion percentage: " + std::to_string(percent) + "%";
}

std::string CloneSession::progressLabel() const
{
    return ProgressLabelText(progressValue_, progressMaximum(), labelInitial_);
}

// Neighbouring timer commands collapse into one: the stop from processReply and the start from
// invalidReply become a single start of 1 ms. A Send between them keeps both, so the timer stops
// before the bytes go out and starts again after them.
void CloneSession::push(Command::Kind kind, std::chrono::milliseconds interval)
{
    const bool timerCommand = kind == Command::Kind::StartReplyTimer || kind == Command::Kind::StopReplyTimer;
    if (timerCommand && !commands_.empty()) {
        // Only the last of several timer changes in a row matters.
        auto& last = commands_.back();
        if (last.kind == Command::Kind::StartReplyTimer || last.kind == Command::Kind::StopReplyTimer) {
            last.kind = kind;
            last.interval = interval;
            return;
        }
    }
    commands_.push_back(Command{kind, {}, interval});
}

std::optional<CloneSession::Command> CloneSession::nextCommand()
{
    if (commands_.empty())
        return std::nullopt;
    Command c = std::move(commands_.front());
    commands_.pop_front();
    return c;
}

std::vector<CloneSession::Command> CloneSession::takeCommands()
{
    std::vector<Command> out(std::make_move_iterator(commands_.begin()), std::make_move_iterator(commands_.end()));
    commands_.clear();
    return out;
}

// Puts back what belongs to one attempt. blocksSent_ and rowsStored_ are left to start(), because
// the radio and the image keep what earlier attempts wrote.
void CloneSession::reset()
{
    progressValue_ = 0;
    labelInitial_ = true;
    input_.clear();
    StepNo = 0;
    SentStep = kNothingSent;
    AwaitAck = 1;
    InputHalted = false;
    failure_ = {};
    handshakeNoise_ = 0;
    sendEnabled_ = true;
    phase_ = Phase::Running;
}

void CloneSession::start()
{
    if (phase_ != Phase::Idle)
        return;
    TransferDone = false;
    completed_ = false;
    modelWrong_ = false;
    blocksSent_ = false;
    rowsStored_.reset();
    reset();
    pump();
}

void CloneSession::retry()
{
    if (phase_ != Phase::AskingRetry)
        return;
    reset();
    pump();
}

void CloneSession::cancel()
{
    if (phase_ == Phase::Closed)
        return;
    sendEnabled_ = false;
    push(Command::Kind::StopReplyTimer);
    push(Command::Kind::Close);
    phase_ = Phase::Closed;
}

void CloneSession::sendFailed()
{
    // completion() has already run when the driver tries to send this block, so a completed write
    // in Finishing identifies it.
    const bool lastWriteBlock = direction_ == CloneDirection::Write && completed_ && phase_ == Phase::Finishing;
    // replyTimerExpired keeps a failure that is already set, so the refusal is not reported as
    // silence later.
    if (!completed_ && failure_.kind == CloneFailure::Kind::None && phase_ != Phase::Closed)
        failure_ = {CloneFailure::Kind::SendRefused, StepNo};
    if (!lastWriteBlock)
        return;
    // Only the completion queued behind the block is pending: take it back.
    commands_.clear();
    completed_ = false;
    // Must be false before invalidReply, or the phase would become Finishing and the timer would
    // close the session instead of asking.
    TransferDone = false;
    failure_ = {CloneFailure::Kind::SendRefused, StepNo};
    invalidReply();
}

void CloneSession::countBlock()
{
    ++progressValue_;
    labelInitial_ = false;
}

// One step can need two messages, told apart by AwaitAck. At step 2 a read first requests row 0
// and then, with AwaitAck 1, sends 06 for it; a write has only the block to send.
std::vector<std::uint8_t> CloneSession::dueMessage() const
{
    const bool reading = direction_ == CloneDirection::Read;
    if (AwaitAck == 0) {
        if (StepNo == 1)
            return {kIdentRequest};
        return ReadRequest(StepNo - kFirstBlockStep);
    }
    if (StepNo == 0)
        return HandshakeMessage();
    if (!reading && StepNo >= kFirstBlockStep)
        return WriteBlock(image_, StepNo - kFirstBlockStep);
    if (reading && StepNo == kReadEndStep)
        return {kAck, kEndLetter};
    return {kAck};
}

void CloneSession::sendDue()
{
    const bool reading = direction_ == CloneDirection::Read;
    Command send{Command::Kind::Send, dueMessage(), {}};
    if (AwaitAck == 0)
        ExpectedLength = StepNo == 1 ? kIdentLength : kBlockReplyLength;
    else
        ExpectedLength = 1;

    // Only one message is ever outstanding, so whatever is still unread
    // answers nothing we asked; keeping it would shift every later reply.
    input_.clear();
    commands_.push_back(std::move(send));
    SentStep = StepNo;
    if (!reading && AwaitAck == 1 && StepNo >= kFirstBlockStep)
        blocksSent_ = true;

    // The reply to the last message is not awaited.
    if ((reading && StepNo == kReadEndStep) || (!reading && StepNo == kWriteLastStep)) {
        completion();
        return;
    }
    push(Command::Kind::StartReplyTimer, kReplyTimeout);
}

void CloneSession::pump()
{
    // One chunk can hold several one-byte replies during the handshake: 00 06 is a dropped byte
    // followed by the acknowledgement.
    for (;;) {
        while (sendEnabled_ && SentStep != StepNo)
            sendDue();
        if (phase_ != Phase::Running || InputHalted || SentStep != StepNo || input_.size() < ExpectedLength)
            return;
        // A copy, because processReply takes a span and both the erase below and invalidReply
        // change input_.
        const std::vector<std::uint8_t> reply(input_.begin(), input_.begin() + ExpectedLength);
        input_.erase(input_.begin(), input_.begin() + ExpectedLength);
        processReply(reply);
    }
}

void CloneSession::bytesArrived(std::span<const std::uint8_t> data)
{
    // While halted, asking or finishing, input is ignored; a retry empties
    // the buffers anyway.
    if (phase_ != Phase::Running || InputHalted)
        return;
    input_.insert(input_.end(), data.begin(), data.end());
    pump();
}

void CloneSession::processReply(std::span<const std::uint8_t> reply)
{
    push(Command::Kind::StopReplyTimer);
    const bool reading = direction_ == CloneDirection::Read;

    if (AwaitAck == 0 && StepNo != 1) {
        if (reply.size() != kBlockReplyLength) {
            wrongAnswer();
            return;
        }
        const int row = StepNo - kFirstBlockStep;
        for (int column = 0; column < RadioImage::kRowSize; ++column)
            image_.setCell(row, column, reply[4 + column]);
        rowsStored_.set(static_cast<std::size_t>(row));
        countBlock();
        // StepNo stays as it is, since the 06 for this row belongs to the same step. kNothingSent
        // makes that message due: no step number reaches 500.
        AwaitAck = 1;
        SentStep = kNothingSent;
        return;
    }

    if (AwaitAck == 0) {
        if (reply.size() != kIdentLength) {
            wrongAnswer();
            return;
        }
        if (!reading) {
            // The radio's answer must equal the model code in the image, so a mismatch ends the
            // write before its first block.
            const bool same = std::equal(reply.begin(), reply.end(),
                                         image_.bytes().begin() + Addr::ModelCode);
            if (!same) {
                modelWrong_ = true;
                push(Command::Kind::ShowModelWrong);
                // Set before invalidReply, so that the timer closes the session; a wrong model is
                // not offered a retry.
                TransferDone = true;
                invalidReply();
                return;
            }
        }
        AwaitAck = 1;
        SentStep = kNothingSent;
        return;
    }

    if (reply.size() != 1 || reply[0] != kAck) {
        // SentStep still equals StepNo, so the handshake is not sent again. 256 stray bytes are
        // dropped, and the 257th fails the attempt.
        if (StepNo == 0 && ++handshakeNoise_ <= kMaxHandshakeNoise) {
            // The handshake keeps waiting for a 06 within a fresh 500 ms.
            push(Command::Kind::StartReplyTimer, kReplyTimeout);
            return;
        }
        wrongAnswer();
        return;
    }

    AwaitAck = 0;
    if (!reading) {
        // A write has no request half after the identification: its next message is a block,
        // answered by a single 06.
        if (StepNo > 0)
            AwaitAck = 1;
        // Steps 2 to 255 are rows 0 to 253, the 254 blocks that make up the write's maximum.
        if (StepNo >= kFirstBlockStep && StepNo <= kWriteLastStep - 1)
            countBlock();
    } else if (StepNo == kReadLastBlockStep) {
        // The next step sends 06 45. With AwaitAck 0, dueMessage would request row 256 instead.
        AwaitAck = 1;
    }
    ++StepNo;
    SentStep = kNothingSent;
}

void CloneSession::wrongAnswer()
{
    failure_ = {CloneFailure::Kind::WrongAnswer, StepNo};
    invalidReply();
}

// Leaves the question to replyTimerExpired, reached through the 1 ms timer. Until then InputHalted
// makes bytesArrived drop whatever comes in.
void CloneSession::invalidReply()
{
    InputHalted = true;
    sendEnabled_ = false;
    input_.clear();
    push(Command::Kind::StartReplyTimer, kImmediate);
    phase_ = TransferDone ? Phase::Finishing : Phase::Halted;
}

// Runs right after the last message is queued, so the driver finds Send, stop, ShowCompleted and
// start in that order. sendFailed can take the completion back only while ShowCompleted is still
// in the queue.
void CloneSession::completion()
{
    sendEnabled_ = false;
    push(Command::Kind::StopReplyTimer);
    completed_ = true;
    push(Command::Kind::ShowCompleted);
    TransferDone = true;
    push(Command::Kind::StartReplyTimer, kImmediate);
    phase_ = Phase::Finishing;
}

void CloneSession::replyTimerExpired()
{
    if (phase_ == Phase::Idle || phase_ == Phase::AskingRetry || phase_ == Phase::Closed)
        return;
    InputHalted = false;
    // Tested before a failure is filled in, so the 1 ms expiry after a completion is not recorded
    // as NoAnswer.
    if (TransferDone) {
        push(Command::Kind::Close);
        phase_ = Phase::Closed;
        return;
    }
    // Part of a reply is a reply of the wrong length, not silence.
    if (failure_.kind == CloneFailure::Kind::None)
        failure_ = {input_.empty() ? CloneFailure::Kind::NoAnswer : CloneFailure::Kind::WrongAnswer, StepNo};
    sendEnabled_ = false;
    input_.clear();
    push(Command::Kind::AskRetry);
    phase_ = Phase::AskingRetry;
}

} // namespace ostrilo
