/*
 * Names and titles an empty dialog; building it leaves the VFO frame untouched.
 */
#include "ui/frmVfoEdit.h"

namespace ostrilo {

frmVfoEdit::frmVfoEdit(modMain& app, UserDialogs& dialogs, VfoFrame& frame, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVfoEdit"));
    setWindowTitle(QStringLiteral("VFO EDIT"));
}

} // namespace ostrilo
