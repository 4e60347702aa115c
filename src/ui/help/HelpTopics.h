#pragma once

#include <QString>

class QWidget;

namespace ostrilo {

// The section of the manual that tells about `widget`: that of its window
// or dialog, or of a part of the main window (the grid, the VFO frame) or
// a highlighted menu item. Empty when nothing more particular is known, so
// that the manual opens at its start.
QString HelpTopicFor(const QWidget* widget);

// The section a menu item's help context number stands for ("" if none).
QString HelpTopicForContext(int helpContext);

// Every section that F1 can lead to, for checking them against the manual.
QStringList AllHelpTopics();

} // namespace ostrilo
