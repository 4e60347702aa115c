#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrilo {

inline constexpr int kToneCount = 217;

// The 217 tone texts in the order every tone list shows them: "None", the
// 50 CTCSS tones, the 83 DCS codes normal ("D023N") and then inverted ("D023I").
const std::array<std::string, kToneCount>& ToneTable();

// Index of a text in ToneTable, or -1.
int ToneIndex(std::string_view text);

struct ToneCode {
    std::uint8_t lo = 0xFF;
    std::uint8_t hi = 0xFF;
    friend bool operator==(const ToneCode&, const ToneCode&) = default;
};

// Always one of the 217 texts; anything not in the table reads as "None".
std::string ToneCodeToText(std::uint8_t lo, std::uint8_t hi);

// A ToneTable text to its two bytes.
ToneCode ToneTextToCode(std::string_view text);

} // namespace ostrilo
