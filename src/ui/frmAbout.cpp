/*
 * Gives an empty About dialog its object name and window title.
 */
#include "ui/frmAbout.h"

namespace ostrilo {

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Ostrilo0"));
}

} // namespace ostrilo
