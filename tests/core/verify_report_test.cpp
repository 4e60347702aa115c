#include "clone/VerifyReport.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "settings/VfoRecord.h"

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

// Channels 8, 16 and 128 (the last of their map bytes) in use beside 3,
// channel 16 on a repeater, channel 13 named "AB" and channel 1 empty.
RadioImage neighboursImage()
{
    RadioImage image = programImage();
    for (const int n : {8, 16, 128}) {
        const int base = Addr::channelBase(n);
        image.fill(base, base + 15, 0x00);
        StoreFrequencyText(image, base + ChannelRecord::RxFreq, "146.52000");
        SetChannelInUse(image, n, true);
    }
    SetChannelScan(image, 16, true);
    StoreTxFrequency(image, 16, "146.52000", "147.12000");
    StoreChannelName(image, 13, "AB");
    image.set(Addr::BroadcastSelected, 4);
    for (int i = 0; i < 5; ++i)
        image.set(Addr::EmbeddedMessage + i, static_cast<std::uint8_t>("HELLO"[i]));
    return image;
}

// One change to the image: the field it shows in, and a byte line only
// where no field shows it.
TEST(VerifyReport, OneChangeIsOneLine)
{
    struct Case {
        const char* what;
        void (*change)(RadioImage&);
        Lines fields;
        Lines bytes;
    };
    const Case cases[] = {
        {"scan of channel 8", [](RadioImage& i) { SetChannelScan(i, 8, true); }, {"CH 8: Scan: No -> Yes"}, {}},
        {"scan of channel 16", [](RadioImage& i) { SetChannelScan(i, 16, false); }, {"CH 16: Scan: Yes -> No"}, {}},
        {"scan of channel 128", [](RadioImage& i) { SetChannelScan(i, 128, true); }, {"CH 128: Scan: No -> Yes"}, {}},
        {"duplex of channel 16",
         [](RadioImage& i) { ChannelRecord::Duplex.set(i, Addr::channelBase(16), 2); },
         {"CH 16: TX: 147.12000 -> 145.92000"},
         {}},
        {"VFO flag byte beside empty channel 1",
         [](RadioImage& i) { ChannelRecord::Vox.set(i, kVfoBase, 1); },
         {"VFO: VOX: Off -> On"},
         {}},
        {"VFO step",
         [](RadioImage& i) { ChannelRecord::StepIndex.set(i, kVfoBase, 7); },
         {"VFO: Step: 5K -> 100K"},
         {}},
        {"broadcast channel past the last preset",
         [](RadioImage& i) { i.set(Addr::BroadcastSelected, 25); },
         {"Broadcast radio: Channel: CH 5 -> invalid (25)"},
         {}},
        {"broadcast channel, the last preset",
         [](RadioImage& i) { i.set(Addr::BroadcastSelected, 24); },
         {"Broadcast radio: Channel: CH 5 -> CH 25"},
         {}},
        // Bytes no field shows, named by the region they lie in.
        {"unused VFO byte beside channel 1",
         [](RadioImage& i) { i.set(0x00F, 0x12); },
         {},
         {"0x00F: FF -> 12  (VFO record +F)"}},
        {"record of empty channel 1",
         [](RadioImage& i) { i.set(0x010, 0x12); },
         {},
         {"0x010: FF -> 12  (CH 1 record +0)"}},
        {"name byte after channel 128's terminator",
         [](RadioImage& i) { i.set(Addr::channelNameBase(128) + 4, 'X'); },
         {},
         {"0xC8F: FF -> 58  (CH 128 name)"}},
        // Past its terminator a name byte shows in no field.
        {"name byte after channel 13's terminator",
         [](RadioImage& i) { i.set(Addr::channelNameBase(13) + 4, 'X'); },
         {},
         {"0xA50: FF -> 58  (CH 13 name)"}},
        {"first name byte of channel 14",
         [](RadioImage& i) { i.set(Addr::channelNameBase(14), 0x7F); },
         {"CH 14: Name: \"\" -> \"\\x7F\""},
         {}},
        {"DEL in the message",
         [](RadioImage& i) { i.set(Addr::EmbeddedMessage + 3, 0x7F); },
         {"Embedded message: Message: \"HELLO\" -> \"HEL\\x7FO\""},
         {}},
    };
    const RadioImage before = neighboursImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioImage after = before;
        c.change(after);
        const ImageDiff diff = DiffImages(before, after, kLastWrittenAddress);
        EXPECT_EQ(diff.fields, c.fields);
        EXPECT_EQ(diff.bytes, c.bytes);
    }
}

} // namespace
} // namespace ostrilo
