#pragma once

#include <QDialog>

namespace ostrilo {

class modMain;
class UserDialogs;

// Placeholder until the window is built.
class frmRadio : public QDialog {
    Q_OBJECT

public:
    explicit frmRadio(modMain& app, UserDialogs& dialogs, QWidget* parent = nullptr);
};

} // namespace ostrilo
