/*
 * Turns the packed bytes of a channel record into the texts of a grid row, and writes names and
 * transmit frequencies back. The transmit frequency is held only as a direction and a distance
 * from RX, so changing RX alone moves it too. An empty channel yields empty texts whatever its
 * record still holds.
 */
#include "channels/ChannelRecord.h"

#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"

namespace ostrilo {

std::string PowerText(int txPower) { return kPowerTexts[static_cast<std::size_t>(txPower >= 2 ? 2 : txPower)]; }

// The RX text serves only as the reference for the difference and is not stored here; the record's
// own RxFreq must hold the same frequency for TxFrequencyUnits to give the TX text back.
void StoreTxFrequency(RadioImage& image, int channel, std::string_view rxText, std::string_view txText)
{
    const int base = Addr::channelBase(channel);
    const auto result = DuplexAndOffsetFromTexts(rxText, txText);
    ChannelRecord::Duplex.set(image, base, static_cast<unsigned>(result.duplex));
    StoreFrequencyText(image, base + ChannelRecord::TxOffset, FormatMHz3(result.offsetUnits));
}

std::int64_t TxFrequencyUnits(const RadioImage& image, int channel)
{
    const int base = Addr::channelBase(channel);
    const auto rx = BcdValue(image, base + ChannelRecord::RxFreq);
    const auto offset = BcdValue(image, base + ChannelRecord::TxOffset);
    switch (ChannelRecord::Duplex.get(image, base)) {
    case 0:
        return rx;
    case 1:
        return rx + offset;
    // Stored 2 and 3 both subtract: RX 14512500 with an offset of 60000 gives 14452500, which is
    // 144.525 MHz.
    default:
        return rx - offset;
    }
}

void StoreChannelName(RadioImage& image, int channel, std::string_view text)
{
    const int base = Addr::channelNameBase(channel);
    for (int i = 0; i < Addr::ChannelNameLength; ++i) {
        // All five bytes are written, so a shorter name leaves nothing of a longer one behind:
        // "ab" becomes 41 42 FF FF FF. A sixth character is dropped.
        std::uint8_t b = 0xFF;
        if (static_cast<std::size_t>(i) < text.size()) {
            b = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
            if (b >= 'a' && b <= 'z')
                b = static_cast<std::uint8_t>(b - 32);
        }
        image.set(base + i, b);
    }
}

std::string LoadChannelName(const RadioImage& image, int channel)
{
    const int base = Addr::channelNameBase(channel);
    std::string name;
    for (int i = 0; i < Addr::ChannelNameLength; ++i) {
        const auto b = image.at(base + i);
        if (b == 0xFF)
            break;
        name.push_back(static_cast<char>(b));
    }
    return name;
}

ChannelRowTexts ChannelRowFromImage(const RadioImage& image, int channel)
{
    ChannelRowTexts row;
    if (!ReadChannelInUse(image, channel))
        return row;
    const int base = Addr::channelBase(channel);
    row.cells[0] = FormatMHz(BcdValue(image, base + ChannelRecord::RxFreq));
    row.cells[1] = FormatMHz(TxFrequencyUnits(image, channel));
    row.cells[2] = ToneCodeToText(image.at(base + ChannelRecord::DecodeTone), image.at(base + ChannelRecord::DecodeTone + 1));
    row.cells[3] = ToneCodeToText(image.at(base + ChannelRecord::EncodeTone), image.at(base + ChannelRecord::EncodeTone + 1));
    row.cells[4] = PowerText(ChannelRecord::TxPower.get(image, base));
    row.cells[5] = kScanTexts[ReadChannelInScan(image, channel) ? 1 : 0];
    return row;
}

} // namespace ostrilo
