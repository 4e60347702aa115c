#pragma once

#include "image/RadioImage.h"

#include <cstdint>

namespace ostrilo {

struct BandLimits {
    std::int16_t BandLowerMHz = 400;
    std::int16_t BandUpperMHz = 470;
    std::int32_t MaxOffset = 6999500; // 10 Hz units

    friend bool operator==(const BandLimits&, const BandLimits&) = default;
};

// Limits for a band character: '1' is VHF, anything else UHF.
BandLimits BandLimitsFor(std::uint8_t bandCharacter);

// Repairs the model code (an invalid band character becomes a whole UHF
// code) and returns the band limits that follow from it.
BandLimits ApplyModelCode(RadioImage& image);

// The data half of ResetImage: every byte 0xFF except the VFO, option and
// model-code defaults; the band character is kept even when invalid.
void ResetImageData(RadioImage& image);

} // namespace ostrilo
