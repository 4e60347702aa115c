#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ostrilo {

// "About Ostrilo0": the program's picture, its name, version and rights notice.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The label's lines, joined by line breaks.
    static QString AboutText();

    QLabel* Image1() const { return Image1_; }
    QLabel* lblAbout() const { return lblAbout_; }
    QPushButton* cmdOK() const { return cmdOK_; }

private:
    QLabel* Image1_ = nullptr;
    QLabel* lblAbout_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

} // namespace ostrilo
