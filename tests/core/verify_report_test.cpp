#include "clone/VerifyReport.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrilo {
namespace {

using Lines = std::vector<std::string>;

RadioImage programImage()
{
    RadioImage image;
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);
    const int base = Addr::channelBase(3);
    StoreFrequencyText(image, base + ChannelRecord::RxFreq, "146.52000");
    image.fill(base + ChannelRecord::TxOffset, base + ChannelRecord::TxOffset + 3, 0x00);
    image.set(base + ChannelRecord::ModeByte, 0x02);
    image.set(base + ChannelRecord::FlagByte, 0x00);
    SetChannelInUse(image, 3, true);
    return image;
}

// The program's value comes first, the radio's second; a byte a field
// accounts for is not listed again by address.
TEST(VerifyReport, FieldsFirstThenTheBytesNoFieldExplains)
{
    const RadioImage program = programImage();
    RadioImage radio = program;
    StoreFrequencyText(radio, Addr::channelBase(3) + ChannelRecord::RxFreq, "146.53000");
    radio.set(0x900, 0x12);
    // Row 255 is never written, so a verify never compares it.
    radio.set(0xFF5, 0x34);

    const ImageDiff diff = DiffImages(program, radio, kLastWrittenAddress);
    EXPECT_EQ(diff.fields, (Lines{"CH 3: RX: 146.52000 -> 146.53000", "CH 3: TX: 146.52000 -> 146.53000"}));
    EXPECT_EQ(diff.bytes, Lines{"0x900: FF -> 12  (not used)"});
    EXPECT_EQ(diff.size(), 3u);
    EXPECT_EQ(diff.lines(), (Lines{"CH 3: RX: 146.52000 -> 146.53000", "CH 3: TX: 146.52000 -> 146.53000",
                                   "0x900: FF -> 12  (not used)"}));

    // The whole image takes row 255 in as well.
    EXPECT_EQ(DiffImages(program, radio).bytes.back(), "0xFF5: FF -> 34  (row FF, never written to the radio)");
    EXPECT_TRUE(DiffImages(program, program).empty());
}

} // namespace
} // namespace ostrilo
