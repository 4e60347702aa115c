#pragma once

#include "channels/ChannelCsv.h"
#include "platform/HelpFile.h"

#include <QMainWindow>

#include <string_view>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;

namespace ostrilo {

class ChannelFindBar;
class ChannelGrid;
class HelpController;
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
    // F1 and the manual's window.
    HelpController& helpDesk() const { return *helpDesk_; }

    QString BuildTitle() const;
    void RefreshMainView();
    // The blank image and the VFO frame set to match.
    void ResetImage();
    // The grid's pending cell edit and a VFO frequency still being typed.
    void CommitCellEditor();
    // The Undo and Redo items and buttons: enabled when there is a step,
    // named after it ("&Undo Paste"). Run after anything that may have
    // changed the history.
    void updateUndoActions();

    // The hidden "MemCH Edit" menu, popped up over the grid.
    QMenu* mnuMemCH() const { return mnuMemCH_; }
    ChannelFindBar* fraFind() const { return findBar_; }
    QToolBar* tlbActions() const { return tlbActions_; }
    // The toolbar button keyed `key` ("New", "Paste", ...), or nullptr.
    QAction* toolbarButton(const QString& key) const;
    QPushButton* Command2() const { return Command2_; }
    // The program's folder, ending in a separator.
    const QString& AppDir() const { return appDir_; }

public slots:
    // File menu. FileSave and FileSaveAs tell whether the file was written.
    void FileNew();
    void FileOpen();
    // Open after its dialog: the file at path replaces the image, or
    // "Incorrect File Type" says why not. A file that cannot be read
    // changes nothing and shows nothing; unreadable gets the reason.
    bool OpenDataFile(const QString& path, QString* unreadable = nullptr);
    bool FileSave();
    bool FileSaveAs();
    void FileExit();
    // Before a command that replaces or ends the image: with unsaved
    // changes, asks question (Yes saves, No goes on, Cancel stops). False
    // when the command must not go on, a failed or cancelled save included,
    // since going on would lose the changes.
    bool SaveChangesFirst(const QString& question);
    // Channel lists in the common CSV layout; the import is one step.
    void FileImportCsv();
    // Puts a channel list text into the image as the one undo step
    // `stepName`, refreshes the view and shows the grouped report. Every way
    // a list comes in ends here.
    CsvImportResult ImportCsvText(std::string_view text, const CsvPlacement& placement, const QString& stepName);
    void FileExportCsv();
    // The channels in use on paper (the system's print dialog) or as a PDF file.
    void FilePrint();
    void FileExportPdf();
    // The folder the reads are backed up in, shown by the desktop (created when missing).
    void FileBackupFolder();

    void ModelInfo();

    // The "MemCH Edit" menu.
    void MemChCopy();
    void MemChPaste();
    void MemChClear();
    void MemChDelete();
    void MemChInsert();

    // Working with many channels (Edit menu and "MemCH Edit"): each acts on
    // the selected rows, or the current one.
    void EditMoveUp();
    void EditMoveDown();
    void EditSortByFrequency();
    void EditSortByName();
    void EditCompact();
    void EditFind();
    // Channel rows as CSV text (a spreadsheet, another program) from the
    // current row on, as Import CSV would take them.
    void EditPasteFromClipboard();

    // Undo and Redo: the image as it was before / after the step, shown afresh.
    void EditUndo();
    void EditRedo();

    void EditOptFeatures();
    void EditRadio();
    void EditEmbMsg();

    // Program menu: the transfer itself lives elsewhere; these are the entry points.
    void ProgramRead();
    void ProgramWrite();

    // COM Port menu: n = 1..4.
    void SelectComPort(int n);
    // Which device each of COM1..COM4 stands for.
    void ComPortDevices();

    void HelpAbout();
    // F1 in this window: the manual at the section about what has the focus
    // (or the compiled help file, where it is used).
    void ShowHelpTopic();
    // About, User Manual: the manual from its start.
    void ShowUserManual();

    // "Channel E&dit" and the VFO frame's "&More".
    void ChannelEdit();
    void VfoMore();
    void OpenMemoryMap();
    void PopupMemChMenu(const QPoint& globalPos);

    // The toolbar's click handler: acts on the button's key; an unknown key does nothing.
    void tlbActions_ButtonClick(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildChannelListItems(QMenu* edit, QMenu* popup);
    void buildCentral();
    void buildStatusBar();
    void RestoreSettings();
    // The window's size, position and maximised state: as the user left
    // them, or fitted to the screen on a first start (frmMainPlacement.cpp).
    void PlaceOnScreen();
    void KeepInside(const QRect& area);
    QSize FrameAllowance() const;
    void SavePlacement();
    void CheckComPortItem();
    void UpdateTitle();
    void SetPasteEnabled(bool enabled);
    void EnablePaste();
    // The shared end of Save, Save As and the Yes of Open and closing.
    bool WriteFile();
    // A failed write: the system's text first, what refused it in the detail.
    void ShowWriteFailure(const QString& text, const QString& detail);
    // An export aimed at the open data file is refused (and told) rather
    // than replacing the file the image was kept in.
    bool IsOpenDataFile(const QString& path);
    QString AskExportPath(const QString& caption, const QString& filter, const QString& extension);
    void UpdateClock();
    // After an undo or redo: the view from the image, keeping the grid's
    // current cell and scroll position.
    void ShowSteppedImage();

    modMain& app_;
    UserDialogs& dialogs_;
    SettingsStore& settings_;
    HelpFile help_;
    HelpController* helpDesk_ = nullptr;
    ChannelGrid* grid_ = nullptr;
    ChannelFindBar* findBar_ = nullptr;
    VfoFrame* vfo_ = nullptr;
    QMenu* mnuMemCH_ = nullptr;
    QToolBar* tlbActions_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QAction* comItems_[4] = {};
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QTimer* clock_ = nullptr;
    QString appDir_;
};

} // namespace ostrilo
