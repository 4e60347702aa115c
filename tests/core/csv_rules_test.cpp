// Receive-only channels, power in watts, where the rows go, and the grouped
// report of an import.
#include "channels/ChannelCsv.h"
#include "channels/ChannelRecord.h"
#include "channels/CsvPower.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"

#include "CsvFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ostrilo {
namespace {

using namespace csvtest;

// The line of channel `ch` in an export, without its line end.
std::string exportLine(const RadioImage& image, int ch)
{
    const std::string text = ExportChannelsCsv(image);
    // The leading newline ties the match to the start of a line, so channel 1 is not found inside
    // "11," or "21,". It relies on a header line standing before the first channel.
    const std::string start = "\n" + std::to_string(ch) + ",";
    const auto at = text.find(start);
    // A channel that the export leaves out gives an empty string, not a failure.
    if (at == std::string::npos)
        return {};
    // The match begins at the newline, hence at + 1. If no line end follows, find returns npos and
    // substr clips the huge length to the end of the text.
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// ---------------------------------------------------------------- receive only

TEST(CsvReceiveOnly, DuplexOffComesInWithTransmitInhibited)
{
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, readData("receive-only.csv"), kVhf);
    EXPECT_EQ(result.summary, "4 channels imported, 3 receive-only, 1 row skipped");
    const std::vector<CsvReportGroup> groups = {
        {"Skipped, outside 136-174 MHz:", {"line 5, AIR 121.500000"}},
        {"Receive only (Duplex \"off\"), transmit inhibited:", {"channels 1-3"}},
        {"Power \"1.0W\" set to Low (0.5W):", {"channel 2"}},
    };
    EXPECT_EQ(result.groups, groups);
    // TX equals RX, offset 0, TX stop on; an Offset given beside "off" is not kept.
    EXPECT_EQ(record(image, 1), fromHex("00 50 25 16  00 00 00 00  FF FF FF FF  02 11 FF FF"));
    EXPECT_EQ(record(image, 2), fromHex("00 00 68 15  00 00 00 00  FF FF FF FF  00 11 FF FF"));
    EXPECT_EQ(record(image, 3), fromHex("00 30 44 15  00 00 00 00  22 16 22 16  00 31 FF FF"));
    EXPECT_EQ(record(image, 5), fromHex("00 40 69 14  00 00 06 00  FF FF 00 10  82 01 FF FF"));
    EXPECT_FALSE(ReadChannelInUse(image, 4));

    // Going out they say "off" again, and the repeater does not.
    EXPECT_EQ(exportLine(image, 1), "1,WX1,162.550000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,");
    EXPECT_EQ(exportLine(image, 3).substr(0, 31), "3,FIRE,154.430000,off,0.000000,");
    EXPECT_EQ(exportLine(image, 5).substr(0, 30), "5,RPT,146.940000,-,0.600000,To");
}

TEST(CsvReceiveOnly, AnOffsetBehindTransmitStopIsKeptWhereItCan)
{
    RadioImage image = blankVhf();
    ASSERT_EQ(ImportChannelsCsv(image, "Location,Name,Frequency,Duplex,Offset\n9,RPT,146.94,-,0.6\n", kVhf).imported, 1);
    // Sets transmit stop directly in the record, behind a stored minus offset. Importing "off"
    // into a blank channel does not lead to this state, because it drops the offset.
    ChannelRecord::TxStop.set(image, Addr::channelBase(9), 1);
    const RadioImage held = image;

    // Other tools see a channel that never transmits; the offset rides along.
    const std::string text = ExportChannelsCsv(image);
    EXPECT_EQ(exportLine(image, 9).substr(0, 30), "9,RPT,146.940000,off,0.600000,");

    // Back into the same image nothing changes, direction included.
    const auto again = ImportChannelsCsv(image, text, kVhf);
    // imported counts the rows taken, while changed tells whether the image differs, so a row that
    // repeats what is stored raises only the first. The text says just "off"; the minus direction
    // has to come from the record already there.
    EXPECT_EQ(again.imported, 1);
    EXPECT_FALSE(again.changed);

    // Elsewhere only the direction is unknown: the channel stays receive-only.
    RadioImage fresh = blankVhf();
    ImportChannelsCsv(fresh, text, kVhf);
    // The offset bytes are zero because "off,0.600000" does not tell plus from minus, and the
    // blank channel has no direction to keep.
    EXPECT_EQ(record(fresh, 9), fromHex("00 40 69 14  00 00 00 00  FF FF FF FF  02 11 FF FF"));

    // A list that gives the channel a transmit offset lets it transmit.
    ImportChannelsCsv(image, "Location,Frequency,Duplex,Offset\n9,146.94,-,0.6\n", kVhf);
    EXPECT_EQ(ChannelRecord::TxStop.get(image, Addr::channelBase(9)), 0);
    // 2 is the minus direction.
    EXPECT_EQ(ChannelRecord::Duplex.get(image, Addr::channelBase(9)), 2);
    EXPECT_NE(image, held);
}

// ---------------------------------------------------------------- power

TEST(CsvPower, WattsGoToTheNearestLevel)
{
    struct Case {
        const char* text;
        int level; // -1: not understood
        bool exact;
    };
    // The levels stand for 0.5 W, 2.0 W and 5.0 W. The midpoints are 1.25 and 3.5, and a tie goes
    // to the lower level: 1.25W gives 0, 1.26W gives 1. Values beyond either end take the end
    // level and are not exact. Empty text means High, and a bare number without a unit is not
    // understood.
    constexpr Case cases[] = {
        {"", 2, true},       {"High", 2, true},    {"mid", 1, true},     {"LOW", 0, true},
        {"5.0W", 2, true},   {"5W", 2, true},      {"2.0W", 1, true},    {"0.5W", 0, true},
        {"0.5 W", 0, true},  {"500mW", 0, true},   {"500 mW", 0, true},  {"2000MW", 1, true},
        {"1.0W", 0, false},  {"1.25W", 0, false},  {"1.26W", 1, false},  {"3.5W", 1, false},
        {"3.51W", 2, false}, {"4W", 2, false},     {"10W", 2, false},    {"0W", 0, false},
        {"5 watts", -1, false}, {"W", -1, false},  {"-1W", -1, false},   {"5.0", -1, false},
        {"1.2.3W", -1, false},  {"Medium", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto reading = csv::ParsePower(c.text);
        // Text that is not understood must give no reading at all; falling back to High is left to
        // the import, which also reports it.
        ASSERT_EQ(reading.has_value(), c.level >= 0);
        if (!reading)
            continue;
        EXPECT_EQ(reading->level, static_cast<unsigned>(c.level));
        EXPECT_EQ(reading->exact, c.exact);
    }
    // What the export writes reads back as the same level, exactly.
    for (unsigned level = 0; level < 4; ++level) {
        const auto back = csv::ParsePower(csv::PowerWattsText(level));
        ASSERT_TRUE(back);
        // Level 3 is written with a text that reads as High, so it comes back as 2 and not as
        // itself.
        EXPECT_EQ(back->level, level > 2 ? 2u : level);
        EXPECT_TRUE(back->exact);
    }
}

TEST(CsvPower, ImportSetsTheLevelAndSaysWhatWasApproximated)
{
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, readData("watts.csv"), kVhf);
    // An unknown power text does not cost the row: all ten come in, and channel 10 falls back to
    // High.
    EXPECT_EQ(result.imported, 10);
    // Channels 4, 7 and 10 hold substituted levels and have a report group each; the others were
    // exact and are not mentioned.
    constexpr unsigned levels[] = {2, 1, 0, 0, 0, 0, 2, 1, 0, 2};
    for (int ch = 1; ch <= 10; ++ch)
        EXPECT_EQ(ChannelRecord::TxPower.get(image, Addr::channelBase(ch)), levels[ch - 1]) << "channel " << ch;
    const std::vector<CsvReportGroup> groups = {
        {"Power \"1.0W\" set to Low (0.5W):", {"channel 4"}},
        {"Power \"4W\" set to High (5.0W):", {"channel 7"}},
        {"Power \"5 watts\" is unknown, set to High:", {"channel 10"}},
    };
    EXPECT_EQ(result.groups, groups);
}

// ---------------------------------------------------------------- placement

TEST(CsvPlacement, ListNumberedFromZero)
{
    const std::string text = readData("zero-based.csv");
    EXPECT_EQ(CsvSmallestLocation(text), 0);

    // At their own locations the first row has no channel.
    RadioImage own = blankVhf();
    const auto byLocation = ImportChannelsCsv(own, text, kVhf);
    EXPECT_EQ(byLocation.groups.front(),
              (CsvReportGroup{"Skipped, location is not a channel 1 to 128:", {"line 2, FIRST 146.520000"}}));

    // In list order from 1 every usable row comes in, one after another:
    // the row outside the band takes no channel.
    RadioImage ordered = blankVhf();
    const auto inOrder = ImportChannelsCsv(ordered, text, kVhf, {true, 1});
    EXPECT_EQ(inOrder.summary, "4 channels imported, 1 row skipped");
    const char* names[] = {"FIRST", "SECND", "THIRD", "FIFTH"};
    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_EQ(LoadChannelName(ordered, ch), names[ch - 1]);
    EXPECT_EQ(BcdFrequencyText(ordered, Addr::channelBase(4)), "146.58000");
    EXPECT_FALSE(ReadChannelInUse(ordered, 5));
}

TEST(CsvPlacement, RowsPastTheLastChannelAreReportedNotWrapped)
{
    std::string text = "Frequency,Name\n"; // list order needs no Location column
    for (int i = 0; i < 6; ++i)
        text += "146." + std::to_string(500 + 20 * i) + ",R" + std::to_string(i) + "\n";
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, text, kVhf, {true, 126});
    EXPECT_EQ(result.summary, "3 channels imported, 3 rows skipped");
    EXPECT_EQ(result.groups,
              (std::vector<CsvReportGroup>{
                  {"Skipped, past channel 128:", {"line 5, R3 146.560", "line 6, R4 146.580", "line 7, R5 146.600"}}}));
    EXPECT_EQ(LoadChannelName(image, 126), "R0");
    EXPECT_EQ(LoadChannelName(image, 128), "R2");
    EXPECT_FALSE(ReadChannelInUse(image, 1));

    // By own locations the Location column is still needed.
    RadioImage untouched = blankVhf();
    EXPECT_EQ(ImportChannelsCsv(untouched, text, kVhf).imported, 0);
    EXPECT_EQ(CsvSmallestLocation(text), std::nullopt);
}

// ---------------------------------------------------------------- report

TEST(CsvReport, HundredRowListReadsAtAGlance)
{
    std::string text = "Location,Name,Frequency\n";
    for (int ch = 1; ch <= 100; ++ch) {
        const bool far = ch >= 59 && ch <= 98; // lines 60-99
        text += std::to_string(ch) + "," + (ch <= 46 ? "LONGNAME" : "OK") + "," + (far ? "480.0" : "145.5") + "\n";
    }
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, text, kVhf);
    EXPECT_EQ(result.summary, "60 channels imported, 40 rows skipped");
    // The first skipped rows by name, the rest as a range.
    std::vector<std::string> skipped;
    for (int line = 60; line < 65; ++line)
        skipped.push_back("line " + std::to_string(line) + ", OK 480.0");
    skipped.push_back("and 35 more: lines 65-99");
    const std::vector<CsvReportGroup> groups = {
        {"Skipped, outside 136-174 MHz:", skipped},
        {"Names shortened to 5 characters:", {"channels 1-46"}},
    };
    EXPECT_EQ(result.groups, groups);
}

TEST(CsvReport, ScatteredNumbersWrapAndStopAtALimit)
{
    std::string text = "Location,Frequency\n";
    for (int ch = 1; ch <= 128; ++ch)
        text += std::to_string(ch) + "," + (ch % 2 ? "145.5" : "480") + "\n";
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, text, kVhf);
    ASSERT_EQ(result.groups.size(), 1u);
    const auto& lines = result.groups[0].lines;
    EXPECT_EQ(lines.front(), "line 3, 480");
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[5].substr(0, 30), "and 59 more: lines 13, 15, 17,");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 5), ", 129");
    for (const auto& line : lines)
        EXPECT_LE(line.size(), 73u) << line;
    EXPECT_LE(lines.size(), 10u);
}

} // namespace
} // namespace ostrilo
