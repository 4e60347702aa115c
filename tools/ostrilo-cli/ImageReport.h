#pragma once

// Readable views of an image: the dump, the memory map as text and the
// differences between two images. Qt-free, so that they work in every build.

#include "image/RadioImage.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace ostrilo::cli {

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

// Every field of the image (channels in use or not), always in the same
// order, so that the fields of two images line up one for one.
std::vector<ReportField> DescribeImage(const RadioImage& image);

// The VFO, the channels in use, the options, the presets and the message.
void PrintDump(std::ostream& out, const RadioImage& image);

// The 256 rows as the memory map shows them: a heading line with the column
// digits, then "00_" to "FF_" each followed by 16 upper-case bytes.
void PrintHexdump(std::ostream& out, const RadioImage& image);

// What differs between a and b in addresses 0 to lastAddress: first field by
// field (the VFO, each channel, the options, presets and message), then every
// differing byte that no listed field accounts for, by address. Empty when
// the images agree there.
std::vector<std::string> DiffImages(const RadioImage& a, const RadioImage& b, int lastAddress = 0xFFF);

// What the region map calls an address ("options", "CH 3 record", "not used").
std::string RegionName(int address);

// Bytes as text for a terminal: quoted, with \xNN for anything unprintable.
std::string QuotedText(const std::string& bytes);

} // namespace ostrilo::cli
