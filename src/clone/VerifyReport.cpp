#include "clone/VerifyReport.h"

#include <cstdio>

namespace ostrilo {

namespace {

constexpr int kNamesEnd = Addr::ChannelNames + Addr::ChannelNameLength * kChannelCount; // 0xC90

std::string hex(int address)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%03X", address);
    return text;
}

std::string range(int first, int last)
{
    return "(" + hex(first) + "-" + hex(last) + ")";
}

bool differs(const RadioImage& a, const RadioImage& b, int first, int last)
{
    for (int address = first; address <= last; ++address)
        if (a.at(address) != b.at(address))
            return true;
    return false;
}

} // namespace

std::vector<std::string> ImageDifferences(const RadioImage& radio, const RadioImage& program)
{
    std::vector<std::string> lines;
    int address = 0;
    while (address < Addr::LastRow) {
        const int row = address / RadioImage::kRowSize;
        if (row <= kChannelCount) {
            const int last = address + RadioImage::kRowSize - 1;
            if (differs(radio, program, address, last))
                lines.push_back((row == 0 ? std::string("VFO") : "Channel " + std::to_string(row)) + " differs " +
                                range(address, last));
            address = last + 1;
            continue;
        }
        if (address >= Addr::ChannelNames && address < kNamesEnd) {
            const int channel = (address - Addr::ChannelNames) / Addr::ChannelNameLength + 1;
            const int last = address + Addr::ChannelNameLength - 1;
            if (differs(radio, program, address, last))
                lines.push_back("Channel " + std::to_string(channel) + " name differs " + range(address, last));
            address = last + 1;
            continue;
        }
        if (radio.at(address) == program.at(address)) {
            ++address;
            continue;
        }
        // A run of differing bytes, not reaching into the names or past row 254.
        const int first = address;
        while (address + 1 < Addr::LastRow && radio.at(address + 1) != program.at(address + 1) &&
               !(address + 1 >= Addr::ChannelNames && address + 1 < kNamesEnd))
            ++address;
        lines.push_back(first == address ? hex(first) + " differs" : hex(first) + "-" + hex(address) + " differ");
        ++address;
    }
    return lines;
}

} // namespace ostrilo
