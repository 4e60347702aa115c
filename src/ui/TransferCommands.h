#pragma once

namespace ostrilo {

class frmMain;

// The Program menu's commands. Each commits the grid edit, checks that the
// serial port of ComPortNumber opens, and runs the transfer window.

// Reads the radio into the image. Only a read that completes replaces the
// image: it then counts as unmodified (snapshot, no undo history) under the
// current file name, and what was read is kept as a backup.
void ReadFromRadio(frmMain& main);

// Writes rows 0..254 of the image into the radio, after checking the VFO
// record. Changes nothing in the program.
void WriteToRadio(frmMain& main);

// Reads the radio into an image of its own and tells whether it holds rows
// 0..254 of the program's image, or what differs. Changes nothing.
void VerifyRadio(frmMain& main);

} // namespace ostrilo
