/*
 * Turns an image into text for the terminal. The dump asks DescribeImage once for a flat list of
 * labelled fields and then picks them out by group name, so its sections depend on those names
 * matching. The groups are lists of pointers into that one list, which has to outlive them. The
 * hex view skips the fields and reads the cells directly.
 */
#include "ImageReport.h"

#include "clone/ImageFields.h"
#include "image/ChannelMaps.h"

#include <array>
#include <cstdio>
#include <ostream>

namespace ostrilo::cli {

namespace {

// The mask keeps the result at two digits: 10 gives "0A" and 0x1FF gives "FF".
std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

// Fills up but never cuts: a text as long as the width or longer comes back unchanged, with no gap
// before the next column. Width 0 therefore means no padding, as for the last channel column.
std::string Pad(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

// The fields of one group, in order.
std::vector<const ReportField*> Group(const std::vector<ReportField>& fields, std::string_view group)
{
    std::vector<const ReportField*> out;
    for (const ReportField& f : fields) {
        if (f.group == group)
            out.push_back(&f);
    }
    return out;
}

void PrintGroup(std::ostream& out, const std::vector<ReportField>& fields, std::string_view group)
{
    out << group << '\n';
    for (const ReportField* f : Group(fields, group))
        out << "  " << Pad(f->label, 37) << f->value << '\n';
}

// Widths of the channel table's columns, after the channel number.
constexpr std::array<std::size_t, 13> kChannelColumns{10, 10, 7, 7, 6, 5, 10, 12, 9, 4, 4, 8, 0};

} // namespace

void PrintDump(std::ostream& out, const RadioImage& image)
{
    const std::vector<ReportField> fields = DescribeImage(image);
    out << "Band: " << BandName(image.at(Addr::BandCharacter)) << "\n\n";
    PrintGroup(out, fields, "VFO");

    int inUse = 0;
    for (int channel = 1; channel <= kChannelCount; ++channel)
        inUse += ReadChannelInUse(image, channel) ? 1 : 0;
    out << "\nChannels in use: " << inUse << '\n';
    if (inUse > 0) {
        // The headings are the labels of channel 1, whether or not that channel is in use.
        const std::vector<const ReportField*> header = Group(fields, "CH 1");
        std::string line = " CH  ";
        // Field 0 of a channel group is left out of the table, so field i takes width i - 1. With
        // 13 widths, a group may hold at most 14 fields.
        for (std::size_t i = 1; i < header.size(); ++i)
            line += Pad(header[i]->label, kChannelColumns[i - 1]);
        out << line << '\n';
        for (int channel = 1; channel <= kChannelCount; ++channel) {
            if (!ReadChannelInUse(image, channel))
                continue;
            const std::vector<const ReportField*> row = Group(fields, ChannelGroup(channel));
            char number[8];
            // Five characters, as wide as " CH  " in the heading: channel 7 gives "  7  ".
            std::snprintf(number, sizeof number, "%3d  ", channel);
            line = number;
            for (std::size_t i = 1; i < row.size(); ++i)
                line += Pad(row[i]->value, kChannelColumns[i - 1]);
            out << line << '\n';
        }
    }

    out << '\n';
    PrintGroup(out, fields, "Options");

    out << "\nBroadcast radio\n";
    const std::vector<const ReportField*> broadcast = Group(fields, "Broadcast radio");
    // The first field is printed whatever its value, and the group must not be empty. The fields
    // after it are presets, shown only when they have a value.
    out << "  " << Pad(broadcast[0]->label, 10) << broadcast[0]->value << '\n';
    int presets = 0;
    for (std::size_t i = 1; i < broadcast.size(); ++i) {
        if (broadcast[i]->value == kNoValue)
            continue;
        ++presets;
        out << "  " << Pad(broadcast[i]->label, 10) << broadcast[i]->value << '\n';
    }
    if (presets == 0)
        out << "  no presets\n";

    out << "\nEmbedded message: " << Group(fields, "Embedded message")[0]->value << '\n';
}

void PrintHexdump(std::ostream& out, const RadioImage& image)
{
    // Three blanks stand over a row label such as "00_", and each heading digit takes three
    // characters like the " 0A" below it.
    out << "   ";
    for (int c = 0; c < RadioImage::kRowSize; ++c)
        out << "  " << "0123456789ABCDEF"[c];
    out << '\n';
    for (int r = 0; r < RadioImage::kRowCount; ++r) {
        std::string line = Hex2(static_cast<unsigned>(r)) + "_";
        for (int c = 0; c < RadioImage::kRowSize; ++c)
            line += " " + Hex2(image.cell(r, c));
        out << line << '\n';
    }
}

} // namespace ostrilo::cli
