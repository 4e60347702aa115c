/*
 * Checks the channel-list operations, the CSV clipboard and the binary channel block on images
 * held in memory. The tests that rearrange channels start from an image with known contents,
 * change a copy, and hand both to expectArrangement with a map of which old channel each position
 * should now hold. That comparison reads raw bytes, so a record, a name or a flag left behind by a
 * move shows up. The clipboard and block tests check the text or bytes produced, and then what an
 * import, a decode or a paste makes of them.
 */
#include "channels/ChannelBlock.h"
#include "channels/ChannelClipboard.h"
#include "channels/ChannelCsv.h"
#include "channels/ChannelListOperations.h"
#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"

#include "ChannelFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ostrilo {
namespace {

using test::filledImage;
using test::raw;
using test::RawChannel;
using test::rawEmpty;

// What a channel-list operation should leave: channel k holds the old
// channel moved[k] (0 = empty); every channel not named stays as it was.
using Moves = std::map<int, int>;

// Both images are needed: the expected contents of a position are read from the original, so the
// operation must have run on a copy. The map has to name each position that changes, since a
// missing one is taken to be untouched.
void expectArrangement(const RadioImage& original, const RadioImage& image, const Moves& moved)
{
    for (int k = 1; k <= kChannelCount; ++k) {
        const auto it = moved.find(k);
        const int source = it == moved.end() ? k : it->second;
        const RawChannel expected = source == 0 ? rawEmpty() : raw(original, source);
        // ASSERT leaves this helper at the first wrong channel, so one misplaced shift does not
        // report every channel after it. The calling test still goes on.
        ASSERT_EQ(raw(image, k), expected) << "channel " << k << " should hold " << source;
    }
    // Nothing but channels changes.
    RadioImage outside = image;
    // The channel areas of the copy are overwritten with the original's bytes, so whatever still
    // differs lies outside them. Records run from 1 * 16 = 0x010 to 128 * 16 + 15 = 0x80F.
    for (int a = 0x010; a <= 0x80F; ++a)
        outside.set(a, original.at(a));
    // The names start at 0xA10 and take 5 * 128 bytes, up to 0xC8F; the empty bits follow from
    // 0xCB0 and the skip bits from 0xCC0 to 0xCCF.
    for (int a = 0xA10; a <= 0xCCF; ++a)
        outside.set(a, original.at(a));
    EXPECT_EQ(outside, original);
}

// Positions first..last hold old first+shift..last+shift.
Moves shifted(int first, int last, int shift, Moves extra = {})
{
    // The shift tells where to read from, not where a channel goes: shifted(1, 125, 3) gives 1 the
    // old 4 and 125 the old 128, as after deleting three channels at the top.
    Moves m;
    for (int k = first; k <= last; ++k)
        m[k] = k + shift;
    // merge keeps entries already present, so extra can add positions outside first..last but
    // cannot override one inside. That also lets calls be nested when two stretches shift by
    // different amounts.
    m.merge(extra);
    return m;
}

// One row of the table: op changes the image and returns the selection that should follow the
// channels. Operations without such a result return an empty selection.
struct Case {
    const char* name;
    std::function<ChannelSelection(RadioImage&)> op;
    Moves expected;
    ChannelSelection selectionAfter; // empty: not checked
};

TEST(ChannelListOperations, RearrangeRecordsBitsAndNamesTogether)
{
    // Inserting before 5 and 9 puts one empty channel before each: old 5 to 8 move to 6 to 9, the
    // second empty lands on 10 and old 9 on 11, so the selection becomes 5 and 10. Moving 50, 52
    // and 53 down lets each run change places with its neighbour: old 51 goes to 50 and old 54 to
    // 52. A drag target of 129 means after the last channel. Compacting 2, 3, 9 and 10 uses just
    // those four positions: 2 and 10 come first, then the empties 3 and 9.
    const Case cases[] = {
        {"delete 1-3", [](RadioImage& i) { DeleteChannels(i, {1, 2, 3}); return ChannelSelection{}; },
         shifted(1, 125, 3, {{126, 0}, {127, 0}, {128, 0}}), {}},
        {"delete 10 and 12", [](RadioImage& i) { DeleteChannels(i, {10, 12}); return ChannelSelection{}; },
         shifted(12, 126, 2, {{10, 11}, {11, 13}, {127, 0}, {128, 0}}), {}},
        {"delete 127-128", [](RadioImage& i) { DeleteChannels(i, {127, 128}); return ChannelSelection{}; },
         {{127, 0}, {128, 0}}, {}},
        {"insert at 1-2", [](RadioImage& i) { return InsertChannels(i, {1, 2}); },
         shifted(3, 128, -2, {{1, 0}, {2, 0}}), {1, 2}},
        {"insert before 5 and 9", [](RadioImage& i) { return InsertChannels(i, {5, 9}); },
         shifted(11, 128, -2, {{5, 0}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 0}}), {5, 10}},
        {"insert at 127-128", [](RadioImage& i) { return InsertChannels(i, {127, 128}); },
         {{127, 0}, {128, 0}}, {127, 128}},
        {"clear 64-65", [](RadioImage& i) { ClearChannels(i, {64, 65}); return ChannelSelection{}; },
         {{64, 0}, {65, 0}}, {}},
        {"move 2-3 up", [](RadioImage& i) { return MoveChannels(i, {2, 3}, -1); },
         {{1, 2}, {2, 3}, {3, 1}}, {1, 2}},
        {"move 1-2 up: at the top already", [](RadioImage& i) { return MoveChannels(i, {1, 2}, -1); }, {}, {1, 2}},
        {"move 50 and 52-53 down", [](RadioImage& i) { return MoveChannels(i, {50, 52, 53}, 1); },
         {{50, 51}, {51, 50}, {52, 54}, {53, 52}, {54, 53}}, {51, 53, 54}},
        {"move 127 down", [](RadioImage& i) { return MoveChannels(i, {127}, 1); }, {{127, 128}, {128, 127}}, {128}},
        {"move 128 down: at the end already", [](RadioImage& i) { return MoveChannels(i, {128}, 1); }, {}, {128}},
        {"drag 1-2 before 5", [](RadioImage& i) { return MoveChannelsBefore(i, {1, 2}, 5); },
         {{1, 3}, {2, 4}, {3, 1}, {4, 2}}, {3, 4}},
        {"drag 10 and 20 before 2", [](RadioImage& i) { return MoveChannelsBefore(i, {10, 20}, 2); },
         shifted(4, 11, -2, shifted(12, 20, -1, {{2, 10}, {3, 20}})), {2, 3}},
        {"drag 5-6 past 128", [](RadioImage& i) { return MoveChannelsBefore(i, {5, 6}, 129); },
         shifted(5, 126, 2, {{127, 5}, {128, 6}}), {127, 128}},
        {"drag 128 before 1", [](RadioImage& i) { return MoveChannelsBefore(i, {128}, 1); },
         shifted(2, 128, -1, {{1, 128}}), {1}},
        {"drag 5-7 onto 6: no change", [](RadioImage& i) { return MoveChannelsBefore(i, {5, 6, 7}, 6); }, {}, {5, 6, 7}},
        // filledImage leaves every third channel empty.
        {"compact 1-7", [](RadioImage& i) { CompactChannels(i, ChannelRange(1, 7)); return ChannelSelection{}; },
         {{3, 4}, {4, 5}, {5, 7}, {6, 3}, {7, 6}}, {}},
        {"compact 124-128", [](RadioImage& i) { CompactChannels(i, ChannelRange(124, 128)); return ChannelSelection{}; },
         {{126, 127}, {127, 128}, {128, 126}}, {}},
        {"compact 2, 3, 9, 10", [](RadioImage& i) { CompactChannels(i, {2, 3, 9, 10}); return ChannelSelection{}; },
         {{3, 10}, {9, 3}, {10, 9}}, {}},
    };
    const RadioImage original = filledImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the rows independent of one another and of their order.
        RadioImage image = original;
        const ChannelSelection after = c.op(image);
        expectArrangement(original, image, c.expected);
        if (!c.selectionAfter.empty()) {
            EXPECT_EQ(after, c.selectionAfter);
        }
    }
}

TEST(ChannelListOperations, CopyAndPasteABlock)
{
    const RadioImage original = filledImage();
    // The selection has a gap on purpose: the block closes it, so old 7 is pasted at 42, directly
    // after old 3 at 41.
    const auto block = CopyChannels(original, {2, 3, 7});
    ASSERT_EQ(block.size(), 3u);

    RadioImage image = original;
    EXPECT_EQ(PasteChannels(image, 40, block), 3);
    expectArrangement(original, image, {{40, 2}, {41, 3}, {42, 7}});

    // Past the end only what fits is written.
    image = original;
    // Three channels from 127 would need 127, 128 and 129, so one is past the end; from 126 they
    // just fit.
    EXPECT_EQ(ChannelsPastEnd(127, 3), 1);
    EXPECT_EQ(ChannelsPastEnd(126, 3), 0);
    // The result counts the channels written, not the size of the block.
    EXPECT_EQ(PasteChannels(image, 127, block), 2);
    expectArrangement(original, image, {{127, 2}, {128, 3}});
}

TEST(ChannelListOperations, ChannelsPushedOutCountsOnlyChannelsInUse)
{
    const RadioImage image = filledImage(); // 126 is empty, 127 and 128 in use
    // Making room for one channel pushes out 128, which is in use. Room for three pushes out 126
    // to 128, but the empty 126 is not counted, which leaves 2.
    EXPECT_EQ(ChannelsPushedOut(image, 1), 1);
    EXPECT_EQ(ChannelsPushedOut(image, 3), 2);
    RadioImage blank;
    blank.set(Addr::BandCharacter, '1');
    ResetImageData(blank);
    EXPECT_EQ(ChannelsPushedOut(blank, 5), 0);
}

// A few channels with chosen frequencies and names; the rest empty.
RadioImage sortImage()
{
    // The values hold deliberate ties for the sort: 2 and 5 share a frequency, 1 and 5 share a
    // name, and 2 and 6 have no name. The search test uses the same image.
    RadioImage image;
    image.set(Addr::BandCharacter, '1');
    ResetImageData(image);
    const struct {
        int channel;
        const char* rx;
        const char* name;
    } channels[] = {
        {1, "146.00000", "BETA"}, {2, "145.50000", ""},     {4, "144.00000", "ALPHA"},
        {5, "145.50000", "BETA"}, {6, "140.00000", ""},     {128, "139.00000", "ZULU"},
    };
    for (const auto& c : channels) {
        const int base = Addr::channelBase(c.channel);
        // The record is cleared before the frequency goes in, so that the fields this test does
        // not set are alike in each of these channels.
        image.fill(base, base + 15, 0x00);
        StoreFrequencyText(image, base, c.rx);
        SetChannelInUse(image, c.channel, true);
        SetChannelScan(image, c.channel, true);
        StoreChannelName(image, c.channel, c.name);
    }
    // An empty channel whose record still holds a low frequency sorts as empty.
    StoreFrequencyText(image, Addr::channelBase(3), "136.00000");
    return image;
}

TEST(ChannelListOperations, SortPutsEmptyChannelsLast)
{
    // By frequency, 2 and 5 tie at 145.50000 and keep their list order. By name, the tie between 1
    // and 5 goes to the lower frequency, so 5 comes first; the unnamed 6 and 2 follow the named
    // ones, again by frequency. Channel 3 comes after them despite its 136.00000, because it is
    // not in use. With 2, 5 and 128 selected, the sorted channels go back into just those three
    // positions.
    const RadioImage original = sortImage();
    struct Row {
        const char* name;
        SortKey key;
        ChannelSelection channels;
        Moves expected;
    } rows[] = {
        {"frequency, all", SortKey::Frequency, ChannelRange(1, 128),
         {{1, 128}, {2, 6}, {3, 4}, {4, 2}, {5, 5}, {6, 1}, {7, 3}, {128, 7}}},
        {"frequency, 1-5", SortKey::Frequency, ChannelRange(1, 5), {{1, 4}, {2, 2}, {3, 5}, {4, 1}, {5, 3}}},
        {"name, 1-6", SortKey::Name, ChannelRange(1, 6), {{1, 4}, {2, 5}, {3, 1}, {4, 6}, {5, 2}, {6, 3}}},
        {"name, 2, 5, 128", SortKey::Name, {2, 5, 128}, {{2, 5}, {5, 128}, {128, 2}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RadioImage image = original;
        SortChannels(image, r.channels, r.key);
        expectArrangement(original, image, r.expected);
    }
}

TEST(ChannelListOperations, SetFieldOnlyOnChannelsInUse)
{
    const RadioImage original = filledImage(); // 3 is empty
    const int base2 = Addr::channelBase(2);
    // The checks read the record bytes directly. The tone 88.5 is stored as the digits 0885 with
    // the low byte first, hence 0x85 and then 0x08; the power is in the low two bits of byte 12.
    struct Row {
        ChannelField field;
        const char* text;
        std::function<bool(const RadioImage&, int)> holds;
    } rows[] = {
        {ChannelField::Decode, "D023N",
         [](const RadioImage& i, int c) { return i.at(c * 16 + 8) == 0x23 && i.at(c * 16 + 9) == 0x80; }},
        {ChannelField::Encode, "88.5",
         [](const RadioImage& i, int c) { return i.at(c * 16 + 10) == 0x85 && i.at(c * 16 + 11) == 0x08; }},
        {ChannelField::TxPower, "Mid", [](const RadioImage& i, int c) { return (i.at(c * 16 + 12) & 3) == 1; }},
        {ChannelField::ScanAdd, "No", [](const RadioImage& i, int c) { return !ReadChannelInScan(i, c); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        RadioImage image = original;
        // Four channels are selected but 3 is empty, so the count of channels changed is 3.
        EXPECT_EQ(SetChannelsField(image, {1, 2, 3, 128}, r.field, r.text), 3);
        for (int c : {1, 2, 128})
            EXPECT_TRUE(r.holds(image, c)) << "channel " << c;
        // Two different reasons to stay unchanged: 3 is selected but empty, 4 is in use but not
        // selected.
        EXPECT_EQ(raw(image, 3), raw(original, 3));
        EXPECT_EQ(raw(image, 4), raw(original, 4));
    }
    // The other bits of the mode byte stay.
    RadioImage image = original;
    // filledImage puts 2 + 12 = 0x0E into this byte, so 0x0C has to survive under the mask
    // whatever power is stored.
    SetChannelsField(image, {2}, ChannelField::TxPower, "High");
    EXPECT_EQ(image.at(base2 + 12) & 0xFC, original.at(base2 + 12) & 0xFC);
}

TEST(ChannelListOperations, FindByNameOrFrequency)
{
    const RadioImage image = sortImage();
    // The search matches without regard to case and goes round the list in either direction; 0
    // means nothing was found. includeFrom decides whether the starting channel may be the answer:
    // from 1, "bet" gives 1 with it and 5 without it. An empty query matches nothing, rather than
    // the start of every name.
    struct Row {
        const char* query;
        int from;
        bool forward;
        bool includeFrom;
        int expected;
    } rows[] = {
        {"bet", 1, true, true, 1},      // the current channel itself while typing
        {"bet", 1, true, false, 5},     // next
        {"bet", 5, true, false, 1},     // wraps round
        {"bet", 1, false, false, 5},    // previous, wrapping backwards
        {"145.5", 1, true, false, 2},   // RX begins with it
        {"145.5", 2, true, false, 5},
        {"139", 6, true, false, 128},
        {"136", 1, true, true, 0},      // only channels in use
        {"45.5", 1, true, true, 0},     // frequencies match from their start
        {"", 1, true, true, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FindChannel(image, r.query, r.from, r.forward, r.includeFrom), r.expected)
            << r.query << " from " << r.from;

    // The TX text counts as well.
    RadioImage duplex = image;
    // The RX text 144.00000 does not begin with 144.6, so a hit on channel 4 can come from the TX
    // text alone.
    StoreTxFrequency(duplex, 4, "144.00000", "144.60000");
    EXPECT_EQ(FindChannel(duplex, "144.6", 1, true, true), 4);
}

TEST(ChannelClipboard, RowsAreRenumberedInOrderFromTheFirstChannel)
{
    // The separator of the input is kept, but quotes are decided anew: "A,1" loses them between
    // tabs, while a name ending in a tab gains them between commas. Line ends become a plain
    // newline, also after the last line, and the byte order mark is dropped. A missing Location
    // column is added in front, and a short row is filled up with empty cells until it reaches
    // Location. rows counts the data rows of the input, including those in left: three rows from
    // 127 give 3 and 1.
    struct Row {
        const char* name;
        const char* text;
        int first;
        const char* expected;
        int rows;
        int left;
    } rows[] = {
        {"our own copy", "Location,Name,Frequency\n7,A,145.0\n9,B,146.0\n", 20,
         "Location,Name,Frequency\n20,A,145.0\n21,B,146.0\n", 2, 0},
        {"a spreadsheet: tabs, CRLF, a quoted cell", "Name\tLocation\tFrequency\r\n\"A,1\"\t1\t145.0\r\nB\t\t146.0\r\n", 1,
         "Name\tLocation\tFrequency\nA,1\t1\t145.0\nB\t2\t146.0\n", 2, 0},
        {"semicolons, decimal commas left to the import", "Location;Name;Frequency\n7;\"A;B\";145,5\n", 3,
         "Location;Name;Frequency\n3;\"A;B\";145,5\n", 1, 0},
        {"commas, with a tab in the header too", "Location,Name\t,Frequency\n7,A\t,145.0\n", 3,
         "Location,\"Name\t\",Frequency\n3,\"A\t\",145.0\n", 1, 0},
        {"no Location column", "Frequency,Name\n145.0,A\n", 5, "Location,Frequency,Name\n5,145.0,A\n", 1, 0},
        {"short row", "Frequency,Name,Location\n145.0\n", 5, "Frequency,Name,Location\n145.0,,5\n", 1, 0},
        {"past 128", "Location,Frequency\n1,145.0\n2,146.0\n3,147.0\n", 127,
         "Location,Frequency\n127,145.0\n128,146.0\n", 3, 1},
        // Comment and blank lines stay, so the import's line numbers are the text's.
        {"comments and blank lines", "\xEF\xBB\xBF# from elsewhere\nLocation,Frequency\n\n1,145.0\n# note\n2,146.0", 3,
         "# from elsewhere\nLocation,Frequency\n\n3,145.0\n# note\n4,146.0\n", 2, 0},
        {"a line break inside quotes", "Location,Name,Frequency\n1,\"A\nB\",145.0\n", 9,
         "Location,Name,Frequency\n9,\"A\nB\",145.0\n", 1, 0},
        {"nothing", "", 1, "", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const RenumberedRows result = RenumberCsvRows(r.text, r.first);
        EXPECT_EQ(result.csv, r.expected);
        EXPECT_EQ(result.rows, r.rows);
        EXPECT_EQ(result.left, r.left);
    }
}

TEST(ChannelClipboard, CopiedChannelsImportUnderTheirNewNumbers)
{
    RadioImage source = sortImage();
    // The text has the header and a line each for 1, 2 and 4, which makes the four line ends
    // counted below.
    const std::string text = ChannelsCsvText(source, {1, 2, 3, 4});
    // The empty channel 3 has no line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(text.substr(0, text.find('\n')), kCsvHeader);

    RadioImage target = filledImage();
    const RadioImage before = target;
    // Numbers are given by row and not by distance, so the gap left by channel 3 closes: 1, 2 and
    // 4 become 60, 61 and 62.
    const RenumberedRows rows = RenumberCsvRows(text, 60);
    const CsvImportResult result = ImportChannelsCsv(target, rows.csv, ApplyModelCode(target));
    EXPECT_EQ(result.imported, 3);
    // Imported channels are compared by their row text and name, since that is what the CSV
    // carries; the raw comparison is kept for the untouched neighbours 59 and 63.
    for (const auto& [to, from] : std::map<int, int>{{60, 1}, {61, 2}, {62, 4}}) {
        EXPECT_EQ(ChannelRowFromImage(target, to), ChannelRowFromImage(source, from)) << to;
        EXPECT_EQ(LoadChannelName(target, to), LoadChannelName(source, from)) << to;
    }
    EXPECT_EQ(raw(target, 63), raw(before, 63));
    EXPECT_EQ(raw(target, 59), raw(before, 59));
}

TEST(ChannelBlock, TheExactFormReadsBackAndRefusesAnythingElse)
{
    RadioImage image = filledImage();
    // In filledImage, 2 and 128 are in use and scanned while 3 is neither, so the two bits would
    // agree in each chosen channel and a mix-up between them could go unseen. Taking 2 out of the
    // scan makes them differ.
    SetChannelScan(image, 2, false);
    const ChannelBlock block = ChannelBlockOf(image, {2, 3, 128});
    const std::string bytes = EncodeChannelBlock(block);
    EXPECT_EQ(DecodeChannelBlock(bytes), block);
    EXPECT_EQ(block.numbers, (std::vector<int>{2, 3, 128}));
    EXPECT_EQ(block.band, image.at(Addr::BandCharacter));

    // The damaged forms rely on the layout: byte 20 is the number of channels, byte 21 the first
    // channel number, and 17 bytes further on, past the 16 record bytes, comes one of that
    // channel's bits as a byte of 0 or 1. A change of format must move these offsets too, or the
    // cases would damage something else.
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"empty", ""},
        {"CSV text", "Location,Frequency\n1,145.5\n"},
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"one byte more", bytes + "x"},
        {"no channels", std::string(bytes.substr(0, 19)) + bytes[19] + '\0'},
        {"channel number 0", [&] { std::string b = bytes; b[21] = '\0'; return b; }()},
        {"a bit that is neither", [&] { std::string b = bytes; b[21 + 17] = '\2'; return b; }()},
    };
    for (const auto& c : bad)
        EXPECT_EQ(DecodeChannelBlock(c.bytes), std::nullopt) << c.what;
}

TEST(ChannelBlock, ChannelsOutsideTheTargetBandAreFoundByRxOrTx)
{
    RadioImage image = filledImage();
    const BandLimits vhf = BandLimitsFor(kBandVhf);
    // Duplex 1 adds the offset and 2 subtracts it: 173.5 + 1 = 174.5 is above the band and 136.5 -
    // 1 = 135.5 below it, though both RX frequencies are inside. 173.5 - 1 = 172.5 stays within.
    const struct {
        const char* rx;
        const char* offset;
        unsigned duplex;
        bool outside;
    } cases[] = {
        {"145.00000", "000.00000", 0, false},
        {"136.00000", "000.00000", 0, false}, // the edges are in the band
        {"174.00000", "000.00000", 0, false},
        {"135.99500", "000.00000", 0, true},
        {"173.50000", "001.00000", 1, true},  // TX above
        {"136.50000", "001.00000", 2, true},  // TX below
        {"173.50000", "001.00000", 2, false},
        {"446.00000", "000.00000", 0, true},
    };
    ChannelSelection channels;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Case i goes into channel i + 1, so an index into cases is also the position of that
        // channel in the block built below.
        const int ch = static_cast<int>(i) + 1;
        const int base = Addr::channelBase(ch);
        StoreFrequencyText(image, base, cases[i].rx);
        StoreFrequencyText(image, base + 4, cases[i].offset);
        ChannelRecord::Duplex.set(image, base, cases[i].duplex);
        SetChannelInUse(image, ch, true);
        channels.push_back(ch);
    }
    channels.push_back(100);
    // 100 is in use in filledImage, so it has to be emptied before the block is taken from the
    // image.
    ClearChannel(image, 100); // an empty channel is never outside
    const ChannelBlock block = ChannelBlockOf(image, channels);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].outside)
            expected.push_back(i);
    // The result holds positions in the block counted from 0, not channel numbers: here 3, 4, 5
    // and 7.
    EXPECT_EQ(ChannelsOutsideBand(block, vhf), expected);
    // Position 4 is channel 5. The text gives its RX frequency, although it is the TX that lies
    // outside.
    EXPECT_EQ(ChannelBlockEntryText(block, 4), "5 (173.50000)");
}

TEST(ChannelBlock, PastedAndInsertedWhole)
{
    const RadioImage original = filledImage();
    const ChannelBlock block = ChannelBlockOf(original, {1, 2, 3});

    RadioImage pasted = original;
    // The skip list counts from 0 within the block, so {1} leaves out old channel 2. The skipped
    // entry still uses up its place: 128 keeps its contents, and the third would fall on 129.
    PasteChannelBlock(pasted, 127, block, {1}); // the second is skipped; the third does not fit
    expectArrangement(original, pasted, {{127, 1}});

    RadioImage inserted = original;
    EXPECT_EQ(InsertChannelsBefore(inserted, 10, block.channels), (ChannelSelection{10, 11, 12}));
    // Three channels go in at 10, so each position from 13 on holds the old channel three before
    // it, and the old 126 to 128 drop off the end.
    Moves moved{{10, 1}, {11, 2}, {12, 3}};
    for (int k = 13; k <= kChannelCount; ++k)
        moved[k] = k - 3;
    expectArrangement(original, inserted, moved);

    // At the end only what fits goes in.
    RadioImage atEnd = original;
    // Just one of the three fits at 128, and the returned selection names the channels that went
    // in, not those asked for.
    EXPECT_EQ(InsertChannelsBefore(atEnd, 128, block.channels), (ChannelSelection{128}));
    expectArrangement(original, atEnd, {{128, 1}});
    // A position past the last channel is accepted and gives an empty selection.
    EXPECT_EQ(InsertChannelsBefore(atEnd, kChannelCount + 1, block.channels), ChannelSelection{});
}

} // namespace
} // namespace ostrilo
