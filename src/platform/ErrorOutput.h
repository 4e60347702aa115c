#pragma once

namespace ostrilo {

// Whether what the program prints on its error output reaches anyone. A
// Windows window program started from Explorer (Open with, a double click)
// has no error output at all; elsewhere there is always a terminal or a log.
bool ErrorOutputIsSeen();

} // namespace ostrilo
