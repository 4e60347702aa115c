#pragma once

#include "ScriptedDialogs.h"
#include "TransferWatchdog.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace ostrilo {
class ChannelGrid;
class frmMain;
class modMain;
class SettingsStore;
class VfoFrame;
} // namespace ostrilo

namespace ostrilo::test {

// A whole program for a test: a temporary folder, a settings store on an INI
// file inside it, scripted dialogs, the application module and the main
// window. Nothing is built until start(), so that the settings can be
// seeded first; restart() is the next run of the program on the same store.
class MainWindowFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();

    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    QTemporaryDir dir;
    ScriptedDialogs dialogs;

    QString iniPath() const;
    // A path inside the temporary folder.
    QString path(const QString& name) const;

    // Writes the raw settings values before start (an invalid QVariant leaves
    // a value out; both invalid leaves the "BackUp" key out altogether).
    void seedSettings(const QVariant& lastModel, const QVariant& comPort);
    // A value as stored right now ("BackUp/LastModel"), read afresh from the file.
    QVariant storedValue(const QString& key) const;
    bool hasStoredKey() const;

    // Builds the settings store, the application module and the window (start-up runs).
    frmMain& start();
    // start(), then shows the window and waits until it is exposed and active.
    frmMain& startShown();
    // Throws the window away without closing it and starts the program again.
    frmMain& restart();
    void show();

    frmMain& window() const { return *window_; }
    modMain& app() const { return *app_; }
    SettingsStore& settings() const { return *settings_; }
    ChannelGrid& grid() const;
    VfoFrame& vfo() const;
    // A menu item or toolbar button by objectName (fails the test when missing).
    QAction* action(const QString& name) const;

private:
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<modMain> app_;
    std::unique_ptr<frmMain> window_;
    TransferWatchdog watchdog_;
};

// Runs `check` on the modal dialog as soon as it is up, then closes it
// (reject). Use around a call that opens one with exec().
void whenModalUp(const std::function<void(QWidget* modal)>& check);

} // namespace ostrilo::test
