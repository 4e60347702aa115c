#pragma once

// Readable views of an image for the terminal: the dump and the memory map
// as text. Qt-free, so that they work in every build.

#include "image/RadioImage.h"

#include <iosfwd>

namespace ostrilo::cli {

// The VFO, the channels in use, the options, the presets and the message.
void PrintDump(std::ostream& out, const RadioImage& image);

// The 256 rows as the memory map shows them: a heading line with the column
// digits, then "00_" to "FF_" each followed by 16 upper-case bytes.
void PrintHexdump(std::ostream& out, const RadioImage& image);

} // namespace ostrilo::cli
