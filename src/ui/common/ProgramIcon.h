#pragma once

#include <QIcon>

namespace ostrilo {

// The program's own picture for its windows' frames and the taskbar, in the
// small sizes these ask for, shown from ready pictures: nothing is drawn or
// decoded for it at start.
QIcon ProgramIcon();

// The same picture at 64 x 64 and 128 x 128, for the About window.
QIcon LargeProgramIcon();

// The toolbar picture named `key` ("new", "open", ...), from its ready
// pictures: one for a plain screen, with the two or three times larger one
// on a sharper screen.
QIcon ToolbarPicture(const QString& key);

} // namespace ostrilo
