#pragma once

#include "image/RadioImage.h"

#include <string>
#include <vector>

namespace ostrilo {

// What differs between what the radio holds and the program's image in the
// rows a write sends (0..254), as short lines a person can read: the VFO and
// each channel record as a whole, each channel name as a whole, and every
// other run of differing bytes by address:
//   "VFO differs (0x000-0x00F)"
//   "Channel 5 differs (0x050-0x05F)"
//   "Channel 5 name differs (0xA24-0xA28)"
//   "0xC92 differs", "0xD10-0xD13 differ"
// Empty when the two agree there.
std::vector<std::string> ImageDifferences(const RadioImage& radio, const RadioImage& program);

} // namespace ostrilo
