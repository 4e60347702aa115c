#pragma once

#include "platform/HelpFile.h"

#include <QMainWindow>

class QMenu;

namespace ostrilo {

class ChannelGrid;
class modMain;
class SettingsStore;
class UserDialogs;
class VfoFrame;

// The program's main window. Start-up runs in the constructor; closing
// (closeEvent) asks about unsaved changes and stores the settings.
// Every menu item is a QAction whose objectName is its control name
// (`mnuFile_New`, `mnuMemCH_Copy`, ...); every named control carries its
// name as objectName, so tests find them with findChild.
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    frmMain(modMain& app, UserDialogs& dialogs, SettingsStore& settings, QWidget* parent = nullptr);
    ~frmMain() override;

    modMain& app() { return app_; }
    UserDialogs& dialogs() { return dialogs_; }
    SettingsStore& settings() { return settings_; }
    ChannelGrid* msgMemChannel() const { return grid_; }
    VfoFrame* fraVfo() const { return vfo_; }
    HelpFile& help() { return help_; }

    QString BuildTitle() const;
    void RefreshMainView();
    // The blank image and the VFO frame set to match.
    void ResetImage();
    void CommitCellEditor();

private:
    modMain& app_;
    UserDialogs& dialogs_;
    SettingsStore& settings_;
    HelpFile help_;
    ChannelGrid* grid_ = nullptr;
    VfoFrame* vfo_ = nullptr;
};

} // namespace ostrilo
