/*
 * Names and titles an empty dialog; no channel data is read or written here.
 */
#include "ui/frmMrEdit.h"

namespace ostrilo {

frmMrEdit::frmMrEdit(modMain& app, UserDialogs& dialogs, ChannelGrid& grid, int channel, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMrEdit"));
    setWindowTitle(QStringLiteral("CHANNEL EDIT"));
}

} // namespace ostrilo
