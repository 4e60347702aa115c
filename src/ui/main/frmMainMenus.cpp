// The menu bar, the hidden "MemCH Edit" menu and the toolbar of the main window.
#include "ui/main/frmMain.h"

#include "platform/SettingsStore.h"
#include "ui/common/ProgramIcon.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/transfer/TransferCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace ostrilo {

namespace {

const char* const kHelpContext = "helpContext";

QAction* addItem(QMenu* menu, const char* name, const QString& caption, int helpContext,
                 const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (helpContext)
        action->setProperty(kHelpContext, helpContext);
    return action;
}

void addBar(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); }

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption, int helpContext)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    if (helpContext) {
        menu->setProperty(kHelpContext, helpContext);
        menu->menuAction()->setProperty(kHelpContext, helpContext);
    }
    return menu;
}

} // namespace

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = addMenu(bar, "mnuFile", tr("&File"), 2);
    connect(addItem(file, "mnuFile_New", tr("&New"), 2100, QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &frmMain::FileNew);
    connect(addItem(file, "mnuFile_Open", tr("&Open"), 2200, QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &frmMain::FileOpen);
    connect(addItem(file, "mnuFile_Save", tr("&Save"), 2300, QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &frmMain::FileSave);
    connect(addItem(file, "mnuFile_SaveAs", tr("Save &As"), 2400), &QAction::triggered, this,
            &frmMain::FileSaveAs);
    addBar(file, "mnuFile_BarExchange");
    connect(addItem(file, "mnuFile_ImportCsv", tr("&Import CSV..."), 0), &QAction::triggered, this,
            &frmMain::FileImportCsv);
    connect(addItem(file, "mnuFile_ExportCsv", tr("&Export CSV..."), 0), &QAction::triggered, this,
            &frmMain::FileExportCsv);
    connect(addItem(file, "mnuFile_Print", tr("&Print..."), 0), &QAction::triggered, this, &frmMain::FilePrint);
    connect(addItem(file, "mnuFile_ExportPdf", tr("Export P&DF..."), 0), &QAction::triggered, this,
            &frmMain::FileExportPdf);
    connect(addItem(file, "mnuFile_BackupFolder", tr("Open &Backup Folder"), 0), &QAction::triggered, this,
            &frmMain::FileBackupFolder);
    addBar(file, "mnuFile_Bar1");
    connect(addItem(file, "mnuFile_Exit", tr("E&xit"), 2600), &QAction::triggered, this, &frmMain::FileExit);

    QMenu* model = addMenu(bar, "mnuModel", tr("&Model"), 3);
    connect(addItem(model, "mnuModel_Info", tr("&Model Information"), 3100), &QAction::triggered, this,
            &frmMain::ModelInfo);

    // "MemCH Edit" never appears in the menu bar: it is the grid's popup.
    mnuMemCH_ = new QMenu(tr("MemCH Edit"), this);
    mnuMemCH_->setObjectName(QStringLiteral("mnuMemCH"));
    // The grid and its editors take Ctrl+C, V, D and I themselves; the menu
    // shows them, and they act here only while the menu itself is open.
    const auto gridKey = [](QAction* action) {
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    connect(gridKey(addItem(mnuMemCH_, "mnuMemCH_Copy", tr("&Copy"), 1001, QKeySequence(Qt::CTRL | Qt::Key_C))),
            &QAction::triggered, this, &frmMain::MemChCopy);
    connect(gridKey(addItem(mnuMemCH_, "mnuMemCH_Paste", tr("&Paste"), 1002, QKeySequence(Qt::CTRL | Qt::Key_V))),
            &QAction::triggered, this, &frmMain::MemChPaste);
    addBar(mnuMemCH_, "mnuMemCH_Bar2");
    connect(addItem(mnuMemCH_, "mnuMemCH_Clear", tr("Cl&ear"), 1003), &QAction::triggered, this,
            &frmMain::MemChClear);
    connect(gridKey(addItem(mnuMemCH_, "mnuMemCH_Delete", tr("&Delete"), 1004, QKeySequence(Qt::CTRL | Qt::Key_D))),
            &QAction::triggered, this, &frmMain::MemChDelete);
    connect(gridKey(addItem(mnuMemCH_, "mnuMemCH_Insert", tr("&Insert"), 1005, QKeySequence(Qt::CTRL | Qt::Key_I))),
            &QAction::triggered, this, &frmMain::MemChInsert);

    QMenu* edit = addMenu(bar, "mnuEdit", tr("&Edit"), 4);
    undoItem_ = addItem(edit, "mnuEdit_Undo", tr("&Undo"), 0);
    undoItem_->setShortcuts(QKeySequence::Undo);
    connect(undoItem_, &QAction::triggered, this, &frmMain::EditUndo);
    // Not "&Redo": "&Radio" below has the R.
    redoItem_ = addItem(edit, "mnuEdit_Redo", tr("Re&do"), 0);
    redoItem_->setShortcuts(QKeySequence::Redo);
    connect(redoItem_, &QAction::triggered, this, &frmMain::EditRedo);
    addBar(edit, "mnuEdit_BarUndo");
    // Whatever changed the history on the way here, the menu shows it.
    connect(edit, &QMenu::aboutToShow, this, &frmMain::updateUndoActions);
    connect(addItem(edit, "mnuEdit_OptFeatures", tr("&Optional Features"), 4100), &QAction::triggered, this,
            &frmMain::EditOptFeatures);
    addBar(edit, "mnuEdit_Bar1");
    connect(addItem(edit, "mnuEdit_ANI", tr("&Radio"), 4300), &QAction::triggered, this, &frmMain::EditRadio);
    addBar(edit, "mnuEdit_Bar2");
    connect(addItem(edit, "mnuEdit_EmbMsg", tr("Embedded &Message"), 4400), &QAction::triggered, this,
            &frmMain::EditEmbMsg);
    buildChannelListItems(edit, mnuMemCH_);

    QMenu* program = addMenu(bar, "mnuProgram", tr("&Program"), 5);
    connect(addItem(program, "mnuProgram_Read", tr("&Read from Radio"), 5100, QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, &frmMain::ProgramRead);
    connect(addItem(program, "mnuProgram_Write", tr("&Write to Radio"), 5200, QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, &frmMain::ProgramWrite);
    // Always there: whether the radio holds what the program shows is worth
    // asking after a write and at any other time.
    connect(addItem(program, "mnuProgram_Verify", tr("&Verify Radio"), 0), &QAction::triggered, this,
            [this] { VerifyRadio(*this); });
    QAction* verifyAfter = addItem(program, "mnuProgram_VerifyAfterWriting", tr("Verify &After Writing"), 0);
    verifyAfter->setCheckable(true);
    verifyAfter->setChecked(settings_.verifyAfterWriting());
    connect(verifyAfter, &QAction::toggled, this, [this](bool on) { settings_.setVerifyAfterWriting(on); });

    QMenu* com = addMenu(bar, "mnuCOM", tr("&COM Port"), 6);
    // One port at a time, but none checked when the stored number has no item.
    auto* ports = new QActionGroup(com);
    ports->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int n = 1; n <= 4; ++n) {
        const QByteArray name = "mnuCOM_COM" + QByteArray::number(n);
        QAction* item = addItem(com, name.constData(), QStringLiteral("COM%1").arg(n), 6);
        item->setCheckable(true);
        ports->addAction(item);
        item->setStatusTip(settings_.portDevice(n));
        connect(item, &QAction::triggered, this, [this, n] { SelectComPort(n); });
        comItems_[n - 1] = item;
    }
    addBar(com, "mnuCOM_Bar1");
    connect(addItem(com, "mnuCOM_PortDevices", tr("&Port Devices..."), 0), &QAction::triggered, this,
            &frmMain::ComPortDevices);

    QMenu* help = addMenu(bar, "mnuHelp", tr("&About"), 0);
    QAction* manual = addItem(help, "mnuHelp_Manual", tr("User &Manual"), 0);
    // F1 is no shortcut of this item: it is caught for every window (HelpController)
    // and opens the manual at the section about the window in front.
    manual->setStatusTip(tr("The user manual (F1 opens it at the window in front)"));
    connect(manual, &QAction::triggered, this, &frmMain::ShowUserManual);
    connect(addItem(help, "mnuHelp_About", tr("&About Ostrilo"), 0), &QAction::triggered, this,
            &frmMain::HelpAbout);
}

void frmMain::buildToolbar()
{
    tlbActions_ = addToolBar(tr("Actions"));
    tlbActions_->setObjectName(QStringLiteral("tlbActions"));
    tlbActions_->setMovable(false);
    tlbActions_->setFloatable(false);
    tlbActions_->setIconSize(QSize(24, 24));
    tlbActions_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlbActions_->toggleViewAction()->setVisible(false);

    // The pictures of ilsToolBarBMP, in button order; an empty key is a separator.
    static const char* const kButtons[] = {"New",   "Open", "Save", "",      "Copy", "Paste", "Clear", "",
                                           "Read",  "Write", "",    "About", "",     "Undo",  "Redo"};
    for (const char* key : kButtons) {
        if (!*key) {
            tlbActions_->addSeparator();
            continue;
        }
        const QString k = QString::fromLatin1(key);
        QAction* button = tlbActions_->addAction(ToolbarPicture(k.toLower()), k);
        button->setObjectName(QStringLiteral("tlbActions_") + k);
        button->setToolTip(k);
        button->setData(k);
        // Copy, Paste and Clear act on the grid only while it has the focus,
        // so pressing a button must not take the focus away from it.
        if (QWidget* w = tlbActions_->widgetForAction(button))
            w->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAction::triggered, this, [this, k] { tlbActions_ButtonClick(k); });
    }
}

QAction* frmMain::toolbarButton(const QString& key) const
{
    for (QAction* a : tlbActions_->actions())
        if (!a->isSeparator() && a->data().toString() == key)
            return a;
    return nullptr;
}

// ---------------------------------------------------------------- toolbar

void frmMain::tlbActions_ButtonClick(const QString& key)
{
    // The row buttons belong to the grid, and the grid's own in-place
    // editors are part of it (the usual click on a cell opens one): the
    // commands commit the editor, then act. With the focus anywhere else
    // (the VFO frame) they do nothing at all.
    QWidget* focused = focusWidget();
    const bool gridFocused = focused && (focused == grid_ || grid_->isAncestorOf(focused));
    if (key == QLatin1String("New"))
        FileNew();
    else if (key == QLatin1String("Open"))
        FileOpen();
    else if (key == QLatin1String("Save"))
        FileSave();
    else if (key == QLatin1String("Copy")) {
        if (gridFocused)
            MemChCopy();
    } else if (key == QLatin1String("Paste")) {
        if (gridFocused)
            MemChPaste();
    } else if (key == QLatin1String("Clear")) {
        if (gridFocused)
            MemChClear();
    } else if (key == QLatin1String("Read"))
        ProgramRead();
    else if (key == QLatin1String("Write"))
        ProgramWrite();
    else if (key == QLatin1String("About"))
        HelpAbout();
    else if (key == QLatin1String("Undo"))
        EditUndo();
    else if (key == QLatin1String("Redo"))
        EditRedo();
    // Read from Radio starts a new history, and any command may have made a step.
    updateUndoActions();
}

} // namespace ostrilo
