#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ostrilo {

class modMain;
class UserDialogs;

// The 25 presets of the broadcast receiver (0x9A0..0xA03) and the selected
// preset (0xC98). Edits stay in the grid until OK.
class frmRadio : public QDialog {
    Q_OBJECT

public:
    static constexpr int kChannels = 25;

    explicit frmRadio(modMain& app, UserDialogs& dialogs, QWidget* parent = nullptr);

    QTableWidget* MSRadioGrid() const { return MSRadioGrid_; }
    QLineEdit* txtRadio() const { return txtRadio_; }
    QComboBox* cboRadioCh() const { return cboRadioCh_; }
    QPushButton* Command1() const { return Command1_; }
    QPushButton* Command2() const { return Command2_; }

    // The frequency cell of preset 1..25.
    QString frequencyText(int channel) const;
    bool isEditing() const { return editRow_ >= 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MSRadioGrid_KeyPress(const QKeyEvent& event);
    bool txtRadio_KeyPress(const QKeyEvent& event);
    void OpenEditor(const QString& typed = QString());
    // True when it showed "Frequency is out of range.".
    bool txtRadio_LostFocus();
    void Command1_Click();

    modMain& app_;
    UserDialogs& dialogs_;
    QTableWidget* MSRadioGrid_ = nullptr;
    QLineEdit* txtRadio_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QComboBox* cboRadioCh_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
    int editRow_ = -1;        // grid row under the editor, -1 when none
    bool validating_ = false; // the out-of-range message moves the focus again
};

} // namespace ostrilo
