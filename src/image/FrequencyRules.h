#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrilo {

// Typed frequencies are normalised, never refused. Every rule works exactly
// on the typed decimal digits, however many there are; no floating-point
// error may change a result. A text is read as its leading number: digits
// with at most one point, the first character that does not fit ends it,
// no digits read as 0 ("145.1.2" is 145.1, ".5" is 0.5). There is no sign,
// exponent or blank skipping. A value of 10^12 MHz or more is simply above
// every limit.

struct FrequencyResult {
    std::string text;          // what the box or cell shows afterwards
    std::int64_t units = 0;    // exactly the value of `text` in 10 Hz units; 0 when empty
    bool outOfRange = false;   // the "out of range" message is due
    bool empty = false;        // the text was empty: nothing to normalise or store
};

inline constexpr int kRaster5k = 500;    // 10 Hz units
inline constexpr int kRaster625 = 625;

// The leading decimal number of a text (digits with at most one point; the
// first character that does not fit ends it; none reads as 0) in 10 Hz
// units, rounded to the nearest unit with halves up. A value of 10^12 MHz
// or more saturates at the largest std::int64_t.
std::int64_t LeadingValueUnits(std::string_view text);

// Raster of a VFO step index: 625 for 1, 3 and 5, else 500.
int RasterForStep(int stepIndex);

// Channel grid and channel dialog RX rule: clamp to the band with the
// message, else keep a value already on either raster, else the nearer of
// the 5 kHz and 6.25 kHz points (a tie goes to 6.25 kHz). Text "000.00000".
// An empty text gives empty = true.
FrequencyResult NormalizeChannelFrequency(std::string_view text, int lowerMHz, int upperMHz);

// Channel dialog TX rule: clamp to the band with the message, else round
// to the given raster (halves up). Text "000.00000". An empty text gives
// empty = true.
FrequencyResult NormalizeChannelTx(std::string_view text, int lowerMHz, int upperMHz, int raster);

// VFO frame, receive box: clamp with the message, else round to the raster.
// Text "000.00000". An empty text reads as 0 (and so clamps to the lower edge).
FrequencyResult NormalizeVfoFrameRx(std::string_view text, int lowerMHz, int upperMHz, int raster);

// VFO frame, offset box: above maxOffset the text becomes maxOffset
// unrounded with the message; else round, and one raster step down when the
// rounding passed maxOffset. Text "0.00000" (no leading zeros).
FrequencyResult NormalizeVfoFrameOffset(std::string_view text, std::int32_t maxOffset, int raster);

// VFO dialog, receive box: like the frame, but an empty text stays empty.
FrequencyResult NormalizeVfoDialogRx(std::string_view text, int lowerMHz, int upperMHz, int raster);

// VFO dialog, offset box: above maxOffset the value becomes maxOffset with
// the message ("Offset is out of range."), then it is rounded in every
// case. An empty text stays empty. Text "0.00000".
FrequencyResult NormalizeVfoDialogOffset(std::string_view text, std::int32_t maxOffset, int raster);

// Broadcast receiver presets: 87.5 to 107.975 MHz with the message, then
// the nearest 5 kHz (halves up). Text "00.00000" below 100 MHz, else
// "000.00000". An empty text stays empty.
FrequencyResult NormalizeBroadcastFrequency(std::string_view text);

// Duplex and offset from the RX and TX texts: 0 TX = RX, 1 TX above, 2 TX
// below; offset is the exact absolute difference of the two leading numbers
// in 10 Hz units, rounded to 10 Hz with halves up (saturating like
// LeadingValueUnits). An empty text reads as 0.
struct DuplexOffset {
    int duplex = 0;
    std::int64_t offsetUnits = 0;
};
DuplexOffset DuplexAndOffsetFromTexts(std::string_view rxText, std::string_view txText);

} // namespace ostrilo
