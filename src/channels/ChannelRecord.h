#pragma once

#include "image/BitField.h"
#include "image/RadioImage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrilo {

// The 16-byte record of a memory channel (row n) or of the VFO (row 0).
namespace ChannelRecord {
inline constexpr int RxFreq = 0x0;      // 4-byte BCD
inline constexpr int TxOffset = 0x4;    // 4-byte BCD, absolute difference
inline constexpr int DecodeTone = 0x8;  // LO, HI
inline constexpr int EncodeTone = 0xA;  // LO, HI
inline constexpr int ModeByte = 0xC;
inline constexpr int FlagByte = 0xD;

inline constexpr BitField Duplex{ModeByte, 6, 2};       // 0 simplex, 1 plus, 2 minus (3 read as 2)
inline constexpr BitField BeatShift{ModeByte, 4, 2};    // 3 read as 0
inline constexpr BitField ScrambleMode{ModeByte, 2, 2}; // 3 read as 0
inline constexpr BitField TxPower{ModeByte, 0, 2};      // 0 Low, 1 Mid, 2 High, 3 High
inline constexpr BitField Bcl{FlagByte, 7, 1};
inline constexpr BitField Vox{FlagByte, 6, 1};
inline constexpr BitField Narrow{FlagByte, 5, 1};
inline constexpr BitField TxStop{FlagByte, 4, 1};
inline constexpr BitField RasterBits{FlagByte, 0, 4};
inline constexpr BitField StepIndex{FlagByte, 0, 4};   // VFO only
} // namespace ChannelRecord

inline const std::array<std::string, 3> kPowerTexts{"Low", "Mid", "High"};
inline const std::array<std::string, 2> kScanTexts{"No", "Yes"};

// Texts of the stored values (the values a field cannot show map as the record layout says).
std::string PowerText(int txPower);      // 3 -> "High"

// Writes Duplex and TxOffset of `channel` from its RX and TX texts.
void StoreTxFrequency(RadioImage& image, int channel, std::string_view rxText, std::string_view txText);

// The transmit frequency of a channel in use, in 10 Hz units: RX, RX + offset or RX - offset.
std::int64_t TxFrequencyUnits(const RadioImage& image, int channel);

// The 5-byte name of channel 1..128: a-z stored as A-Z, padded with 0xFF;
// reading stops before the first 0xFF.
void StoreChannelName(RadioImage& image, int channel, std::string_view text);
std::string LoadChannelName(const RadioImage& image, int channel);

// The texts a grid row shows for a channel (all empty when the channel is empty).
struct ChannelRowTexts {
    std::array<std::string, 6> cells; // RX, TX, Decode, Encode, TX Power, Scan Add
    friend bool operator==(const ChannelRowTexts&, const ChannelRowTexts&) = default;
};
ChannelRowTexts ChannelRowFromImage(const RadioImage& image, int channel);

} // namespace ostrilo
