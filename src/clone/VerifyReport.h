#pragma once

#include "image/RadioImage.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {

// What differs between two images, as lines a person can read. Each line
// gives a's value first, then b's:
//   "CH 3: RX: 146.52000 -> 146.53000"
//   "CH 10: in use (RX 145.60000) -> empty"
//   "0x900: FF -> 12  (not used)"
struct ImageDiff {
    // Field by field: the VFO, each channel, the options, presets and message.
    std::vector<std::string> fields;
    // Every differing byte that no field above accounts for, by address.
    std::vector<std::string> bytes;

    bool empty() const { return fields.empty() && bytes.empty(); }
    std::size_t size() const { return fields.size() + bytes.size(); }
    // The fields, then the bytes.
    std::vector<std::string> lines() const;
};

// The differences in addresses 0 to lastAddress.
ImageDiff DiffImages(const RadioImage& a, const RadioImage& b, int lastAddress = 0xFFF);

// What a verify after a write that found differences ends with: the radio
// holds neither the old memory nor the new one whole.
inline constexpr std::string_view kWriteAgainText = "Write the radio again.";

// The last address a write sends (rows 0..254): what a verify compares.
inline constexpr int kLastWrittenAddress = 0xFEF;

} // namespace ostrilo
