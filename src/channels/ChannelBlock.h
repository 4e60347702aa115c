#pragma once

#include "channels/ChannelListOperations.h"
#include "channels/RowOperations.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {

// Channels as another window of the program takes them, exactly: each
// one's record, both bitmap bits and name, the number it had and the band
// of the image it came from.
inline constexpr std::string_view kChannelMimeType = "application/x-ostrilo-channels";

struct ChannelBlock {
    std::uint8_t band = 0;    // the band character of the source image
    std::vector<int> numbers; // where each channel was
    std::vector<ChannelData> channels;
    friend bool operator==(const ChannelBlock&, const ChannelBlock&) = default;
};

ChannelBlock ChannelBlockOf(const RadioImage& image, const ChannelSelection& channels);
std::string EncodeChannelBlock(const ChannelBlock& block);
// Nothing unless the bytes are exactly such a block.
std::optional<ChannelBlock> DecodeChannelBlock(std::string_view bytes);

// The channels in use of the block whose RX or TX lies outside `band`, by
// their place in the block.
std::vector<std::size_t> ChannelsOutsideBand(const ChannelBlock& block, const BandLimits& band);
// "7 (480.00000)": a channel of the block by its number and RX.
std::string ChannelBlockEntryText(const ChannelBlock& block, std::size_t index);

// Writes the block from `first` down, as PasteChannels does, leaving the
// channels at the places `skip` lists as they were.
void PasteChannelBlock(RadioImage& image, int first, const ChannelBlock& block, const std::vector<std::size_t>& skip);
// Puts the channels in before channel `target` (129: after the last), the
// later ones moving down and as many dropping off the end; what would go
// past channel 128 is left out. Returns where the channels now are.
ChannelSelection InsertChannelsBefore(RadioImage& image, int target, const std::vector<ChannelData>& channels);

} // namespace ostrilo
