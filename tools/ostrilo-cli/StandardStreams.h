#pragma once

// The tool's standard output and error as the platform gives them.

#include <cstddef>

namespace ostrilo::cli {

// Bytes out as they are: Windows would otherwise turn each "\n" into "\r\n",
// and the CSV written to "-" would differ from the same CSV written to a file.
void MakeStandardStreamsBinary();

// One write(2) to standard output: the count written, or -1 with errno set.
long WriteStandardOutput(const char* bytes, std::size_t count);

} // namespace ostrilo::cli
