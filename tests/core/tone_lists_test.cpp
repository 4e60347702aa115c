// The tone lists written out entry by entry: the program's own table is
// never used to build what it is checked against, so a slip in any one
// entry, text or code, shows here.

#include "image/ToneTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ostrilo {
namespace {

// The code spreads the digits over two bytes, the last two in lo. 100.0 Hz is 1000 tenths, so hi
// is 0x10 and lo 0x00. DCS 754 has lo 0x54 and hi 0x87, its first digit plus 0x80.
struct Entry {
    const char* text;
    std::uint8_t lo;
    std::uint8_t hi;
};

// Indexes 1 to 50, in list order, with the stored BCD code.
constexpr Entry kCtcss[] = {
    {"67.0", 0x70, 0x06},  {"69.3", 0x93, 0x06},  {"71.9", 0x19, 0x07},  {"74.4", 0x44, 0x07},  {"77.0", 0x70, 0x07},
    {"79.7", 0x97, 0x07},  {"82.5", 0x25, 0x08},  {"85.4", 0x54, 0x08},  {"88.5", 0x85, 0x08},  {"91.5", 0x15, 0x09},
    {"94.8", 0x48, 0x09},  {"97.4", 0x74, 0x09},  {"100.0", 0x00, 0x10}, {"103.5", 0x35, 0x10}, {"107.2", 0x72, 0x10},
    {"110.9", 0x09, 0x11}, {"114.8", 0x48, 0x11}, {"118.8", 0x88, 0x11}, {"123.0", 0x30, 0x12}, {"127.3", 0x73, 0x12},
    {"131.8", 0x18, 0x13}, {"136.5", 0x65, 0x13}, {"141.3", 0x13, 0x14}, {"146.2", 0x62, 0x14}, {"151.4", 0x14, 0x15},
    {"156.7", 0x67, 0x15}, {"159.8", 0x98, 0x15}, {"162.2", 0x22, 0x16}, {"165.5", 0x55, 0x16}, {"167.9", 0x79, 0x16},
    {"171.3", 0x13, 0x17}, {"173.8", 0x38, 0x17}, {"177.3", 0x73, 0x17}, {"179.9", 0x99, 0x17}, {"183.5", 0x35, 0x18},
    {"186.2", 0x62, 0x18}, {"189.9", 0x99, 0x18}, {"192.8", 0x28, 0x19}, {"196.6", 0x66, 0x19}, {"199.5", 0x95, 0x19},
    {"203.5", 0x35, 0x20}, {"206.5", 0x65, 0x20}, {"210.7", 0x07, 0x21}, {"218.1", 0x81, 0x21}, {"225.7", 0x57, 0x22},
    {"229.1", 0x91, 0x22}, {"233.6", 0x36, 0x23}, {"241.8", 0x18, 0x24}, {"250.3", 0x03, 0x25}, {"254.1", 0x41, 0x25},
};

// The 83 offered codes in list order, with their normal-polarity code; the
// inverted entry has the same LO and the kind bits 11 in HI.
constexpr Entry kDcs[] = {
    {"023", 0x23, 0x80}, {"025", 0x25, 0x80}, {"026", 0x26, 0x80}, {"031", 0x31, 0x80}, {"032", 0x32, 0x80},
    {"043", 0x43, 0x80}, {"047", 0x47, 0x80}, {"051", 0x51, 0x80}, {"054", 0x54, 0x80}, {"065", 0x65, 0x80},
    {"071", 0x71, 0x80}, {"072", 0x72, 0x80}, {"073", 0x73, 0x80}, {"074", 0x74, 0x80}, {"114", 0x14, 0x81},
    {"115", 0x15, 0x81}, {"116", 0x16, 0x81}, {"125", 0x25, 0x81}, {"131", 0x31, 0x81}, {"132", 0x32, 0x81},
    {"134", 0x34, 0x81}, {"143", 0x43, 0x81}, {"152", 0x52, 0x81}, {"155", 0x55, 0x81}, {"156", 0x56, 0x81},
    {"162", 0x62, 0x81}, {"165", 0x65, 0x81}, {"172", 0x72, 0x81}, {"174", 0x74, 0x81}, {"205", 0x05, 0x82},
    {"223", 0x23, 0x82}, {"226", 0x26, 0x82}, {"243", 0x43, 0x82}, {"244", 0x44, 0x82}, {"245", 0x45, 0x82},
    {"251", 0x51, 0x82}, {"261", 0x61, 0x82}, {"263", 0x63, 0x82}, {"265", 0x65, 0x82}, {"271", 0x71, 0x82},
    {"306", 0x06, 0x83}, {"311", 0x11, 0x83}, {"315", 0x15, 0x83}, {"331", 0x31, 0x83}, {"343", 0x43, 0x83},
    {"346", 0x46, 0x83}, {"351", 0x51, 0x83}, {"364", 0x64, 0x83}, {"365", 0x65, 0x83}, {"371", 0x71, 0x83},
    {"411", 0x11, 0x84}, {"412", 0x12, 0x84}, {"413", 0x13, 0x84}, {"423", 0x23, 0x84}, {"431", 0x31, 0x84},
    {"432", 0x32, 0x84}, {"445", 0x45, 0x84}, {"464", 0x64, 0x84}, {"465", 0x65, 0x84}, {"466", 0x66, 0x84},
    {"503", 0x03, 0x85}, {"506", 0x06, 0x85}, {"516", 0x16, 0x85}, {"532", 0x32, 0x85}, {"546", 0x46, 0x85},
    {"565", 0x65, 0x85}, {"606", 0x06, 0x86}, {"612", 0x12, 0x86}, {"624", 0x24, 0x86}, {"627", 0x27, 0x86},
    {"631", 0x31, 0x86}, {"632", 0x32, 0x86}, {"654", 0x54, 0x86}, {"662", 0x62, 0x86}, {"664", 0x64, 0x86},
    {"703", 0x03, 0x87}, {"712", 0x12, 0x87}, {"723", 0x23, 0x87}, {"731", 0x31, 0x87}, {"732", 0x32, 0x87},
    {"734", 0x34, 0x87}, {"743", 0x43, 0x87}, {"754", 0x54, 0x87},
};

// Codes of the full DCS set that the radio does not offer.
constexpr const char* kDcsNotOffered[] = {"036", "053", "122", "145", "212", "225", "246",
                                          "252", "255", "266", "274", "325", "332", "356",
                                          "446", "452", "454", "455", "462", "523", "526"};

// Index 0 belongs to "None".
constexpr int kFirstCtcss = 1;
constexpr int kFirstDcsNormal = 51;
// Follows the 83 normal codes, 51 + 83, so the last inverted entry is at 134 + 82 = 216.
constexpr int kFirstDcsInverted = 134;
// Turns the kind bits 10 into 11: 0x87, the hi byte of D754N, becomes 0xC7 for D754I.
constexpr std::uint8_t kInvertedBits = 0x40;

// The entry at `index` is `text`, and it converts to and from `code`.
void expectEntry(int index, const std::string& text, ToneCode code)
{
    // The calls come from loops, so a failure needs the index and text to show which entry it
    // belongs to.
    SCOPED_TRACE("index " + std::to_string(index) + " " + text);
    EXPECT_EQ(ToneTable()[static_cast<std::size_t>(index)], text);
    // Each direction is compared with the written-out value. A mistake made alike in both
    // conversions would survive a round trip but fails here.
    EXPECT_EQ(ToneTextToCode(text), code);
    EXPECT_EQ(ToneCodeToText(code.lo, code.hi), text);
}

TEST(ToneLists, CtcssEntryByEntry)
{
    // Ties the array to the loop bound: a dropped row stops the build instead of letting the loop
    // read past the end, and an added row cannot go unchecked.
    static_assert(std::size(kCtcss) == 50);
    for (int i = 0; i < 50; ++i)
        expectEntry(kFirstCtcss + i, kCtcss[i].text, {kCtcss[i].lo, kCtcss[i].hi});
}

TEST(ToneLists, DcsEntryByEntryInBothPolarities)
{
    // 83 is also the distance between the two DCS index constants, so a change in length has to be
    // carried into kFirstDcsInverted.
    static_assert(std::size(kDcs) == 83);
    for (int i = 0; i < 83; ++i) {
        const std::string digits = kDcs[i].text;
        // One row serves two table entries. For i = 0 they are index 51, D023N with 0x23 0x80, and
        // index 134, D023I with 0x23 0xC0.
        expectEntry(kFirstDcsNormal + i, "D" + digits + "N", {kDcs[i].lo, kDcs[i].hi});
        expectEntry(kFirstDcsInverted + i, "D" + digits + "I",
                    {kDcs[i].lo, static_cast<std::uint8_t>(kDcs[i].hi | kInvertedBits)});
    }
}

TEST(ToneLists, CodesNotOfferedReadAsNone)
{
    for (const char* digits : kDcsNotOffered) {
        SCOPED_TRACE(digits);
        // Packs the digits the way the offered codes have them: 526 gives lo 2 * 16 + 6 = 0x26 and
        // hi 0x80 + 5 = 0x85. An entry must therefore be three decimal digits.
        const auto lo = static_cast<std::uint8_t>((digits[1] - '0') * 16 + (digits[2] - '0'));
        const auto hi = static_cast<std::uint8_t>(0x80 + (digits[0] - '0'));
        // The code is well formed and merely absent from the list, so it has to read as "None" and
        // not as a DCS text.
        EXPECT_EQ(ToneCodeToText(lo, hi), "None");
        EXPECT_EQ(ToneCodeToText(lo, static_cast<std::uint8_t>(hi | kInvertedBits)), "None");
        // -1 marks a text outside the table and stays distinct from 0, the index of "None".
        EXPECT_EQ(ToneIndex(std::string("D") + digits + "N"), -1);
    }
}

} // namespace
} // namespace ostrilo
