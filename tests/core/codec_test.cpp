/*
 * Exercises a codec that rewrites a byte buffer in place by repeated passes. One pass takes a
 * frequent value out and leaves a record: a 3-byte big-endian control length, the value, a 3-byte
 * occurrence count, control bytes that say where the occurrences stood, then the other bytes as
 * literals. EncodeBuffer appends the number of passes as the last byte, and DecodeBuffer undoes
 * that many records. Small builders assemble the inputs and the exact records expected; the tests
 * compare bytes, require round trips or feed damaged buffers to the decoder.
 */
#include "storage/modEnDecode_Eliminator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace ostrilo {
namespace {

// Parentheses ask for count copies of value; braces would be read as a list of two bytes.
ByteBuffer Repeat(std::uint8_t value, std::size_t count) { return ByteBuffer(count, value); }

ByteBuffer Concat(std::initializer_list<ByteBuffer> parts)
{
    ByteBuffer out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Distinct values first, first + 1, ...: none of them can outnumber a value used twice.
ByteBuffer Distinct(std::size_t count, std::uint8_t first = 1)
{
    // The cast wraps modulo 256, so the values stay distinct only up to a count of 256. The
    // largest count used here is 141, giving 0x01 to 0x8D.
    ByteBuffer out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint8_t>(first + i));
    return out;
}

ByteBuffer Encoded(ByteBuffer buffer)
{
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
    // returns void.
    EXPECT_EQ(EncodeBuffer(buffer), CodecStatus::Ok);
    return buffer;
}

// A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
void ExpectRoundTrip(const ByteBuffer& plain)
{
    ByteBuffer buffer = plain;
    ASSERT_EQ(EncodeBuffer(buffer), CodecStatus::Ok);
    ASSERT_EQ(DecodeBuffer(buffer), CodecStatus::Ok);
    ASSERT_EQ(buffer, plain);
}

// ---- the documented examples -------------------------------------------------

TEST(Codec, NineEqualBytesAndOneOther)
{
    const ByteBuffer plain{0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x62};
    // Control length 6 is the value, 3 count bytes and 2 control bytes. 0x7F marks seven
    // occurrences, 0x60 the other two, 0x62 is the literal, and the final 0x01 is the pass count.
    const ByteBuffer expected{0x00, 0x00, 0x06, 0x61, 0x00, 0x00, 0x09, 0x7F, 0x60, 0x62, 0x01};
    EXPECT_EQ(Encoded(plain), expected);
    ExpectRoundTrip(plain);
}

TEST(Codec, FirstPassDeclinedKeepsPlainBytesAndHighestValueIsChosen)
{
    const ByteBuffer plain{0x61, 0x62, 0x63};
    ByteBuffer buffer = plain;
    // A record would take 7 header bytes, 1 control byte and 2 literals, 10 bytes for an input of
    // 3, so the pass is declined.
    EXPECT_FALSE(EliminationPass(buffer));
    EXPECT_EQ(buffer, plain);
    EXPECT_EQ(Encoded(plain), (ByteBuffer{0x61, 0x62, 0x63, 0x00}));

    ByteBuffer decoded{0x61, 0x62, 0x63, 0x00};
    ASSERT_EQ(DecodeBuffer(decoded), CodecStatus::Ok);
    EXPECT_EQ(decoded, plain);
}

TEST(Codec, AllFfBlockFirstPass)
{
    ByteBuffer buffer = Repeat(0xFF, 4112);
    ASSERT_TRUE(EliminationPass(buffer));
    // 587 full bitmaps cover 4109 bytes and 0x70 marks the last three. The control length is 4 +
    // 588 = 592 = 0x0250, the count 4112 = 0x1010, and the whole record 3 + 592 = 595 bytes.
    const ByteBuffer expected = Concat({{0x00, 0x02, 0x50, 0xFF, 0x00, 0x10, 0x10}, Repeat(0x7F, 587), {0x70}});
    EXPECT_EQ(buffer.size(), 595u);
    EXPECT_EQ(buffer, expected);
    ASSERT_EQ(RestorationPass(buffer), CodecStatus::Ok);
    EXPECT_EQ(buffer, Repeat(0xFF, 4112));
}

TEST(Codec, TieBreakPicksTheHighestOfEquallyFrequentValues)
{
    ByteBuffer buffer = Concat({Repeat(0x20, 30), Repeat(0x10, 30), Repeat(0x30, 29)});
    ASSERT_TRUE(EliminationPass(buffer));
    // Index 3 is the value byte, right behind the control length. 0x30 is higher still but occurs
    // only 29 times, so frequency decides before the value does.
    EXPECT_EQ(buffer[3], 0x20);
}

// ---- acceptance rule ---------------------------------------------------------

TEST(Codec, PassOneByteLongerIsAppliedTwoBytesLongerIsDeclined)
{
    // Seven occurrences in one bitmap byte: the record is 3 + 5 + 3 literals = L + 1.
    ByteBuffer oneLonger = Concat({Repeat(0xAA, 7), Distinct(3)});
    const std::size_t length = oneLonger.size();
    ASSERT_TRUE(EliminationPass(oneLonger));
    EXPECT_EQ(oneLonger.size(), length + 1);

    // Six occurrences: the same record would be L + 2.
    const ByteBuffer twoLongerPlain = Concat({Repeat(0xAA, 6), Distinct(3)});
    ByteBuffer twoLonger = twoLongerPlain;
    EXPECT_FALSE(EliminationPass(twoLonger));
    EXPECT_EQ(twoLonger, twoLongerPlain);
}

// Each occurrence of 0xFF followed by six literals costs one bitmap byte, so
// the record is always 7 bytes longer than its input.
ByteBuffer SparseOccurrences(std::size_t occurrences)
{
    ByteBuffer out;
    std::uint8_t literal = 0;
    for (std::size_t i = 0; i < occurrences; ++i) {
        out.push_back(0xFF);
        for (int j = 0; j < 6; ++j) {
            out.push_back(literal);
            // Modulo 0xFF runs through 0x00 to 0xFE, so a literal never adds an occurrence of
            // 0xFF. At 1100 groups the 6600 literals come to about 26 per value, which leaves 0xFF
            // the most frequent by far.
            literal = static_cast<std::uint8_t>((literal + 1) % 0xFF);
        }
    }
    return out;
}

TEST(Codec, ElevenHundredOccurrencesForceThePassWhateverItsSize)
{
    ByteBuffer forced = SparseOccurrences(1100);
    const std::size_t length = forced.size();
    // By size alone this would be declined, since only one extra byte is allowed. Each group of 7
    // bytes becomes one bitmap 0x40 and 6 literals, and the 7 header bytes come on top.
    ASSERT_TRUE(EliminationPass(forced));
    EXPECT_EQ(forced.size(), length + 7);

    const ByteBuffer plain = SparseOccurrences(1099);
    ByteBuffer declined = plain;
    EXPECT_FALSE(EliminationPass(declined));
    EXPECT_EQ(declined, plain);

    ExpectRoundTrip(SparseOccurrences(1100));
}

// ---- control bytes -----------------------------------------------------------

struct ControlCase {
    // Literals between the seventy leading occurrences and the last one; this distance alone
    // decides the final control bytes.
    std::size_t literalsBeforeLast;
    ByteBuffer lastControlBytes;
};

TEST(Codec, BitmapRunAndLongRunBytes)
{
    constexpr std::uint8_t m = 0xF0;
    // Below 0x80 a control byte is a bitmap of 7 positions, highest bit first, 1 for an occurrence
    // and 0 for a literal. 0x80 to 0xFE mean 7 to 133 literals and then one occurrence. 0xFF means
    // 134 literals with no occurrence behind them, so another control byte must follow. For 141
    // literals, 0xFF takes 134 and 0x80 takes the remaining 7 plus the occurrence.
    const ControlCase cases[] = {
        {0, {0x40}},          // partial bitmap holding only the last occurrence
        {1, {0x20}},
        {6, {0x01}},          // a full bitmap whose last bit is the occurrence
        {7, {0x80}},          // shortest run
        {8, {0x81}},
        {133, {0xFE}},        // longest run
        {134, {0xFF, 0x40}},  // long run, then a new bitmap
        {135, {0xFF, 0x20}},
        {141, {0xFF, 0x80}},  // long run, then a run
    };
    // Literals behind the last occurrence get no control bytes. There are three here but six zero
    // bits after the occurrence in 0x40, so restoring has to finish at the occurrence count and
    // not use up the bitmap.
    const ByteBuffer trailing{0xC8, 0xC9, 0xCA};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literalsBeforeLast);
        // Seventy occurrences up front make every pass worth applying.
        const ByteBuffer literals = Distinct(c.literalsBeforeLast);
        const ByteBuffer plain = Concat({Repeat(m, 70), literals, {m}, trailing});
        ByteBuffer buffer = plain;
        ASSERT_TRUE(EliminationPass(buffer));

        // The control length leaves out its own 3 bytes but includes the value and the count: 4 +
        // 10 + 1 = 15 with a single last control byte, 16 with two.
        const std::size_t controlLength = 4 + 10 + c.lastControlBytes.size();
        const ByteBuffer expected = Concat({{0x00, 0x00, static_cast<std::uint8_t>(controlLength), m, 0x00, 0x00, 71},
                                            Repeat(0x7F, 10), c.lastControlBytes, literals, trailing});
        EXPECT_EQ(buffer, expected);
        ASSERT_EQ(RestorationPass(buffer), CodecStatus::Ok);
        EXPECT_EQ(buffer, plain);
    }
}

// ---- round trips -------------------------------------------------------------

ByteBuffer PlainBlockLike(std::mt19937& random, double ffShare)
{
    // The bytes not forced to 0xFF are drawn from all 256 values, so 0xFF still turns up by chance
    // at a share of 0.0.
    std::bernoulli_distribution isFf(ffShare);
    std::uniform_int_distribution<int> byte(0, 255);
    ByteBuffer out(4112);
    for (auto& b : out)
        b = isFf(random) ? 0xFF : static_cast<std::uint8_t>(byte(random));
    return out;
}

TEST(Codec, RoundTripsOfPlainBlocks)
{
    std::mt19937 random(4112);
    for (double ffShare : {0.0, 0.5, 0.9, 0.99, 0.999}) {
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(ffShare);
            ExpectRoundTrip(PlainBlockLike(random, ffShare));
        }
    }
    ExpectRoundTrip(Repeat(0xFF, 4112));
    // Blocks of one value also cover values that the record itself uses, such as 0x00 in its
    // header and 0x7F, which equals the bitmaps that replace it.
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        ExpectRoundTrip(Repeat(static_cast<std::uint8_t>(value), 4112));
    }
}

// Short buffers over small alphabets take several passes and hit every
// boundary of bitmaps and runs sooner or later.
TEST(Codec, RoundTripsOfShortBuffersOverSmallAlphabets)
{
    std::mt19937 random(7);
    int multiPass = 0;
    for (int i = 0; i < 3000; ++i) {
        // Alphabets of 1 to 6 values. Multiplied by 37 they become 0 to 185, which still fits a
        // byte.
        const int alphabet = 1 + i % 6;
        std::uniform_int_distribution<int> length(0, 400);
        std::uniform_int_distribution<int> value(0, alphabet - 1);
        ByteBuffer plain(static_cast<std::size_t>(length(random)));
        for (auto& b : plain)
            b = static_cast<std::uint8_t>(value(random) * 37);
        ByteBuffer buffer = plain;
        ASSERT_EQ(EncodeBuffer(buffer), CodecStatus::Ok);
        // back() is the pass count and exists even when plain is empty. The sum shows at the end
        // that records within records did occur; without it the test could pass without covering
        // them.
        multiPass += buffer.back() > 1;
        ASSERT_EQ(DecodeBuffer(buffer), CodecStatus::Ok) << "case " << i;
        ASSERT_EQ(buffer, plain) << "case " << i;
    }
    EXPECT_GT(multiPass, 0);
}

TEST(Codec, EmptyBufferEncodesToAZeroPassCount)
{
    EXPECT_EQ(Encoded({}), ByteBuffer{0x00});
    // A lone zero is the shortest valid encoding; a buffer without any byte is an error,
    // MissingPassCount.
    ByteBuffer buffer{0x00};
    EXPECT_EQ(DecodeBuffer(buffer), CodecStatus::Ok);
    EXPECT_TRUE(buffer.empty());
}

// ---- encoder limits ----------------------------------------------------------

TEST(Codec, TooManyPassesFailWithoutTouchingTheBuffer)
{
    const ByteBuffer plain{0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x62};
    ByteBuffer buffer = plain;
    EXPECT_EQ(detail::EncodeBufferWithPassLimit(buffer, 0), CodecStatus::PassCountOverflow);
    EXPECT_EQ(buffer, plain);
    // One pass is enough. In the resulting 10-byte record 0x00 is the most frequent value with
    // four occurrences, and a second record would take 7 + 1 + 6 = 14 bytes where 11 are allowed.
    EXPECT_EQ(detail::EncodeBufferWithPassLimit(buffer, 1), CodecStatus::Ok);
    EXPECT_EQ(buffer.back(), 1);
}

TEST(Codec, InputBeyondTheLimitIsRefused)
{
    ByteBuffer buffer(kMaxCodecBufferLength + 1, 0x00);
    EXPECT_EQ(EncodeBuffer(buffer), CodecStatus::BufferTooLarge);
    // A refused buffer keeps its length: not even the pass count is appended.
    EXPECT_EQ(buffer.size(), kMaxCodecBufferLength + 1);
}

// ---- hostile input -----------------------------------------------------------

struct BadInput {
    const char* what;
    ByteBuffer bytes;
    CodecStatus expected;
};

TEST(Codec, MalformedInputFailsCleanlyAndLeavesTheBuffer)
{
    // Apart from the empty one, each row ends with its pass count. "control length past the end"
    // claims 3 + 6 bytes where 7 are present. The absurd count has a single bitmap behind it and
    // still expects RestoredTooLarge, so the cap must be checked before the control bytes run out.
    // With pass count 2 the first pass succeeds, and the second reads the restored 61 61 61 as a
    // control length.
    const BadInput cases[] = {
        {"empty", {}, CodecStatus::MissingPassCount},
        {"record shorter than its header", {0x00, 0x00, 0x04, 0x61, 0x00, 0x01}, CodecStatus::MalformedRecord},
        {"control length below 4", {0x00, 0x00, 0x03, 0x61, 0x00, 0x00, 0x00, 0x01}, CodecStatus::MalformedRecord},
        {"control length past the end", {0x00, 0x00, 0x06, 0x61, 0x00, 0x00, 0x01, 0x01}, CodecStatus::MalformedRecord},
        {"no control bytes for N", {0x00, 0x00, 0x04, 0x61, 0x00, 0x00, 0x01, 0x62, 0x01},
         CodecStatus::ControlStreamEnded},
        {"too few bitmap bits for N", {0x00, 0x00, 0x05, 0x61, 0x00, 0x00, 0x08, 0x7F, 0x01},
         CodecStatus::ControlStreamEnded},
        {"bitmap wants a missing literal", {0x00, 0x00, 0x05, 0x61, 0x00, 0x00, 0x01, 0x01, 0x01},
         CodecStatus::LiteralStreamEnded},
        {"run wants missing literals", {0x00, 0x00, 0x05, 0x61, 0x00, 0x00, 0x01, 0x80, 0x62, 0x01},
         CodecStatus::LiteralStreamEnded},
        {"long run wants missing literals", {0x00, 0x00, 0x05, 0x61, 0x00, 0x00, 0x01, 0xFF, 0x01},
         CodecStatus::LiteralStreamEnded},
        {"absurd occurrence count", {0x00, 0x00, 0x05, 0x61, 0xFF, 0xFF, 0xFF, 0x7F, 0x01},
         CodecStatus::RestoredTooLarge},
        {"pass count beyond the nesting", {0x00, 0x00, 0x06, 0x61, 0x00, 0x00, 0x09, 0x7F, 0x60, 0x62, 0x02},
         CodecStatus::MalformedRecord},
        {"pass count 255 on one record", {0x00, 0x00, 0x06, 0x61, 0x00, 0x00, 0x09, 0x7F, 0x60, 0x62, 0xFF},
         CodecStatus::MalformedRecord},
        {"pass count 255 on plain bytes", {0x61, 0x62, 0x63, 0xFF}, CodecStatus::MalformedRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteBuffer buffer = c.bytes;
        EXPECT_EQ(DecodeBuffer(buffer), c.expected);
        // This also holds where an earlier pass succeeded, so a half-decoded state must not reach
        // the caller's buffer.
        EXPECT_EQ(buffer, c.bytes);
    }
}

ByteBuffer Be24(std::size_t value)
{
    // Only the low 24 bits are kept; 0x1000000 would come out as zero.
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

// A record that restores to `count` bytes 0x00 through bitmaps 7F.
ByteBuffer RecordOfZeros(std::size_t count)
{
    // Rounded up: 8 zeros need 2 control bytes, which hold 14 set bits, so restoring has to stop
    // at the count.
    const std::size_t controlBytes = (count + 6) / 7;
    return Concat({Be24(4 + controlBytes), {0x00}, Be24(count), Repeat(0x7F, controlBytes)});
}

TEST(Codec, RestoredLengthIsCappedBeforeAnythingIsAllocated)
{
    // RestorationPass takes a bare record, so no pass count is appended. The limit itself is still
    // allowed; one byte more is refused.
    ByteBuffer atLimit = RecordOfZeros(kMaxCodecBufferLength);
    ASSERT_EQ(RestorationPass(atLimit), CodecStatus::Ok);
    EXPECT_EQ(atLimit, Repeat(0x00, kMaxCodecBufferLength));

    const ByteBuffer beyond = RecordOfZeros(kMaxCodecBufferLength + 1);
    ByteBuffer buffer = beyond;
    EXPECT_EQ(RestorationPass(buffer), CodecStatus::RestoredTooLarge);
    EXPECT_EQ(buffer, beyond);
}

TEST(Codec, TwoHundredFiftyFiveNestedRecordsDecode)
{
    // Records without occurrences simply carry their literals: a legal but
    // deep nesting that no encoder writes.
    const ByteBuffer plain = Concat({Distinct(16), Repeat(0xFF, 4096)});
    ByteBuffer buffer = plain;
    // Each round puts 7 bytes in front: control length 4, value 0x00, count 0. The whole earlier
    // buffer becomes the literals, and 255 rounds add 1785 bytes.
    for (int i = 0; i < 255; ++i)
        buffer = Concat({{0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00}, buffer});
    // 255 is the highest pass count one byte can hold.
    buffer.push_back(0xFF);
    ASSERT_EQ(DecodeBuffer(buffer), CodecStatus::Ok);
    EXPECT_EQ(buffer, plain);
}

TEST(Codec, TruncatedAndBitFlippedEncodingsNeverReadOutside)
{
    std::mt19937 random(99);
    const ByteBuffer encoded = Encoded(PlainBlockLike(random, 0.95));
    // With a count of 0 the sample would be plain bytes, and the loops below would seldom get as
    // far as parsing a record.
    ASSERT_GT(encoded.back(), 0);
    for (std::size_t length = 0; length < encoded.size(); ++length) {
        // The last byte of each prefix is taken as its pass count, so the status varies: a prefix
        // ending in 0x00 even decodes as Ok. That is why no status is expected here.
        ByteBuffer buffer(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(length));
        DecodeBuffer(buffer); // must merely return
    }
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            ByteBuffer buffer = encoded;
            buffer[i] = static_cast<std::uint8_t>(buffer[i] ^ (1u << bit));
            DecodeBuffer(buffer);
        }
    }
    for (int i = 0; i < 2000; ++i) {
        std::uniform_int_distribution<int> length(0, 64);
        std::uniform_int_distribution<int> byte(0, 255);
        ByteBuffer buffer(static_cast<std::size_t>(length(random)));
        for (auto& b : buffer)
            b = static_cast<std::uint8_t>(byte(random));
        DecodeBuffer(buffer);
    }
}

// ---- speed (a figure, not a limit) -------------------------------------------

TEST(Codec, ReportsTheTimeOfAPlainBlockRoundTrip)
{
    std::mt19937 random(1);
    const ByteBuffer plain = PlainBlockLike(random, 0.9);
    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    // Each round has to start from plain bytes again, so the copy and both checks are part of the
    // measured time.
    for (int i = 0; i < kRounds; ++i) {
        ByteBuffer buffer = plain;
        ASSERT_EQ(EncodeBuffer(buffer), CodecStatus::Ok);
        ASSERT_EQ(DecodeBuffer(buffer), CodecStatus::Ok);
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("[ figure   ] EncodeBuffer + DecodeBuffer of a 4112-byte block: %.1f us\n", elapsed.count() / kRounds);
}

} // namespace
} // namespace ostrilo
