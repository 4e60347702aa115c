/*
 * Runs typed frequency texts through the normalising functions and checks the text, units and
 * flags that come back. The main test is table driven: limitsOf() turns a row's band into limits,
 * run() passes these with the row's text and raster to the function its rule selects, and the test
 * compares the result. Frequencies in units count steps of 10 Hz, so 145.12500 MHz is 14512500.
 * The remaining tests cover very long inputs, the reading of a leading number, the raster for each
 * step, and the duplex direction and offset derived from an RX and TX text. No state is shared
 * between tests.
 */
#include "image/FrequencyRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace ostrilo {
namespace {

// Each enumerator stands for one normalising function, chosen in run(). A new one needs a case
// there as well as rows in kCases.
enum class Rule { Grid, ChannelTx, FrameRx, FrameOffset, DialogRx, DialogOffset, Broadcast };
enum class Band { Vhf, Uhf };

// One row: the input side (rule, band, raster, typed text) and the three results expected for it.
// The rows are filled by position, so a change in the order of the fields must be carried through
// the whole table.
struct Case {
    Rule rule;
    Band band;
    // Rounding step in 10 Hz units. Grid and Broadcast rows hold 0 because run() passes no raster
    // to those two functions.
    int raster;
    const char* input;
    const char* text; // expected text; "" together with empty
    // Judged on the exact typed value before rounding: 135.99999999 is flagged although it would
    // round to 136.00000, while 469.9999 is not flagged although it rounds up to the limit itself.
    bool outOfRange;
    // Separate from outOfRange because the rules differ on an empty text: the dialogs and the grid
    // keep it empty, the receive box of the frame turns it into the lower limit and flags it, and
    // the offset box of the frame turns it into 0.00000 without a flag.
    bool empty;
};

constexpr int k5 = kRaster5k;
constexpr int k625 = kRaster625;
// Named so that a row shows which of the two neighbouring bools it sets; a bare true in the wrong
// column would still compile.
constexpr bool kMsg = true;
constexpr bool kEmpty = true;

// A string whose value sits just above a tie: only exact arithmetic on the
// digits gets these right.
constexpr const char* kJustAboveTie = "145.00250000000000000001";

constexpr Case kCases[] = {
    // Channel grid and channel dialog RX: the nearer of the two rasters.
    {Rule::Grid, Band::Vhf, 0, "145.1234", "145.12500", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.004", "145.00500", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.0075", "145.00625", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.0025", "145.00000", false, false}, // tie goes to 6.25 kHz
    {Rule::Grid, Band::Vhf, 0, kJustAboveTie, "145.00500", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.00249999999999999999", "145.00000", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.0031", "145.00500", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.12500", "145.12500", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.00625", "145.00625", false, false},
    {Rule::Grid, Band::Vhf, 0, "145", "145.00000", false, false},
    {Rule::Grid, Band::Vhf, 0, "145.1.2", "145.10000", false, false},
    {Rule::Grid, Band::Vhf, 0, "0145.0075000", "145.00625", false, false},
    {Rule::Grid, Band::Vhf, 0, "180", "174.00000", kMsg, false},
    {Rule::Grid, Band::Vhf, 0, "100", "136.00000", kMsg, false},
    {Rule::Grid, Band::Vhf, 0, "174", "174.00000", false, false},
    {Rule::Grid, Band::Vhf, 0, "174.000000001", "174.00000", kMsg, false},
    {Rule::Grid, Band::Vhf, 0, "136", "136.00000", false, false},
    {Rule::Grid, Band::Vhf, 0, "135.99999999", "136.00000", kMsg, false},
    {Rule::Grid, Band::Vhf, 0, ".", "136.00000", kMsg, false},
    {Rule::Grid, Band::Vhf, 0, "99999999999999999999999999999999", "174.00000", kMsg, false},
    {Rule::Grid, Band::Vhf, 0, "", "", false, kEmpty},
    {Rule::Grid, Band::Uhf, 0, "445.0031", "445.00500", false, false},
    {Rule::Grid, Band::Uhf, 0, "445.0025", "445.00000", false, false},
    {Rule::Grid, Band::Uhf, 0, "145", "400.00000", kMsg, false},
    {Rule::Grid, Band::Uhf, 0, "470.00001", "470.00000", kMsg, false},
    {Rule::Grid, Band::Uhf, 0, "470", "470.00000", false, false},

    // Channel dialog TX: the raster of the last confirmed frequency.
    {Rule::ChannelTx, Band::Vhf, k625, "145.6001", "145.60000", false, false},
    {Rule::ChannelTx, Band::Vhf, k5, "145.6070", "145.60500", false, false},
    {Rule::ChannelTx, Band::Vhf, k625, "145.003125", "145.00625", false, false}, // exact half up
    {Rule::ChannelTx, Band::Vhf, k625, "145.00312499999999999", "145.00000", false, false},
    {Rule::ChannelTx, Band::Vhf, k5, "180", "174.00000", kMsg, false},
    {Rule::ChannelTx, Band::Uhf, k625, "399", "400.00000", kMsg, false},
    {Rule::ChannelTx, Band::Vhf, k5, "", "", false, kEmpty},

    // VFO frame, receive box: the step's raster.
    {Rule::FrameRx, Band::Vhf, k5, "145.0026", "145.00500", false, false},
    {Rule::FrameRx, Band::Vhf, k5, "145.0024", "145.00000", false, false},
    {Rule::FrameRx, Band::Vhf, k5, "145.0025", "145.00500", false, false},
    {Rule::FrameRx, Band::Vhf, k625, "145.003", "145.00000", false, false},
    {Rule::FrameRx, Band::Vhf, k625, "145.004", "145.00625", false, false},
    {Rule::FrameRx, Band::Vhf, k625, "145.00500", "145.00625", false, false},
    {Rule::FrameRx, Band::Vhf, k5, "174.00001", "174.00000", kMsg, false},
    {Rule::FrameRx, Band::Vhf, k625, "174", "174.00000", false, false},
    {Rule::FrameRx, Band::Vhf, k5, "", "136.00000", kMsg, false},
    {Rule::FrameRx, Band::Uhf, k5, "", "400.00000", kMsg, false},
    {Rule::FrameRx, Band::Uhf, k625, "469.9999", "470.00000", false, false},

    // VFO frame, offset box: the maximum is kept unrounded.
    // Anything above the maximum is clamped first, so 37.9999 never reaches
    // the rounding (which would give 38.00000).
    {Rule::FrameOffset, Band::Vhf, k625, "37.9999", "37.99500", kMsg, false},
    {Rule::FrameOffset, Band::Vhf, k625, "37.995", "37.99375", false, false},
    {Rule::FrameOffset, Band::Vhf, k5, "37.995", "37.99500", false, false},
    {Rule::FrameOffset, Band::Vhf, k5, "40", "37.99500", kMsg, false},
    {Rule::FrameOffset, Band::Vhf, k625, "40", "37.99500", kMsg, false},
    {Rule::FrameOffset, Band::Vhf, k625, "37.99500000001", "37.99500", kMsg, false},
    {Rule::FrameOffset, Band::Vhf, k5, "5", "5.00000", false, false},
    {Rule::FrameOffset, Band::Vhf, k5, "0.0025", "0.00500", false, false},
    {Rule::FrameOffset, Band::Vhf, k625, "0.0031", "0.00000", false, false},
    {Rule::FrameOffset, Band::Vhf, k5, "", "0.00000", false, false},
    {Rule::FrameOffset, Band::Vhf, k5, "x5", "0.00000", false, false},
    {Rule::FrameOffset, Band::Uhf, k625, "69.9999", "69.99500", kMsg, false},
    {Rule::FrameOffset, Band::Uhf, k625, "69.995", "69.99375", false, false},
    {Rule::FrameOffset, Band::Uhf, k625, "70", "69.99500", kMsg, false},
    {Rule::FrameOffset, Band::Uhf, k5, "99999999999999999999999999", "69.99500", kMsg, false},

    // VFO dialog, receive box: like the frame, but empty stays empty.
    {Rule::DialogRx, Band::Vhf, k5, "", "", false, kEmpty},
    {Rule::DialogRx, Band::Vhf, k5, "145.0025", "145.00500", false, false},
    {Rule::DialogRx, Band::Vhf, k625, "145.00500", "145.00625", false, false},
    {Rule::DialogRx, Band::Uhf, k5, "500", "470.00000", kMsg, false},
    {Rule::DialogRx, Band::Uhf, k5, "12", "400.00000", kMsg, false},

    // VFO dialog, offset box: the clamped maximum is rounded as well.
    {Rule::DialogOffset, Band::Vhf, k625, "40", "37.99375", kMsg, false},
    {Rule::DialogOffset, Band::Vhf, k5, "40", "37.99500", kMsg, false},
    {Rule::DialogOffset, Band::Vhf, k625, "37.9999", "37.99375", kMsg, false},
    {Rule::DialogOffset, Band::Vhf, k625, "37.995", "37.99375", false, false},
    {Rule::DialogOffset, Band::Vhf, k625, "37.99", "37.98750", false, false},
    {Rule::DialogOffset, Band::Uhf, k625, "75", "69.99375", kMsg, false},
    {Rule::DialogOffset, Band::Vhf, k5, "5", "5.00000", false, false},
    {Rule::DialogOffset, Band::Vhf, k5, "", "", false, kEmpty},

    // Broadcast receiver presets.
    {Rule::Broadcast, Band::Vhf, 0, "88", "88.00000", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "101.1", "101.10000", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "87.4", "87.50000", kMsg, false},
    {Rule::Broadcast, Band::Vhf, 0, "108", "107.97500", kMsg, false},
    {Rule::Broadcast, Band::Vhf, 0, "100.0024", "100.00000", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "100.0026", "100.00500", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "100.0025", "100.00500", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "99.9999", "100.00000", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "87.5", "87.50000", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "107.975", "107.97500", false, false},
    {Rule::Broadcast, Band::Vhf, 0, "107.97500001", "107.97500", kMsg, false},
    {Rule::Broadcast, Band::Vhf, 0, "107.974", "107.97500", false, false},
    {Rule::Broadcast, Band::Vhf, 0, ".", "87.50000", kMsg, false},
    {Rule::Broadcast, Band::Vhf, 0, "", "", false, kEmpty},
};

// The limits have two different scales: the band edges are whole MHz, the offset is in 10 Hz
// units.
struct Limits {
    int lower;
    int upper;
    // 3799500 is 37.99500 MHz, one 5 kHz step below the 38 MHz between 136 and 174. The UHF value
    // has the same relation to its 70 MHz.
    std::int32_t maxOffset;
};

Limits limitsOf(Band band)
{
    // These numbers are written out here, so a changed band limit in the tested code does not
    // silently change the expectations too.
    return band == Band::Vhf ? Limits{136, 174, 3799500} : Limits{400, 470, 6999500};
}

// The offset rules take the largest offset in place of the two band edges, and Broadcast takes
// neither band nor raster, so the band of a Broadcast row has no effect on its result.
FrequencyResult run(const Case& c)
{
    const Limits l = limitsOf(c.band);
    // There is no default label, which lets a compiler warn when a new Rule has no case.
    switch (c.rule) {
    case Rule::Grid: return NormalizeChannelFrequency(c.input, l.lower, l.upper);
    case Rule::ChannelTx: return NormalizeChannelTx(c.input, l.lower, l.upper, c.raster);
    case Rule::FrameRx: return NormalizeVfoFrameRx(c.input, l.lower, l.upper, c.raster);
    case Rule::FrameOffset: return NormalizeVfoFrameOffset(c.input, l.maxOffset, c.raster);
    case Rule::DialogRx: return NormalizeVfoDialogRx(c.input, l.lower, l.upper, c.raster);
    case Rule::DialogOffset: return NormalizeVfoDialogOffset(c.input, l.maxOffset, c.raster);
    case Rule::Broadcast: return NormalizeBroadcastFrequency(c.input);
    }
    // Reached only if rule holds a value outside the enumerators; without it the function could
    // end with no return value.
    return {};
}

TEST(FrequencyRules, NormaliseTypedTexts)
{
    int row = 0;
    for (const Case& c : kCases) {
        // Adds the row to the message of a failing check, since all rows share the same
        // expectations. Row numbers start at 0 and count across the whole table, not per rule; the
        // increment sits inside the message, so removing the trace also removes the counting.
        SCOPED_TRACE(testing::Message() << "row " << row++ << " input \"" << c.input << "\" raster "
                                        << c.raster << (c.band == Band::Vhf ? " VHF" : " UHF"));
        const FrequencyResult r = run(c);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.outOfRange, c.outOfRange);
        // The ternary in the units check below is needed for empty rows, whose units must be 0.
        // For the others the shown text is parsed again, so a result whose text was rounded but
        // whose units were not would fail.
        EXPECT_EQ(r.empty, c.empty);
        // The stored units are always exactly those of the shown text.
        EXPECT_EQ(r.units, c.empty ? 0 : LeadingValueUnits(c.text));
    }
}

TEST(FrequencyRules, LongAndOddInputsNeverOverflow)
{
    // The final 1 lies 5000 zeros behind the tie at 145.0025. For the grid rule that digit decides
    // the result: an exact tie would give 145.00000. With the 5 kHz raster alone even the tie goes
    // up, so the second call mainly checks that the length is handled.
    const std::string manyDecimals = "145.0025" + std::string(5000, '0') + "1";
    EXPECT_EQ(NormalizeChannelFrequency(manyDecimals, 136, 174).text, "145.00500");
    EXPECT_EQ(NormalizeVfoDialogRx(manyDecimals, 136, 174, kRaster5k).text, "145.00500");

    // Leading zeros must not count towards the size of the number; otherwise this text would be
    // clamped to 174 instead of giving 145.00625.
    const std::string manyLeadingZeros = std::string(5000, '0') + "145.0075";
    EXPECT_EQ(NormalizeChannelFrequency(manyLeadingZeros, 136, 174).text, "145.00625");

    // 5000 nines fit no integer type, so the value has to stay huge while it is read. If it
    // wrapped round, it could land inside the band and pass unflagged.
    const std::string hugeWhole(5000, '9');
    const auto rx = NormalizeVfoDialogRx(hugeWhole, 400, 470, kRaster625);
    EXPECT_EQ(rx.text, "470.00000");
    EXPECT_TRUE(rx.outOfRange);
    // The fraction behind the huge whole part must not disturb the clamping. The 5 kHz raster is
    // used because 69.99500 lies on it and comes back unchanged.
    const auto offset = NormalizeVfoDialogOffset(hugeWhole + ".5", 6999500, kRaster5k);
    EXPECT_EQ(offset.text, "69.99500");
    EXPECT_TRUE(offset.outOfRange);
    // Without limits to clamp to, the result stops at the largest 64-bit value.
    EXPECT_EQ(LeadingValueUnits(hugeWhole), std::numeric_limits<std::int64_t>::max());
}

TEST(FrequencyRules, LeadingValueUnits)
{
    struct Row {
        const char* text;
        std::int64_t units;
    };
    // Reading stops at the first character that cannot continue the number, so 145.1.2 gives 145.1
    // and 12abc gives 12. Signs and blanks are not skipped, which makes -5 and " 5" read as 0.
    // Digits past the fifth decimal take part in rounding: 145.000005 is 14500000.5 units and
    // becomes 14500001.
    constexpr Row rows[] = {
        {"145.1.2", 14510000}, {".5", 50000},          {"", 0},
        {"abc", 0},            {"-5", 0},              {" 5", 0},
        {"12abc", 1200000},    {"145.000005", 14500001}, // half a unit goes up
        {"145.0000049999999", 14500000},              {"0000000000000000000000145", 14500000},
        {"174.00000", 17400000},                      {"5.", 500000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LeadingValueUnits(r.text), r.units) << '"' << r.text << '"';
}

TEST(FrequencyRules, RasterForStep)
{
    // Indexed by step number. Steps 1, 3 and 5 use the 6.25 kHz raster, and the last two both use
    // 5 kHz, so the pattern cannot be reduced to odd and even.
    constexpr int expected[8] = {500, 625, 500, 625, 500, 625, 500, 500};
    for (int step = 0; step < 8; ++step)
        EXPECT_EQ(RasterForStep(step), expected[step]) << "step " << step;
}

TEST(FrequencyRules, DuplexAndOffsetFromTexts)
{
    struct Row {
        const char* rx;
        const char* tx;
        // 1 when TX lies above RX, 2 when it lies below, 0 when both are the same number.
        int duplex;
        // The distance without its sign, in 10 Hz units; the direction is carried by duplex alone.
        std::int64_t offset;
    };
    // The exact values are subtracted first and the difference is rounded afterwards. For
    // 145.0000051 and 145.0000009, rounding each side first would give 14500001 and 14500000, an
    // offset of 1, but the true distance of 0.42 units gives 0. The direction comes from the
    // unrounded values too, so duplex can be 1 or 2 with an offset of 0.
    constexpr Row rows[] = {
        {"145.12500", "145.72500", 1, 60000},
        {"145.12500", "144.52500", 2, 60000},
        {"145.12500", "145.12500", 0, 0},
        {"145.125", "145.12500", 0, 0},          // the same number in other digits
        {"145.12500", "", 2, 14512500},          // an emptied TX reads as 0
        {"136.00000", "174.00000", 1, 3800000},  // no limit beyond the band
        {"145.000001", "145.000006", 1, 1},      // exactly half a unit goes up
        {"145.0000051", "145.0000009", 2, 0},    // 0.42 units: digits beyond the 1 Hz one count
        {"145.00000", "145.000004999", 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rx << " / " << r.tx);
        const DuplexOffset d = DuplexAndOffsetFromTexts(r.rx, r.tx);
        EXPECT_EQ(d.duplex, r.duplex);
        EXPECT_EQ(d.offsetUnits, r.offset);
    }
}

} // namespace
} // namespace ostrilo
