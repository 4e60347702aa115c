#pragma once

// Channels read straight from the bytes, and an image whose channels all
// differ, so the channel-list tests do not lean on the functions under test.

#include "channels/ChannelRecord.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <array>
#include <cstdint>
#include <string>

namespace ostrilo::test {

// A whole channel read straight from the bytes, so the checks do not lean on
// the functions under test.
struct RawChannel {
    std::array<std::uint8_t, 16> record{};
    bool emptyBit = true;
    bool skipBit = true;
    std::array<std::uint8_t, 5> name{};
    friend bool operator==(const RawChannel&, const RawChannel&) = default;
};

inline RawChannel raw(const RadioImage& image, int channel)
{
    RawChannel c;
    for (int i = 0; i < 16; ++i)
        c.record[static_cast<std::size_t>(i)] = image.at(channel * 16 + i);
    const int byte = (channel - 1) / 8;
    const int mask = 1 << ((channel - 1) % 8);
    c.emptyBit = (image.at(0xCB0 + byte) & mask) != 0;
    c.skipBit = (image.at(0xCC0 + byte) & mask) != 0;
    for (int i = 0; i < 5; ++i)
        c.name[static_cast<std::size_t>(i)] = image.at(0xA10 + 5 * (channel - 1) + i);
    return c;
}

inline RawChannel rawEmpty()
{
    RawChannel c;
    c.record.fill(0xFF);
    c.name.fill(0xFF);
    return c;
}

// Every channel different: record bytes, both bits and name depend on the number.
inline RadioImage filledImage()
{
    RadioImage image;
    image.set(Addr::BandCharacter, '1');
    ResetImageData(image);
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        for (int i = 0; i < 16; ++i)
            image.set(ch * 16 + i, static_cast<std::uint8_t>(ch + i));
        SetChannelInUse(image, ch, ch % 3 != 0);
        SetChannelScan(image, ch, ch % 2 == 0);
        StoreChannelName(image, ch, "C" + std::to_string(ch));
    }
    return image;
}

} // namespace ostrilo::test
