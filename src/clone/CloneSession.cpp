#include "clone/CloneSession.h"

#include <algorithm>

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
    std::vector<std::uint8_t> message(size);
    const int address = row * RadioImage::kRowSize;
    message[0] = letter;
    message[1] = static_cast<std::uint8_t>(address >> 8);
    message[2] = static_cast<std::uint8_t>(address & 0xFF);
    message[3] = kBlockLength;
    return message;
}
} // namespace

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

void CloneSession::reset()
{
    progressValue_ = 0;
    labelInitial_ = true;
    input_.clear();
    StepNo = 0;
    SentStep = kNothingSent;
    AwaitAck = 1;
    InputHalted = false;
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
    if (direction_ != CloneDirection::Write || !completed_ || phase_ != Phase::Finishing)
        return;
    // Only the completion queued behind the block is pending: take it back.
    commands_.clear();
    completed_ = false;
    TransferDone = false;
    invalidReply();
}

void CloneSession::countBlock()
{
    ++progressValue_;
    labelInitial_ = false;
}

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

    // The reply to the last message is not awaited.
    if ((reading && StepNo == kReadEndStep) || (!reading && StepNo == kWriteLastStep)) {
        completion();
        return;
    }
    push(Command::Kind::StartReplyTimer, kReplyTimeout);
}

void CloneSession::pump()
{
    for (;;) {
        while (sendEnabled_ && SentStep != StepNo)
            sendDue();
        if (phase_ != Phase::Running || InputHalted || SentStep != StepNo || input_.size() < ExpectedLength)
            return;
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
            invalidReply();
            return;
        }
        const int row = StepNo - kFirstBlockStep;
        for (int column = 0; column < RadioImage::kRowSize; ++column)
            image_.setCell(row, column, reply[4 + column]);
        rowsStored_.set(static_cast<std::size_t>(row));
        countBlock();
        AwaitAck = 1;
        SentStep = kNothingSent;
        return;
    }

    if (AwaitAck == 0) {
        if (reply.size() != kIdentLength) {
            invalidReply();
            return;
        }
        if (!reading) {
            const bool same = std::equal(reply.begin(), reply.end(),
                                         image_.bytes().begin() + Addr::ModelCode);
            if (!same) {
                modelWrong_ = true;
                push(Command::Kind::ShowModelWrong);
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
        if (StepNo == 0) {
            // The handshake keeps waiting for a 06 within a fresh 500 ms.
            push(Command::Kind::StartReplyTimer, kReplyTimeout);
            return;
        }
        invalidReply();
        return;
    }

    AwaitAck = 0;
    if (!reading) {
        if (StepNo > 0)
            AwaitAck = 1;
        if (StepNo >= kFirstBlockStep && StepNo <= kWriteLastStep - 1)
            countBlock();
    } else if (StepNo == kReadLastBlockStep) {
        AwaitAck = 1;
    }
    ++StepNo;
    SentStep = kNothingSent;
}

void CloneSession::invalidReply()
{
    InputHalted = true;
    sendEnabled_ = false;
    input_.clear();
    push(Command::Kind::StartReplyTimer, kImmediate);
    phase_ = TransferDone ? Phase::Finishing : Phase::Halted;
}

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
    if (TransferDone) {
        push(Command::Kind::Close);
        phase_ = Phase::Closed;
        return;
    }
    sendEnabled_ = false;
    input_.clear();
    push(Command::Kind::AskRetry);
    phase_ = Phase::AskingRetry;
}

} // namespace ostrilo
