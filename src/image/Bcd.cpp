/*
 * Converts between four stored BCD bytes, a count of 10 Hz units and megahertz text. Reading goes
 * from BcdDigits through BcdValue to FormatMHz. StoreFrequencyText goes straight from text to
 * bytes and checks no range.
 */
#include "image/Bcd.h"

#include <cstdio>
#include <cstdlib>

namespace ostrilo {

std::string BcdDigits(const RadioImage& image, int base)
{
    std::string digits;
    digits.reserve(8);
    for (int a = base + 3; a >= base; --a) {
        const auto b = image.at(a);
        digits.push_back(static_cast<char>('0' + (b >> 4)));
        digits.push_back(static_cast<char>('0' + (b & 0x0F)));
    }
    return digits;
}

std::int64_t BcdValue(const RadioImage& image, int base)
{
    std::int64_t value = 0;
    for (char c : BcdDigits(image, base)) {
        // A bad nibble ends the number without scaling it: "146:2000" gives 146 units, not
        // 14600000.
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string BcdFrequencyText(const RadioImage& image, int base)
{
    return FormatMHz(BcdValue(image, base));
}

namespace {
std::string format(std::int64_t units, int minIntegerDigits)
{
    const bool negative = units < 0;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing; -60000 becomes
    // 59999 + 1.
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(units + 1)) + 1u
                                             : static_cast<std::uint64_t>(units);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%0*llu.%05llu", negative ? "-" : "", minIntegerDigits,
                  static_cast<unsigned long long>(magnitude / 100000u),
                  static_cast<unsigned long long>(magnitude % 100000u));
    return buffer;
}
} // namespace

std::string FormatMHz(std::int64_t units) { return format(units, 1); }
std::string FormatMHz3(std::int64_t units) { return format(units, 3); }

void StoreFrequencyText(RadioImage& image, int base, std::string_view text)
{
    std::string padded(text);
    if (padded.size() < 9)
        padded.insert(0, 9 - padded.size(), '0');
    auto digit = [&](int position) -> std::uint8_t {
        const char c = padded[static_cast<std::size_t>(position - 1)];
        return (c >= '0' && c <= '9') ? static_cast<std::uint8_t>(c - '0') : 0;
    };
    auto pair = [&](int high, int low) { return static_cast<std::uint8_t>(digit(high) * 16 + digit(low)); };
    // Position 4, the decimal point, is never read, and characters after the ninth are ignored.
    // "146.52000" stores 0x14, 0x65, 0x20, 0x00 from base + 3 down.
    image.set(base + 3, pair(1, 2));
    image.set(base + 2, pair(3, 5));
    image.set(base + 1, pair(6, 7));
    image.set(base + 0, pair(8, 9));
}

} // namespace ostrilo
