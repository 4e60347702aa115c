/*
 * Checks the memory image of the radio and the code that reads and edits it: the blank image, the
 * model code with its band limits, frequencies stored as BCD, the two channel bitmaps, and modMain
 * with its snapshot and undo history. Many tests build the complete expected image and compare all
 * of it, so a stray write to an unrelated address fails as well. The band character links several
 * parts: ResetImageData() reads it to choose the default frequency but leaves it as it is, and
 * ApplyModelCode() turns it into limits and repairs an invalid one. In modMain the snapshot and
 * the history are independent of each other.
 */
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "image/modMain.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace ostrilo {
namespace {

using Bytes4 = std::array<std::uint8_t, 4>;

// Writes the bytes to rising addresses from base on. BCD values are therefore listed with their
// lowest digits first, the reverse of how the frequency is read.
void put(RadioImage& image, int base, std::initializer_list<std::uint8_t> bytes)
{
    for (auto b : bytes)
        image.set(base++, b);
}

// ---------------------------------------------------------------- blank image

// The blank image written out byte by byte, independent of the code under test.
RadioImage expectedBlank(std::uint8_t bandCharacter)
{
    RadioImage e; // all 0xFF
    // Stored lowest byte first, so 00 00 00 15 reads as 150.00000 and 00 00 00 45 as 450.00000.
    // Any character other than '1' gets the UHF value. The cast is required because the
    // conditional yields an int, which may not be narrowed inside braces.
    put(e, 0x000, {0x00, 0x00, 0x00, static_cast<std::uint8_t>(bandCharacter == '1' ? 0x15 : 0x45)});
    // Reads as 5.00000 by the same byte order.
    put(e, 0x004, {0x00, 0x00, 0x50, 0x00});
    put(e, 0x00C, {0x02, 0x00});
    put(e, 0xC90, {0x05, 0x05, 0x80, 0x00, 0x00, 0x05, 0x01, 0x00, 0x00});
    // The band character goes in unchanged even when it is invalid; repairing it is left to
    // ApplyModelCode().
    put(e, 0xD00, {'Z', 'W', '4', '8', '3', '0', bandCharacter, 0xFF});
    return e;
}

TEST(RadioImage, BlankImageForEveryBandCharacter)
{
    // Two valid characters and three invalid ones. They are character codes, so '1' is 0x31 and
    // not the number 1.
    constexpr std::uint8_t bands[] = {'1', '2', 0xFF, 'X', 0x00};
    for (const std::uint8_t band : bands) {
        SCOPED_TRACE(testing::Message() << "band character 0x" << std::hex << int{band});
        RadioImage image;
        // Start from a dirty image: nothing of it may survive but the band character.
        for (int a = 0; a < static_cast<int>(RadioImage::kSize); ++a)
            image.set(a, static_cast<std::uint8_t>(a * 7));
        // Must follow the loop, which overwrites this address too, and come before the reset,
        // which reads it.
        image.set(Addr::BandCharacter, band);

        ResetImageData(image);
        EXPECT_EQ(image, expectedBlank(band));
        // Channels are numbered from 1. A set bit means unused, so the 0xFF bytes of a blank image
        // read as no channel in use and none in the scan.
        for (int ch = 1; ch <= kChannelCount; ++ch) {
            EXPECT_FALSE(ReadChannelInUse(image, ch)) << "channel " << ch;
            EXPECT_FALSE(ReadChannelInScan(image, ch)) << "channel " << ch;
        }
    }
}

TEST(RadioImage, BlankVhfVfoReadsAsDefaults)
{
    RadioImage image;
    image.set(Addr::BandCharacter, '1');
    ResetImageData(image);
    EXPECT_EQ(BcdFrequencyText(image, 0x000), "150.00000");
    EXPECT_EQ(BcdFrequencyText(image, 0x004), "5.00000");
    // The second reset runs on the image left by the first, so the VHF default has to be replaced
    // and not merely filled in.
    image.set(Addr::BandCharacter, '2');
    ResetImageData(image);
    EXPECT_EQ(BcdFrequencyText(image, 0x000), "450.00000");
}

// ------------------------------------------------------------- model code

TEST(RadioImage, ApplyModelCode)
{
    struct Row {
        std::uint8_t band;
        bool repaired; // the whole code is rewritten as UHF
        BandLimits limits;
    };
    const BandLimits vhf{136, 174, 3799500};
    const BandLimits uhf{400, 470, 6999500};
    // Only '1' and '2' are kept. All the others, including the plausible digit '3', end up as UHF.
    const Row rows[] = {
        {'1', false, vhf}, {'2', false, uhf}, {0xFF, true, uhf}, {'3', true, uhf}, {0x00, true, uhf},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "band character 0x" << std::hex << int{r.band});
        RadioImage image;
        // The bytes around the band character differ from the standard code, so a rewrite of a
        // valid code would show in the comparison.
        put(image, 0xD00, {'A', 'B', 'C', 'D', 'E', 'F', r.band, 0x12});
        RadioImage expected = image;
        if (r.repaired)
            put(expected, 0xD00, {'Z', 'W', '4', '8', '3', '0', '2', 0xFF});

        // The call both returns the limits and may change the image. The checks after it cover
        // each effect, and the last one confirms that the stored character now leads to the same
        // limits by itself.
        EXPECT_EQ(ApplyModelCode(image), r.limits);
        EXPECT_EQ(image, expected); // a valid code is left alone, name bytes included
        EXPECT_EQ(BandLimitsFor(image.at(Addr::BandCharacter)), r.limits);
    }
}

// The two calls work in sequence: the reset already writes the UHF frequency for an invalid
// character, so the later repair only has to fix the model code to give exactly the blank image
// for '2'.
TEST(RadioImage, BlankWithInvalidBandThenApplyModelCodeSelectsUhf)
{
    RadioImage image;
    image.set(Addr::BandCharacter, 0xFF);
    ResetImageData(image);
    EXPECT_EQ(image.at(Addr::BandCharacter), 0xFF);
    EXPECT_EQ(image.at(0x003), 0x45);

    EXPECT_EQ(ApplyModelCode(image), (BandLimits{400, 470, 6999500}));
    EXPECT_EQ(image, expectedBlank('2'));
}

// -------------------------------------------------------------------- BCD

TEST(Bcd, ReadsLeadingDigitsFromTheHighestByteDown)
{
    struct Row {
        Bytes4 bytes; // base + 0 .. base + 3
        const char* digits;
        std::int64_t value;
        const char* text;
    };
    // Two digits per byte, high half first, starting at base + 3: 00 20 65 14 gives 14 65 20 00,
    // or 146.52000. A half byte above 9 is shown as the character that many places after '0', so A
    // becomes ':' and F becomes '?'. The value stops there and is not padded: 14:50000 gives 14
    // units, which is 0.00014 MHz.
    constexpr Row rows[] = {
        {{0x00, 0x20, 0x65, 0x14}, "14652000", 14652000, "146.52000"},
        {{0x00, 0x00, 0x00, 0x15}, "15000000", 15000000, "150.00000"},
        {{0x00, 0x00, 0x50, 0x00}, "00500000", 500000, "5.00000"},
        {{0x45, 0x23, 0x51, 0x14}, "14512345", 14512345, "145.12345"},
        {{0x00, 0x00, 0x00, 0x00}, "00000000", 0, "0.00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "????????", 0, "0.00000"},
        {{0x00, 0x00, 0xA5, 0x14}, "14:50000", 14, "0.00014"},        // a bad nibble ends the number
        {{0x1F, 0x00, 0x45, 0x14}, "1445001?", 1445001, "14.45001"},
        {{0x00, 0x00, 0x00, 0xB1}, ";1000000", 0, "0.00000"},
        {{0x99, 0x99, 0x99, 0x99}, "99999999", 99999999, "999.99999"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.digits);
        // Several addresses, one of them not a multiple of 16, show that the readers depend on
        // nothing but the base they are given.
        for (const int base : {0x000, 0x9A0, 0x804}) {
            RadioImage image;
            for (int i = 0; i < 4; ++i)
                image.set(base + i, r.bytes[static_cast<std::size_t>(i)]);
            EXPECT_EQ(BcdDigits(image, base), r.digits);
            EXPECT_EQ(BcdValue(image, base), r.value);
            EXPECT_EQ(BcdFrequencyText(image, base), r.text);
        }
    }
}

TEST(Bcd, StoresNineCharacterTextsByPosition)
{
    struct Row {
        const char* text;
        Bytes4 bytes; // base + 0 .. base + 3
        const char* readBack;
    };
    // The point is left out and the other eight characters are packed in pairs, last pair first:
    // 145.12500 gives 14 51 25 00 and is stored as 00 25 51 14. Because the place of a character
    // decides its digit, a shorter text has to be padded to nine first. In 1x5.1250y the bad
    // characters keep their places as 0 and the rest does not shift.
    constexpr Row rows[] = {
        {"145.12500", {0x00, 0x25, 0x51, 0x14}, "145.12500"},
        {"145.00625", {0x25, 0x06, 0x50, 0x14}, "145.00625"},
        {"005.00000", {0x00, 0x00, 0x50, 0x00}, "5.00000"},
        {"5.00000", {0x00, 0x00, 0x50, 0x00}, "5.00000"},     // padded on the left
        {"0.00000", {0x00, 0x00, 0x00, 0x00}, "0.00000"},
        {"470.00000", {0x00, 0x00, 0x00, 0x47}, "470.00000"},
        {"1x5.1250y", {0x00, 0x25, 0x51, 0x10}, "105.12500"}, // a non-digit counts as 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        RadioImage image;
        StoreFrequencyText(image, 0x010, r.text);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(image.at(0x010 + i), r.bytes[static_cast<std::size_t>(i)]) << "byte +" << i;
        // The bytes on both sides of the four written ones must keep the 0xFF of a new image.
        EXPECT_EQ(image.at(0x00F), 0xFF);
        EXPECT_EQ(image.at(0x014), 0xFF);
        EXPECT_EQ(BcdFrequencyText(image, 0x010), r.readBack);
    }
}

TEST(Bcd, FormatsMegahertz)
{
    EXPECT_EQ(FormatMHz(0), "0.00000");
    EXPECT_EQ(FormatMHz(500000), "5.00000");
    EXPECT_EQ(FormatMHz(14512500), "145.12500");
    // The sign has to be handled apart from the whole part: -60000 / 100000 is 0 in integer
    // division, which would lose the minus.
    EXPECT_EQ(FormatMHz(-60000), "-0.60000");
    EXPECT_EQ(FormatMHz(-14512500), "-145.12500");
    EXPECT_EQ(FormatMHz(100000000), "1000.00000");
    // FormatMHz3 pads the whole part to three digits, which for these values gives the nine
    // characters that StoreFrequencyText() takes by position.
    EXPECT_EQ(FormatMHz3(500000), "005.00000");
    EXPECT_EQ(FormatMHz3(60000), "000.60000");
    EXPECT_EQ(FormatMHz3(14512500), "145.12500");
}

// ---------------------------------------------------------------- bitmaps

TEST(ChannelMaps, BitPositions)
{
    struct Row {
        int channel;
        int byteOffset;
        std::uint8_t mask;
    };
    // The channel number less one gives the place: divided by 8 it is the byte, and the remainder
    // is the bit, counted from the lowest. Channel 17 gives 16 / 8 = 2, remainder 0, so byte 2
    // with mask 0x01; channel 128 gives byte 15 with mask 0x80.
    constexpr Row rows[] = {{1, 0, 0x01}, {8, 0, 0x80}, {9, 1, 0x01}, {16, 1, 0x80}, {17, 2, 0x01}, {128, 15, 0x80}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "channel " << r.channel);
        // All bits set, mixed and all clear, so that the seven other bits of the byte are shown to
        // survive whatever they hold.
        for (const std::uint8_t background : {std::uint8_t{0xFF}, std::uint8_t{0xA5}, std::uint8_t{0x00}}) {
            RadioImage image;
            image.fill(0xCB0, 0xCCF, background);
            const RadioImage before = image;

            SetChannelInUse(image, r.channel, true);
            RadioImage expected = before;
            // Turning a flag on clears its bit. The complement is computed as an int, so it is
            // cast back to a byte.
            expected.set(0xCB0 + r.byteOffset, static_cast<std::uint8_t>(background & ~r.mask));
            EXPECT_EQ(image, expected);
            EXPECT_TRUE(ReadChannelInUse(image, r.channel));

            SetChannelScan(image, r.channel, true);
            // The same change in the second map, 16 bytes higher. expected still holds the in-use
            // change, so this also shows that the two flags do not disturb each other.
            expected.set(0xCC0 + r.byteOffset, static_cast<std::uint8_t>(background & ~r.mask));
            EXPECT_EQ(image, expected);
            EXPECT_TRUE(ReadChannelInScan(image, r.channel));

            SetChannelInUse(image, r.channel, false);
            SetChannelScan(image, r.channel, false);
            // Built from background and not from before: turning the flag off sets the bit even
            // where it was clear at the start, as with 0x00.
            expected.set(0xCB0 + r.byteOffset, static_cast<std::uint8_t>(background | r.mask));
            expected.set(0xCC0 + r.byteOffset, static_cast<std::uint8_t>(background | r.mask));
            EXPECT_EQ(image, expected);
            EXPECT_FALSE(ReadChannelInUse(image, r.channel));
            EXPECT_FALSE(ReadChannelInScan(image, r.channel));
        }
    }
}

// -------------------------------------------------------- modMain, snapshot

TEST(modMain, SnapshotComparesRowsZeroTo254Only)
{
    struct Row {
        int address;
        bool modified;
    };
    // With 16 bytes to a row, rows 0 to 254 end at 255 * 16 - 1 = 0xFEF. Changes from 0xFF0 on are
    // not reported as modifications.
    constexpr Row rows[] = {{0x000, true}, {0x800, true}, {0xD06, true}, {0xFEF, true}, {0xFF0, false}, {0xFFF, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "address 0x" << std::hex << r.address);
        modMain m;
        m.image().set(Addr::BandCharacter, '1');
        m.ResetImageData();
        m.TakeSnapshot();
        EXPECT_FALSE(m.IsImageModified());
        // Flipping one bit guarantees a different value whatever the byte holds; writing a fixed
        // value might change nothing.
        m.image().set(r.address, static_cast<std::uint8_t>(m.image().at(r.address) ^ 0x01));
        EXPECT_EQ(m.IsImageModified(), r.modified);
        // A new snapshot makes the changed image the new point of comparison.
        m.TakeSnapshot();
        EXPECT_FALSE(m.IsImageModified());
    }
}

TEST(modMain, ApplyModelCodeSetsTheBand)
{
    modMain m;
    EXPECT_EQ(m.FileName, "Untitled");
    m.image().set(Addr::BandCharacter, '1');
    m.ApplyModelCode();
    EXPECT_EQ(m.band(), (BandLimits{136, 174, 3799500}));
    // The second call must replace the limits kept from the first one, and it also writes the
    // repaired character into the image.
    m.image().set(Addr::BandCharacter, 0xFF);
    m.ApplyModelCode();
    EXPECT_EQ(m.band(), (BandLimits{400, 470, 6999500}));
    EXPECT_EQ(m.image().at(Addr::BandCharacter), '2');
}

TEST(modMain, ApplyUndoRedo)
{
    modMain m;
    m.ResetImageData();
    m.TakeSnapshot();
    // A copy, so that later steps on the image leave it as it is; afterFirst and afterSecond serve
    // the same purpose.
    const RadioImage blank = m.image();

    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.undo());
    EXPECT_FALSE(m.redo());

    // A step that changes nothing is not kept.
    EXPECT_FALSE(m.apply("Nothing", [](RadioImage&) {}));
    EXPECT_FALSE(m.canUndo());

    // apply() reports whether the edit changed the image, and keeps a step under the given name if
    // it did.
    EXPECT_TRUE(m.apply("Set RX", [](RadioImage& i) { StoreFrequencyText(i, 0x010, "145.12500"); }));
    const RadioImage afterFirst = m.image();
    EXPECT_TRUE(m.apply("Use channel", [](RadioImage& i) { SetChannelInUse(i, 1, true); }));
    const RadioImage afterSecond = m.image();
    EXPECT_TRUE(m.IsImageModified());
    EXPECT_EQ(m.undoName(), "Use channel");

    // Undo restores the state before the latest step and moves that step to the redo side, so its
    // name now comes from redoName().
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.image(), afterFirst);
    EXPECT_EQ(m.undoName(), "Set RX");
    EXPECT_EQ(m.redoName(), "Use channel");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.image(), blank);
    EXPECT_FALSE(m.IsImageModified()); // back at the saved state
    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.undo());

    EXPECT_TRUE(m.redo());
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(m.image(), afterSecond);
    EXPECT_FALSE(m.canRedo());

    // A new step after an undo drops what could have been redone.
    EXPECT_TRUE(m.undo());
    // Applied on top of afterFirst, so the undo below must lead back there and not to afterSecond.
    EXPECT_TRUE(m.apply("Other", [](RadioImage& i) { i.set(0x020, 0x00); }));
    EXPECT_FALSE(m.canRedo());
    EXPECT_EQ(m.undoName(), "Other");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.image(), afterFirst);
    EXPECT_EQ(m.redoName(), "Other");

    m.clearHistory();
    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.canRedo());
    EXPECT_EQ(m.image(), afterFirst); // clearing the history keeps the image
}

TEST(modMain, RecordStepForEditsMadeOutsideApply)
{
    modMain m;
    // The copy has to be taken before the edit, because recordStep() is called afterwards and
    // finds the change by comparing it with the current image.
    const RadioImage before = m.image();
    m.recordStep("Nothing", before); // unchanged: not kept
    EXPECT_FALSE(m.canUndo());

    m.image().set(0x9A0, 0x00);
    m.recordStep("Broadcast", before);
    EXPECT_EQ(m.undoName(), "Broadcast");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.image(), before);
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(m.image().at(0x9A0), 0x00);
}

TEST(modMain, ApplyMergingFoldsRepeatsOfOneStep)
{
    modMain m;
    const RadioImage start = m.image();
    // Each call uses the same step name and address, so calls differ only in the value; the byte
    // starts as the 0xFF of a new image.
    auto setByte = [&](std::uint8_t v) { return m.applyMerging("VFO Decode", [v](RadioImage& i) { i.set(0x008, v); }); };

    EXPECT_TRUE(setByte(0x70));
    EXPECT_TRUE(setByte(0x85)); // folds into the first
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.image(), start);
    EXPECT_FALSE(m.canUndo());

    // Folding back to where the step started leaves no step at all.
    EXPECT_TRUE(m.redo());
    // The redone step can still be folded into. The call returns true because the byte changes
    // from 0x85 to 0xFF, yet the step disappears since its start and end are now equal.
    EXPECT_TRUE(setByte(0xFF));
    EXPECT_FALSE(m.canUndo());

    // Another name, or an undo in between, starts a new step.
    EXPECT_TRUE(setByte(0x70));
    EXPECT_TRUE(m.applyMerging("VFO Encode", [](RadioImage& i) { i.set(0x00A, 0x70); }));
    // Has the name of the first step, but VFO Encode lies between them, so it becomes a third
    // step.
    EXPECT_TRUE(setByte(0x85));
    EXPECT_EQ(m.undoName(), "VFO Decode");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.undoName(), "VFO Encode");
    EXPECT_TRUE(m.undo());
    // After two undos the latest step is again VFO Decode with 0x70, yet the undo prevents
    // folding.
    EXPECT_TRUE(setByte(0x23));
    EXPECT_TRUE(m.undo());
    // Had 0x23 been folded into the first step, this undo would have gone back to 0xFF instead of
    // 0x70.
    EXPECT_EQ(m.image().at(0x008), 0x70);
}

} // namespace
} // namespace ostrilo
