// The commands of the Model, MemCH Edit, Edit, Program, COM Port and About
// menus and of the window's two buttons.
#include "ui/main/frmMain.h"

#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/help/HelpController.h"
#include "ui/transfer/TransferCommands.h"
#include "ui/main/VfoFrame.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmEmbMsg.h"
#include "ui/dialogs/frmMemoryMap.h"
#include "ui/dialogs/frmModelInfo.h"
#include "ui/dialogs/frmMrEdit.h"
#include "ui/dialogs/frmOptFeatures.h"
#include "ui/dialogs/frmPortDevices.h"
#include "ui/dialogs/frmRadio.h"
#include "ui/dialogs/frmVfoEdit.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>

namespace ostrilo {

// ---------------------------------------------------------------- Model menu

void frmMain::ModelInfo()
{
    CommitCellEditor();
    const RadioImage before = app_.image();
    {
        frmModelInfo dialog(app_, dialogs_, this);
        dialog.exec();
    }
    if (app_.image().at(Addr::BandCharacter) == before.at(Addr::BandCharacter))
        return;
    app_.ApplyModelCode();
    ResetImage();
    RefreshMainView();
    app_.TakeSnapshot();
    // The data the change cleared, saved or not, is one Undo away; undoing
    // brings its band back with it.
    app_.recordStep("Model Change", before);
    updateUndoActions();
    grid_->setFocus();
    app_.FileName = modMain::kUntitled;
    UpdateTitle();
}

// ---------------------------------------------------------------- MemCH Edit menu

void frmMain::MemChCopy()
{
    CommitCellEditor();
    grid_->CopyChannel();
}

void frmMain::MemChPaste()
{
    CommitCellEditor();
    grid_->PasteChannel();
}

void frmMain::MemChClear()
{
    CommitCellEditor();
    grid_->ClearChannel();
}

void frmMain::MemChDelete()
{
    CommitCellEditor();
    grid_->DeleteChannel();
}

void frmMain::MemChInsert()
{
    CommitCellEditor();
    grid_->InsertChannel();
}

void frmMain::PopupMemChMenu(const QPoint& globalPos) { mnuMemCH_->popup(globalPos); }

// ---------------------------------------------------------------- Edit menu and the two buttons

void frmMain::EditUndo()
{
    // A pending cell edit becomes a step of its own first, so Undo takes back
    // what the user typed last.
    CommitCellEditor();
    if (app_.undo())
        ShowSteppedImage();
    updateUndoActions();
}

void frmMain::EditRedo()
{
    CommitCellEditor();
    if (app_.redo())
        ShowSteppedImage();
    updateUndoActions();
}

void frmMain::ShowSteppedImage()
{
    const int channel = grid_->currentChannel();
    const int column = grid_->currentGridColumn();
    const int scroll = grid_->verticalScrollBar()->value();

    // A memory-map step may have changed the band character: the limits
    // follow it, but an invalid one is left as the step had it rather than
    // repaired, so the image stays exactly as it was.
    const auto band = app_.image().at(Addr::BandCharacter);
    if (band == kBandVhf || band == kBandUhf)
        app_.ApplyModelCode();
    RefreshMainView();
    if (channel >= 1 && column >= 1)
        grid_->setCurrentGridCell(channel, column);
    grid_->verticalScrollBar()->setValue(scroll);
    UpdateTitle();
}

void frmMain::EditOptFeatures()
{
    CommitCellEditor();
    frmOptFeatures dialog(app_, dialogs_, this);
    dialog.exec();
    updateUndoActions();
}

void frmMain::EditRadio()
{
    CommitCellEditor();
    frmRadio dialog(app_, dialogs_, this);
    dialog.exec();
    updateUndoActions();
}

void frmMain::EditEmbMsg()
{
    CommitCellEditor();
    frmEmbMsg dialog(app_, this);
    dialog.exec();
    updateUndoActions();
}

void frmMain::ChannelEdit()
{
    CommitCellEditor();
    int channel = grid_->currentChannel();
    if (channel < 1 || channel > kChannelCount)
        channel = 1;
    frmMrEdit dialog(app_, dialogs_, *grid_, channel, this);
    dialog.exec();
    // Back to the grid, so that the arrow keys move on from the edited channel.
    grid_->setFocus();
    updateUndoActions();
}

void frmMain::VfoMore()
{
    CommitCellEditor();
    frmVfoEdit dialog(app_, dialogs_, *vfo_, this);
    dialog.exec();
    updateUndoActions();
}

void frmMain::OpenMemoryMap()
{
    CommitCellEditor();
    frmMemoryMap dialog(app_, this);
    dialog.exec();
    updateUndoActions();
}

// ---------------------------------------------------------------- Program and COM Port menus

void frmMain::ProgramRead() { ReadFromRadio(*this); }

void frmMain::ProgramWrite() { WriteToRadio(*this); }

void frmMain::ComPortDevices()
{
    CommitCellEditor();
    {
        frmPortDevices dialog(settings_, this);
        dialog.exec();
    }
    // The items show the device each port stands for.
    for (int n = 1; n <= 4; ++n)
        comItems_[n - 1]->setStatusTip(settings_.portDevice(n));
}

void frmMain::SelectComPort(int n)
{
    CommitCellEditor();
    app_.ComPortNumber = n;
    CheckComPortItem();
}

// ---------------------------------------------------------------- About and help

void frmMain::HelpAbout()
{
    CommitCellEditor();
    frmAbout about(this);
    about.exec();
}

void frmMain::ShowHelpTopic()
{
    QWidget* about = focusWidget() ? focusWidget() : this;
    CommitCellEditor();
    helpDesk_->showHelpFor(about);
}

void frmMain::ShowUserManual()
{
    CommitCellEditor();
    helpDesk_->showManual();
}

} // namespace ostrilo
