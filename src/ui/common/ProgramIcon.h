#pragma once

#include <QIcon>

namespace ostrilo {

// The program's own picture for its windows' frames and the taskbar, from
// ready-made pictures of the small sizes these ask for, so that nothing is
// drawn or decoded beyond them at start.
QIcon ProgramIcon();

// The same picture at 64 x 64 and 128 x 128, for the About window.
QIcon LargeProgramIcon();

// The toolbar picture named `key` ("new", "open", ...): one picture for a
// plain screen, with the two or three times larger one on a sharper screen.
QIcon ToolbarPicture(const QString& key);

} // namespace ostrilo
