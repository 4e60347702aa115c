/*
 * Checks where VFO settings and options lie in the radio image, down to single bytes and bits. In
 * the tests built on a table of rows, each row works on an image of its own, so no row sees what
 * another one changed. The image is altered through a lambda, a bit field or a frequency text and
 * then compared with literal addresses and bytes. VFO records start from an image reset for a
 * band, while the option fields are written into zeroed bytes so that a stray bit shows.
 */
#include "image/Bcd.h"
#include "image/FrequencyRules.h"
#include "image/ModelCode.h"
#include "settings/OptionBlock.h"
#include "settings/VfoRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ostrilo {
namespace {

RadioImage blankVhf()
{
    RadioImage image;
    image.set(Addr::BandCharacter, '1');
    ResetImageData(image);
    return image;
}

TEST(VfoRecord, FirstIncorrectSettingBeforeWrite)
{
    struct Row {
        const char* what;
        std::function<void(RadioImage&)> damage;
        const char* setting; // "" when the record may be sent
    };
    auto setByte = [](int address, std::uint8_t value) {
        // Captures by copy, because the returned lambda runs in the loop below, when address and
        // value no longer exist.
        return [=](RadioImage& i) { i.set(address, value); };
    };
    // The rows fix the limit of each check. At 0x00D, 0xF8 passes and 0x09 fails, so only the low
    // nibble counts as the step and 8 is the highest accepted. A frequency fails on a whole byte
    // of FF, while 0xFE passes. Duplex is the top two bits of 0x00C: 0x82 holds 2 and passes, 0xC2
    // holds 3 and fails.
    const Row rows[] = {
        {"blank image", [](RadioImage&) {}, ""},
        {"step 7", setByte(0x00D, 0x07), ""},
        {"step 8", setByte(0x00D, 0x08), ""},
        {"step 8, high bits set", setByte(0x00D, 0xF8), ""},
        {"step 9", setByte(0x00D, 0x09), "VFO Step"},
        {"step 12", setByte(0x00D, 0x0C), "VFO Step"},
        {"step 15", setByte(0x00D, 0x0F), "VFO Step"},
        {"all FF", [](RadioImage& i) { i.fill(0x000, 0x00F, 0xFF); }, "VFO Step"},
        {"FF at 0x000", setByte(0x000, 0xFF), "VFO RX Frequency"},
        {"FF at 0x003", setByte(0x003, 0xFF), "VFO RX Frequency"},
        {"FF at 0x004", setByte(0x004, 0xFF), "VFO Offset Frequency"},
        {"FF at 0x007", setByte(0x007, 0xFF), "VFO Offset Frequency"},
        {"bad nibbles that are not FF", setByte(0x002, 0xFE), ""},
        {"duplex 2", setByte(0x00C, 0x82), ""},
        {"duplex 3", setByte(0x00C, 0xC2), "VFO Duplex"},
        {"tones and 0x00E-0x00F are not checked", [](RadioImage& i) { i.fill(0x008, 0x00F, 0x00); }, ""},
        {"step checked before RX",
         [](RadioImage& i) {
             // Both bytes are bad, yet only the first in the order step, RX, offset, duplex may be
             // named.
             i.set(0x00D, 0x09);
             i.set(0x001, 0xFF);
         },
         "VFO Step"},
        {"RX before offset and duplex",
         [](RadioImage& i) {
             i.fill(0x001, 0x005, 0xFF);
             i.set(0x00C, 0xC0);
         },
         "VFO RX Frequency"},
        {"offset before duplex",
         [](RadioImage& i) {
             i.set(0x006, 0xFF);
             i.set(0x00C, 0xC0);
         },
         "VFO Offset Frequency"},
    };
    for (const Row& r : rows) {
        RadioImage image = blankVhf();
        r.damage(image);
        EXPECT_EQ(FirstIncorrectVfoSetting(image), r.setting) << r.what;
    }
}

TEST(VfoRecord, ModeAndFlagBytesFromTheFields)
{
    // Minus, Narrow, VOX, BCL, step 12.5K, power High.
    RadioImage image = blankVhf();
    // Clears the reset values, so that the bytes expected below come from the set calls alone.
    image.fill(0x00C, 0x00D, 0x00);
    ChannelRecord::Duplex.set(image, kVfoBase, 2);
    ChannelRecord::TxPower.set(image, kVfoBase, 2);
    ChannelRecord::Narrow.set(image, kVfoBase, 1);
    ChannelRecord::Vox.set(image, kVfoBase, 1);
    ChannelRecord::Bcl.set(image, kVfoBase, 1);
    ChannelRecord::StepIndex.set(image, kVfoBase, 3);
    EXPECT_EQ(image.at(0x00C), 0x82);
    // Narrow, VOX and BCL fill the top three bits, 0xE0, and step 3 the low nibble. Bit 4 stays
    // clear until TxStop turns the byte into 0xF3.
    EXPECT_EQ(image.at(0x00D), 0xE3);

    ChannelRecord::BeatShift.set(image, kVfoBase, 2);
    ChannelRecord::ScrambleMode.set(image, kVfoBase, 1);
    // The new fields lie between duplex and power and must leave both as they were: the sum is
    // 0xA6.
    EXPECT_EQ(image.at(0x00C), 0x82 + 2 * 16 + 1 * 4);
    ChannelRecord::TxStop.set(image, kVfoBase, 1);
    EXPECT_EQ(image.at(0x00D), 0xF3);
}

TEST(VfoRecord, FrameResultsPackIntoTheRecord)
{
    struct Row {
        const char* what;
        FrequencyResult result;
        int base;
        std::array<std::uint8_t, 4> bytes; // base + 0 .. base + 3
    };
    // The bytes are BCD in units of 10 Hz, lowest digits first. 145.00500 is 14500500 units; the
    // nearest multiple of 625 is 14500625, stored as 25 06 50 14. An offset of 40 exceeds the
    // maximum, so 3799500 is stored as it stands, although it is no multiple of 625.
    const Row rows[] = {
        {"5K to 6.25K re-rounds the RX", NormalizeVfoFrameRx("145.00500", 136, 174, kRaster625), 0x000,
         {0x25, 0x06, 0x50, 0x14}},
        {"offset without leading zeros", NormalizeVfoFrameOffset("5", 3799500, kRaster5k), 0x004,
         {0x00, 0x00, 0x50, 0x00}},
        {"unrounded maximum", NormalizeVfoFrameOffset("40", 3799500, kRaster625), 0x004,
         {0x00, 0x95, 0x79, 0x03}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RadioImage image = blankVhf();
        StoreFrequencyText(image, r.base, r.result.text);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(image.at(r.base + i), r.bytes[static_cast<std::size_t>(i)]) << "byte +" << i;
        EXPECT_EQ(BcdValue(image, r.base), r.result.units);
    }
}

TEST(VfoRecord, StepListsAndTheirRasters)
{
    ASSERT_EQ(kStepTexts.size(), 8u);
    for (std::size_t s = 0; s < kStepTexts.size(); ++s) {
        // The 6.25 kHz family rounds to 6.25 kHz, every other step to 5 kHz.
        const bool quarter = kStepTexts[s] == "6.25K" || kStepTexts[s] == "12.5K" || kStepTexts[s] == "37.5K";
        EXPECT_EQ(RasterForStep(static_cast<int>(s)), quarter ? kRaster625 : kRaster5k) << kStepTexts[s];
    }
    // Index 2 is the value the duplex field stores for Minus in the test above, so the order of
    // the list matters.
    EXPECT_EQ(kDuplexTexts[2], "Minus");
}

TEST(OptionBlock, FieldsLieWhereTheRadioKeepsThem)
{
    struct Row {
        const char* name;
        BitField field;
        int address;
        std::uint8_t mask;
        unsigned blankValue;
    };
    const Row rows[] = {
        {"squelch", Option::SquelchLevel, 0xC90, 0xFF, 5},
        {"battery save", Option::BatterySave, 0xC91, 0x01, 1},
        {"scan mode", Option::ScanMode, 0xC91, 0x02, 0},
        {"beep", Option::BeepTone, 0xC91, 0x04, 1},
        {"roger", Option::RogerTone, 0xC91, 0x08, 0},
        {"vox inhibit", Option::VoxInhibit, 0xC91, 0x10, 0},
        {"work mode", Option::WorkMode, 0xC91, 0x60, 0},
        {"channel display", Option::ChannelDisplay, 0xC91, 0x80, 0},
        {"receiver inhibit", Option::ReceiverInhibit, 0xC92, 0x01, 0},
        {"lamp", Option::Lamp, 0xC92, 0x06, 0},
        {"password", Option::PasswordEnabled, 0xC92, 0x08, 0},
        {"message mode", Option::MessageMode, 0xC92, 0x30, 0},
        {"time-out timer", Option::TimeOutTimer, 0xC93, 0xFF, 0},
        {"auto power-off", Option::AutoPowerOff, 0xC94, 0xFF, 0},
        {"vox gain", Option::VoxGain, 0xC95, 0xFF, 5},
        {"vox delay", Option::VoxDelay, 0xC96, 0xFF, 1},
        {"key lock", Option::KeyLock, 0xC97, 0xFF, 0},
    };
    const RadioImage blank = blankVhf();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RadioImage image;
        image.fill(0xC90, 0xC97, 0x00);
        RadioImage expected = image;
        // Writes more bits than the narrow fields hold. Lamp, with mask 0x06, must turn the zero
        // byte at 0xC92 into exactly 0x06; a value not cut to the field's width would spill into
        // its neighbours.
        r.field.set(image, 0, 0xFFu);
        expected.set(r.address, r.mask);
        // Whole images are compared, so a write to a wrong address fails as well.
        EXPECT_EQ(image, expected);
        EXPECT_EQ(r.field.get(blank), r.blankValue);
    }
}

} // namespace
} // namespace ostrilo
