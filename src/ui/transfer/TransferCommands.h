#pragma once

namespace ostrilo {

class frmMain;

// The Program menu's commands. Each commits the grid edit, checks that the
// serial port of ComPortNumber opens, and runs the transfer window.

// Reads the radio into the image. Only a read that completes replaces the
// image: it then counts as unmodified (snapshot) under the current file
// name, the image it replaced is one undo step back ("Read from Radio"),
// and the bytes exactly as read are kept as a backup. Unsaved changes are
// offered a save first, as closing offers it.
void ReadFromRadio(frmMain& main);

// Writes rows 0..254 of the image into the radio, after checking the VFO
// record. Changes nothing in the program. Stopping a write that has begun
// is asked first, and a write that stopped after its first block is
// reported as having left a partly written radio. With "Verify After
// Writing" on, a completed write reads the radio back and shows what differs.
void WriteToRadio(frmMain& main);

// Reads the radio into an image of its own and tells whether it holds rows
// 0..254 of the program's image, or shows what differs, field by field, in
// a report window. Changes nothing.
void VerifyRadio(frmMain& main);

} // namespace ostrilo
