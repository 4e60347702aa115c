#include "clone/VerifyReport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ostrilo {
namespace {

struct Case {
    const char* name;
    std::initializer_list<int> changed; // addresses that differ
    std::vector<std::string> expected;
};

const Case kCases[] = {
    {"nothing", {}, {}},
    {"row 255 is never compared", {0xFF0, 0xFFF}, {}},
    {"the VFO as a whole", {0x000, 0x00D}, {"VFO differs (0x000-0x00F)"}},
    {"a channel record as a whole", {0x052, 0x05F}, {"Channel 5 differs (0x050-0x05F)"}},
    {"the last channel", {0x80F}, {"Channel 128 differs (0x800-0x80F)"}},
    {"past the channels, by address", {0x810}, {"0x810 differs"}},
    {"a run of bytes", {0xD10, 0xD11, 0xD12, 0xD13}, {"0xD10-0xD13 differ"}},
    {"two runs", {0xC92, 0xC94, 0xC95}, {"0xC92 differs", "0xC94-0xC95 differ"}},
    {"a name as a whole", {0xA1B}, {"Channel 3 name differs (0xA1A-0xA1E)"}},
    {"the last name", {0xC8F}, {"Channel 128 name differs (0xC8B-0xC8F)"}},
    {"a run stops where the names start",
     {0xA0E, 0xA0F, 0xA10},
     {"0xA0E-0xA0F differ", "Channel 1 name differs (0xA10-0xA14)"}},
    {"a run after the names", {0xC8F, 0xC90, 0xC91}, {"Channel 128 name differs (0xC8B-0xC8F)", "0xC90-0xC91 differ"}},
    {"a run ends before row 255", {0xFEE, 0xFEF, 0xFF0}, {"0xFEE-0xFEF differ"}},
    {"in address order",
     {0xD06, 0x020, 0x000, 0xA10},
     {"VFO differs (0x000-0x00F)", "Channel 2 differs (0x020-0x02F)", "Channel 1 name differs (0xA10-0xA14)",
      "0xD06 differs"}},
};

TEST(VerifyReport, ListsWhatDiffersReadably)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RadioImage radio;
        for (int a = 0; a < static_cast<int>(RadioImage::kSize); ++a)
            radio.set(a, static_cast<std::uint8_t>(a * 5));
        RadioImage program = radio;
        for (const int a : c.changed)
            program.set(a, static_cast<std::uint8_t>(program.at(a) ^ 0x80));
        EXPECT_EQ(ImageDifferences(radio, program), c.expected);
    }
}

} // namespace
} // namespace ostrilo
