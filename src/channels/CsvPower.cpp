/*
 * Maps power texts to the radio's three levels and back. Level names are matched first; anything
 * else must be a number with a unit, which is brought to whole milliwatts and compared with each
 * nominal output. All arithmetic is on integers, so an exact match is a plain equality.
 */
#include "channels/CsvPower.h"

#include "channels/CsvReader.h"

#include <cstdint>
#include <cstdlib>

namespace ostrilo::csv {

namespace {

// "5", "0.5", "2.25" with up to three decimals as thousandths.
std::optional<std::int64_t> parseThousandths(std::string_view text)
{
    std::int64_t value = 0;
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        // Six whole digits at most keep the value far from overflow.
        if (++digits > 6)
            return std::nullopt;
        value = value * 10 + (text[i++] - '0');
    }
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            if (++decimals > 3)
                return std::nullopt;
            value = value * 10 + (text[i++] - '0');
            ++digits;
        }
    }
    if (digits == 0 || i != text.size())
        return std::nullopt;
    // Pads to three decimals: "2.25" has reached 225 with two decimals and becomes 2250. "5." and
    // ".5" pass, a lone "." does not.
    for (; decimals < 3; ++decimals)
        value *= 10;
    return value;
}

} // namespace

std::string PowerWattsText(unsigned txPower)
{
    const int mw = kNominalMilliwatts[txPower > 2 ? 2 : txPower];
    return std::to_string(mw / 1000) + "." + std::to_string(mw % 1000 / 100) + "W";
}

std::optional<PowerReading> ParsePower(std::string_view text)
{
    const std::string t = lower(trim(text));
    if (t.empty() || t == "high")
        return PowerReading{2, true};
    if (t == "mid")
        return PowerReading{1, true};
    if (t == "low")
        return PowerReading{0, true};

    std::string_view number = t;
    std::int64_t scale = 1000; // thousandths of a watt are milliwatts
    // "mw" has to be tried before "w", since "500mw" ends with both and would leave "500m", which
    // is no number. A number without a unit is refused.
    if (number.ends_with("mw")) {
        number.remove_suffix(2);
        scale = 1;
    } else if (number.ends_with("w")) {
        number.remove_suffix(1);
    } else {
        return std::nullopt;
    }
    const auto thousandths = parseThousandths(trim(number));
    if (!thousandths)
        return std::nullopt;
    // Thousandths of a milliwatt round away into whole milliwatts; the
    // levels lie far apart.
    const std::int64_t mw = scale == 1000 ? *thousandths : *thousandths / 1000;

    PowerReading best{0, false};
    std::int64_t bestDistance = -1;
    for (unsigned level = 0; level < kNominalMilliwatts.size(); ++level) {
        const std::int64_t distance = std::llabs(mw - kNominalMilliwatts[level]);
        // The strict comparison keeps the earlier, lower level on a tie: 3500 mW is 1500 from both
        // Mid and High and gives Mid.
        if (bestDistance < 0 || distance < bestDistance) {
            best = {level, distance == 0};
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace ostrilo::csv
