/*
 * Answers the clone protocol as a state machine driven byte by byte. feed() appends to pending_
 * and runs parse() until nothing more is consumed, so a request may come split over several
 * pieces, or several in one. "PROGRAM" opens a session, and reads and writes then work on the
 * caller's RadioImage one row at a time. A fault that fires on a row is tied to the address of the
 * request, not to a count of requests.
 */
#include "SimRadio.h"

#include <algorithm>

namespace ostrilo::sim {

namespace {
constexpr std::uint8_t kProgram[7] = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kIdentRequest = 0x02;
constexpr std::uint8_t kEnd = 0x45;
constexpr std::uint8_t kRead = 0x52;
constexpr std::uint8_t kWrite = 0x57;
constexpr std::size_t kReadLength = 4;
constexpr std::size_t kWriteLength = 21;
// A write block for this row, address 0xFE0, closes the session without an end message once it is
// stored or dropped. Blocks sent after it are thrown away until the next "PROGRAM".
constexpr int kLastWrittenRow = 254;

// Adds the 16 data bytes and keeps the low eight bits: sixteen times 0xFF is 0xFF0, which gives
// 0xF0. The header bytes of a block are not part of the sum.
std::uint8_t checksum(const std::uint8_t* data)
{
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += data[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

// Two digits are enough because parse() checks the address first, which keeps rows within 0 to
// 255.
std::string hexRow(int row)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s = "row 0x";
    s += digits[(row >> 4) & 15];
    s += digits[row & 15];
    return s;
}
} // namespace

// The memory and the faults that have not fired yet stay as they are, so a fault can still hit the
// next client.
void SimRadio::reset()
{
    pending_.clear();
    programming_ = false;
    babbling_ = false;
    lastReadRow_ = -1;
}

// Takes the model code from the memory, so the answer follows the loaded image.
std::vector<std::uint8_t> SimRadio::identification()
{
    std::vector<std::uint8_t> id(memory_.bytes().begin() + Addr::ModelCode,
                                 memory_.bytes().begin() + Addr::ModelCode + Addr::ModelCodeLength);
    if (faults_.wrongId) {
        faults_.wrongId = false;
        // Only the copy is changed, not the memory. Any character other than VHF becomes VHF, so
        // the client sees a different band in either case.
        id[6] = id[6] == kBandVhf ? kBandUhf : kBandVhf;
    }
    return id;
}

// Parsing after each byte, not once per piece, is what lets a reply name the byte that completed
// its request.
std::vector<SimRadio::Reply> SimRadio::feed(std::span<const std::uint8_t> data)
{
    std::vector<Reply> out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        pending_.push_back(data[i]);
        const bool more = i + 1 < data.size();
        const std::uint8_t next = more ? data[i + 1] : 0;
        // One byte can settle more than one thing: after 'P' 'X' the first pass drops the 'P' and
        // the second judges the 'X'. The loop ends because parse() removes at least one byte
        // whenever it returns true.
        while (parse(out, i, more, next)) {
        }
    }
    return out;
}

// Takes one request off the front of the pending bytes, if a whole one is
// there. Returns true when it consumed anything.
bool SimRadio::parse(std::vector<Reply>& out, std::size_t endIndex, bool moreInPiece, std::uint8_t nextInPiece)
{
    if (pending_.empty())
        return false;
    auto drop = [this](std::size_t n) { pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n)); };
    // The reference points into out and holds only until the next reply is added, so the flags are
    // set on it at once.
    auto reply = [&](std::vector<std::uint8_t> bytes, std::string note) -> Reply& {
        out.push_back(Reply{endIndex, std::move(bytes), false, false, std::move(note)});
        return out.back();
    };

    const std::uint8_t first = pending_.front();

    // No command starts with 'P', so "PROGRAM" is recognised in any state:
    // a retry starts over with it in the middle of a transfer.
    if (first == kProgram[0]) {
        // Compares only as much of the word as has come: "PRO" waits for more, while "PRX" loses
        // its 'P' and the rest is parsed anew.
        const std::size_t n = std::min<std::size_t>(pending_.size(), sizeof kProgram);
        if (!std::equal(pending_.begin(), pending_.begin() + static_cast<long>(n), kProgram)) {
            drop(1);
            return true;
        }
        if (pending_.size() < sizeof kProgram)
            return false;
        drop(sizeof kProgram);
        lastReadRow_ = -1;
        babbling_ = false;
        // No answer and no new session here: the caller makes the noise itself for as long as
        // babbling() is true.
        if (faults_.babble) {
            faults_.babble = false;
            babbling_ = true;
            reply({}, "PROGRAM: noise without end (fault)");
            return true;
        }
        programming_ = true;
        // The session is already open, and the ack comes last, so a client that skips the garbage
        // can go on.
        if (faults_.garbageHandshake) {
            faults_.garbageHandshake = false;
            reply({0x00, kNak, 0xFF, 'Z', kAck}, "PROGRAM: garbage, then 06");
        } else {
            reply({kAck}, "PROGRAM");
        }
        return true;
    }

    if (!programming_) {
        drop(1);
        return true;
    }

    switch (first) {
    case kIdentRequest:
        drop(1);
        reply(identification(), "identification");
        return true;

    // A plain ack and the end message both start with 06. If 45 follows in the same piece, the 06
    // waits for it; a 06 that ends a piece is answered at once, since no second byte may ever
    // come.
    case kAck: {
        if (pending_.size() == 1 && moreInPiece && nextInPiece == kEnd)
            return false; // the end message, its second byte is next
        if (pending_.size() >= 2 && pending_[1] == kEnd) {
            drop(2);
            programming_ = false;
            reply({}, "end").sessionEnded = true;
            return true;
        }
        drop(1);
        // The ack belongs to the row read last. Both values are -1 when unset, hence the test for
        // >= 0.
        const bool wrong = lastReadRow_ >= 0 && lastReadRow_ == faults_.wrongAckAtRow;
        if (wrong)
            faults_.wrongAckAtRow = -1;
        reply({wrong ? kNak : kAck}, wrong ? "ack: wrong answer (fault)" : "ack");
        lastReadRow_ = -1;
        return true;
    }

    case kEnd:
        // The end message's 06 came in a piece of its own and was answered.
        drop(1);
        programming_ = false;
        reply({}, "end").sessionEnded = true;
        return true;

    case kRead: {
        if (pending_.size() < kReadLength)
            return false;
        // The address comes high byte first and the fourth byte is not looked at: 52 01 20 10 asks
        // for address 0x120, row 18.
        const int address = pending_[1] << 8 | pending_[2];
        drop(kReadLength);
        if (address % RadioImage::kRowSize != 0 || address >= static_cast<int>(RadioImage::kSize)) {
            reply({}, "read of a bad address ignored");
            return true;
        }
        const int row = address / RadioImage::kRowSize;
        lastReadRow_ = row;
        if (row == faults_.hangupAtRow) {
            faults_.hangupAtRow = -1;
            reply({}, "read " + hexRow(row) + ": hang-up (fault)").hangUp = true;
            return true;
        }
        if (row == faults_.noReplyAtRow) {
            faults_.noReplyAtRow = -1;
            reply({}, "read " + hexRow(row) + ": no reply (fault)");
            return true;
        }
        // Same layout as a write block: four header bytes, 16 of data and the checksum, 21 in all.
        std::vector<std::uint8_t> block{kWrite, static_cast<std::uint8_t>(address >> 8),
                                        static_cast<std::uint8_t>(address & 0xFF), 0x10};
        const auto data = memory_.row(row);
        block.insert(block.end(), data.begin(), data.end());
        block.push_back(checksum(data.data()));
        if (row == faults_.shortBlockAtRow) {
            faults_.shortBlockAtRow = -1;
            // Leaves the header and six data bytes, without a checksum.
            block.resize(10);
            reply(std::move(block), "read " + hexRow(row) + ": short block (fault)");
            return true;
        }
        reply(std::move(block), "read " + hexRow(row));
        return true;
    }

    case kWrite: {
        if (pending_.size() < kWriteLength)
            return false;
        const int address = pending_[1] << 8 | pending_[2];
        std::uint8_t data[16];
        // Data and checksum are copied out before drop() takes the block off pending_. A block
        // refused below is therefore gone as a whole, and the next request starts in the right
        // place.
        std::copy(pending_.begin() + 4, pending_.begin() + 20, data);
        const std::uint8_t sum = pending_[20];
        drop(kWriteLength);
        if (address % RadioImage::kRowSize != 0 || address >= static_cast<int>(RadioImage::kSize)) {
            reply({kNak}, "write to a bad address refused");
            return true;
        }
        const int row = address / RadioImage::kRowSize;
        if (row == faults_.hangupAtRow) {
            faults_.hangupAtRow = -1;
            reply({}, "write " + hexRow(row) + ": hang-up (fault)").hangUp = true;
            return true;
        }
        if (row == faults_.noReplyAtRow) {
            faults_.noReplyAtRow = -1;
            reply({}, "write " + hexRow(row) + ": no reply (fault)");
            return true;
        }
        if (row == faults_.dropWriteAtRow) {
            faults_.dropWriteAtRow = -1;
            Reply& r = reply({}, "write " + hexRow(row) + ": dropped (fault)");
            if (row == kLastWrittenRow) {
                r.sessionEnded = true;
                programming_ = false;
            }
            return true;
        }
        // The faults above fire even for a block with a bad checksum; those below need one that
        // was accepted.
        if (checksum(data) != sum) {
            reply({kNak}, "write " + hexRow(row) + ": bad checksum refused");
            return true;
        }
        for (int c = 0; c < RadioImage::kRowSize; ++c)
            memory_.setCell(row, c, data[c]);
        const bool corrupt = row == faults_.corruptWriteAtRow;
        if (corrupt) {
            faults_.corruptWriteAtRow = -1;
            // Inverting all bits always gives a different byte: 0x41 becomes 0xBE. The answer does
            // not tell, so the client can notice it only by reading the row back.
            memory_.setCell(row, 0, static_cast<std::uint8_t>(data[0] ^ 0xFF));
        }
        const bool wrong = row == faults_.wrongAckAtRow;
        if (wrong)
            faults_.wrongAckAtRow = -1;
        Reply& r = reply({wrong ? kNak : kAck}, "write " + hexRow(row) + (wrong ? ": wrong answer (fault)" : "") +
                                                   (corrupt ? ": stored wrong (fault)" : ""));
        if (row == kLastWrittenRow) {
            r.sessionEnded = true;
            programming_ = false;
        }
        return true;
    }

    default:
        drop(1);
        return true;
    }
}

} // namespace ostrilo::sim
