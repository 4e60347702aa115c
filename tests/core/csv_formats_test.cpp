// What a list means beyond its rows' fields: the tone columns, and the
// separators, encodings and stray quotes spreadsheets and other tools write.
#include "channels/ChannelCsv.h"
#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ToneTable.h"

#include "CsvFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrilo {
namespace {

using namespace csvtest;

// A tone takes two neighbouring bytes of the channel record, at the field's offset and the one
// after it. Comparing the decoded text rather than the bytes keeps the expected values below
// readable: "100.0", "D172I" or "None".
std::string toneText(const RadioImage& image, int channel, int field)
{
    const int base = Addr::channelBase(channel) + field;
    return ToneCodeToText(image.at(base), image.at(base + 1));
}

// Other tools fill every tone column on every row; only the mode says which count.
TEST(CsvTones, EachModeTakesItsOwnColumns)
{
    // The first three fields go into the row, the last two are the expected results for the encode
    // and decode side. In a cross mode the part left of the arrow decides encode and the part
    // right of it decode, and an empty part gives "None". The first polarity letter belongs to
    // encode and the second to decode, with R read back as I: "DTCS" with "RN" gives D172I and
    // D172N. RxDtcsCode counts only in "DTCS->DTCS"; "Tone->DTCS" still takes 172 from DtcsCode
    // for decode.
    struct Case {
        const char* tone;
        const char* cross;
        const char* polarity;
        const char* encode;
        const char* decode;
    };
    // rToneFreq 100.0, cToneFreq 123.0, DtcsCode 172, RxDtcsCode 023 on every row.
    constexpr Case kCases[] = {
        {"", "Tone->Tone", "NN", "None", "None"},
        {"Tone", "Tone->Tone", "NN", "100.0", "None"},
        {"TSQL", "Tone->Tone", "NN", "123.0", "123.0"},
        {"DTCS", "Tone->Tone", "NN", "D172N", "D172N"},
        {"DTCS", "Tone->Tone", "RN", "D172I", "D172N"},
        {"TSQL-R", "Tone->Tone", "NN", "None", "123.0"},
        {"DTCS-R", "Tone->Tone", "NR", "None", "D172I"},
        {"Cross", "Tone->Tone", "NN", "100.0", "123.0"},
        {"Cross", "Tone->DTCS", "NR", "100.0", "D172I"},
        {"Cross", "DTCS->Tone", "RN", "D172I", "123.0"},
        {"Cross", "->Tone", "NN", "None", "123.0"},
        {"Cross", "->DTCS", "NR", "None", "D172I"},
        {"Cross", "DTCS->", "RN", "D172I", "None"},
        {"Cross", "DTCS->DTCS", "NR", "D172N", "D023I"},
        {"cross", " dtcs -> dtcs ", "nn", "D172N", "D023N"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.tone) + " " + c.cross + " " + c.polarity);
        // Only the mode, the polarity and the cross mode vary, so a wrong tone points to the
        // choice of columns and not to the row's values.
        const std::string csv = std::string("Location,Frequency,Tone,rToneFreq,cToneFreq,DtcsCode,RxDtcsCode,"
                                            "DtcsPolarity,CrossMode\n1,145.5,") +
                                c.tone + ",100.0,123.0,172,023," + c.polarity + "," + c.cross + "\n";
        RadioImage image = blankVhf();
        const auto result = ImportChannelsCsv(image, csv, kVhf);
        ASSERT_EQ(result.imported, 1);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(result.groups.empty()) << result.groups.front().heading;
        EXPECT_EQ(toneText(image, 1, ChannelRecord::EncodeTone), c.encode);
        EXPECT_EQ(toneText(image, 1, ChannelRecord::DecodeTone), c.decode);

        // And our export of that channel reads back the same.
        RadioImage back = blankVhf();
        // Importing into a blank image means that equal records can come only from what the export
        // wrote, not from bytes already there.
        ImportChannelsCsv(back, ExportChannelsCsv(image), kVhf);
        EXPECT_EQ(record(back, 1), record(image, 1));
    }
}

TEST(CsvTones, AModeTheRadioCannotDoIsReported)
{
    // Three parts, an unknown right side, an empty cross mode and an unknown tone mode. The row
    // also carries a valid DtcsCode, which must not be used as a fallback.
    const char* const kModes[][2] = {{"Cross", "Tone->Tone->Tone"}, {"Cross", "DTCS->Nothing"}, {"Cross", ""},
                                     {"Rev", ""}};
    for (const auto& m : kModes) {
        SCOPED_TRACE(std::string(m[0]) + " " + m[1]);
        RadioImage image = blankVhf();
        const auto result = ImportChannelsCsv(
            image, std::string("Location,Frequency,Tone,CrossMode,DtcsCode\n1,145.5,") + m[0] + "," + m[1] + ",172\n",
            kVhf);
        ASSERT_EQ(result.groups.size(), 1u);
        // Only the common end of the heading is searched for, because the four cases differ in the
        // mode they give.
        EXPECT_NE(result.groups[0].heading.find("is unknown, imported without tones:"), std::string::npos);
        EXPECT_EQ(toneText(image, 1, ChannelRecord::EncodeTone), "None");
    }
}

// Each input byte becomes one 16-bit unit with a zero high byte, so "A" gives 41 00 or 00 41 after
// the byte-order mark. That holds for ASCII only: the two UTF-8 bytes of an accented letter would
// turn into two separate characters.
std::string utf16(const std::string& ascii, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out.push_back(bigEndian ? '\0' : c);
        out.push_back(bigEndian ? c : '\0');
    }
    return out;
}

TEST(CsvFormats, EverySeparatorAndEncodingGivesTheSameImage)
{
    const std::string comma = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Power\r\n"
                              "1,CAF\xC3\x89,146.960000,-,0.600000,Tone,88.5,0.5W\r\n"
                              "2,B2,145.500000,,,,,\r\n";
    const std::string semicolon = "Location;Name;Frequency;Duplex;Offset;Tone;rToneFreq;Power\r\n"
                                  "1;CAF\xC3\x89;146,960000;-;0,600000;Tone;88,5;0,5W\r\n"
                                  "2;B2;145,500000;;;;;\r\n";
    std::string tab = comma;
    for (char& c : tab)
        if (c == ',')
            c = '\t';
    // Cells copied from a spreadsheet where the comma is the decimal mark.
    std::string tabDecimalComma = semicolon;
    for (char& c : tabDecimalComma)
        if (c == ';')
            c = '\t';
    std::string ascii = comma;
    // The accented letter is two bytes in UTF-8, hence the length 2. The result serves both as
    // input for utf16() and as the list that the expected image is built from.
    ascii.replace(ascii.find("\xC3\x89"), 2, "E");
    // The bytes are kept in a std::string because UTF-16 text holds zero bytes, at which a plain C
    // string would end. plainName marks the lists whose name is already CAFE, so that no dropped
    // character is expected.
    const struct {
        const char* what;
        std::string bytes;
        bool plainName;
    } cases[] = {
        {"UTF-8", comma, false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + comma, false},
        {"semicolons and decimal commas", semicolon, false},
        {"tabs", tab, false},
        {"tabs and decimal commas", tabDecimalComma, false},
        {"Windows-1252", std::string(comma).replace(comma.find("\xC3\x89"), 2, "\xC9"), false},
        {"UTF-16 LE", utf16(ascii, false), true},
        {"UTF-16 BE", utf16(ascii, true), true},
    };
    RadioImage expected = blankVhf();
    ASSERT_EQ(ImportChannelsCsv(expected, ascii, kVhf).imported, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RadioImage image = blankVhf();
        const auto result = ImportChannelsCsv(image, c.bytes, kVhf);
        EXPECT_EQ(result.imported, 2) << result.summary;
        // The E with its accent is no character of the radio's: left out, and said so.
        if (!c.plainName) {
            ASSERT_FALSE(result.groups.empty());
            EXPECT_EQ(result.groups[0].heading, "Characters the radio cannot show left out of names:");
            // The accented lists lose their last letter, so the name is set by hand to the one in
            // the expected image. The comparison below can then cover the whole image, and any
            // other difference still fails.
            StoreChannelName(image, 1, "CAFE");
        }
        EXPECT_EQ(image, expected);
    }
}

TEST(CsvFormats, AReportNamesRowsInTheFilesOwnLetters)
{
    for (const char* name : {"CAF\xC9", "CAF\xC3\x89"}) { // Windows-1252, UTF-8
        RadioImage image = blankVhf();
        // 480 lies outside the band, so the row is skipped and its name and frequency appear in
        // the report. Both encodings must give the same UTF-8 line.
        const auto result = ImportChannelsCsv(image, std::string("Location,Name,Frequency\n1,") + name + ",480\n", kVhf);
        ASSERT_FALSE(result.groups.empty());
        EXPECT_EQ(result.groups[0].lines, std::vector<std::string>{"line 2, CAF\xC3\x89 480"});
    }
    // After a byte-order mark too, and a control character is no letter.
    RadioImage image = blankVhf();
    // C9 followed by 01 is not valid UTF-8, so despite the mark the letter is expected to be read
    // as Windows-1252. The control byte shows up as a question mark.
    const auto result = ImportChannelsCsv(image, "\xEF\xBB\xBFLocation,Name,Frequency\n1,\xC9\x01,480\n", kVhf);
    EXPECT_EQ(result.groups[0].lines, std::vector<std::string>{"line 2, \xC3\x89? 480"});
}

TEST(CsvFormats, CommaTextWhoseHeaderAlsoHoldsATabIsCommaSeparated)
{
    RadioImage image = blankVhf();
    // Split at the tab, the header would have no column named just Frequency. The frequency read
    // back below shows that the commas won.
    const auto result = ImportChannelsCsv(image, "Location,Name\t,Frequency\n1,TAB\t,145.5\n", kVhf);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(BcdFrequencyText(image, Addr::channelBase(1)), "145.50000");
}

TEST(CsvFormats, AFileThatCannotBeReadGetsTheRealReasonFirst)
{
    // An empty refusal means the list can be read. The last list has no Location column and is
    // still not refused, so the import by locations is not compared for it.
    const struct {
        const char* bytes;
        const char* refusal;
        bool importSaysTheSame; // by the list's own locations
    } cases[] = {
        {"Location|Name|Frequency\n1|A|145.5\n",
         "No channel was imported: the columns are separated by '|', which is not read.", true},
        {"", "No channel was imported: the file holds no lines.", true},
        {"Location,Name\n1,A\n", "No channel was imported: the first line does not name the column Frequency.", false},
        {"Location;Frequency\n1;145,5\n", "", false},
        {"Frequency\n145.5\n", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // A header split by '|' also lacks a column named Frequency when taken as one cell, yet
        // the separator has to be named as the reason.
        EXPECT_EQ(CsvRefusal(c.bytes), c.refusal);
        RadioImage image = blankVhf();
        if (c.importSaysTheSame)
            EXPECT_EQ(ImportChannelsCsv(image, c.bytes, kVhf).summary, c.refusal);
    }
}

TEST(CsvFormats, AQuoteLeftOpenIsReportedAndTakesNothingSilently)
{
    std::string text = "Location,Name,Frequency,Comment\n";
    for (int ch = 1; ch <= 10; ++ch)
        text += std::to_string(ch) + ",R" + std::to_string(ch) + ",145." + std::to_string(200 + ch * 20) + ",\n";
    text += "11,ODD,146.000,\"a stray quote\n"; // line 12
    for (int ch = 12; ch <= 20; ++ch)
        text += std::to_string(ch) + ",R" + std::to_string(ch) + ",146." + std::to_string(200 + ch * 20) + ",\n";

    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, text, kVhf);
    EXPECT_EQ(result.summary,
              "11 channels imported; line 12: a quote is not closed; lines 12-21 were read as one field");
    ASSERT_FALSE(result.groups.empty());
    EXPECT_EQ(result.groups[0],
              (CsvReportGroup{"line 12: a quote is not closed; lines 12-21 were read as one field:",
                              {"no row after line 12 was read"}}));
    // Channel 11 still comes in because its quote opens in the Comment column, after the location,
    // name and frequency.
    EXPECT_TRUE(ReadChannelInUse(image, 11));
    EXPECT_FALSE(ReadChannelInUse(image, 12));

    // On the last line it holds only the rest of that line.
    RadioImage last = blankVhf();
    // The text ends without a line break inside the quote. No further line is lost, so the message
    // speaks of the rest of the line instead of a range.
    const auto lastResult = ImportChannelsCsv(last, "Location,Frequency,Comment\n1,145.5,\"open", kVhf);
    EXPECT_EQ(lastResult.summary, "1 channel imported; line 2: a quote is not closed; the rest of line 2 was read as "
                                  "one field");
}

TEST(CsvFormats, AStrayQuoteClosedByALaterOneIsReportedWithTheRowsItTook)
{
    // The quote opened on line 3 is closed by the one in line 4's name, so
    // line 4 ends up in line 3's comment instead of a channel of its own.
    const std::string text = "Location,Name,Frequency,Comment\n"
                             "1,A,145.500,\n"
                             "2,B,145.600,\"stray\n"
                             "3,C\"D,145.700,\n"
                             "4,E,145.800,\n";
    RadioImage image = blankVhf();
    const auto result = ImportChannelsCsv(image, text, kVhf);
    EXPECT_EQ(result.summary, "3 channels imported; line 3: a quote is closed only on line 4; lines 3-4 were read "
                              "as one row");
    ASSERT_FALSE(result.groups.empty());
    EXPECT_EQ(result.groups[0], (CsvReportGroup{"line 3: a quote is closed only on line 4; lines 3-4 were read as "
                                                "one row:",
                                                {"line 4 was not read as a row of its own"}}));
    EXPECT_FALSE(ReadChannelInUse(image, 3));
    EXPECT_TRUE(ReadChannelInUse(image, 4));

    // A cell that holds a line break, quoted as spreadsheets write it, is no fault.
    RadioImage cell = blankVhf();
    // The second row has a space between the closing quote and the line end, which must not count
    // as a stray quote either. Above, the letter D followed the closing quote.
    const auto cellResult =
        ImportChannelsCsv(cell, "Location,Frequency,Comment\n1,145.5,\"two\nlines\"\n2,145.6,\"three\nmore\nlines\" \n", kVhf);
    EXPECT_EQ(cellResult.summary, "2 channels imported");
}

} // namespace
} // namespace ostrilo
