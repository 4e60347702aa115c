#pragma once

#include "image/RadioImage.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrilo {

// Four bytes of packed BCD, eight digits in 10 Hz units, least significant
// pair at the lowest address.

// The eight digit characters read from base+3 down to base, each nibble as
// the character 48 + nibble (so bad nibbles become ':' to '?').
std::string BcdDigits(const RadioImage& image, int base);

// Leading numeric value of BcdDigits (digits up to the first non-digit), in 10 Hz units.
std::int64_t BcdValue(const RadioImage& image, int base);

// The frequency text shown for a field: BcdValue / 100000 with five decimals ("150.00000", "0.00000").
std::string BcdFrequencyText(const RadioImage& image, int base);

// 10 Hz units as megahertz with five decimals and at least one integer
// digit; a negative value keeps its sign ("-0.60000").
std::string FormatMHz(std::int64_t units);

// 10 Hz units as megahertz with at least three integer digits ("005.00000", "145.12500").
std::string FormatMHz3(std::int64_t units);

// Packs a nine-character text ddd.ddddd into base..base+3 by position:
// characters 1-2 into base+3, 3 and 5 into base+2, 6-7 into base+1,
// 8-9 into base+0. A character that is not a digit counts as 0; a shorter
// text is taken as if padded on the left with '0' to nine characters.
void StoreFrequencyText(RadioImage& image, int base, std::string_view text);

} // namespace ostrilo
