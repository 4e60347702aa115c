#pragma once

#include <QGroupBox>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ostrilo {

class modMain;
class UserDialogs;

// The main window's frame "VFO" (`fraVfo`): every accepted change goes into the image at once.
class VfoFrame : public QGroupBox {
    Q_OBJECT

public:
    VfoFrame(modMain& app, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~VfoFrame() override;

    QLineEdit* txtVfoFreq(int index) const; // 0 receive frequency, 1 offset
    QComboBox* cboVfoStep() const;
    QComboBox* cboVfoDuplex() const;
    QComboBox* cboVfoDeCode() const;
    QComboBox* cboVfoEncode() const;
    QPushButton* Command1() const; // "&More"

    // The VFO half of RefreshMainView.
    void RefreshFromImage();
    // The frame half of ResetImage: blank texts and first list entries.
    void ResetToBlank();
    // The validation of a box: check, round, show and store.
    void ValidateFreq(int index);

    // Selections made from code run the lists' click operations, as a user's would.
    void selectStep(int index);
    void selectDuplex(int index);
    void selectDecode(int index);
    void selectEncode(int index);

signals:
    void moreClicked();
    void imageEdited();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ostrilo
