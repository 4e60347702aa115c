#pragma once

#include <QGroupBox>

#include <memory>

class QComboBox;
class QLabel;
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
    QLabel* lblVFO(int index) const; // 0..5, left to right

    // The VFO half of RefreshMainView.
    void RefreshFromImage();
    // The frame half of ResetImage: blank texts and first list entries.
    void ResetToBlank();
    // The validation of a box: check, round, show and store.
    void ValidateFreq(int index);
    // Text typed into a box and not yet validated (the focus never left it)
    // is validated and stored, as leaving the box would; a command runs this
    // first so that it acts on what the user sees.
    void CommitPendingEdit();

    // Selections made from code run the lists' click operations, as a user's would.
    void selectStep(int index);
    void selectDuplex(int index);
    void selectDecode(int index);
    void selectEncode(int index);

signals:
    void moreClicked();
    // A change made by the user in the frame (or confirmed in the VFO dialog) reached the image.
    void imageEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ostrilo
