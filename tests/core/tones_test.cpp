/*
 * Checks the tone table and the conversions between list index, text and two-byte code. One test
 * fixes where the parts of the table begin and end, another takes each entry from index to text to
 * code and back, and two tables of literal rows pin single conversions in either direction,
 * including codes that must read as "None".
 */
#include "image/ToneTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace ostrilo {
namespace {

TEST(ToneTable, EntriesAtTheBoundaries)
{
    struct Row {
        int index;
        const char* text;
    };
    constexpr Row rows[] = {
        {0, "None"},    {1, "67.0"},    {13, "100.0"},  {50, "254.1"},  {51, "D023N"},
        {52, "D025N"},  {133, "D754N"}, {134, "D023I"}, {216, "D754I"},
    };
    const auto& table = ToneTable();
    // 1 "None" + 50 CTCSS + 83 normal + 83 inverted DCS. It is an assertion so that a short table
    // ends the test before the loop reads index 216.
    ASSERT_EQ(table.size(), 217u);
    for (const Row& r : rows) {
        EXPECT_EQ(table[static_cast<std::size_t>(r.index)], r.text) << "index " << r.index;
        EXPECT_EQ(ToneIndex(r.text), r.index) << r.text;
    }
    EXPECT_EQ(ToneIndex("D036N"), -1);
    // The case has to match, and an empty text is not taken for "None" either.
    EXPECT_EQ(ToneIndex("none"), -1);
    EXPECT_EQ(ToneIndex(""), -1);
}

TEST(ToneTable, EveryTextRoundTripsThroughADistinctCode)
{
    const auto& table = ToneTable();
    std::set<std::pair<int, int>> codes;
    for (int i = 0; i < kToneCount; ++i) {
        const std::string& text = table[static_cast<std::size_t>(i)];
        SCOPED_TRACE(text);
        EXPECT_EQ(ToneIndex(text), i); // no duplicates
        const ToneCode code = ToneTextToCode(text);
        EXPECT_EQ(ToneCodeToText(code.lo, code.hi), text);
        // insert() returns false in second when the pair is already in the set, so two texts
        // sharing one code fail here.
        EXPECT_TRUE(codes.insert({code.lo, code.hi}).second);
        // The kind bits follow the part of the table.
        if (i == 0)
            EXPECT_EQ(code, (ToneCode{0xFF, 0xFF}));
        else if (i <= 50)
            EXPECT_EQ(code.hi >> 6, 0);
        else if (i <= 133)
            EXPECT_EQ(code.hi >> 6, 2);
        else
            EXPECT_EQ(code.hi >> 6, 3);
    }
}

TEST(ToneTable, CodeToText)
{
    struct Row {
        std::uint8_t lo;
        std::uint8_t hi;
        const char* text;
    };
    // The top two bits of HI choose the kind: 00 CTCSS, 10 normal DCS, 11 inverted DCS, 01 unused.
    // 0xC7 is 11 with first digit 7, so with LO 0x54 it reads D754I.
    constexpr Row rows[] = {
        {0xFF, 0xFF, "None"},
        {0x00, 0xFF, "None"},  // HI 0xFF decides alone
        {0x23, 0xFF, "None"},
        {0xFF, 0x00, "None"},  // "00??" reads 0, and 0.0 is no tone
        {0x00, 0x00, "None"},
        {0x70, 0x06, "67.0"},
        {0x85, 0x08, "88.5"},
        {0x00, 0x10, "100.0"},
        {0x41, 0x25, "254.1"},
        {0x71, 0x06, "None"},  // 67.1 Hz is not in the list
        {0x7A, 0x06, "None"},  // a bad nibble ends the number: 6.7
        {0x23, 0x80, "D023N"},
        {0x23, 0xC0, "D023I"},
        {0x54, 0xC7, "D754I"},
        {0x54, 0x87, "D754N"},
        {0x36, 0x80, "None"},  // D036 is not offered
        {0x23, 0x40, "None"},  // unused kind
        {0x70, 0x46, "None"},  // unused kind with CTCSS-looking digits
        {0x23, 0x90, "None"},  // DCS with bits 5-4 set
        {0x23, 0xB0, "None"},
        {0x23, 0x88, "None"},  // first digit 8 is not octal
        {0x2A, 0x80, "None"},
    };
    // The message widens the bytes to int, because a uint8_t would be streamed as a character.
    for (const Row& r : rows)
        EXPECT_EQ(ToneCodeToText(r.lo, r.hi), r.text)
            << "LO 0x" << std::hex << int{r.lo} << " HI 0x" << int{r.hi};
}

TEST(ToneTable, TextToCode)
{
    struct Row {
        const char* text;
        std::uint8_t lo;
        std::uint8_t hi;
    };
    constexpr Row rows[] = {
        {"None", 0xFF, 0xFF}, {"67.0", 0x70, 0x06}, {"88.5", 0x85, 0x08},  {"100.0", 0x00, 0x10},
        {"254.1", 0x41, 0x25}, {"D023N", 0x23, 0x80}, {"D023I", 0x23, 0xC0}, {"D754I", 0x54, 0xC7},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ToneTextToCode(r.text), (ToneCode{r.lo, r.hi})) << r.text;
}

} // namespace
} // namespace ostrilo
