#pragma once

#include "channels/ChannelRecord.h"

#include <array>
#include <string>

namespace ostrilo {

// The VFO is a channel-shaped record in row 0; bits 3-0 of its FlagByte hold the step index.
inline constexpr int kVfoBase = 0x000;

inline const std::array<std::string, 8> kStepTexts{"5K", "6.25K", "10K", "12.5K", "25K", "37.5K", "50K", "100K"};
inline const std::array<std::string, 3> kDuplexTexts{"Off", "Plus", "Minus"};
inline const std::array<std::string, 3> kBeatShiftTexts{"Off", "Beat Shift1", "Beat Shift2"};
inline const std::array<std::string, 3> kOptionTexts{"Off", "Compand", "Scramble"};

// Checks made before Write to Radio; the first that fails names the setting.
// Returns an empty string when the record may be sent.
std::string FirstIncorrectVfoSetting(const RadioImage& image);

} // namespace ostrilo
