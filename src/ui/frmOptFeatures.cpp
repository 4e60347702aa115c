/*
 * Names and titles a dialog, which a non-null parent deletes along with itself.
 */
#include "ui/frmOptFeatures.h"

namespace ostrilo {

frmOptFeatures::frmOptFeatures(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptFeatures"));
    setWindowTitle(QStringLiteral("Option Features"));
}

} // namespace ostrilo
