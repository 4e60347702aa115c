/*
 * Gives an otherwise empty dialog its title and the name findChild looks up.
 */
#include "ui/frmModelInfo.h"

namespace ostrilo {

frmModelInfo::frmModelInfo(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModelInfo"));
    setWindowTitle(QStringLiteral("Model Information"));
}

} // namespace ostrilo
