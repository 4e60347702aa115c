#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace ostrilo {

class modMain;
class UserDialogs;

// Chooses the band variant. The dialog writes only the band character at
// 0xD06; the Model Information command replaces the image afterwards.
class frmModelInfo : public QDialog {
    Q_OBJECT

public:
    explicit frmModelInfo(modMain& app, UserDialogs& dialogs, QWidget* parent = nullptr);

    QComboBox* cboModelType() const { return cboModelType_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();

    modMain& app_;
    UserDialogs& dialogs_;
    QLabel* lblModelType_ = nullptr;
    QComboBox* cboModelType_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    int initialIndex_ = 0;
};

} // namespace ostrilo
