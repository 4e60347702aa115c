#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ostrilo {

class modMain;
class UserDialogs;
class VfoFrame;

// "VFO EDIT": every field of the VFO record. The dialog works on its own
// controls and writes nothing before OK; OK passes the values through the
// main window's VFO frame and rebuilds the record, as one step.
class frmVfoEdit : public QDialog {
    Q_OBJECT

public:
    explicit frmVfoEdit(modMain& app, UserDialogs& dialogs, VfoFrame& frame, QWidget* parent = nullptr);
    ~frmVfoEdit() override;

    QLineEdit* VfoRxFreq() const;
    QLineEdit* VfoOffSet() const;
    QComboBox* VfoDeCode() const;
    QComboBox* VfoEncode() const;
    QComboBox* VfoStep() const;
    QComboBox* VfoDuplex() const;
    QComboBox* VfoTxPower() const;
    QComboBox* VfoBankWide() const;
    QComboBox* VfoBeatShift() const;
    QComboBox* VfoOption() const;
    QCheckBox* ChkVfoVox() const;
    QCheckBox* ChkVfoBcl() const;
    QPushButton* Command1() const; // "OK"
    QPushButton* Command2() const; // "Cancel"

    // Raster of the selected step in 10 Hz units (500 or 625).
    int raster() const;

public slots:
    void accept() override; // OK
    void reject() override; // Cancel, also Escape and the close box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ostrilo
