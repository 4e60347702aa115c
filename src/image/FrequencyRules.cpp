#include "image/FrequencyRules.h"

#include "image/Bcd.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace ostrilo {

namespace {

// The leading number of a text as its decimal digits, so that nothing is
// lost however long the text is: `whole` without leading zeros, `frac`
// without trailing zeros ("0145.1200" -> "145", "12").
struct Decimal {
    std::string whole;
    std::string frac;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

Decimal parseLeading(std::string_view text)
{
    Decimal d;
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i]))
        d.whole.push_back(text[i++]);
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            d.frac.push_back(text[i++]);
    }
    const auto firstNonZero = d.whole.find_first_not_of('0');
    d.whole.erase(0, firstNonZero == std::string::npos ? d.whole.size() : firstNonZero);
    const auto lastNonZero = d.frac.find_last_not_of('0');
    d.frac.erase(lastNonZero == std::string::npos ? 0 : lastNonZero + 1);
    return d;
}

int compare(const Decimal& a, const Decimal& b)
{
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int c = a.whole.compare(b.whole); c != 0)
        return c < 0 ? -1 : 1;
    const std::size_t n = std::max(a.frac.size(), b.frac.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = i < a.frac.size() ? a.frac[i] : '0';
        const char y = i < b.frac.size() ? b.frac[i] : '0';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// a - b for a >= b, digit by digit.
Decimal subtract(const Decimal& a, const Decimal& b)
{
    const std::size_t fracLen = std::max(a.frac.size(), b.frac.size());
    const std::size_t wholeLen = std::max(a.whole.size(), b.whole.size());
    auto digits = [&](const Decimal& d) {
        std::string s(wholeLen - d.whole.size(), '0');
        s += d.whole;
        s += d.frac;
        s.append(fracLen - d.frac.size(), '0');
        return s;
    };
    std::string x = digits(a);
    const std::string y = digits(b);
    int borrow = 0;
    for (std::size_t i = x.size(); i-- > 0;) {
        int v = (x[i] - '0') - (y[i] - '0') - borrow;
        borrow = v < 0 ? 1 : 0;
        if (v < 0)
            v += 10;
        x[i] = static_cast<char>('0' + v);
    }
    Decimal r;
    r.whole = x.substr(0, wholeLen);
    r.frac = x.substr(wholeLen);
    const auto firstNonZero = r.whole.find_first_not_of('0');
    r.whole.erase(0, firstNonZero == std::string::npos ? r.whole.size() : firstNonZero);
    const auto lastNonZero = r.frac.find_last_not_of('0');
    r.frac.erase(lastNonZero == std::string::npos ? 0 : lastNonZero + 1);
    return r;
}

// A value in twentieths of the 10 Hz unit (half hertz). The 1 Hz digit is
// kept exactly; any further non-zero digits set the lowest bit, so an odd q
// stands for "strictly between q - 1 and q + 1". Every threshold the rules
// compare against is a whole number of hertz (an even q), which makes all
// comparisons and roundings below exact.
constexpr std::int64_t kPerUnit = 20;
// More integer digits than this (10^12 MHz) are above every limit the
// program knows; such a value is only ever clamped.
constexpr std::size_t kMaxWholeDigits = 12;

struct Scaled {
    bool huge = false;
    std::int64_t q = 0;
};

Scaled scale(const Decimal& d)
{
    Scaled s;
    if (d.whole.size() > kMaxWholeDigits) {
        s.huge = true;
        return s;
    }
    std::int64_t units = 0;
    for (char c : d.whole)
        units = units * 10 + (c - '0');
    for (std::size_t i = 0; i < 5; ++i)
        units = units * 10 + (i < d.frac.size() ? d.frac[i] - '0' : 0);
    const std::int64_t hertz = d.frac.size() > 5 ? d.frac[5] - '0' : 0;
    const std::int64_t sticky = d.frac.size() > 6 ? 1 : 0; // frac has no trailing zeros
    s.q = units * kPerUnit + hertz * 2 + sticky;
    return s;
}

Scaled scaleText(std::string_view text) { return scale(parseLeading(text)); }

bool above(const Scaled& v, std::int64_t units) { return v.huge || v.q > units * kPerUnit; }
bool below(const Scaled& v, std::int64_t units) { return !v.huge && v.q < units * kPerUnit; }

// Nearest multiple of `raster` units, an exact half going up.
std::int64_t roundTo(const Scaled& v, std::int64_t raster)
{
    const std::int64_t step = raster * kPerUnit;
    return (v.q + step / 2) / step * raster;
}

constexpr std::int64_t kUnitsPerMHz = 100000;

FrequencyResult result(std::int64_t units, std::string text, bool outOfRange)
{
    FrequencyResult r;
    r.units = units;
    r.text = std::move(text);
    r.outOfRange = outOfRange;
    return r;
}

FrequencyResult emptyResult()
{
    FrequencyResult r;
    r.empty = true;
    return r;
}

// The band check shared by every receive and transmit rule: a clamped
// result, or nothing when the value lies inside the band.
bool clampToBand(const Scaled& v, int lowerMHz, int upperMHz, FrequencyResult& out)
{
    const std::int64_t upper = std::int64_t{upperMHz} * kUnitsPerMHz;
    const std::int64_t lower = std::int64_t{lowerMHz} * kUnitsPerMHz;
    if (above(v, upper)) {
        out = result(upper, FormatMHz3(upper), true);
        return true;
    }
    if (below(v, lower)) {
        out = result(lower, FormatMHz3(lower), true);
        return true;
    }
    return false;
}

FrequencyResult bandThenRaster(std::string_view text, int lowerMHz, int upperMHz, int raster)
{
    const Scaled v = scaleText(text);
    FrequencyResult out;
    if (clampToBand(v, lowerMHz, upperMHz, out))
        return out;
    const std::int64_t n = roundTo(v, raster);
    return result(n, FormatMHz3(n), false);
}

} // namespace

std::int64_t LeadingValueUnits(std::string_view text)
{
    const Scaled v = scaleText(text);
    if (v.huge)
        return std::numeric_limits<std::int64_t>::max();
    return roundTo(v, 1);
}

int RasterForStep(int stepIndex)
{
    return (stepIndex == 1 || stepIndex == 3 || stepIndex == 5) ? kRaster625 : kRaster5k;
}

FrequencyResult NormalizeChannelFrequency(std::string_view text, int lowerMHz, int upperMHz)
{
    if (text.empty())
        return emptyResult();
    const Scaled v = scaleText(text);
    FrequencyResult out;
    if (clampToBand(v, lowerMHz, upperMHz, out))
        return out;
    // A value already on either raster is at distance 0 from it and stays.
    const std::int64_t n5 = roundTo(v, kRaster5k);
    const std::int64_t n625 = roundTo(v, kRaster625);
    const auto distance = [&](std::int64_t units) {
        const std::int64_t d = v.q - units * kPerUnit;
        return d < 0 ? -d : d;
    };
    const std::int64_t n = distance(n5) < distance(n625) ? n5 : n625;
    return result(n, FormatMHz3(n), false);
}

FrequencyResult NormalizeChannelTx(std::string_view text, int lowerMHz, int upperMHz, int raster)
{
    if (text.empty())
        return emptyResult();
    return bandThenRaster(text, lowerMHz, upperMHz, raster);
}

FrequencyResult NormalizeVfoFrameRx(std::string_view text, int lowerMHz, int upperMHz, int raster)
{
    return bandThenRaster(text, lowerMHz, upperMHz, raster);
}

FrequencyResult NormalizeVfoFrameOffset(std::string_view text, std::int32_t maxOffset, int raster)
{
    const Scaled v = scaleText(text);
    if (above(v, maxOffset))
        return result(maxOffset, FormatMHz(maxOffset), true);
    std::int64_t n = roundTo(v, raster);
    if (n > maxOffset)
        n -= raster;
    return result(n, FormatMHz(n), false);
}

FrequencyResult NormalizeVfoDialogRx(std::string_view text, int lowerMHz, int upperMHz, int raster)
{
    if (text.empty())
        return emptyResult();
    return bandThenRaster(text, lowerMHz, upperMHz, raster);
}

FrequencyResult NormalizeVfoDialogOffset(std::string_view text, std::int32_t maxOffset, int raster)
{
    if (text.empty())
        return emptyResult();
    Scaled v = scaleText(text);
    const bool outOfRange = above(v, maxOffset);
    if (outOfRange)
        v = Scaled{false, std::int64_t{maxOffset} * kPerUnit};
    // The maxima lie on the 5 kHz raster and 125 units above a 6.25 kHz
    // point, so the rounding never passes them.
    const std::int64_t n = roundTo(v, raster);
    return result(n, FormatMHz(n), outOfRange);
}

FrequencyResult NormalizeBroadcastFrequency(std::string_view text)
{
    constexpr std::int64_t kLowest = 8750000;   // 87.5 MHz
    constexpr std::int64_t kHighest = 10797500; // 107.975 MHz
    if (text.empty())
        return emptyResult();
    Scaled v = scaleText(text);
    bool outOfRange = false;
    if (below(v, kLowest)) {
        v = Scaled{false, kLowest * kPerUnit};
        outOfRange = true;
    } else if (above(v, kHighest)) {
        v = Scaled{false, kHighest * kPerUnit};
        outOfRange = true;
    }
    const std::int64_t n = roundTo(v, kRaster5k);
    // Two integer digits below 100 MHz, three from there on; the value is
    // never below 87.5 MHz, so the shortest form is exactly that.
    return result(n, FormatMHz(n), outOfRange);
}

DuplexOffset DuplexAndOffsetFromTexts(std::string_view rxText, std::string_view txText)
{
    const Decimal rx = parseLeading(rxText);
    const Decimal tx = parseLeading(txText);
    const int c = compare(tx, rx);
    DuplexOffset r;
    if (c == 0)
        return r;
    r.duplex = c > 0 ? 1 : 2;
    const Scaled diff = scale(c > 0 ? subtract(tx, rx) : subtract(rx, tx));
    r.offsetUnits = diff.huge ? std::numeric_limits<std::int64_t>::max() : roundTo(diff, 1);
    return r;
}

} // namespace ostrilo
