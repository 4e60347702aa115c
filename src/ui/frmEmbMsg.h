#pragma once

#include <QDialog>

namespace ostrilo {

class modMain;

// Placeholder until the window is built.
class frmEmbMsg : public QDialog {
    Q_OBJECT

public:
    explicit frmEmbMsg(modMain& app, QWidget* parent = nullptr);
};

} // namespace ostrilo
