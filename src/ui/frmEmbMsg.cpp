/*
 * Gives an empty Embedded Message dialog its object name and title.
 */
#include "ui/frmEmbMsg.h"

namespace ostrilo {

frmEmbMsg::frmEmbMsg(modMain& app, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmbMsg"));
    setWindowTitle(QStringLiteral("Embedded Message"));
}

} // namespace ostrilo
