#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QPushButton;

namespace ostrilo {

class SettingsStore;

// "Port Devices": which serial device each of COM1 to COM4 stands for, on
// systems whose ports are not called COMn. Each box lists the ports the
// system reports and takes a typed path as well; OK stores the changed ones
// in the settings group "Ports", Cancel stores nothing.
// Where the system names its ports COMn (Windows), the dialog only shows
// them, each with what the system says of it, and stores nothing.
class frmPortDevices : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPortCount = 4;

    explicit frmPortDevices(SettingsStore& settings, QWidget* parent = nullptr);

    // Port 1..4: its box (objectName "cboCom1".."cboCom4").
    QComboBox* cboCom(int port) const;
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // The device the box of `port` stands for now: the location of a listed
    // port, or the typed text without surrounding blanks.
    QString devicePath(int port) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillPortList(int port);
    void cmdOK_Click();

    SettingsStore& settings_;
    std::array<QComboBox*, kPortCount> cboCom_{};
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

} // namespace ostrilo
