#pragma once

#include <QDialog>

namespace ostrilo {

class modMain;
class UserDialogs;

// Placeholder until the window is built.
class frmModelInfo : public QDialog {
    Q_OBJECT

public:
    explicit frmModelInfo(modMain& app, UserDialogs& dialogs, QWidget* parent = nullptr);
};

} // namespace ostrilo
