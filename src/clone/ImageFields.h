#pragma once

// The image read field by field as the program's windows show it, for the
// readable views of an image (a dump, the differences of two images).

#include "image/RadioImage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {

// A place in the image a field is read from: the bits of one byte.
struct FieldBits {
    int address;
    std::uint8_t mask;
};

// One named value of the image as the program's windows show it.
struct ReportField {
    std::string group;  // "VFO", "CH 3", "Options", "Broadcast radio", "Embedded message", "Model"
    std::string label;  // "RX Frequency", "Squelch Level"
    std::string value;  // "146.52000", "5"; "-" when there is nothing
    std::vector<FieldBits> bits;
};

// The value of a field that holds nothing.
inline constexpr std::string_view kNoValue = "-";
// The first field of every channel; the record fields after it show "-"
// for an empty channel.
inline constexpr std::string_view kInUseLabel = "In use";

// Every field of the image (channels in use or not), always in the same
// order, so that the fields of two images line up one for one.
std::vector<ReportField> DescribeImage(const RadioImage& image);

// Every bit of the bytes first..first + count - 1.
std::vector<FieldBits> WholeBytes(int first, int count);
// A channel's bit in EmptyChannelMap or ScanSkipMap.
FieldBits ChannelMapBit(int map, int channel);

// "CH 3": the group of a channel's fields.
std::string ChannelGroup(int channel);
// "VHF 136-174 MHz", "UHF 400-470 MHz", or "invalid (0x37)".
std::string BandName(std::uint8_t band);

// What the region map calls an address ("options", "CH 3 record", "not used").
std::string RegionName(int address);

// Bytes as text for a terminal: quoted, with \xNN for anything unprintable.
std::string QuotedText(const std::string& bytes);

} // namespace ostrilo
