#pragma once

#include "image/BitField.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ostrilo {

class modMain;
class UserDialogs;

// "Option Features": the radio-wide options, the power-on message and the
// radio password on two tabbed pages. OK writes the option block as one
// step; Cancel and Escape write nothing. Neither lets the dialog go while
// the password is ticked and its PIN is incomplete.
class frmOptFeatures : public QDialog {
    Q_OBJECT

public:
    explicit frmOptFeatures(modMain& app, UserDialogs& dialogs, QWidget* parent = nullptr);

public slots:
    // Escape and the window's close box come here too.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A list and the option it shows: the stored value is the list index;
    // a value without an entry shows `fallback`.
    struct ListField {
        QComboBox* box;
        BitField field;
        int fallback;
    };

    void buildControls();
    void loadFromImage();

    bool filterMessageKey(QKeyEvent* event);
    bool filterPinKey(QKeyEvent* event);

    void MsgModeChanged(int index);
    void PasswordToggled(bool checked);
    // True when the PIN was incomplete and the message was shown.
    bool LeavePin();
    // The check before OK and Cancel: false (with the message) while the password is ticked without a full PIN.
    bool PinAllowsClosing();
    void OkClicked();

    modMain& app_;
    UserDialogs& dialogs_;
    bool validating_ = false;

    QTabWidget* SSTab1 = nullptr;
    QWidget* page1_ = nullptr;
    QWidget* page2_ = nullptr;
    QList<ListField> lists_;

    QComboBox* cboSqLevel = nullptr;
    QComboBox* cboBattSave = nullptr;
    QComboBox* cboMsgMode = nullptr;
    QCheckBox* chkVoxInt = nullptr;
    QCheckBox* chkRecStop = nullptr;
    QCheckBox* chkPassword = nullptr;
    QLineEdit* txtPoweronmsg = nullptr;
    QLineEdit* txtPasswordpin = nullptr;
    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // Cancel
};

} // namespace ostrilo
