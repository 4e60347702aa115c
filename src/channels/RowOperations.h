#pragma once

#include "image/RadioImage.h"

#include <array>
#include <cstdint>

namespace ostrilo {

// A whole channel as the row operations move it: its record, its two bitmap
// bits and its name travel together, so a moved channel keeps its scan flag
// and name and an emptied row stays empty after saving.
struct ChannelData {
    std::array<std::uint8_t, 16> record{};
    bool inUse = false;
    bool scan = false;
    std::array<std::uint8_t, 5> name{};
    friend bool operator==(const ChannelData&, const ChannelData&) = default;
};

ChannelData ReadChannel(const RadioImage& image, int channel);
void WriteChannel(RadioImage& image, int channel, const ChannelData& data);
// Record 0xFF, both bits set (empty, skipped), name 0xFF.
ChannelData EmptyChannel();

void ClearChannel(RadioImage& image, int channel);
// Channels channel+1..128 move up by one; 128 becomes empty.
void DeleteChannel(RadioImage& image, int channel);
// Channels channel..127 move down by one (128 is lost); channel becomes empty.
void InsertChannel(RadioImage& image, int channel);

} // namespace ostrilo
