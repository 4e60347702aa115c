/*
 * Names and titles an empty dialog that adds no controls or layout.
 */
#include "ui/frmRadio.h"

namespace ostrilo {

frmRadio::frmRadio(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRadio"));
    setWindowTitle(QStringLiteral("Radio"));
}

} // namespace ostrilo
