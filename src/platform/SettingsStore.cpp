/*
 * Keeps the program's settings in one QSettings object, which the constructors open either on the
 * user's native store or on an INI file. Every getter reads from that object and supplies its own
 * answer for a missing value. Every setter calls sync() after writing, so a change is written out
 * at once instead of waiting for the event loop or the destructor.
 */
#include "platform/SettingsStore.h"

#include <QSettings>

namespace ostrilo {

namespace {
// These names and the keys below locate values already stored; changing one makes the program lose
// sight of them.
const QString kOrganisation = QStringLiteral("Pellanor");
const QString kApplication = QStringLiteral("Ostrilo");
const QString kLastModel = QStringLiteral("BackUp/LastModel");
const QString kComPort = QStringLiteral("BackUp/ComPort");
const QString kWindowGeometry = QStringLiteral("Window/Geometry");
} // namespace

SettingsStore::SettingsStore() : settings_(std::make_unique<QSettings>(kOrganisation, kApplication)) {}

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
SettingsStore::~SettingsStore() = default;

bool SettingsStore::hasBackUpKey() const
{
    // Picks up changes made by other processes before the groups are listed.
    settings_->sync();
    return settings_->childGroups().contains(QStringLiteral("BackUp"));
}

std::optional<qint64> SettingsStore::readNumber(const QString& key) const
{
    const QVariant v = settings_->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // An INI file gives its values back as text, so "3" is converted here, while text that is no
    // number yields nothing rather than 0.
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<qint64> SettingsStore::lastModel() const { return readNumber(kLastModel); }
std::optional<qint64> SettingsStore::comPort() const { return readNumber(kComPort); }

void SettingsStore::writeBackUp(int lastModel, int comPort)
{
    // Stored as 32-bit integers (REG_DWORD on Windows).
    settings_->setValue(kLastModel, static_cast<qint32>(lastModel));
    settings_->setValue(kComPort, static_cast<qint32>(comPort));
    settings_->sync();
}

QString SettingsStore::portDevice(int n) const
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    // Port numbers start at 1 and device numbers at 0, so COM1 falls back to /dev/ttyUSB0.
    const QString fallback = QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
    return settings_->value(QStringLiteral("Ports/COM%1").arg(n), fallback).toString();
#endif
}

bool SettingsStore::PortsNamedBySystem()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

void SettingsStore::setPortDevice(int n, const QString& device)
{
    settings_->setValue(QStringLiteral("Ports/COM%1").arg(n), device);
    settings_->sync();
}

namespace {
const QString kVerifyAfterWriting = QStringLiteral("Program/VerifyAfterWriting");
} // namespace

bool SettingsStore::verifyAfterWriting() const { return settings_->value(kVerifyAfterWriting, false).toBool(); }

void SettingsStore::setVerifyAfterWriting(bool on)
{
    settings_->setValue(kVerifyAfterWriting, on);
    settings_->sync();
}

QByteArray SettingsStore::windowGeometry() const { return settings_->value(kWindowGeometry).toByteArray(); }

void SettingsStore::setWindowGeometry(const QByteArray& geometry)
{
    settings_->setValue(kWindowGeometry, geometry);
    settings_->sync();
}

} // namespace ostrilo
