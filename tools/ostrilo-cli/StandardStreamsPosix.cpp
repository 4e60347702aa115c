/*
 * Standard streams on POSIX: no mode switch, short writes left to the caller.
 */
#include "StandardStreams.h"

#include <unistd.h>

namespace ostrilo::cli {

void MakeStandardStreamsBinary() {}

long WriteStandardOutput(const char* bytes, std::size_t count)
{
    return static_cast<long>(::write(1, bytes, count));
}

} // namespace ostrilo::cli
