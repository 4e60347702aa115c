#pragma once

#include "channels/ChannelListOperations.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {

// Channels as text for other programs: the common CSV layout with its
// header, one line per selected channel in use, under its own number.
std::string ChannelsCsvText(const RadioImage& image, const ChannelSelection& channels);

struct RenumberedRows {
    std::string csv; // for ImportChannelsCsv
    int rows = 0;    // channel rows in the text
    int left = 0;    // rows left out: they would go past channel 128
};

// Channel rows copied from elsewhere (our own copy, a spreadsheet's
// tab-separated cells, another tool's CSV), renumbered so that they go in
// order to the channels from `first` on: the Location of each row after the
// header becomes first, first + 1, ... (a Location column is added when
// there is none), and rows past channel 128 are left out. Comment and
// blank lines stay where they are, so the import's line numbers are the
// text's own.
RenumberedRows RenumberCsvRows(std::string_view text, int first);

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
