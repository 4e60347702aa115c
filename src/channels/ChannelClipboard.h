#pragma once

#include "channels/ChannelListOperations.h"
#include "image/RadioImage.h"

#include <string>
#include <string_view>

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

} // namespace ostrilo
