#pragma once

#include "ScriptedDialogs.h"

#include <functional>

namespace ostrilo::test {

// From now on every message of `dialogs` also comes up as the program's real
// message box, owned by the window that is active, and is answered by a
// click on the button the script answers with; a moment after it is gone,
// that window is active again, as a window manager makes it. So the focus
// and the mouse go where they go for a user. `first` runs before each box
// comes up (to do what the user does meanwhile).
void showRealMessageBoxes(ScriptedDialogs& dialogs, std::function<void(const Message&)> first = {});

} // namespace ostrilo::test
