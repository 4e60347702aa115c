#pragma once

#include <QDialog>

namespace ostrilo {

class modMain;
class UserDialogs;
class ChannelGrid;

// Placeholder until the window is built.
class frmMrEdit : public QDialog {
    Q_OBJECT

public:
    explicit frmMrEdit(modMain& app, UserDialogs& dialogs, ChannelGrid& grid, int channel, QWidget* parent = nullptr);
};

} // namespace ostrilo
