/*
 * Checks the clone session as a state machine that does no I/O of its own: bytes and timer
 * expiries go in, and commands (send, start or stop the reply timer, show, ask, close) come out of
 * a queue. FakeRadio turns each sent message into the reply a radio would give. Driver drains the
 * queue, records it and feeds the replies back, so whole transfers run without a port or a real
 * clock. The tests compare complete message sequences in both directions, then cover split,
 * surplus and wrong replies, refused sends, retries and the progress label.
 */
#include "clone/CloneSession.h"
#include "image/ModelCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrilo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = CloneSession::Command::Kind;
using namespace std::chrono_literals;

// Builds an image whose bytes follow from address and seed. Two seeds that differ modulo 256 give
// different bytes at each address filled after the reset, so a row that was not transferred shows
// up in a comparison.
RadioImage patternImage(std::uint8_t seed, std::uint8_t band)
{
    RadioImage image;
    for (int a = 0; a < static_cast<int>(RadioImage::kSize); ++a)
        image.set(a, static_cast<std::uint8_t>((a * 7 + seed) & 0xFF));
    image.set(Addr::BandCharacter, band);
    // The reset works on an image that already holds the band character, so that must be set
    // first. The two loops below then refill everything except 0x000..0x00F and 0xD00..0xD0F,
    // which keep what the reset left there.
    ResetImageData(image);
    for (int a = 0x010; a < 0xD00; ++a)
        image.set(a, static_cast<std::uint8_t>((a * 7 + seed) & 0xFF));
    // The step of 3 instead of 7 gives the upper part a different run of values from the lower
    // one. For seed 1, address 0xD10 holds (0xD10 * 3 + 1) & 0xFF = 0x31.
    for (int a = 0xD10; a < 0x1000; ++a)
        image.set(a, static_cast<std::uint8_t>((a * 3 + seed) & 0xFF));
    return image;
}

// The radio's side, kept deliberately plain: it answers each message from
// its own memory, the way the protocol table says.
struct FakeRadio {
    RadioImage memory;
    // Kept apart from memory, so a test can make the radio identify itself differently without
    // changing its rows, and blocks written later do not alter it.
    Bytes ident;
    std::vector<int> rowsWritten;

    explicit FakeRadio(const RadioImage& m) : memory(m)
    {
        ident.assign(memory.bytes().begin() + Addr::ModelCode, memory.bytes().begin() + Addr::ModelCode + 8);
    }

    // Messages are compared whole, not by their first byte: {0x06} is an acknowledgement and gets
    // one back, while {0x06, 0x45} matches no case and gets an empty reply.
    Bytes answer(const Bytes& msg)
    {
        if (msg == Bytes{'P', 'R', 'O', 'G', 'R', 'A', 'M'})
            return {0x06};
        if (msg == Bytes{0x02})
            return ident;
        if (msg == Bytes{0x06})
            return {0x06};
        if (msg.size() == 4 && msg[0] == 'R') {
            // The address is sent high byte first and a row is 16 bytes, so 0x0F 0xF0 gives 0x0FF0
            // / 16 = row 255.
            const int row = (msg[1] << 8 | msg[2]) / 16;
            Bytes reply{'W', msg[1], msg[2], 0x10};
            for (int c = 0; c < 16; ++c)
                reply.push_back(memory.cell(row, c));
            // A fixed trailer, not a sum of the data. Reads still succeed with it because the
            // session does not examine the last byte of a block.
            reply.push_back(0x00);
            return reply;
        }
        // 21 bytes are a 4-byte header, 16 data bytes and the checksum. The checksum is not
        // verified here; the write test compares it as part of the expected messages.
        if (msg.size() == 21 && msg[0] == 'W') {
            const int row = (msg[1] << 8 | msg[2]) / 16;
            for (int c = 0; c < 16; ++c)
                memory.setCell(row, c, msg[4 + c]);
            // Rows are logged in order of arrival, and a retried write appends its rows again, so
            // back() is the latest row received.
            rowsWritten.push_back(row);
            return {0x06};
        }
        return {};
    }
};

// Carries out the session's commands like the window would, recording them.
struct Driver {
    CloneSession& session;
    std::vector<CloneSession::Command> log;
    // The next three vectors run in parallel: entry i of each belongs to the same sent message.
    // Unlike log, they hold nothing for the other commands.
    std::vector<Bytes> sent;
    std::vector<int> expectedLengths;
    std::vector<int> progressAtSend;
    bool timerRunning = false;
    std::chrono::milliseconds timerInterval{0};

    explicit Driver(CloneSession& s) : session(s) {}

    // Collects the commands queued so far; returns the sends among them.
    std::vector<Bytes> drain()
    {
        std::vector<Bytes> sends;
        // Commands are taken one at a time because the session's state is sampled between them.
        // Fetching the whole queue first would record the state after the last command for each
        // send.
        while (auto c = session.nextCommand()) {
            log.push_back(*c);
            switch (c->kind) {
            case Kind::Send:
                sends.push_back(c->bytes);
                sent.push_back(c->bytes);
                // Sampled as soon as the send is taken and before any reply is fed in, so it is
                // the length the session waits for after this message.
                expectedLengths.push_back(session.expectedReplyLength());
                progressAtSend.push_back(session.progressValue());
                break;
            case Kind::StartReplyTimer:
                timerRunning = true;
                timerInterval = c->interval;
                break;
            case Kind::StopReplyTimer:
                timerRunning = false;
                break;
            default:
                break;
            }
        }
        return sends;
    }

    // Looks through the log since the driver was made or the log was last cleared, not just the
    // latest drain.
    bool saw(Kind kind) const
    {
        for (const auto& c : log)
            if (c.kind == kind)
                return true;
        return false;
    }

    // Runs the transfer against the radio until nothing more is sent.
    void runWith(FakeRadio& radio)
    {
        std::vector<Bytes> sends = drain();
        // Each round answers the sends of the round before. An empty reply is passed on too; it
        // brings no new send, so the loop ends after the end message of a read, and equally if the
        // session stalls. Callers therefore check completed() themselves.
        while (!sends.empty()) {
            std::vector<Bytes> next;
            for (const auto& msg : sends) {
                const Bytes reply = radio.answer(msg);
                session.bytesArrived(reply);
                for (auto& m : drain())
                    next.push_back(std::move(m));
            }
            sends = std::move(next);
        }
    }

    // The reply timer ran out (the driver's single shot).
    void expire()
    {
        // Fails if no timer is pending, so a test cannot expire a wait the session never asked
        // for. A failed ASSERT leaves only this function; the test itself goes on.
        ASSERT_TRUE(timerRunning);
        // Cleared before the session is told, because the drain below may start a new timer and
        // that must stay recorded.
        timerRunning = false;
        session.replyTimerExpired();
        drain();
    }
};

// The request for one row: 'R', the row's address high byte first, then 16 as the length. Row 18
// starts at 0x120 and gives 0x52 0x01 0x20 0x10.
Bytes readRequest(int row)
{
    return {0x52, static_cast<std::uint8_t>(row >> 4), static_cast<std::uint8_t>((row & 15) << 4), 0x10};
}

TEST(CloneSession, CompleteReadIsTheWholeMessageSequence)
{
    RadioImage image = patternImage(1, '2');
    const RadioImage radioMemory = patternImage(99, '1');
    FakeRadio radio(radioMemory);
    CloneSession session(CloneDirection::Read, image);
    Driver d(session);

    EXPECT_EQ(session.progressMaximum(), 256);
    // Two spaces before the 0 at the start; labels after the first progress step have one.
    EXPECT_EQ(session.progressLabel(), "Completion percentage:  0%");
    session.start();
    d.runWith(radio);

    // Three opening exchanges, then a request and an acknowledgement for each of 256 rows, then
    // the end message: 3 + 512 + 1 = 516 sends. The opening replies are 1, 8 and 1 bytes long.
    std::vector<Bytes> want{{'P', 'R', 'O', 'G', 'R', 'A', 'M'}, {0x02}, {0x06}};
    std::vector<int> lengths{1, 8, 1};
    for (int row = 0; row < 256; ++row) {
        want.push_back(readRequest(row));
        want.push_back({0x06});
        // A request waits for the 21-byte block, and the acknowledgement after it waits for the
        // radio's single 06.
        lengths.push_back(21);
        lengths.push_back(1);
    }
    want.push_back({0x06, 0x45});
    lengths.push_back(1);
    ASSERT_EQ(d.sent, want);
    EXPECT_EQ(d.expectedLengths, lengths);
    // The last three sends are the request for row 255, its acknowledgement and the end message,
    // so the third from the end must carry address 0x0FF0.
    EXPECT_EQ(d.sent[d.sent.size() - 3], (Bytes{0x52, 0x0F, 0xF0, 0x10}));

    // The end is not answered: the completion follows the send at once.
    ASSERT_GE(d.log.size(), 3u);
    EXPECT_EQ(d.log[d.log.size() - 2].kind, Kind::ShowCompleted);
    EXPECT_EQ(d.log.back().kind, Kind::StartReplyTimer);
    // The final timer is not a wait for a reply: its expiry is what makes the session close.
    EXPECT_EQ(d.log.back().interval, 1ms);
    EXPECT_TRUE(session.completed());
    EXPECT_TRUE(session.transferDone());
    EXPECT_EQ(image, radioMemory); // all 256 rows, 0xFF0..0xFFF included
    EXPECT_TRUE(session.rowsStored().all());
    EXPECT_EQ(session.progressValue(), 256);
    EXPECT_EQ(session.progressLabel(), "Completion percentage: 100%");

    // Input after the end is ignored; the 1 ms tick closes without asking.
    session.bytesArrived(Bytes{0x06});
    d.expire();
    EXPECT_EQ(d.log.back().kind, Kind::Close);
    EXPECT_FALSE(d.saw(Kind::AskRetry));
    EXPECT_EQ(session.phase(), CloneSession::Phase::Closed);
}

TEST(CloneSession, CompleteWriteSendsRowsUpTo254AndNoEnd)
{
    RadioImage image = patternImage(5, '1');
    // Both images use the same band character but different seeds. A write continues only when the
    // eight identification bytes match, while the differing seeds show which rows were really
    // replaced.
    RadioImage radioMemory = patternImage(77, '1');
    FakeRadio radio(radioMemory);
    CloneSession session(CloneDirection::Write, image);
    Driver d(session);

    // 254 is the number of the last row written, not the number of blocks, which is 255 (rows 0 to
    // 254).
    EXPECT_EQ(session.progressMaximum(), 254);
    session.start();
    d.runWith(radio);

    std::vector<Bytes> want{{'P', 'R', 'O', 'G', 'R', 'A', 'M'}, {0x02}, {0x06}};
    for (int row = 0; row <= 254; ++row) {
        Bytes block{0x57, static_cast<std::uint8_t>(row >> 4), static_cast<std::uint8_t>((row & 15) << 4), 0x10};
        unsigned sum = 0;
        for (int c = 0; c < 16; ++c) {
            block.push_back(image.cell(row, c));
            sum += image.cell(row, c);
        }
        // The checksum covers the 16 data bytes only, not the header, and keeps the low byte of
        // the sum.
        block.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        want.push_back(block);
    }
    ASSERT_EQ(d.sent, want);
    // Replies to a write are single acknowledgements, except the 8-byte identification that
    // answers the second message.
    std::vector<int> lengths(want.size(), 1);
    lengths[1] = 8;
    EXPECT_EQ(d.expectedLengths, lengths);
    EXPECT_EQ(Bytes(d.sent.back().begin() + 1, d.sent.back().begin() + 3), (Bytes{0x0F, 0xE0}));

    // The bar is full before the last block goes out; its answer is not awaited.
    EXPECT_EQ(d.progressAtSend.back(), 254);
    EXPECT_EQ(d.log[d.log.size() - 2].kind, Kind::ShowCompleted);
    EXPECT_EQ(radio.rowsWritten.size(), 255u);
    EXPECT_EQ(radio.rowsWritten.back(), 254);
    // 0xFF0 is where row 255 starts. Below it the radio must hold the written image; from there on
    // it must keep its own bytes, since that row is never sent.
    for (int a = 0; a < 0xFF0; ++a)
        ASSERT_EQ(radio.memory.at(a), image.at(a)) << a;
    for (int a = 0xFF0; a < 0x1000; ++a)
        ASSERT_EQ(radio.memory.at(a), radioMemory.at(a)) << a;
    EXPECT_EQ(session.progressLabel(), "Completion percentage: 100%");

    d.expire();
    EXPECT_EQ(d.log.back().kind, Kind::Close);
}

// Runs a transfer against the radio until the last message has been taken
// from the queue; then the port refuses it.
std::vector<CloneSession::Command> refuseLastMessage(CloneSession& session, FakeRadio& radio)
{
    session.start();
    const bool reading = session.direction() == CloneDirection::Read;
    for (;;) {
        Bytes msg;
        while (auto c = session.nextCommand()) {
            if (c->kind != Kind::Send)
                continue;
            // The first byte is tested before the address bytes, because the short-circuit keeps
            // one-byte messages such as 02 from being indexed past their end. Address 0x0FE0 is
            // row 254.
            const bool last = reading ? c->bytes == Bytes{0x06, 0x45}
                                      : c->bytes[0] == 0x57 && c->bytes[1] == 0x0F && c->bytes[2] == 0xE0;
            if (last) {
                // The refusal is reported before another command is requested, just as a port
                // failure would be. Asking for the next command first would let the completion
                // follow the send.
                session.sendFailed();
                return session.takeCommands();
            }
            msg = c->bytes;
        }
        // No send in this round means the transfer stalled before its last message. The empty
        // result then fails the callers' checks instead of looping for ever.
        if (msg.empty())
            return {};
        session.bytesArrived(radio.answer(msg));
    }
}

bool has(const std::vector<CloneSession::Command>& commands, Kind kind)
{
    return std::any_of(commands.begin(), commands.end(), [kind](const auto& c) { return c.kind == kind; });
}

TEST(CloneSession, LastWriteBlockThePortRefusedIsNoCompletion)
{
    RadioImage image = patternImage(5, '2');
    FakeRadio radio(patternImage(60, '2'));
    // The radio takes over the image's own identification, so the write gets past that check
    // whatever the radio's memory holds.
    radio.ident.assign(image.bytes().begin() + Addr::ModelCode, image.bytes().begin() + Addr::ModelCode + 8);
    CloneSession session(CloneDirection::Write, image);
    const auto after = refuseLastMessage(session, radio);

    // Not "Writing completed!": the question, at once.
    EXPECT_FALSE(has(after, Kind::ShowCompleted));
    EXPECT_FALSE(session.completed());
    // A refused block halts input and starts the 1 ms timer, the same path a wrong answer takes,
    // so the question comes from the timer's expiry.
    EXPECT_TRUE(session.inputHalted());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), (CloneSession::Command{Kind::StartReplyTimer, {}, 1ms}));
    Driver d(session);
    // Set by hand because refuseLastMessage already took the StartReplyTimer command from the
    // queue. This new driver never saw it, and expire() requires a running timer.
    d.timerRunning = true;
    d.expire();
    EXPECT_EQ(d.log.back().kind, Kind::AskRetry);

    // Retry writes everything again and completes.
    session.retry();
    d.runWith(radio);
    EXPECT_TRUE(session.completed());
    EXPECT_EQ(radio.rowsWritten.back(), 254);
    for (int a = 0; a < 0xFF0; ++a)
        ASSERT_EQ(radio.memory.at(a), image.at(a)) << a;
}

// The counterpart of the refused write block: a read has stored row 255 before it sends the end
// message, so losing that message costs no data.
TEST(CloneSession, ReadIsCompleteEvenIfTheEndMessageIsRefused)
{
    RadioImage image;
    const RadioImage radioMemory = patternImage(61, '1');
    FakeRadio radio(radioMemory);
    CloneSession session(CloneDirection::Read, image);
    const auto after = refuseLastMessage(session, radio);

    // Every row is in; the radio leaves clone mode by itself.
    EXPECT_TRUE(has(after, Kind::ShowCompleted));
    EXPECT_TRUE(session.completed());
    EXPECT_EQ(image, radioMemory);
}

TEST(CloneSession, ChecksumIsTheLowByteOfTheDataSum)
{
    const Bytes ff(16, 0xFF);
    // 16 * 0xFF = 4080 = 0x0FF0, of which the low byte 0xF0 remains. The ramp below adds 0 to 15,
    // giving 120, which needs no cutting.
    EXPECT_EQ(CloneSession::Checksum(ff), 0xF0);
    const Bytes zero(16, 0x00);
    EXPECT_EQ(CloneSession::Checksum(zero), 0x00);
    Bytes ramp;
    for (int i = 0; i < 16; ++i)
        ramp.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(CloneSession::Checksum(ramp), 120);

    RadioImage image; // all 0xFF
    // A blank image gives a block that can be written out in full: header, address 0x0FE0, sixteen
    // FF and the checksum 0xF0 from above.
    const Bytes block = CloneSession::WriteBlock(image, 254);
    EXPECT_EQ(block, (Bytes{0x57, 0x0F, 0xE0, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}));
}

// Brings a session through the handshake and the identification request.
void reachIdentification(CloneSession& session, Driver& d)
{
    session.start();
    d.drain();
    session.bytesArrived(Bytes{0x06});
    ASSERT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x02}});
}

TEST(CloneSession, WriteRefusesAnyDifferenceInTheIdentification)
{
    for (int differing = 0; differing < 8; ++differing) {
        SCOPED_TRACE(differing);
        RadioImage image = patternImage(3, '2');
        CloneSession session(CloneDirection::Write, image);
        Driver d(session);
        reachIdentification(session, d);

        Bytes ident(image.bytes().begin() + Addr::ModelCode, image.bytes().begin() + Addr::ModelCode + 8);
        // Flipping a single bit in one byte per round shows that each of the eight positions is
        // compared, not just a prefix.
        ident[differing] ^= 0x01;
        session.bytesArrived(ident);
        EXPECT_TRUE(d.drain().empty()); // not even the acknowledgement
        EXPECT_TRUE(d.saw(Kind::ShowModelWrong));
        EXPECT_EQ(d.timerInterval, 1ms);
        // A wrong model ends the transfer without completing it: transferDone() is true while
        // completed() stays false, and the expiry closes instead of offering a retry.
        EXPECT_TRUE(session.transferDone());
        EXPECT_TRUE(session.modelWrong());

        d.expire();
        EXPECT_EQ(d.log.back().kind, Kind::Close);
        EXPECT_FALSE(d.saw(Kind::AskRetry));
        EXPECT_FALSE(session.completed());
        for (const auto& m : d.sent)
            EXPECT_NE(m[0], 0x57);
    }
}

TEST(CloneSession, ReadAcceptsAnyIdentification)
{
    RadioImage image;
    CloneSession session(CloneDirection::Read, image);
    Driver d(session);
    reachIdentification(session, d);
    // Arbitrary bytes are enough here. Only the count of eight matters to a read, which
    // acknowledges them and goes on.
    session.bytesArrived(Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
    EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x06}});
    EXPECT_FALSE(d.saw(Kind::ShowModelWrong));
}

TEST(CloneSession, ReplyCountsOnlyOnceAllItsBytesAreThere)
{
    RadioImage image;
    const RadioImage radioMemory = patternImage(42, '1');
    FakeRadio radio(radioMemory);
    CloneSession session(CloneDirection::Read, image);
    Driver d(session);
    reachIdentification(session, d);

    // The identification in two pieces.
    session.bytesArrived(Bytes(radio.ident.begin(), radio.ident.begin() + 3));
    // Three of eight bytes cause no send, and the timer stays running while the rest is awaited.
    // The pieces are joined, so the next five complete the reply.
    EXPECT_TRUE(d.drain().empty());
    EXPECT_TRUE(d.timerRunning);
    session.bytesArrived(Bytes(radio.ident.begin() + 3, radio.ident.end()));
    EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x06}});
    session.bytesArrived(Bytes{0x06});
    EXPECT_EQ(d.drain(), std::vector<Bytes>{readRequest(0)});

    // The first block byte by byte: nothing happens before the 21st.
    const Bytes block = radio.answer(readRequest(0));
    // Stops one short of the end, feeding 20 of the 21 bytes. Neither a send nor progress may
    // result, and the image must still hold its initial 0xFF afterwards: a row is stored whole or
    // not at all.
    for (std::size_t i = 0; i + 1 < block.size(); ++i) {
        session.bytesArrived(Bytes{block[i]});
        ASSERT_TRUE(d.drain().empty());
        ASSERT_EQ(session.progressValue(), 0);
    }
    EXPECT_EQ(image.cell(0, 0), 0xFF);
    session.bytesArrived(Bytes{block.back()});
    EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x06}});
    EXPECT_EQ(session.progressValue(), 1);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(image.cell(0, c), radioMemory.cell(0, c));
    // One row of 256 is 0.39 percent, which rounds to 0, now with a single space since the
    // transfer has moved.
    EXPECT_EQ(session.progressLabel(), "Completion percentage: 0%");
}

TEST(CloneSession, BlockHeaderAndTrailerAreNotExamined)
{
    RadioImage image;
    CloneSession session(CloneDirection::Read, image);
    Driver d(session);
    reachIdentification(session, d);
    session.bytesArrived(Bytes(8, 0xAA));
    d.drain();
    session.bytesArrived(Bytes{0x06});
    d.drain();
    // Neither the header nor the trailer fits the data: the bytes 0 to 15 sum to 0x78, not 0x99.
    // The row is still taken from positions 4 to 19.
    Bytes block(21, 0x99);
    for (int c = 0; c < 16; ++c)
        block[4 + c] = static_cast<std::uint8_t>(c);
    session.bytesArrived(block);
    EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x06}});
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(image.cell(0, c), c);
}

TEST(CloneSession, HandshakeDropsAnythingButAckAndKeepsWaiting)
{
    RadioImage image;
    CloneSession session(CloneDirection::Read, image);
    Driver d(session);
    session.start();
    EXPECT_EQ(d.drain(), std::vector<Bytes>{CloneSession::HandshakeMessage()});
    EXPECT_EQ(d.timerInterval, 500ms);

    // Emptied so that the size check below counts just the commands caused by the one wrong byte.
    d.log.clear();
    session.bytesArrived(Bytes{0x15});
    EXPECT_TRUE(d.drain().empty());
    ASSERT_EQ(d.log.size(), 1u);
    EXPECT_EQ(d.log[0].kind, Kind::StartReplyTimer); // a fresh 500 ms
    EXPECT_EQ(d.log[0].interval, 500ms);
    EXPECT_FALSE(session.inputHalted());

    // Garbage and the 06 in one piece: each byte is a reply of its own.
    session.bytesArrived(Bytes{'X', 'Y', 0x00, 0x06});
    EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x02}});
    EXPECT_EQ(session.stepNo(), 1);
}

// A line that never stops sending anything but 06 (another device on the
// port, a radio at another speed) would restart the 500 ms wait for ever.
TEST(CloneSession, HandshakeGivesUpOnEndlessNoise)
{
    // Tests both sides of the limit: exactly kMaxHandshakeNoise wrong bytes are tolerated and a
    // following 06 is still accepted, while one more halts the input.
    for (const int noise : {CloneSession::kMaxHandshakeNoise, CloneSession::kMaxHandshakeNoise + 1}) {
        SCOPED_TRACE(noise);
        RadioImage image;
        CloneSession session(CloneDirection::Read, image);
        Driver d(session);
        session.start();
        d.drain();
        for (int i = 0; i < noise; ++i)
            session.bytesArrived(Bytes{static_cast<std::uint8_t>(i % 2 == 0 ? 0x15 : 'P')});
        d.drain();
        if (noise <= CloneSession::kMaxHandshakeNoise) {
            EXPECT_FALSE(session.inputHalted());
            session.bytesArrived(Bytes{0x06});
            EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x02}});
            continue;
        }
        EXPECT_TRUE(session.inputHalted());
        EXPECT_EQ(d.timerInterval, 1ms);
        d.expire();
        EXPECT_EQ(d.log.back().kind, Kind::AskRetry);
        EXPECT_EQ(session.failure(), (CloneFailure{CloneFailure::Kind::WrongAnswer, 0}));
        EXPECT_EQ(CloneFailureText(session.failure()), "the radio answered the handshake wrongly");

        // A retry starts counting again.
        session.retry();
        EXPECT_EQ(d.drain(), std::vector<Bytes>{CloneSession::HandshakeMessage()});
        // The full allowance is used again after the retry. If the old count were kept, the first
        // of these bytes would already exceed the limit.
        for (int i = 0; i < CloneSession::kMaxHandshakeNoise; ++i)
            session.bytesArrived(Bytes{0x15});
        session.bytesArrived(Bytes{0x06});
        EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x02}});
    }
}

TEST(CloneSession, HandshakeWithoutAckTimesOutIntoTheQuestion)
{
    RadioImage image;
    CloneSession session(CloneDirection::Write, image);
    Driver d(session);
    session.start();
    d.drain();
    session.bytesArrived(Bytes{0x15});
    d.drain();
    // A wrong byte during the handshake only restarts the wait, so it takes the silence after it
    // to bring up the question. Cancelling there closes the session without completing it.
    d.expire();
    EXPECT_EQ(d.log.back().kind, Kind::AskRetry);
    session.cancel();
    d.drain();
    EXPECT_EQ(d.log.back().kind, Kind::Close);
    EXPECT_FALSE(session.completed());
}

struct Failure {
    const char* name;
    CloneDirection direction;
    int rowsFirst;      // blocks exchanged correctly before the failure
    bool wrongAck;      // a wrong acknowledgement, else silence
};

TEST(CloneSession, FailureAsksAndRetryStartsAgainFromTheHandshake)
{
    const Failure cases[] = {
        {"read, wrong ack after a block", CloneDirection::Read, 10, true},
        {"read, no reply to a request", CloneDirection::Read, 100, false},
        {"write, wrong ack to a block", CloneDirection::Write, 5, true},
        {"write, no reply to a block", CloneDirection::Write, 200, false},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        const bool reading = f.direction == CloneDirection::Read;
        RadioImage image = patternImage(8, '2');
        const RadioImage original = image;
        const RadioImage radioMemory = patternImage(50, '2');
        // For a write the radio starts with a copy of the image, so the identification matches and
        // the transfer reaches its blocks.
        FakeRadio radio(reading ? radioMemory : image);
        CloneSession session(f.direction, image);
        Driver d(session);
        session.start();

        // Run by hand until the failing exchange.
        std::vector<Bytes> sends = d.drain();
        int blocks = 0;
        for (;;) {
            ASSERT_EQ(sends.size(), 1u);
            const Bytes msg = sends[0];
            // A read stops at the 06 sent after a block, in both read cases; step 2 or later
            // excludes the 06 that follows the identification. A write stops at the block itself.
            // With rowsFirst 5, rows 0 to 4 have been answered and row 5 is sent but unanswered.
            const bool failHere = blocks == f.rowsFirst &&
                                  (reading ? msg == Bytes{0x06} && session.stepNo() >= 2 : msg[0] == 0x57);
            if (failHere)
                break;
            if (reading ? msg[0] == 0x52 : msg[0] == 0x57)
                ++blocks;
            session.bytesArrived(radio.answer(msg));
            sends = d.drain();
        }
        const int valueBefore = session.progressValue();
        EXPECT_EQ(valueBefore, f.rowsFirst);
        // rowsStored() counts rows placed in the image, so it stays at 0 throughout a write.
        EXPECT_EQ(session.rowsStored().count(), reading ? static_cast<std::size_t>(f.rowsFirst) : 0u);
        if (!reading) {
            EXPECT_EQ(image, original);
        }

        if (f.wrongAck) {
            session.bytesArrived(Bytes{0x15});
            EXPECT_TRUE(d.drain().empty());
            EXPECT_TRUE(session.inputHalted());
            EXPECT_EQ(d.timerInterval, 1ms); // the question follows at once
            session.bytesArrived(Bytes{0x06}); // ignored while halted
            EXPECT_TRUE(d.drain().empty());
        } else {
            EXPECT_EQ(d.timerInterval, 500ms);
        }
        d.expire();
        EXPECT_EQ(d.log.back().kind, Kind::AskRetry);
        // The halt ends when the question appears, but bytes are still ignored until retry() or
        // cancel(), as the next lines check.
        EXPECT_FALSE(session.inputHalted());
        // Nothing is processed or sent while the question is open.
        session.bytesArrived(Bytes(21, 0x06));
        EXPECT_TRUE(d.drain().empty());
        EXPECT_EQ(session.progressValue(), valueBefore);

        session.retry();
        EXPECT_EQ(session.progressValue(), 0);
        EXPECT_EQ(session.progressLabel(), "Completion percentage:  0%");
        EXPECT_EQ(session.stepNo(), 0);
        const auto restart = d.drain();
        EXPECT_EQ(restart, std::vector<Bytes>{CloneSession::HandshakeMessage()});
        EXPECT_EQ(d.timerInterval, 500ms);

        // The whole transfer runs again and completes.
        const std::size_t sentBefore = d.sent.size();
        // The restart handshake was already taken by the drain above, so runWith would find
        // nothing to answer. It is answered by hand first.
        session.bytesArrived(radio.answer(restart[0]));
        d.runWith(radio);
        EXPECT_TRUE(session.completed());
        int requests = 0;
        for (std::size_t i = sentBefore; i < d.sent.size(); ++i)
            if (d.sent[i][0] == (reading ? 0x52 : 0x57))
                ++requests;
        // Counting from sentBefore leaves out the failed run. The full 256 or 255 show that a
        // retry starts at row 0 and does not resume at the row that failed.
        EXPECT_EQ(requests, reading ? 256 : 255);
        if (reading) {
            EXPECT_EQ(image, radioMemory);
        } else {
            EXPECT_EQ(image, original);
        }
    }
}

TEST(CloneSession, BytesBeyondTheReplyAreNotTakenAsTheNextReply)
{
    RadioImage image;
    const RadioImage radioMemory = patternImage(9, '1');
    FakeRadio radio(radioMemory);
    CloneSession session(CloneDirection::Read, image);
    Driver d(session);
    reachIdentification(session, d);
    session.bytesArrived(radio.ident);
    d.drain();
    session.bytesArrived(Bytes{0x06});
    d.drain();

    // A block with a stray 06 behind it: the stray byte answers nothing.
    Bytes block = radio.answer(readRequest(0));
    block.push_back(0x06);
    session.bytesArrived(block);
    EXPECT_EQ(d.drain(), std::vector<Bytes>{Bytes{0x06}});
    EXPECT_EQ(session.stepNo(), 2);
    // The block is stored and acknowledged, and the session now waits for the radio's own 06. Had
    // the stray byte counted as that, row 1 would have been requested already.
    EXPECT_EQ(session.awaitAck(), 1);
    EXPECT_TRUE(d.timerRunning);
    // The radio's own acknowledgement moves on to row 1.
    session.bytesArrived(Bytes{0x06});
    EXPECT_EQ(d.drain(), std::vector<Bytes>{readRequest(1)});
}

// Runs a write against the radio until the block of `row` has been sent
// and its answer is awaited.
void writeUpTo(CloneSession& session, Driver& d, FakeRadio& radio, int row)
{
    session.start();
    std::vector<Bytes> sends = d.drain();
    // Compares the block's address with row * 16. The test for 0x57 comes first so that shorter
    // messages are not indexed. The matching block is not handed to the fake radio, so its memory
    // does not receive that row.
    while (!sends.empty() && !(sends[0][0] == 0x57 && (sends[0][1] << 8 | sends[0][2]) == row * 16)) {
        session.bytesArrived(radio.answer(sends[0]));
        sends = d.drain();
    }
    ASSERT_FALSE(sends.empty());
}

TEST(CloneSession, FailureSaysWhatWentWrongAndWhere)
{
    using F = CloneFailure::Kind;
    // The number in the expected failure is the step: 0 for the handshake, 1 for the
    // identification, and row + 2 for a block. Row 40 gives step 42 and address 40 * 16 = 0x280.
    struct Case {
        const char* name;
        int row;                 // -1: stop at the identification, -2: at the handshake
        Bytes reply;             // what the radio answers, if anything
        bool refused;            // the port refused the message
        CloneFailure expected;
        const char* text;
    };
    const Case cases[] = {
        {"silence at the handshake", -2, {}, false, {F::NoAnswer, 0}, "the radio did not answer the handshake"},
        {"an identification cut short", -1, {'Z', 'W', '4'}, false, {F::WrongAnswer, 1},
         "the radio answered the identification request wrongly"},
        {"silence after a block", 3, {}, false, {F::NoAnswer, 5}, "the radio did not answer at row 3 (address 0x030)"},
        {"15 for 06 after a block", 40, {0x15}, false, {F::WrongAnswer, 42},
         "the radio answered wrongly at row 40 (address 0x280)"},
        {"a block the port refused", 3, {}, true, {F::SendRefused, 5},
         "the port refused the data of row 3 (address 0x030)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioImage image = patternImage(4, '2');
        FakeRadio radio(image);
        CloneSession session(CloneDirection::Write, image);
        Driver d(session);
        if (c.row >= 0) {
            writeUpTo(session, d, radio, c.row);
        } else {
            session.start();
            d.drain();
            if (c.row == -1)
                session.bytesArrived(Bytes{0x06});
            d.drain();
        }
        if (c.refused)
            session.sendFailed();
        // For the silent and refused cases this passes an empty chunk, which must not change the
        // failure. The expiry then brings up the question in each case.
        session.bytesArrived(c.reply);
        d.drain();
        d.expire();
        EXPECT_EQ(d.log.back().kind, Kind::AskRetry);
        EXPECT_EQ(session.failure(), c.expected);
        EXPECT_EQ(CloneFailureText(session.failure()), c.text);
        // Only a write that has sent a block leaves the radio partly written.
        EXPECT_EQ(session.partlyWritten(), c.row >= 0);
    }
}

// From its first block until it completes, a write leaves the radio with a
// mix of new and old rows, whatever the retries did in between.
TEST(CloneSession, PartlyWrittenFromTheFirstBlockUntilCompletion)
{
    RadioImage image = patternImage(6, '2');
    FakeRadio radio(image);
    CloneSession session(CloneDirection::Write, image);
    Driver d(session);
    writeUpTo(session, d, radio, 0);
    EXPECT_TRUE(session.partlyWritten());
    d.expire();
    session.retry();
    EXPECT_TRUE(session.partlyWritten()); // back at the handshake, row 0 is still in the radio
    // A retry clears the recorded failure but not the partly-written state, which lasts until the
    // write completes.
    EXPECT_EQ(session.failure(), CloneFailure{});
    d.runWith(radio);
    EXPECT_TRUE(session.completed());
    EXPECT_FALSE(session.partlyWritten());
    EXPECT_EQ(CloneFailureText(session.failure()), "");

    RadioImage readInto;
    CloneSession read(CloneDirection::Read, readInto);
    Driver r(read);
    read.start();
    r.drain();
    // A read that fails never reports a partly written radio, since it sends no blocks.
    r.expire();
    EXPECT_FALSE(read.partlyWritten());
}

TEST(CloneSession, ProgressLabel)
{
    struct Row {
        int value, maximum;
        bool initial;
        const char* text;
    };
    // The percentage is rounded to the nearest whole number, with halves going up: 32 of 256 is
    // 12.5 and shows 13. So 253 of 254, at 99.6, already shows 100 before the last step. The
    // initial flag adds the second space.
    const Row rows[] = {
        {0, 256, true, "Completion percentage:  0%"},   {1, 256, false, "Completion percentage: 0%"},
        {128, 256, false, "Completion percentage: 50%"}, {32, 256, false, "Completion percentage: 13%"},
        {256, 256, false, "Completion percentage: 100%"}, {127, 254, false, "Completion percentage: 50%"},
        {253, 254, false, "Completion percentage: 100%"}, {254, 254, false, "Completion percentage: 100%"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CloneSession::ProgressLabelText(r.value, r.maximum, r.initial), r.text)
            << r.value << "/" << r.maximum;
}

} // namespace
} // namespace ostrilo
