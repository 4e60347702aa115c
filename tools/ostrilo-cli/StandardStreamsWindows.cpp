/*
 * Sets both streams to binary and writes to descriptor 1 past stdio's buffer.
 */
#include "StandardStreams.h"

#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace ostrilo::cli {

void MakeStandardStreamsBinary()
{
    // Text still buffered goes out before the mode changes.
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

long WriteStandardOutput(const char* bytes, std::size_t count)
{
    // The result is an int, so one call takes at most INT_MAX bytes.
    return _write(1, bytes, static_cast<unsigned>(count < INT_MAX ? count : INT_MAX));
}

} // namespace ostrilo::cli
