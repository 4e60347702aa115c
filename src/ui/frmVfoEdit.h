#pragma once

#include <QDialog>

namespace ostrilo {

class modMain;
class UserDialogs;
class VfoFrame;

// Placeholder until the window is built.
class frmVfoEdit : public QDialog {
    Q_OBJECT

public:
    explicit frmVfoEdit(modMain& app, UserDialogs& dialogs, VfoFrame& frame, QWidget* parent = nullptr);
};

} // namespace ostrilo
