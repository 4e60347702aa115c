#pragma once

namespace ostrilo::test {

// Switches the toolkit's accessibility on or off, as a screen reader's
// bridge does when a reader starts: only then do the widgets and the program
// send the events an update handler sees. The offscreen platform has no
// bridge of its own to do it.
void setAccessibilityActive(bool active);

} // namespace ostrilo::test
