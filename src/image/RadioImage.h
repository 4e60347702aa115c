#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrilo {

// The radio's 4096-byte configuration memory: 256 rows of 16 bytes, radio
// address = row * 16 + column. Every editor reads and writes these bytes.
class RadioImage {
public:
    static constexpr std::size_t kSize = 4096;
    static constexpr int kRowSize = 16;
    static constexpr int kRowCount = 256;
    using Bytes = std::array<std::uint8_t, kSize>;

    RadioImage() { bytes_.fill(0xFF); }

    std::uint8_t at(int address) const { return bytes_[static_cast<std::size_t>(address)]; }
    void set(int address, std::uint8_t value) { bytes_[static_cast<std::size_t>(address)] = value; }
    std::uint8_t& operator[](int address) { return bytes_[static_cast<std::size_t>(address)]; }
    std::uint8_t operator[](int address) const { return at(address); }

    std::uint8_t cell(int row, int column) const { return at(row * kRowSize + column); }
    void setCell(int row, int column, std::uint8_t value) { set(row * kRowSize + column, value); }

    std::span<std::uint8_t, kRowSize> row(int r)
    {
        return std::span<std::uint8_t, kRowSize>(bytes_.data() + r * kRowSize, kRowSize);
    }
    std::span<const std::uint8_t, kRowSize> row(int r) const
    {
        return std::span<const std::uint8_t, kRowSize>(bytes_.data() + r * kRowSize, kRowSize);
    }

    void fill(int first, int last, std::uint8_t value)
    {
        for (int a = first; a <= last; ++a)
            set(a, value);
    }

    Bytes& bytes() { return bytes_; }
    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const RadioImage&, const RadioImage&) = default;

private:
    Bytes bytes_;
};

// Region map: where each part of the radio's memory lives.
namespace Addr {
inline constexpr int Vfo = 0x000;                 // row 0, a channel-shaped record
inline constexpr int ChannelRecordSize = 0x10;    // channel n at n * 0x10 (rows 1..128)
inline constexpr int BroadcastTable = 0x9A0;      // 25 x 4-byte BCD frequencies
inline constexpr int BroadcastUnusedFirst = 0xA04;
inline constexpr int BroadcastUnusedLast = 0xA0F;
inline constexpr int ChannelNames = 0xA10;        // 5 bytes per channel, packed
inline constexpr int ChannelNameLength = 5;
inline constexpr int OptionBlock = 0xC90;         // 0xC90..0xC97
inline constexpr int BroadcastSelected = 0xC98;
inline constexpr int OptionUnused1First = 0xC99;
inline constexpr int OptionUnused1Last = 0xC9F;
inline constexpr int PasswordPin = 0xCA0;         // 4 bytes
inline constexpr int PowerOnMessage = 0xCA4;      // 5 bytes
inline constexpr int OptionUnused2First = 0xCA9;
inline constexpr int OptionUnused2Last = 0xCAF;
inline constexpr int EmptyChannelMap = 0xCB0;     // 16 bytes, bit set = empty
inline constexpr int ScanSkipMap = 0xCC0;         // 16 bytes, bit set = not scanned
inline constexpr int ModelCode = 0xD00;           // "ZW4830", band char, 0xFF
inline constexpr int ModelCodeLength = 8;
inline constexpr int BandCharacter = 0xD06;
inline constexpr int EmbeddedMessage = 0xD10;     // 16 characters
inline constexpr int EmbeddedMessageLength = 16;
inline constexpr int LastRow = 0xFF0;             // never sent, never compared

inline constexpr int channelBase(int channel) { return channel * ChannelRecordSize; }
inline constexpr int channelNameBase(int channel) { return ChannelNames + ChannelNameLength * (channel - 1); }
} // namespace Addr

inline constexpr int kChannelCount = 128;
inline constexpr std::uint8_t kBandVhf = '1';
inline constexpr std::uint8_t kBandUhf = '2';

} // namespace ostrilo
