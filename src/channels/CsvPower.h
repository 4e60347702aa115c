#pragma once

// Transmit power in a channel list: other tools write watts, the radio has
// three levels. Each level stands for a nominal output of the 5 W handheld.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ostrilo::csv {

// Low, Mid, High in milliwatts.
inline constexpr std::array<int, 3> kNominalMilliwatts{500, 2000, 5000};

// "0.5W", "2.0W", "5.0W" for a TxPower value (3 reads as High).
std::string PowerWattsText(unsigned txPower);

struct PowerReading {
    unsigned level = 2;    // TxPower: 0 Low, 1 Mid, 2 High
    bool exact = true;     // a level name or a level's nominal watts
};

// A level name ("High", "mid") or watts ("5W", "5.0W", "0.5 W", "500mW"),
// watts going to the nearest nominal level (a tie to the lower one). Empty
// reads as High; anything else gives nothing.
std::optional<PowerReading> ParsePower(std::string_view text);

} // namespace ostrilo::csv
