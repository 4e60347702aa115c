#pragma once

// What the channel list tests share: the fixture files, records as hex and
// a blank VHF image.

#include "channels/CsvImportReport.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {
// Report groups as text in a failure message.
inline void PrintTo(const CsvReportGroup& g, std::ostream* os)
{
    *os << "{\"" << g.heading << "\"";
    for (const auto& l : g.lines)
        *os << ", \"" << l << "\"";
    *os << "}";
}
} // namespace ostrilo

namespace ostrilo::csvtest {

inline std::string readData(const std::string& name)
{
    // Binary mode keeps the line ends as they are in the file. A missing file fails the test but
    // does not stop it; the result is then empty.
    std::ifstream in(std::string(OSTRILO_TESTDATA_DIR) + "/csv/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "00 25 51 14  ..." as bytes; anything but hex digits separates.
inline std::vector<std::uint8_t> fromHex(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    // The first digit of a pair, or -1 while none is waiting: "25" holds 2, then pushes 2 * 16 + 5
    // = 37.
    int high = -1;
    for (char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}

inline std::vector<std::uint8_t> record(const RadioImage& image, int channel)
{
    const auto row = image.row(channel);
    return {row.begin(), row.end()};
}

inline RadioImage blankVhf()
{
    RadioImage image;
    // Set before the reset, whose only input is the image.
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);
    return image;
}

inline const BandLimits kVhf = BandLimitsFor(kBandVhf);

} // namespace ostrilo::csvtest
