/*
 * Compares two images in two passes that share a mask of explained bits for each byte. The first
 * walks both DescribeImage lists side by side, writes a line where values differ and marks the
 * bits behind them. The second reports the bytes that still differ in an unmarked bit, so it has
 * to run last.
 */
#include "clone/VerifyReport.h"

#include "clone/ImageFields.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace ostrilo {

std::vector<std::string> ImageDiff::lines() const
{
    std::vector<std::string> all = fields;
    all.insert(all.end(), bytes.begin(), bytes.end());
    return all;
}

ImageDiff DiffImages(const RadioImage& a, const RadioImage& b, int lastAddress)
{
    lastAddress = std::clamp(lastAddress, -1, static_cast<int>(RadioImage::kSize) - 1);
    // Only what lies inside the range counts: compare copies that agree beyond it.
    RadioImage left = a;
    RadioImage right = b;
    // With lastAddress -1 this copies the whole image, and the result is empty.
    for (int address = lastAddress + 1; address < static_cast<int>(RadioImage::kSize); ++address)
        right.set(address, left.at(address));

    const std::vector<ReportField> fa = DescribeImage(left);
    const std::vector<ReportField> fb = DescribeImage(right);
    std::array<std::uint8_t, RadioImage::kSize> explained{};
    auto explain = [&explained](const std::vector<FieldBits>& bits) {
        for (const FieldBits& bit : bits)
            explained[static_cast<std::size_t>(bit.address)] |= bit.mask;
    };

    ImageDiff diff;
    std::string skipGroup; // a channel that is in use on one side only
    for (std::size_t i = 0; i < fa.size(); ++i) {
        const ReportField& x = fa[i];
        const ReportField& y = fb[i];
        if (x.label == kInUseLabel) {
            skipGroup.clear();
            if (x.value != y.value) {
                const int channel = std::stoi(x.group.substr(3));
                // RX is the entry right after "In use"; it is taken from the side in use, as the
                // other shows "-".
                const std::string rx = "in use (RX " + (x.value == "Yes" ? fa[i + 1].value : fb[i + 1].value) + ")";
                diff.fields.push_back(x.group + ": " + (x.value == "Yes" ? rx + " -> empty" : "empty -> " + rx));
                explain(x.bits);
                // The record's other fields are skipped below, so the whole record and the scan
                // bit are marked here. The name is not, because it is still compared.
                explain(WholeBytes(Addr::channelBase(channel), Addr::ChannelRecordSize));
                explain({ChannelMapBit(Addr::ScanSkipMap, channel)});
                skipGroup = x.group;
            }
            continue;
        }
        if (x.group == skipGroup && x.label != "Name")
            continue;
        if (x.value == y.value)
            continue;
        diff.fields.push_back(x.group + ": " + x.label + ": " + x.value + " -> " + y.value);
        explain(x.bits);
    }

    for (int address = 0; address <= lastAddress; ++address) {
        const auto p = left.at(address);
        const auto q = right.at(address);
        // 0x12 against 0x13 differs in bit 0: a mark of 0x0F hides it, 0xF0 does not.
        if (((p ^ q) & ~explained[static_cast<std::size_t>(address)]) == 0)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "0x%03X: %02X -> %02X  (%s)", address, p, q, RegionName(address).c_str());
        diff.bytes.emplace_back(line);
    }
    return diff;
}

} // namespace ostrilo
