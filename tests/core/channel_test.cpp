/*
 * Pins down how one channel is laid out in the radio image and how single rows are cleared,
 * deleted and inserted. Some tests write frequencies, TX offsets and names through the store
 * functions and compare the exact bytes; others go the opposite way and turn prepared bytes into
 * the texts a user sees. The row tests run each operation on a copy of one filled image, work out
 * the expected channel from its number, and then check that nothing beyond the channels has
 * changed.
 */
#include "channels/ChannelRecord.h"
#include "channels/RowOperations.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"

#include "ChannelFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrilo {
namespace {

using test::filledImage;
using test::raw;
using test::RawChannel;
using test::rawEmpty;

using Bytes4 = std::array<std::uint8_t, 4>;

Bytes4 bytesAt(const RadioImage& image, int address)
{
    return {image.at(address), image.at(address + 1), image.at(address + 2), image.at(address + 3)};
}

TEST(ChannelRecord, RecordPositions)
{
    // A record takes 16 bytes, so channel k starts at k * 16 and 128 at 0x800. Names take five
    // bytes from 0xA10: channel 4 starts 15 bytes on, at 0xA1F, and the last byte of 128 is 0xA10
    // + 639 = 0xC8F.
    EXPECT_EQ(Addr::channelBase(1), 0x010);
    EXPECT_EQ(Addr::channelBase(128), 0x800);
    EXPECT_EQ(Addr::channelNameBase(1), 0xA10);
    EXPECT_EQ(Addr::channelNameBase(4), 0xA1F);
    EXPECT_EQ(Addr::channelNameBase(128) + Addr::ChannelNameLength - 1, 0xC8F);
}

TEST(ChannelRecord, StoreFrequencyTextIntoChannelFields)
{
    RadioImage image;
    const int base = Addr::channelBase(7);
    StoreFrequencyText(image, base + ChannelRecord::RxFreq, "145.12500");
    StoreFrequencyText(image, base + ChannelRecord::TxOffset, "000.60000");
    // The eight digits are packed two to a byte with the lowest pair first: 145.12500 is 14 51 25
    // 00, stored backwards.
    EXPECT_EQ(bytesAt(image, base), (Bytes4{0x00, 0x25, 0x51, 0x14}));
    EXPECT_EQ(bytesAt(image, base + 4), (Bytes4{0x00, 0x00, 0x06, 0x00}));
    // An untouched image reads FF here, so a write that ran past the two four-byte fields would
    // show.
    for (int a = base + 8; a < base + 16; ++a)
        EXPECT_EQ(image.at(a), 0xFF);
}

TEST(ChannelRecord, StoreTxFrequency)
{
    // The offset is the distance between TX and RX, and duplex gives its direction: 1 for TX above
    // RX, 2 for below, 0 for equal. From 136 to 174 MHz is 38.00000, stored as 00 00 80 03.
    struct Row {
        const char* rx;
        const char* tx;
        unsigned duplex;
        Bytes4 offset;
        const char* txShown;
    };
    constexpr Row rows[] = {
        {"145.12500", "145.72500", 1, {0x00, 0x00, 0x06, 0x00}, "145.72500"},
        {"145.12500", "144.52500", 2, {0x00, 0x00, 0x06, 0x00}, "144.52500"},
        {"145.12500", "145.12500", 0, {0x00, 0x00, 0x00, 0x00}, "145.12500"},
        {"136.00000", "174.00000", 1, {0x00, 0x00, 0x80, 0x03}, "174.00000"},
        {"145.00625", "145.00000", 2, {0x25, 0x06, 0x00, 0x00}, "145.00000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rx << " -> " << r.tx);
        RadioImage image;
        const int base = Addr::channelBase(12);
        // TX is read back as RX plus or minus the offset, so the record needs its RX before
        // TxFrequencyUnits can give the expected answer.
        StoreFrequencyText(image, base, r.rx);
        image.set(base + ChannelRecord::ModeByte, 0xFE); // duplex 3, the other bits set
        StoreTxFrequency(image, 12, r.rx, r.tx);
        EXPECT_EQ(ChannelRecord::Duplex.get(image, base), r.duplex);
        // Masking with 0x3F drops the two duplex bits at the top, so 0xFE has to come back as
        // 0x3E.
        EXPECT_EQ(image.at(base + ChannelRecord::ModeByte) & 0x3F, 0x3E); // other bits kept
        EXPECT_EQ(bytesAt(image, base + 4), r.offset);
        EXPECT_EQ(FormatMHz(TxFrequencyUnits(image, 12)), r.txShown);
        EXPECT_EQ(image.at(base + 8), 0xFF); // nothing beyond the offset is touched
    }
}

TEST(ChannelRecord, Names)
{
    struct Row {
        int channel;
        const char* text;
        std::array<std::uint8_t, 5> bytes;
        const char* readBack;
    };
    constexpr Row rows[] = {
        {1, "ab", {0x41, 0x42, 0xFF, 0xFF, 0xFF}, "AB"},
        {4, "abcde", {0x41, 0x42, 0x43, 0x44, 0x45}, "ABCDE"}, // runs across a row boundary
        {128, "Z9-*+", {0x5A, 0x39, 0x2D, 0x2A, 0x2B}, "Z9-*+"},
        {50, "toolong", {0x54, 0x4F, 0x4F, 0x4C, 0x4F}, "TOOLO"},
        {2, "", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {3, "[`]^_", {0x5B, 0x60, 0x5D, 0x5E, 0x5F}, "[`]^_"}, // only a-z change
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "channel " << r.channel << " \"" << r.text << '"');
        RadioImage image;
        // Spaces across the whole name area show both whether a short name is padded with FF and
        // whether a neighbour was overwritten.
        image.fill(0xA10, 0xC8F, 0x20);
        RadioImage expected = image;
        // The address is worked out here rather than taken from channelNameBase, so a wrong base
        // cannot hide on both sides of the comparison.
        const int base = 0xA10 + 5 * (r.channel - 1);
        for (int i = 0; i < 5; ++i)
            expected.set(base + i, r.bytes[static_cast<std::size_t>(i)]);

        StoreChannelName(image, r.channel, r.text);
        EXPECT_EQ(image, expected); // the neighbours keep their names
        EXPECT_EQ(LoadChannelName(image, r.channel), r.readBack);
    }
}

// The B behind the FF stays hidden until the FF is replaced; only then does the name run on to the
// next FF.
TEST(ChannelRecord, LoadChannelNameStopsAtTheFirstFF)
{
    RadioImage image;
    image.set(0xA10, 'A');
    image.set(0xA11, 0xFF);
    image.set(0xA12, 'B');
    EXPECT_EQ(LoadChannelName(image, 1), "A");
    image.set(0xA11, 0x7E); // bytes from a radio read are shown as they are
    image.set(0xA13, 0xFF);
    EXPECT_EQ(LoadChannelName(image, 1), "A~B");
}

// Two of the four stored codes read High, so a change from 2 to 3 cannot be seen in the text. The
// diff test in cli_test.cpp relies on that.
TEST(ChannelRecord, PowerText)
{
    EXPECT_EQ(PowerText(0), "Low");
    EXPECT_EQ(PowerText(1), "Mid");
    EXPECT_EQ(PowerText(2), "High");
    EXPECT_EQ(PowerText(3), "High");
}

TEST(ChannelRecord, RowFromImage)
{
    // Bytes from +0 up: 145.00000 MHz is 00 00 50 14, 0.60000 MHz is 00 00 06 00.
    struct Row {
        const char* what;
        std::array<std::uint8_t, 16> record;
        bool inUse;
        bool scan;
        std::array<const char*, 6> cells;
    };
    // The mode byte at +12 has duplex in its top two bits and power in the lowest two: 0x42 is
    // duplex 1 with power 2, 0x82 is duplex 2 and 0xC2 is duplex 3. Tones are stored low byte
    // first, so 70 06 is 67.0. In the row with the large offset, RX is 5 MHz and the offset 10
    // MHz, which gives -5.00000.
    const Row rows[] = {
        {"plus",
         {0x00, 0x00, 0x50, 0x14, 0x00, 0x00, 0x06, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x42, 0x00, 0xFF, 0xFF},
         true, true, {"145.00000", "145.60000", "None", "None", "High", "Yes"}},
        {"minus",
         {0x00, 0x00, 0x50, 0x14, 0x00, 0x00, 0x06, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x82, 0x00, 0xFF, 0xFF},
         true, false, {"145.00000", "144.40000", "None", "None", "High", "No"}},
        {"duplex 3 counts as minus",
         {0x00, 0x00, 0x50, 0x14, 0x00, 0x00, 0x06, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xC2, 0x00, 0xFF, 0xFF},
         true, true, {"145.00000", "144.40000", "None", "None", "High", "Yes"}},
        {"simplex ignores the offset",
         {0x00, 0x00, 0x50, 0x14, 0x00, 0x00, 0x06, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0xFF, 0xFF},
         true, true, {"145.00000", "145.00000", "None", "None", "High", "Yes"}},
        {"tones and power Low",
         {0x00, 0x25, 0x51, 0x14, 0x00, 0x00, 0x00, 0x00, 0x70, 0x06, 0x23, 0xC0, 0x00, 0x00, 0x00, 0x00},
         true, true, {"145.12500", "145.12500", "67.0", "D023I", "Low", "Yes"}},
        {"power Mid",
         {0x00, 0x25, 0x51, 0x14, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF},
         true, true, {"145.12500", "145.12500", "None", "None", "Mid", "Yes"}},
        {"power bits 11",
         {0x00, 0x25, 0x51, 0x14, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0xFF, 0xFF},
         true, true, {"145.12500", "145.12500", "None", "None", "High", "Yes"}},
        {"all FF in use",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         true, false, {"0.00000", "0.00000", "None", "None", "High", "No"}},
        {"offset larger than RX keeps its sign",
         {0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x82, 0x00, 0xFF, 0xFF},
         true, true, {"5.00000", "-5.00000", "None", "None", "High", "Yes"}},
        {"empty bit set hides a valid record",
         {0x00, 0x00, 0x50, 0x14, 0x00, 0x00, 0x06, 0x00, 0x70, 0x06, 0x70, 0x06, 0x42, 0x00, 0xFF, 0xFF},
         false, true, {"", "", "", "", "", ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The first, a middle and the last channel, so that an address error that grows with the
        // number shows up.
        for (const int channel : {1, 77, 128}) {
            RadioImage image;
            for (int i = 0; i < 16; ++i)
                image.set(Addr::channelBase(channel) + i, r.record[static_cast<std::size_t>(i)]);
            // The in-use bit is kept apart from the record, and it alone decides whether the bytes
            // show as texts or as six blank cells.
            SetChannelInUse(image, channel, r.inUse);
            SetChannelScan(image, channel, r.scan);
            ChannelRowTexts expected;
            for (std::size_t c = 0; c < 6; ++c)
                expected.cells[c] = r.cells[c];
            EXPECT_EQ(ChannelRowFromImage(image, channel), expected) << "channel " << channel;
        }
    }
}

// ------------------------------------------------------------ row operations

enum class Op { Clear, Delete, Insert };

TEST(RowOperations, MoveRecordsBitsAndNamesTogether)
{
    struct Row {
        Op op;
        int channel;
    };
    constexpr Row rows[] = {
        {Op::Clear, 1},   {Op::Clear, 128},  {Op::Delete, 1},  {Op::Delete, 50},
        {Op::Delete, 128}, {Op::Insert, 1},  {Op::Insert, 64}, {Op::Insert, 128},
    };
    const RadioImage original = filledImage();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.op == Op::Clear ? "clear " : r.op == Op::Delete ? "delete " : "insert ")
                                        << r.channel);
        RadioImage image = original;
        switch (r.op) {
        case Op::Clear: ClearChannel(image, r.channel); break;
        case Op::Delete: DeleteChannel(image, r.channel); break;
        case Op::Insert: InsertChannel(image, r.channel); break;
        }
        // Deleting 50 gives 50 the old 51 and so on up to 127, which gets the old 128, and leaves
        // 128 empty. Inserting at 64 empties 64, moves the old 64 to 65 and so on, and drops the
        // old 128.
        for (int k = 1; k <= kChannelCount; ++k) {
            RawChannel expected;
            if (k < r.channel)
                expected = raw(original, k);
            else if (r.op == Op::Clear)
                expected = k == r.channel ? rawEmpty() : raw(original, k);
            else if (r.op == Op::Delete)
                expected = k == kChannelCount ? rawEmpty() : raw(original, k + 1);
            else
                expected = k == r.channel ? rawEmpty() : raw(original, k - 1);
            ASSERT_EQ(raw(image, k), expected) << "channel " << k;
        }
        // Nothing outside the channels changes: VFO, broadcast table, options, model code.
        RadioImage outside = image;
        for (int k = 1; k <= kChannelCount; ++k) {
            for (int i = 0; i < 16; ++i)
                outside.set(k * 16 + i, original.at(k * 16 + i));
        }
        // Names and bits are put back in two ranges. The bytes between them, 0xC90 to 0xCAF, stay
        // under test, so a write there fails.
        for (int a = 0xA10; a <= 0xC8F; ++a)
            outside.set(a, original.at(a));
        for (int a = 0xCB0; a <= 0xCCF; ++a)
            outside.set(a, original.at(a));
        EXPECT_EQ(outside, original);
    }
}

TEST(RowOperations, ReadWriteAndEmptyChannel)
{
    const RadioImage original = filledImage();
    const ChannelData seven = ReadChannel(original, 7);
    EXPECT_TRUE(seven.inUse);
    EXPECT_FALSE(seven.scan);
    // ChannelData keeps the name as raw bytes with its FF padding, not as text.
    EXPECT_EQ(seven.name, (std::array<std::uint8_t, 5>{'C', '7', 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(seven.record[0], 7);

    RadioImage image = original;
    // Channel 9 is empty in filledImage, so the write has to turn on its in-use bit as well as
    // copy record and name.
    WriteChannel(image, 9, seven);
    EXPECT_EQ(raw(image, 9), raw(original, 7));
    EXPECT_EQ(raw(image, 8), raw(original, 8));
    EXPECT_EQ(raw(image, 10), raw(original, 10));

    WriteChannel(image, 9, EmptyChannel());
    EXPECT_EQ(raw(image, 9), rawEmpty());
    EXPECT_FALSE(ReadChannelInUse(image, 9));
    EXPECT_FALSE(ReadChannelInScan(image, 9));
}

} // namespace
} // namespace ostrilo
