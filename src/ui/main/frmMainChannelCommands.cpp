// The commands for working with many channels at once: their menu items
// (in the Edit menu and the grid's "MemCH Edit" popup) and what they run.
#include "ui/main/frmMain.h"

#include "channels/ChannelClipboard.h"
#include "channels/ChannelCsv.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelFindBar.h"
#include "ui/grid/ChannelGrid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace ostrilo {

void frmMain::buildChannelListItems(QMenu* edit, QMenu* popup)
{
    struct Item {
        const char* name;
        QString caption;
        QKeySequence keys;
        // Keys that also mean something in the other controls of the window
        // act only while the grid (or its cell editor) has the focus.
        bool gridOnly;
        void (frmMain::*slot)();
    };
    // The mnemonics clash with nothing in either menu.
    const Item items[] = {
        {"mnuEdit_MoveUp", tr("Mo&ve Up"), QKeySequence(Qt::ALT | Qt::Key_Up), true, &frmMain::EditMoveUp},
        {"mnuEdit_MoveDown", tr("Move Do&wn"), QKeySequence(Qt::ALT | Qt::Key_Down), true, &frmMain::EditMoveDown},
        {"mnuEdit_SortByFrequency", tr("Sort by &Frequency"), {}, false, &frmMain::EditSortByFrequency},
        {"mnuEdit_SortByName", tr("Sort by N&ame"), {}, false, &frmMain::EditSortByName},
        {"mnuEdit_Compact", tr("Compac&t"), {}, false, &frmMain::EditCompact},
        {"mnuEdit_Find", tr("Fi&nd..."), QKeySequence(Qt::CTRL | Qt::Key_F), false, &frmMain::EditFind},
        {"mnuEdit_PasteFromClipboard", tr("Paste from C&lipboard"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
         true, &frmMain::EditPasteFromClipboard},
    };
    edit->addSeparator()->setObjectName(QStringLiteral("mnuEdit_BarChannels"));
    popup->addSeparator()->setObjectName(QStringLiteral("mnuMemCH_BarChannels"));
    for (const Item& item : items) {
        auto* action = new QAction(item.caption, this);
        action->setObjectName(QString::fromLatin1(item.name));
        if (!item.keys.isEmpty()) {
            action->setShortcut(item.keys);
            if (item.gridOnly) {
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                grid_->addAction(action);
            }
        }
        connect(action, &QAction::triggered, this, item.slot);
        edit->addAction(action);
        popup->addAction(action);
    }
}

void frmMain::EditMoveUp()
{
    CommitCellEditor();
    grid_->MoveUp();
}

void frmMain::EditMoveDown()
{
    CommitCellEditor();
    grid_->MoveDown();
}

void frmMain::EditSortByFrequency()
{
    CommitCellEditor();
    grid_->SortByFrequency();
}

void frmMain::EditSortByName()
{
    CommitCellEditor();
    grid_->SortByName();
}

void frmMain::EditCompact()
{
    CommitCellEditor();
    grid_->Compact();
}

void frmMain::EditFind()
{
    CommitCellEditor();
    findBar_->open();
}

void frmMain::EditPasteFromClipboard()
{
    CommitCellEditor();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::string text = clipboard ? clipboard->text().toStdString() : std::string();
    // The same limit as for a file, whatever the clipboard holds.
    if (text.size() > kMaxCsvBytes) {
        Message m;
        m.text = tr("The text on the clipboard is too large to be a channel list.");
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
        return;
    }
    const int first = grid_->currentChannel();
    const RenumberedRows rows = RenumberCsvRows(text, first);
    if (rows.left > 0
        && !grid_->askToGoOn(tr("%1 of the %2 rows do not fit below channel %3.").arg(rows.left).arg(rows.rows).arg(first)
                             + QLatin1Char('\n') + tr("Paste the %1 that fit?").arg(rows.rows - rows.left)))
        return;

    // The rows go in as Import CSV takes a file: one step, the same rules and the same report.
    const CsvImportResult result = ImportCsvText(rows.csv, CsvPlacement{}, tr("Paste from Clipboard"));
    if (result.imported > 0) {
        const int last = first + rows.rows - rows.left - 1;
        grid_->selectChannels(ChannelRange(first, last), first);
    }
}

} // namespace ostrilo
