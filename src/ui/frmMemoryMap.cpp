/*
 * Sets up a bare dialog with an object name and a title.
 */
#include "ui/frmMemoryMap.h"

namespace ostrilo {

frmMemoryMap::frmMemoryMap(modMain& app, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMemoryMap"));
    setWindowTitle(QStringLiteral("Memory Map"));
}

} // namespace ostrilo
