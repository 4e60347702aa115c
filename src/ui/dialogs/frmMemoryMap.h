#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ostrilo {

class modMain;

// The whole image as 256 rows of 16 hexadecimal bytes. The grid holds a
// text copy; OK writes all 4096 bytes back as one step.
class frmMemoryMap : public QDialog {
    Q_OBJECT

public:
    explicit frmMemoryMap(modMain& app, QWidget* parent = nullptr);

    QTableWidget* msgMemory() const { return msgMemory_; }
    QLineEdit* txtMemory() const { return txtMemory_; }
    QLabel* lblAddr() const { return lblAddr_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    bool isEditing() const { return editRow_ >= 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool msgMemory_KeyPress(const QKeyEvent& event);
    bool txtMemory_KeyPress(const QKeyEvent& event);
    void msgMemory_CurrentCellChanged(int row, int column);
    void OpenEditor(const QString& typed = QString());
    // Puts the completed text into the cell, or leaves the cell as it was.
    void CloseEditor(bool keep);
    void cmdOK_Click();

    modMain& app_;
    QTableWidget* msgMemory_ = nullptr;
    QLineEdit* txtMemory_ = nullptr;
    QLabel* lblAddr_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    int editRow_ = -1; // cell under the editor; -1 when none
    int editColumn_ = -1;
    QString remembered_; // the cell's text when the edit began, for Esc
};

} // namespace ostrilo
