#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace ostrilo {

// The per-user settings: organisation "Pellanor", application "Ostrilo",
// group "BackUp" with the 32-bit values "LastModel" and "ComPort" (on
// Windows HKEY_CURRENT_USER\Software\Pellanor\Ostrilo\BackUp), and the
// device of each COM port in group "Ports", the program's own choices in
// group "Program", and the main window's place on the screen in group "Window".
class SettingsStore {
public:
    // The user's own store.
    SettingsStore();
    // A store in an INI file of its own (tests, portable use).
    explicit SettingsStore(const QString& iniPath);
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Whether the "BackUp" key exists at all.
    bool hasBackUpKey() const;
    // A value as stored (it may not fit a byte), or nothing when missing or not a number.
    std::optional<qint64> lastModel() const;
    std::optional<qint64> comPort() const;
    void writeBackUp(int lastModel, int comPort);

    // Device of COM port n (1..4): "COMn" on Windows; elsewhere the path
    // stored in "Ports/COMn", by default /dev/ttyUSB0 to /dev/ttyUSB3.
    QString portDevice(int n) const;
    void setPortDevice(int n, const QString& device);
    // Whether COM1 to COM4 are the system's own port names (Windows), so
    // that there is no device to choose for them.
    static bool PortsNamedBySystem();

    // "Verify After Writing" in the Program menu: group "Program", key
    // "VerifyAfterWriting", off when missing.
    bool verifyAfterWriting() const;
    void setVerifyAfterWriting(bool on);

    // The main window's size, position and maximised state as the toolkit
    // saves them; empty before the first close.
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

    QSettings& settings() { return *settings_; }

private:
    std::optional<qint64> readNumber(const QString& key) const;

    std::unique_ptr<QSettings> settings_;
};

} // namespace ostrilo
