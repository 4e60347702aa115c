#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ostrilo {

class modMain;

// The 16-character embedded message at 0xD10..0xD1F.
class frmEmbMsg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 16;

    explicit frmEmbMsg(modMain& app, QWidget* parent = nullptr);

    QLineEdit* txtMsg() const { return txtMsg_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool txtMsg_KeyPress(const QKeyEvent& event);
    void cmdOK_Click();

    modMain& app_;
    QLineEdit* txtMsg_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

} // namespace ostrilo
