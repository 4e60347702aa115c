#pragma once

#include <QDialog>

namespace ostrilo {


// Placeholder until the window is built.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);
};

} // namespace ostrilo
