#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrilo {

class modMain;
class UserDialogs;
class ChannelGrid;

// "CHANNEL EDIT": every setting of one memory channel, its name included.
// Starts from the channel's grid row and record; OK writes the grid row,
// the record, both channel bitmaps and the name as one step; Cancel writes
// nothing.
class frmMrEdit : public QDialog {
    Q_OBJECT

public:
    explicit frmMrEdit(modMain& app, UserDialogs& dialogs, ChannelGrid& grid, int channel, QWidget* parent = nullptr);

    int channel() const { return channel_; }
    // The flag stored into RasterBits: the last confirmed frequency lies on the 5 kHz raster.
    bool rasterFlag() const { return raster5k_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadChannel();
    void setLocked(bool locked);
    void setNewChannelDefaults();

    bool filterFrequencyKey(QKeyEvent* event);
    bool filterNameKey(QKeyEvent* event);

    // Each tells whether it showed "Frequency is out of range.".
    bool LeaveRx();
    bool LeaveTx();
    void OkClicked();
    void CancelClicked();

    modMain& app_;
    UserDialogs& dialogs_;
    ChannelGrid& grid_;
    int channel_ = 1;

    QString lastRx_;
    QString lastTx_;
    bool raster5k_ = false;
    bool validating_ = false;

    QLabel* lblChNum = nullptr;
    QLineEdit* txtRxFreq = nullptr;
    QLineEdit* TxtTxFreq = nullptr;
    QComboBox* cboDecode = nullptr;
    QComboBox* cboEncode = nullptr;
    QComboBox* cboTxPower = nullptr;
    QComboBox* cboBankWide = nullptr;
    QComboBox* cboChBeat = nullptr;
    QComboBox* cboChOption = nullptr;
    QCheckBox* chkChTxStop = nullptr;
    QCheckBox* chkChScan = nullptr;
    QCheckBox* chkChBCL = nullptr;
    QCheckBox* chkChVox = nullptr;
    QLineEdit* TxtChName = nullptr;
    QPushButton* Command2 = nullptr; // OK
    QPushButton* Command1 = nullptr; // Cancel
};

} // namespace ostrilo
