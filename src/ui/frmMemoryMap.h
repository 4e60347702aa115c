#pragma once

#include <QDialog>

namespace ostrilo {

class modMain;

// Placeholder until the window is built.
class frmMemoryMap : public QDialog {
    Q_OBJECT

public:
    explicit frmMemoryMap(modMain& app, QWidget* parent = nullptr);
};

} // namespace ostrilo
