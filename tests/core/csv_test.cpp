/*
 * Checks that the channels of a radio image can be written as CSV text and that such text can be
 * read back into an image. Most tests start from a blank image or one filled with known channels,
 * run the export or the import on it, and compare raw records, names, map bits and the report with
 * expected values. The import edits the image it is given, so tests that look for untouched
 * channels copy the image first. A whole channel is covered only by record() and extras()
 * together, since the name and the two map bits lie outside the 16 record bytes. Report texts are
 * compared word for word, so a change of wording, group order or line numbering in the import
 * shows up here.
 */
#include "channels/ChannelCsv.h"
#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"

#include "CsvFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ostrilo {
namespace {

using namespace csvtest;

// The bytes a channel owns outside its record: name and the two map bits.
struct ChannelExtras {
    std::string name;
    bool inUse;
    bool scan;
    // The defaulted comparison covers every field, so one added later is compared without further
    // work.
    friend bool operator==(const ChannelExtras&, const ChannelExtras&) = default;
};
// The braces fill the fields in the order they are declared. In use and scan are both bool, so
// swapping the two reads would still compile.
ChannelExtras extras(const RadioImage& image, int channel)
{
    return {LoadChannelName(image, channel), ReadChannelInUse(image, channel), ReadChannelInScan(image, channel)};
}

// Tone fields hold the low byte first. A CTCSS tone is BCD in tenths of a hertz, so 30 12 reads
// 1230, or 123.0 Hz. A DCS code carries 8 in its top digit when normal and C when inverted: 54 87
// is D754N and 54 C7 is D754I. FF FF means no tone.
struct KnownChannel {
    int channel;
    // Sixteen bytes in image order: receive frequency, offset, receive tone, transmit tone, two
    // flag bytes and two more. Frequency and offset are BCD, low byte first, in units of 10 Hz: 00
    // 25 51 14 reads 14512500, or 145.125 MHz, and 00 00 06 00 reads 60000, or 0.6 MHz. In the
    // first flag byte 40 is plus, 80 is minus, and 2, 1 and 0 are High, Mid and Low. In the
    // second, 20 is narrow and 10 is receive only.
    const char* hex;
    const char* name;
    bool scan;
};

// Records written out byte by byte, as the channel editors leave them.
constexpr KnownChannel kKnown[] = {
    {1, "00 25 51 14  00 00 00 00  FF FF FF FF  02 01 FF FF", "CALL", true},
    {2, "00 00 56 14  00 00 06 00  FF FF 30 12  81 01 FF FF", "RPT1", true},  // -0.6, Tone 123.0, Mid
    {3, "25 06 60 14  00 00 00 00  00 10 00 10  00 20 FF FF", "", false},     // 6.25 kHz, TSQL 100.0, Low, narrow
    {5, "00 00 70 14  00 00 06 00  23 80 23 80  42 01 FF FF", "UP 1 ", true}, // +0.6, D023N both ways
    {7, "00 00 65 14  00 00 00 00  54 87 54 C7  02 01 FF FF", "A*B", true},   // D754I out, D754N in
    {10, "00 10 60 14  00 00 00 00  25 80 70 06  02 01 FF FF", "", true},     // 67.0 -> D025N
    {11, "00 20 60 14  00 00 00 00  41 25 31 C0  02 01 FF FF", "", true},     // D031I -> 254.1
    {12, "00 30 60 14  00 00 00 00  19 07 FF FF  02 01 FF FF", "", true},     // -> 71.9
    {13, "00 40 60 14  00 00 00 00  47 C0 FF FF  02 01 FF FF", "", true},     // -> D047I
    {14, "00 50 60 14  00 00 00 00  FF FF 51 80  02 01 FF FF", "", true},     // D051N ->
    {15, "00 60 60 14  00 00 00 00  97 07 70 07  02 01 FF FF", "", true},     // 77.0 -> 79.7
    {16, "00 70 60 14  00 00 00 00  71 C0 65 80  02 01 FF FF", "", true},     // D065N -> D071I
    {30, "00 00 25 16  00 00 00 00  FF FF FF FF  02 11 FF FF", "WX1", true},  // receive only
    {31, "00 00 55 14  00 00 00 00  FF FF FF FF  41 01 FF FF", "ZERO+", true}, // + with offset 0, Mid
    {32, "00 00 56 14  00 00 00 00  FF FF FF FF  80 01 FF FF", "ZERO-", true}, // - with offset 0, Low
    {128, "00 00 40 17  00 00 00 00  FF FF FF FF  02 01 FF FF", "ZZZZZ", false},
};

// Builds on a blank image and writes just the record, name and map bits of each listed channel.
// The round trip test compares whole images, so anything else written here would have to come back
// through the CSV text too.
RadioImage knownImage()
{
    RadioImage image = blankVhf();
    for (const auto& k : kKnown) {
        const auto bytes = fromHex(k.hex);
        for (int i = 0; i < 16; ++i)
            image.set(Addr::channelBase(k.channel) + i, bytes[static_cast<std::size_t>(i)]);
        StoreChannelName(image, k.channel, k.name);
        // Without this bit the export leaves the channel out, however complete its record is.
        SetChannelInUse(image, k.channel, true);
        SetChannelScan(image, k.channel, k.scan);
    }
    return image;
}

TEST(ChannelCsvExport, KnownImageGivesTheExpectedText)
{
    RadioImage image = knownImage();
    // A record behind a clear in-use bit is not a channel and stays out.
    StoreFrequencyText(image, Addr::channelBase(20), "145.00000");
    StoreChannelName(image, 20, "GHOST");
    EXPECT_EQ(ExportChannelsCsv(image), readData("known-export.csv"));
}

TEST(ChannelCsvExport, BlankImageGivesTheHeaderOnly)
{
    EXPECT_EQ(ExportChannelsCsv(blankVhf()), std::string(kCsvHeader) + "\n");
}

TEST(ChannelCsvExport, AwkwardNameBytesAreQuotedAndReadBack)
{
    RadioImage image = blankVhf();
    const std::string_view csv = "Location,Frequency\n1,145.0\n";
    // A normal import gives channel 1 a valid record and its in-use bit, so only the name bytes
    // have to be overwritten below.
    ASSERT_EQ(ImportChannelsCsv(image, csv, kVhf).imported, 1);
    // Bytes a radio read or the memory map editor may leave in a name.
    const std::uint8_t name[5] = {'A', ',', '"', 0x01, 0xE9};
    for (int i = 0; i < 5; ++i)
        image.set(Addr::channelNameBase(1) + i, name[i]);

    const std::string text = ExportChannelsCsv(image);
    // The comma and the quote force quotes round the field, and the quote itself is doubled. Byte
    // 01 is dropped, and E9 comes out as the two UTF-8 bytes C3 A9.
    EXPECT_NE(text.find("\n1,\"A,\"\"\xC3\xA9\",145.000000,"), std::string::npos) << text;

    RadioImage back = blankVhf();
    const auto result = ImportChannelsCsv(back, text, kVhf);
    ASSERT_EQ(result.imported, 1);
    // Only the A survives the way back: the import leaves the comma, the quote and the accented
    // letter out of the name. The record is not affected by this.
    EXPECT_EQ(LoadChannelName(back, 1), "A");
    EXPECT_EQ(record(back, 1), record(image, 1));
}

TEST(ChannelCsvImport, RoundTripOntoABlankImageGivesIdenticalChannels)
{
    const RadioImage known = knownImage();
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, ExportChannelsCsv(known), kVhf);
    // One for each row of kKnown. The receive-only channel 30 is counted here as well as in
    // receiveOnly.
    EXPECT_EQ(result.imported, 16);
    EXPECT_EQ(result.receiveOnly, 1);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_TRUE(result.changed);
    // Compares the whole image, so the text must also carry what is easily lost, such as the plus
    // and minus of channels 31 and 32, whose offset is 0.
    EXPECT_EQ(image, known);
}

TEST(ChannelCsvImport, MixedFile)
{
    RadioImage image = blankVhf();
    // Channel 1 is here to be replaced by the file, while 20 and 40 must come through it
    // unchanged.
    ASSERT_EQ(ImportChannelsCsv(image, "Location,Name,Frequency\n1,OLD1,146.5\n20,KEEP,146.6\n40,KEEP2,146.7\n", kVhf)
                  .imported,
              3);
    const RadioImage before = image;

    const auto result = ImportChannelsCsv(image, readData("mixed.csv"), kVhf);

    const std::vector<CsvReportGroup> expectedGroups = {
        {"Skipped, outside 136-174 MHz:", {"line 15, FAR 480.000000"}},
        {"Skipped, channel already taken by an earlier line:", {"line 21, AGAIN 145.570000"}},
        {"Skipped, location is not a channel 1 to 128:", {"line 22, ZERO 145.580000", "line 23, BIG 145.590000"}},
        {"Skipped, mode \"AM\" is not supported:", {"line 28, AM 146.100000"}},
        {"Skipped, frequency is not a number of MHz with up to six decimals:", {"line 30, LONG 146.1200001"}},
        {"Skipped, transmit frequency outside 136-174 MHz:", {"line 31, TOP 173.000000"}},
        {"Names shortened to 5 characters:", {"channels 1, 23"}},
        {"Channels in use replaced, with a new channel's beat shift, option, BCL and VOX:", {"channel 1"}},
        {"Characters the radio cannot show left out of names:", {"channel 21"}},
        {"Transmit tone \"69.4\" is not in the radio's list, set to None:", {"channel 22"}},
        {"Transmit DCS code \"036\" is not in the radio's list, set to None:", {"channel 23"}},
        {"Receive DCS code \"036\" is not in the radio's list, set to None:", {"channel 23"}},
        {"Frequencies rounded to the 5 or 6.25 kHz raster:", {"channel 24"}},
        {"Receive only (Duplex \"off\"), transmit inhibited:", {"channel 27"}},
        {"Tone mode \"WHAT\" is unknown, imported without tones:", {"channel 30"}},
        {"Skip \"P\" is unknown, channel scanned:", {"channel 30"}},
    };
    EXPECT_EQ(result.groups, expectedGroups);
    EXPECT_EQ(result.summary, "19 channels imported, 1 receive-only, 7 rows skipped; 1 channel in use replaced, 0 of "
                              "them kept their settings");
    EXPECT_EQ(result.imported, 19);
    EXPECT_EQ(result.receiveOnly, 1);
    EXPECT_EQ(result.skipped, 7);
    EXPECT_TRUE(result.changed);

    // The arrows in the remarks run from transmit to receive, the reverse of the byte order. For
    // channel 10, Tone->Tone, 41 25 is the receive tone 254.1 and 70 06 the transmit tone 67.0. A
    // split is stored as an offset: channel 30 receives on 146.13, and plus 0.6 gives 146.73.
    constexpr KnownChannel expected[] = {
        {1, "00 00 55 14  00 00 00 00  FF FF FF FF  02 01 FF FF", "SIMPL", true},
        {2, "00 00 57 14  00 00 06 00  FF FF 09 11  81 21 FF FF", "RPT", true},   // Tone 110.9, Mid, narrow
        {3, "00 20 65 14  00 00 00 00  30 12 30 12  00 01 FF FF", "TSQL", false}, // TSQL 123.0, Low, skip
        // DTCS is DtcsCode both ways, whatever RxDtcsCode says: D023I out, D023N in
        {4, "00 60 70 14  00 00 06 00  23 80 23 C0  42 01 FF FF", "DCS", true},
        {10, "00 10 60 14  00 00 00 00  41 25 70 06  02 01 FF FF", "X1", true},   // Tone->Tone
        {11, "00 20 60 14  00 00 00 00  23 C0 93 06  02 01 FF FF", "X2", true},   // Tone->DTCS, DtcsCode
        {12, "00 30 60 14  00 00 00 00  19 07 26 C0  02 01 FF FF", "X3", true},   // DTCS->Tone
        {13, "00 40 60 14  00 00 00 00  FF FF 31 C0  02 01 FF FF", "X4", true},   // DTCS->
        {14, "00 50 60 14  00 00 00 00  23 C0 FF FF  02 01 FF FF", "X5", true},   // ->DTCS, DtcsCode
        {15, "00 60 60 14  00 00 00 00  44 07 FF FF  02 01 FF FF", "X6", true},   // ->Tone
        {16, "00 70 60 14  00 00 00 00  47 C0 43 C0  02 01 FF FF", "X7", true},   // DTCS->DTCS, RxDtcsCode in
        {17, "00 80 60 14  00 00 00 00  FF FF 70 07  02 01 FF FF", "X8", true},   // Tone->
        {21, "50 12 50 14  00 00 00 00  FF FF FF FF  02 00 FF FF", "ABC", true},  // 6.25 kHz raster
        {22, "00 50 55 14  00 00 00 00  FF FF FF FF  02 01 FF FF", "ODD", true},
        {23, "00 60 55 14  00 00 00 00  FF FF FF FF  02 01 FF FF", "NOCOD", true},
        {24, "00 25 51 14  00 00 00 00  FF FF FF FF  02 01 FF FF", "ROUND", true},
        {25, "00 00 53 14  00 00 00 00  FF FF FF FF  02 01 FF FF", "SHORT", true}, // missing fields
        {27, "00 10 61 14  00 00 00 00  FF FF FF FF  02 11 FF FF", "OFF", true},   // receive only
        {30, "00 30 61 14  00 00 06 00  FF FF FF FF  42 01 FF FF", "SPLIT", true}, // split to 146.73
    };
    for (const auto& e : expected) {
        SCOPED_TRACE("channel " + std::to_string(e.channel));
        EXPECT_EQ(record(image, e.channel), fromHex(e.hex));
        EXPECT_EQ(extras(image, e.channel), (ChannelExtras{e.name, true, e.scan}));
    }
    // Channels the file does not name, or names only in rows it skips, stay as they were.
    for (int ch : {5, 20, 26, 28, 29, 40, 128}) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        EXPECT_EQ(record(image, ch), record(before, ch));
        EXPECT_EQ(extras(image, ch), extras(before, ch));
    }
}

TEST(ChannelCsvImport, OlderSeventeenColumnFile)
{
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, readData("legacy17.csv"), kVhf);
    const std::vector<CsvReportGroup> expectedGroups = {
        {"Cross mode \"\" is unknown, imported without tones:", {"channel 3"}},
    };
    EXPECT_EQ(result.groups, expectedGroups);
    EXPECT_EQ(result.summary, "3 channels imported");
    // Without RxDtcsCode the one code serves both ways; without Power it is High.
    EXPECT_EQ(record(image, 1), fromHex("00 40 69 14  00 00 06 00  FF FF 00 10  82 01 FF FF"));
    // D411 inverted on receive and normal on transmit, from one code column: the polarity is set
    // for each direction separately.
    EXPECT_EQ(record(image, 2), fromHex("00 30 73 14  00 00 06 00  11 C4 11 84  42 21 FF FF"));
    EXPECT_EQ(record(image, 3), fromHex("00 60 73 14  00 00 00 00  FF FF FF FF  02 01 FF FF"));
    EXPECT_EQ(extras(image, 2), (ChannelExtras{"DCS", true, false}));
}

TEST(ChannelCsvImport, BandOfTheImageDecides)
{
    // 438.5 MHz is valid only in the UHF band and 145.5 MHz only in the VHF band, so the row that
    // survives shows which limits were applied. The offset 7.6 is stored as 760000 units, bytes 00
    // 00 76 00.
    const std::string_view csv = "Location,Frequency,Duplex,Offset\n1,438.5,-,7.6\n2,145.5\n";
    RadioImage image;
    image.set(Addr::BandCharacter, kBandUhf);
    ResetImageData(image);
    const auto result = ImportChannelsCsv(image, csv, BandLimitsFor(kBandUhf));
    // The report repeats the frequency as the file wrote it, 145.5, and does not pad it to six
    // decimals.
    EXPECT_EQ(result.groups, (std::vector<CsvReportGroup>{{"Skipped, outside 400-470 MHz:", {"line 3, 145.5"}}}));
    EXPECT_EQ(record(image, 1), fromHex("00 00 85 43  00 00 76 00  FF FF FF FF  82 01 FF FF"));
}

TEST(ChannelCsvImport, TextsWithoutAUsableRowChangeNothing)
{
    struct Case {
        const char* what;
        std::string text;
        const char* summary;
    };
    // The summaries tell four refusals apart: nothing left once the byte order mark, comments and
    // blank lines are passed over, a first line without both needed columns, a header with no
    // rows, and rows none of which is usable.
    const Case cases[] = {
        {"empty", "", "No channel was imported: the file holds no lines."},
        {"only a mark and comments", "\xEF\xBB\xBF# nothing here\r\n#\r\n\r\n",
         "No channel was imported: the file holds no lines."},
        {"no header", "1,CALL,145.125000\n",
         "No channel was imported: the first line does not name the columns Location and Frequency."},
        {"header without Frequency", "Location,Name\n1,CALL\n",
         "No channel was imported: the first line does not name the columns Location and Frequency."},
        {"header only", "Location,Frequency\n", "No channel was imported: the file has no channel rows."},
        {"only bad rows", "Location,Frequency\n1,480\n0,145\nx,145\n2,\n3,abc\n",
         "No channel was imported: no row of the file could be used."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a filled image makes the comparison below meaningful, since an import that
        // cleared channels before reading the rows would be caught.
        RadioImage image = knownImage();
        const RadioImage before = image;
        const auto result = ImportChannelsCsv(image, c.text, kVhf);
        EXPECT_EQ(result.summary, c.summary);
        EXPECT_EQ(result.imported, 0);
        EXPECT_FALSE(result.changed);
        EXPECT_EQ(image, before);
    }
}

TEST(ChannelCsvImport, ReimportingTheSameChannelsReportsNoChange)
{
    RadioImage image = knownImage();
    const auto result = ImportChannelsCsv(image, ExportChannelsCsv(image), kVhf);
    // Rows taken are counted even when they write what is already there; changed tells whether the
    // image ended up different.
    EXPECT_EQ(result.imported, 16);
    EXPECT_FALSE(result.changed);
}

// A channel made in the grid (raster bits 0, +E/+F set), then given beat
// shift, scrambler, BCL, VOX and a name in the channel dialog: 145.125,
// +0.6 MHz, Tone 88.5.
RadioImage imageWithRichChannel5()
{
    RadioImage image = blankVhf();
    const auto bytes = fromHex("00 25 51 14  00 00 06 00  FF FF 85 08  5A C0 12 34");
    // 0x050 is the start of the record of channel 5, 5 times 16 bytes, so this address and the
    // channel number in the calls below belong together.
    for (int i = 0; i < 16; ++i)
        image.set(0x050 + i, bytes[static_cast<std::size_t>(i)]);
    SetChannelInUse(image, 5, true);
    SetChannelScan(image, 5, true);
    StoreChannelName(image, 5, "REP1");
    return image;
}

TEST(ChannelCsvImport, OverAChannelInUseKeepsRadioOnlySettingsOnlyForTheSameFrequencies)
{
    struct Case {
        const char* what;
        // Null stands for the export of the image under test, which is made in the loop because
        // the image does not exist yet here.
        const char* csv;
        const char* record;
        const char* name;
        const char* summary;
    };
    // Settings are kept only when both receive and transmit frequency match. In the second case
    // Low turns 5A into 58: the power bits go from 2 to 0, while plus and the bits 18 stay, as do
    // C0 12 34. In the last case transmit moves from 145.725 to 144.525, so the channel counts as
    // new, and with no Name column its old name goes as well.
    const Case cases[] = {
        {"our own export brought back", nullptr, "00 25 51 14  00 00 06 00  FF FF 85 08  5A C0 12 34", "REP1",
         "1 channel imported; 1 channel in use replaced, 1 of them kept their settings"},
        {"same RX and TX, new tone and power, no Name column",
         "Location,Frequency,Duplex,Offset,Tone,rToneFreq,Power\n5,145.125,+,0.6,Tone,100.0,Low\n",
         "00 25 51 14  00 00 06 00  FF FF 00 10  58 C0 12 34", "REP1",
         "1 channel imported; 1 channel in use replaced, 1 of them kept their settings"},
        {"another repeater: RX differs",
         "Location,Name,Frequency,Duplex,Offset\n5,OE1XUU,145.6125,-,0.6\n",
         "50 12 56 14  00 00 06 00  FF FF FF FF  82 00 FF FF", "OE1XU",
         "1 channel imported; 1 channel in use replaced, 0 of them kept their settings"},
        {"same RX, TX differs, no Name column",
         "Location,Frequency,Duplex,Offset\n5,145.125,-,0.6\n",
         "00 25 51 14  00 00 06 00  FF FF FF FF  82 01 FF FF", "",
         "1 channel imported; 1 channel in use replaced, 0 of them kept their settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RadioImage image = imageWithRichChannel5();
        // The export has to be taken before the import, which writes to the same image.
        const std::string csv = c.csv ? c.csv : ExportChannelsCsv(image);
        const auto result = ImportChannelsCsv(image, csv, kVhf);
        EXPECT_EQ(result.summary, c.summary);
        EXPECT_EQ(record(image, 5), fromHex(c.record));
        EXPECT_EQ(LoadChannelName(image, 5), c.name);
        EXPECT_EQ(result.replaced, 1);
    }

    // The report names the channels of each kind.
    RadioImage image = imageWithRichChannel5();
    StoreFrequencyText(image, Addr::channelBase(6), "146.00000");
    StoreFrequencyText(image, Addr::channelBase(6) + 4, "000.00000");
    // 0x12 is High plus the bit 10, and 0x40 below is a bit in the second flag byte. Both are
    // settings the CSV cannot carry, so the record expected at the end, with 02 01, shows that
    // they were dropped.
    image.set(Addr::channelBase(6) + 0xC, 0x12);
    image.set(Addr::channelBase(6) + 0xD, 0x40);
    SetChannelInUse(image, 6, true);
    // Channel 5 matches in both directions and channel 6 moves from 146.0 to 146.5, so one import
    // must fill both groups.
    const auto result = ImportChannelsCsv(image, "Location,Frequency,Duplex,Offset\n5,145.125,+,0.6\n6,146.5\n", kVhf);
    EXPECT_EQ(result.groups,
              (std::vector<CsvReportGroup>{
                  {"Channels in use with the same frequencies, their beat shift, option, BCL and VOX kept:", {"channel 5"}},
                  {"Channels in use replaced, with a new channel's beat shift, option, BCL and VOX:", {"channel 6"}}}));
    EXPECT_EQ(record(image, 6), fromHex("00 00 65 14  00 00 00 00  FF FF FF FF  02 01 FF FF"));
}

TEST(ChannelCsvImport, AnEmptyChannelsOldNameSlotDoesNotNameTheNewChannel)
{
    RadioImage image = blankVhf();
    StoreChannelName(image, 9, "STALE"); // left behind in the name table of an empty channel
    // The in-use bit of channel 9 is clear, so its leftover name must not be taken over as it is
    // for a channel in use whose frequencies stay the same.
    const auto result = ImportChannelsCsv(image, "Location,Frequency\n9,145.5\n", kVhf);
    EXPECT_EQ(result.summary, "1 channel imported");
    EXPECT_EQ(LoadChannelName(image, 9), "");
}

TEST(ChannelCsvImport, AColumnNamedTwiceIsTheFirst)
{
    RadioImage image = blankVhf();
    ImportChannelsCsv(image, "Location,Name,Frequency,Name\n1,FIRST,145.5,SECND\n", kVhf);
    EXPECT_EQ(LoadChannelName(image, 1), "FIRST");
}

TEST(ChannelCsvImport, ReportText)
{
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, "Location,Frequency\n1,145\n2,480\n", kVhf);
    // The summary comes first, then a blank line, then each heading with its lines indented by two
    // spaces. There is no line end after the last line.
    EXPECT_EQ(CsvImportReportText(result), "1 channel imported, 1 row skipped\n\n"
                                           "Skipped, outside 136-174 MHz:\n"
                                           "  line 3, 480");
    // With false as the second argument the groups are left out and the summary stands alone.
    EXPECT_EQ(CsvImportReportText(result, false), "1 channel imported, 1 row skipped");

    // A file refused as a whole says why once, not twice.
    const auto refused = ImportChannelsCsv(image, "no columns here\n", kVhf);
    ASSERT_FALSE(refused.summary.empty());
    EXPECT_EQ(CsvImportReportText(refused), refused.summary);
}

// Whatever the text, the reader ends, the report stays short, and every
// channel in use afterwards lies in the band on one of the two rasters.
void expectSane(const RadioImage& image, const RadioImage& before, const CsvImportResult& result)
{
    // The two limits bound the size of the report whatever the input, because headings can quote
    // text from the file and a file can hold any number of bad rows.
    EXPECT_LE(result.groups.size(), 80u);
    for (const auto& g : result.groups)
        EXPECT_LE(g.lines.size(), 18u) << g.heading;
    // With nothing imported the image must be exactly as before, and there are no new channels to
    // look at.
    if (result.imported == 0) {
        EXPECT_EQ(image, before);
        return;
    }
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        // Passes over channels that are empty now or were in use before as well, so the checks
        // below fall on channels the import has newly switched on.
        if (!ReadChannelInUse(image, ch) || ReadChannelInUse(before, ch) == ReadChannelInUse(image, ch))
            continue;
        const auto rx = BcdValue(image, Addr::channelBase(ch));
        const auto tx = TxFrequencyUnits(image, ch);
        for (auto f : {rx, tx}) {
            // Frequencies are in units of 10 Hz, so the limits are 136 and 174 MHz, both included,
            // and the steps 500 and 625 are 5 and 6.25 kHz. For example 14501250 leaves 250 when
            // divided by 500 but nothing when divided by 625, so it passes.
            EXPECT_GE(f, 13600000);
            EXPECT_LE(f, 17400000);
            EXPECT_TRUE(f % 500 == 0 || f % 625 == 0) << f;
        }
    }
}

TEST(ChannelCsvImport, GarbageInput)
{
    // The fixed seed, with plain remainders in place of a library distribution, gives the same
    // texts on every platform, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::vector<std::string> texts;
    const std::string alphabet = "0123456789.,\"\r\n#-+ LocatinFrequcyTSQLDC>";
    for (int i = 0; i < 300; ++i) {
        // Odd rounds begin with a valid header so that the noise reaches the row reader, and even
        // rounds test the search for the header. Every third round uses arbitrary bytes, the
        // others characters that often form fields, quotes and line ends.
        std::string t = i % 2 ? "Location,Frequency,Tone,CrossMode,DtcsCode,Offset,Duplex,Name\n" : "";
        const int length = static_cast<int>(random() % 2000);
        for (int j = 0; j < length; ++j)
            t.push_back(i % 3 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256));
        texts.push_back(std::move(t));
    }
    texts.push_back("\"");
    texts.push_back("Location,Frequency\n\"1,145.0");
    // About a million quotes, then a frequency of a million digits and a header with 200000
    // further columns: these would expose a reader whose time or stack use grows badly with
    // length.
    texts.push_back(std::string(1 << 20, '"'));
    texts.push_back("Location,Frequency\n1," + std::string(1 << 20, '1') + "\n");
    texts.push_back("Location,Frequency," + std::string(200000, ',') + "\n1,145\n");
    // The length is given because the text holds null characters, at the first of which a plain C
    // string would end. 24 is 19 for the header line, three nulls, the comma and the 1, so the
    // last line has no line end.
    texts.push_back(std::string("Location,Frequency\n\0\0\0,1\n", 24));
    std::string many = "Location,Frequency\n";
    for (int i = 0; i < 100000; ++i)
        many += "7,145.5\n";
    // Pushes a copy, because the same text is imported again below for an exact check.
    texts.push_back(many);

    for (const auto& t : texts) {
        RadioImage image = knownImage();
        const RadioImage before = image;
        const auto result = ImportChannelsCsv(image, t, kVhf);
        expectSane(image, before, result);
    }

    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, many, kVhf);
    EXPECT_EQ(result.imported, 1);
    // Of 100000 rows for channel 7 only the first is taken, and the other 99999 find the channel
    // already taken by this file.
    EXPECT_EQ(result.skipped, 99999);
    std::vector<std::string> lines;
    for (int line = 3; line < 8; ++line)
        lines.push_back("line " + std::to_string(line) + ", 145.5");
    lines.push_back("and 99994 more: lines 8-100001");
    EXPECT_EQ(result.groups,
              (std::vector<CsvReportGroup>{{"Skipped, channel already taken by an earlier line:", lines}}));
}

} // namespace
} // namespace ostrilo
