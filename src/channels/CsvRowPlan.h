#pragma once

// One row of a channel list read into what the channel will hold, checked
// against the band, before it is placed anywhere.

#include "image/ModelCode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo::csv {

enum Column {
    ColLocation,
    ColName,
    ColFrequency,
    ColDuplex,
    ColOffset,
    ColTone,
    ColRToneFreq,
    ColCToneFreq,
    ColDtcsCode,
    ColDtcsPolarity,
    ColRxDtcsCode,
    ColCrossMode,
    ColMode,
    ColSkip,
    ColPower,
    ColumnCount
};

// For each column, its place in the header line, or -1.
using ColumnIndex = std::array<int, ColumnCount>;
ColumnIndex ColumnsOf(const std::vector<std::string>& header);

struct Row {
    const ColumnIndex& index;
    const std::vector<std::string>& fields;

    bool has(Column c) const { return index[c] >= 0; }
    // A missing column and a missing field both read as empty.
    std::string_view raw(Column c) const;
    std::string_view get(Column c) const;
};

// A Location: a whole number of up to six digits, or nothing.
std::optional<int> ParseLocation(std::string_view text);

struct ChannelPlan {
    std::string rxText;
    std::string txText;
    // Duplex bits for "+" or "-" with offset 0, which TX = RX alone would make simplex.
    unsigned zeroOffsetDuplex = 0;
    bool txStop = false;            // Duplex "off": receive only
    std::int64_t offOffsetUnits = 0; // the Offset given beside "off", in 10 Hz units
    std::string decode = "None";
    std::string encode = "None";
    unsigned power = 2;
    bool narrow = false;
    bool scan = true;
    std::string name;
    bool hasName = false; // the file has a Name column
};

// The plan for a row, or false and the reason it cannot be used ("mode
// \"AM\" is not supported"). What had to be changed on the way goes to
// `notes`, one report heading each.
bool PlanRow(const Row& row, const BandLimits& band, ChannelPlan& plan, std::string& reason,
             std::vector<std::string>& notes);

} // namespace ostrilo::csv
