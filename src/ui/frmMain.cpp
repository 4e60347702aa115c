/*
 * Builds the main window and routes its commands to the radio image held by modMain. Menu items,
 * toolbar buttons and signals from the grid and the VFO frame meet in shared handlers; a handler
 * typically commits the open cell editor, works on the image or runs a dialog, and then brings the
 * views and the Undo and Redo items up to date. Replacing the whole image follows an order: fill
 * it, take the snapshot, clear the history, set the file name, rebuild the title. Opening and
 * closing first ask whether the image was modified, and a successful save takes a new snapshot.
 */
#include "ui/frmMain.h"

#include "image/modMain.h"
#include "channels/ChannelCsv.h"
#include "platform/BackupStore.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "storage/DataFile.h"
#include "storage/FileAccess.h"
#include "ui/ChannelGrid.h"
#include "ui/ChannelListPrinter.h"
#include "ui/TransferCommands.h"
#include "ui/VfoFrame.h"
#include "ui/frmAbout.h"
#include "ui/frmEmbMsg.h"
#include "ui/frmMemoryMap.h"
#include "ui/frmModelInfo.h"
#include "ui/frmMrEdit.h"
#include "ui/frmOptFeatures.h"
#include "ui/frmPortDevices.h"
#include "ui/frmRadio.h"
#include "ui/frmVfoEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>
#include <optional>

// The toolbar pictures and the program's icon come from the library's own
// resources, which a static library must register itself.
static void initOstriloResources() { Q_INIT_RESOURCE(ostrilo); }

namespace ostrilo {

namespace {

// Key of the dynamic property that carries a help number on menus and their actions; items built
// with the number 0 do not get the property at all.
const char* const kHelpContext = "helpContext";
const QString kHelpFileName = QStringLiteral("MVQD204_e.chm");
const QString kUntitled = QString::fromLatin1(modMain::kUntitled);
const QString kDataFileFilter = QStringLiteral("KVD Data Files (*.dat)");
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");
const QString kPdfFilter = QStringLiteral("PDF Files (*.pdf)");
// A channel list of 128 rows is a few kilobytes; anything this big is not one.
constexpr std::size_t kMaxCsvBytes = 4 * 1024 * 1024;

// The object name is more than a label: the constructor and SetPasteEnabled find their items again
// through findChild with these names, so renaming one here silently breaks that lookup. An empty
// shortcut leaves the action without one.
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

// A menu in the bar is two objects, the QMenu and the action that represents it. Both get the same
// name and help number, so a lookup by either type finds its object.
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

// Guards the narrowing casts in RestoreSettings. 0 and 255 pass, while -1, 256 and a missing value
// fail; without the test 256 would turn into band character 0.
bool fitsByte(const std::optional<qint64>& value) { return value && *value >= 0 && *value <= 255; }

} // namespace

// The order of the steps matters. The resources are registered before the toolbar loads its icons,
// and menus and toolbar exist before SetPasteEnabled and updateUndoActions reach into them. The
// extra connections on the Read and Write items are made after those in buildMenus; Qt calls slots
// in the order of connection, so the Undo items are refreshed once the transfer handler has
// returned.
frmMain::frmMain(modMain& app, UserDialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), app_(app), dialogs_(dialogs), settings_(settings)
{
    setObjectName(QStringLiteral("frmMain"));
    initOstriloResources();

    // The tone, step and duplex lists, the hidden in-place editors and the
    // grid's columns are set up by the frame and the grid themselves.
    buildCentral();
    buildMenus();
    buildToolbar();
    buildStatusBar();
    // A Read from Radio starts a new history inside the transfer code.
    for (const char* name : {"mnuProgram_Read", "mnuProgram_Write"})
        if (auto* item = findChild<QAction*>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, &frmMain::updateUndoActions);
    resize(1000, 640);

    // The channel menu is a popup only; Paste waits for the first copy.
    SetPasteEnabled(false);

    // The stored band goes into the image first, because ApplyModelCode takes the model from
    // there. The snapshot follows the reset, so the blank image is the starting point for change
    // checks, and clearing the history keeps this set-up from being undone.
    RestoreSettings();
    app_.ApplyModelCode();
    ResetImage();
    app_.TakeSnapshot();
    app_.clearHistory();
    updateUndoActions();
    CheckComPortItem();
    // Has to precede UpdateTitle, which reads the name back from app_.
    app_.FileName = modMain::kUntitled;
    UpdateTitle();

    // The path gets exactly one separator at its end before a file name is appended: "C:/" stays
    // as it is, while "C:/Tools" becomes "C:/Tools/".
    appDir_ = QCoreApplication::applicationDirPath();
    if (!appDir_.endsWith(QLatin1Char('/')) && !appDir_.endsWith(QLatin1Char('\\')))
        appDir_ += QLatin1Char('/');
    help_.registerFile(appDir_ + kHelpFileName);
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------- building

void frmMain::buildCentral()
{
    auto* picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));

    auto* fraMemChannel = new QGroupBox(tr("Memory Channel"), picMain);
    fraMemChannel->setObjectName(QStringLiteral("fraMemChannel"));
    // The group box is the grid's parent and so owns it; grid_ is just a shortcut for the
    // handlers. The VFO frame and the button belong to picMain in the same way.
    grid_ = new ChannelGrid(app_, dialogs_, fraMemChannel);
    auto* memLayout = new QVBoxLayout(fraMemChannel);
    memLayout->addWidget(grid_);

    vfo_ = new VfoFrame(app_, dialogs_, picMain);

    Command2_ = new QPushButton(tr("Channel E&dit"), picMain);
    Command2_->setObjectName(QStringLiteral("Command2"));

    // The VFO frame is one row of controls, so it runs across the top with
    // "Channel E&dit" beside it; the grid takes the rest of the window.
    auto* top = new QHBoxLayout;
    // Stretch 1 against 0 for the button's column: extra width goes to the frame and the button
    // keeps its natural size.
    top->addWidget(vfo_, 1);
    // Level with the frame's own row of controls.
    auto* beside = new QVBoxLayout;
    // The stretch above pushes the button down and the spacing below lifts it again by the frame's
    // bottom margins.
    beside->addStretch(1);
    beside->addWidget(Command2_);
    // Adds the margin of the widget and that of its layout, since both lie below the row of
    // controls. With margins of 3 and 9 the button is lifted by 12 pixels.
    int inset = vfo_->contentsMargins().bottom();
    if (vfo_->layout())
        inset += vfo_->layout()->contentsMargins().bottom();
    beside->addSpacing(inset);
    top->addLayout(beside, 0);

    auto* layout = new QVBoxLayout(picMain);
    layout->setContentsMargins(6, 4, 6, 2);
    layout->addLayout(top, 0);
    layout->addWidget(fraMemChannel, 1);
    setCentralWidget(picMain);

    // Grid and frame report through signals and know nothing of this window. Both imageEdited
    // signals lead to updateUndoActions, because an edit made in place passes through no menu
    // handler that would refresh the items.
    connect(Command2_, &QPushButton::clicked, this, &frmMain::ChannelEdit);
    connect(vfo_, &VfoFrame::moreClicked, this, &frmMain::VfoMore);
    connect(grid_, &ChannelGrid::memoryMapRequested, this, &frmMain::OpenMemoryMap);
    connect(grid_, &ChannelGrid::popupMenuRequested, this, &frmMain::PopupMemChMenu);
    connect(grid_, &ChannelGrid::channelCopied, this, &frmMain::EnablePaste);
    connect(grid_, &ChannelGrid::imageEdited, this, &frmMain::updateUndoActions);
    connect(vfo_, &VfoFrame::imageEdited, this, &frmMain::updateUndoActions);
}

// Creates the menu items together with their connections. It also fills mnuMemCH_, undoItem_,
// redoItem_ and comItems_, which later methods use without a null check, so it must run before any
// of them.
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
    connect(addItem(file, "mnuFile_ImportCsv", tr("Import CSV..."), 0), &QAction::triggered, this,
            &frmMain::FileImportCsv);
    connect(addItem(file, "mnuFile_ExportCsv", tr("Export CSV..."), 0), &QAction::triggered, this,
            &frmMain::FileExportCsv);
    connect(addItem(file, "mnuFile_Print", tr("Print..."), 0), &QAction::triggered, this, &frmMain::FilePrint);
    connect(addItem(file, "mnuFile_ExportPdf", tr("Export PDF..."), 0), &QAction::triggered, this,
            &frmMain::FileExportPdf);
    connect(addItem(file, "mnuFile_BackupFolder", tr("Open Backup Folder"), 0), &QAction::triggered, this,
            &frmMain::FileBackupFolder);
    addBar(file, "mnuFile_Bar1");
    connect(addItem(file, "mnuFile_Exit", tr("E&xit"), 2600), &QAction::triggered, this, &frmMain::FileExit);

    QMenu* model = addMenu(bar, "mnuModel", tr("&Model"), 3);
    connect(addItem(model, "mnuModel_Info", tr("&Model Information"), 3100), &QAction::triggered, this,
            &frmMain::ModelInfo);

    // "MemCH Edit" never appears in the menu bar: it is the grid's popup.
    mnuMemCH_ = new QMenu(tr("MemCH Edit"), this);
    // The popup has the window as its parent but is not added to the bar. SetPasteEnabled searches
    // this menu for its Paste item.
    mnuMemCH_->setObjectName(QStringLiteral("mnuMemCH"));
    connect(addItem(mnuMemCH_, "mnuMemCH_Copy", tr("&Copy"), 1001), &QAction::triggered, this,
            &frmMain::MemChCopy);
    connect(addItem(mnuMemCH_, "mnuMemCH_Paste", tr("&Paste"), 1002), &QAction::triggered, this,
            &frmMain::MemChPaste);
    addBar(mnuMemCH_, "mnuMemCH_Bar2");
    connect(addItem(mnuMemCH_, "mnuMemCH_Clear", tr("Clear"), 1003), &QAction::triggered, this,
            &frmMain::MemChClear);
    connect(addItem(mnuMemCH_, "mnuMemCH_Delete", tr("&Delete"), 1004), &QAction::triggered, this,
            &frmMain::MemChDelete);
    connect(addItem(mnuMemCH_, "mnuMemCH_Insert", tr("&Insert"), 1005), &QAction::triggered, this,
            &frmMain::MemChInsert);

    QMenu* edit = addMenu(bar, "mnuEdit", tr("&Edit"), 4);
    undoItem_ = addItem(edit, "mnuEdit_Undo", tr("&Undo"), 0);
    // Takes the platform's whole list of standard Undo keys instead of one fixed combination; Redo
    // does the same, as its keys differ between platforms.
    undoItem_->setShortcuts(QKeySequence::Undo);
    connect(undoItem_, &QAction::triggered, this, &frmMain::EditUndo);
    redoItem_ = addItem(edit, "mnuEdit_Redo", tr("&Redo"), 0);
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

    QMenu* program = addMenu(bar, "mnuProgram", tr("&Program"), 5);
    connect(addItem(program, "mnuProgram_Read", tr("&Read from Radio"), 5100, QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, &frmMain::ProgramRead);
    connect(addItem(program, "mnuProgram_Write", tr("&Write to Radio"), 5200, QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, &frmMain::ProgramWrite);
    // Always there: whether the radio holds what the program shows is worth
    // asking after a write and at any other time.
    connect(addItem(program, "mnuProgram_Verify", tr("&Verify Radio"), 0), &QAction::triggered, this,
            [this] { VerifyRadio(*this); });

    QMenu* com = addMenu(bar, "mnuCOM", tr("&COM Port"), 6);
    // One port at a time, but none checked when the stored number has no item.
    auto* ports = new QActionGroup(com);
    ports->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Item n sits in comItems_[n - 1], so COM1 is entry 0 and COM4 entry 3. The lambda captures n
    // by value, because the loop variable is gone by the time an item is chosen.
    for (int n = 1; n <= 4; ++n) {
        const QByteArray name = "mnuCOM_COM" + QByteArray::number(n);
        QAction* item = addItem(com, name.constData(), QStringLiteral("COM%1").arg(n), 6);
        item->setCheckable(true);
        ports->addAction(item);
        // The status tip shows the device stored for this port; ComPortDevices sets it again after
        // its dialog.
        item->setStatusTip(settings_.portDevice(n));
        // Listens to triggered and not to toggled: triggered is not emitted by setChecked, so
        // CheckComPortItem can set the marks without coming back into SelectComPort.
        connect(item, &QAction::triggered, this, [this, n] { SelectComPort(n); });
        comItems_[n - 1] = item;
    }
    addBar(com, "mnuCOM_Bar1");
    connect(addItem(com, "mnuCOM_PortDevices", tr("Port Devices..."), 0), &QAction::triggered, this,
            &frmMain::ComPortDevices);

    QMenu* help = addMenu(bar, "mnuHelp", tr("&About"), 0);
    connect(addItem(help, "mnuHelp_About", tr("&About Ostrilo"), 0), &QAction::triggered, this,
            &frmMain::HelpAbout);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName(QStringLiteral("helpShortcut"));
    connect(f1, &QShortcut::activated, this, &frmMain::ShowHelpTopic);
}

void frmMain::buildToolbar()
{
    tlbActions_ = addToolBar(tr("Actions"));
    tlbActions_->setObjectName(QStringLiteral("tlbActions"));
    tlbActions_->setMovable(false);
    tlbActions_->setFloatable(false);
    tlbActions_->setIconSize(QSize(24, 24));
    tlbActions_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The context menu of a main window lists the toggle actions of its toolbars. With this one
    // hidden, the user is not offered a way to switch the bar off.
    tlbActions_->toggleViewAction()->setVisible(false);

    // The pictures of ilsToolBarBMP, in button order; an empty key is a separator.
    static const char* const kButtons[] = {"New",   "Open", "Save", "",      "Copy", "Paste", "Clear", "",
                                           "Read",  "Write", "",    "About", "",     "Undo",  "Redo"};
    // Each key serves as caption, tooltip, data and part of the object name, and in lower case as
    // part of the icon's path: "New" loads ":/icons/tlb_new.svg". The keys are not translated,
    // since tlbActions_ButtonClick compares them as they stand.
    for (const char* key : kButtons) {
        if (!*key) {
            tlbActions_->addSeparator();
            continue;
        }
        const QString k = QString::fromLatin1(key);
        QAction* button = tlbActions_->addAction(QIcon(QStringLiteral(":/icons/tlb_%1.svg").arg(k.toLower())), k);
        button->setObjectName(QStringLiteral("tlbActions_") + k);
        button->setToolTip(k);
        // toolbarButton finds the button by this value, so it does not depend on the caption or on
        // the tooltip, which updateUndoActions rewrites for Undo and Redo.
        button->setData(k);
        // Copy, Paste and Clear act on the grid only while it has the focus,
        // so pressing a button must not take the focus away from it.
        if (QWidget* w = tlbActions_->widgetForAction(button))
            w->setFocusPolicy(Qt::NoFocus);
        // k is copied into the lambda because the local string ends with this pass of the loop.
        connect(button, &QAction::triggered, this, [this, k] { tlbActions_ButtonClick(k); });
    }
}

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("staDateTime"));
    dateLabel_ = new QLabel(bar);
    dateLabel_->setObjectName(QStringLiteral("Date"));
    timeLabel_ = new QLabel(bar);
    timeLabel_->setObjectName(QStringLiteral("Time"));
    for (QLabel* panel : {dateLabel_, timeLabel_}) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumWidth(90);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(panel);
    }
    // The window owns the timer, so the ticks stop at the latest when the window is destroyed.
    clock_ = new QTimer(this);
    clock_->setObjectName(QStringLiteral("tmrDateTime"));
    clock_->setInterval(std::chrono::seconds(1));
    connect(clock_, &QTimer::timeout, this, &frmMain::UpdateClock);
    clock_->start();
    // The first timeout comes a second after the start; this call fills the labels until then.
    UpdateClock();
}

void frmMain::UpdateClock()
{
    // Date and time come from one reading of the clock. Two readings around midnight could pair
    // the old date with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    dateLabel_->setText(locale.toString(now.date(), QLocale::ShortFormat));
    timeLabel_->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

// Returns null for a key no button has, and the callers test for that. Separators are skipped
// because they carry no key.
QAction* frmMain::toolbarButton(const QString& key) const
{
    for (QAction* a : tlbActions_->actions())
        if (!a->isSeparator() && a->data().toString() == key)
            return a;
    return nullptr;
}

// ---------------------------------------------------------------- settings and title

void frmMain::RestoreSettings()
{
    RadioImage& image = app_.image();
    // Without stored settings the program starts with VHF and COM1 and writes both at once, so the
    // next start finds the key and takes the path below.
    if (!settings_.hasBackUpKey()) {
        image.set(Addr::BandCharacter, kBandVhf);
        app_.ComPortNumber = 1;
        settings_.writeBackUp(kBandVhf, 1);
        return;
    }
    // A value that is missing or does not fit a byte cannot have been written
    // by us: take the defaults and carry on with the start.
    const auto model = settings_.lastModel();
    // A missing or unfit model falls back to UHF, unlike the VHF of a first start. Any value from
    // 0 to 255 is accepted here, not just the two known bands; BuildTitle then simply leaves out
    // the band text.
    image.set(Addr::BandCharacter, fitsByte(model) ? static_cast<std::uint8_t>(*model) : kBandUhf);
    const auto port = settings_.comPort();
    // The same byte range applies to the port, so a stored 7 is kept although the menu ends at
    // COM4.
    app_.ComPortNumber = fitsByte(port) ? static_cast<int>(*port) : 1;
}

// Sets all four marks from ComPortNumber. A number outside 1 to 4, such as 7, leaves every item
// unchecked.
void frmMain::CheckComPortItem()
{
    for (int n = 1; n <= 4; ++n)
        comItems_[n - 1]->setChecked(n == app_.ComPortNumber);
}

QString frmMain::BuildTitle() const
{
    QString title = QStringLiteral("Ostrilo [");
    // The band text also closes the first bracket and opens the second. For VHF and
    // "C:/data/a.dat" the title is "Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: a.dat]"; with
    // another band character it is "Ostrilo [a.dat]".
    const auto band = app_.image().at(Addr::BandCharacter);
    if (band == kBandVhf)
        title += QStringLiteral("Ostrilo: VHF: 136-174 MHz] [File Name: ");
    else if (band == kBandUhf)
        title += QStringLiteral("Ostrilo: UHF: 400-470 MHz] [File Name: ");

    const QString fileName = QString::fromStdString(app_.FileName);
    if (fileName == kUntitled)
        return title + QStringLiteral("Untitled]");
    // Our own paths use '/', a name from elsewhere may use '\'.
    const qsizetype cut = std::max(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char('/')));
    // lastIndexOf gives -1 when a separator does not occur. With neither in the name, cut is -1
    // and mid(0) keeps the whole name.
    return title + fileName.mid(cut + 1) + QLatin1Char(']');
}

void frmMain::UpdateTitle() { setWindowTitle(BuildTitle()); }

// ---------------------------------------------------------------- shared operations

void frmMain::RefreshMainView()
{
    // Both views take their contents from the image, so whoever replaces or steps the image must
    // call this afterwards.
    vfo_->RefreshFromImage();
    grid_->RefreshFromImage();
}

// Resets the image and the VFO frame but does not redraw the grid. FileNew follows it with
// ClearAll and ModelInfo with RefreshMainView.
void frmMain::ResetImage()
{
    app_.ResetImageData();
    vfo_->ResetToBlank();
}

// Text typed into an open cell is not part of the image until it is committed. Handlers therefore
// call this before they read, replace, save or compare the image; otherwise the last entry could
// be missing from the result.
void frmMain::CommitCellEditor() { grid_->CommitCellEditor(); }

void frmMain::SetPasteEnabled(bool enabled)
{
    // Paste exists twice, in the popup menu and on the toolbar, and both must agree. The null
    // tests let either one be absent.
    if (auto* item = mnuMemCH_->findChild<QAction*>(QStringLiteral("mnuMemCH_Paste")))
        item->setEnabled(enabled);
    if (QAction* button = toolbarButton(QStringLiteral("Paste")))
        button->setEnabled(enabled);
}

void frmMain::EnablePaste() { SetPasteEnabled(true); }

void frmMain::updateUndoActions()
{
    // A step name is ours, but a stray '&' must not turn into a mnemonic.
    const auto named = [](const QString& verb, const std::string& step) {
        // An empty step name leaves the bare verb. The step "Import CSV" gives "&Undo Import CSV",
        // whose first '&' marks the mnemonic.
        if (step.empty())
            return verb;
        return verb + QLatin1Char(' ') + QString::fromStdString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    const QString undoText = named(tr("&Undo"), app_.undoName());
    const QString redoText = named(tr("&Redo"), app_.redoName());
    undoItem_->setText(undoText);
    undoItem_->setEnabled(app_.canUndo());
    redoItem_->setText(redoText);
    redoItem_->setEnabled(app_.canRedo());
    if (QAction* button = toolbarButton(QStringLiteral("Undo"))) {
        button->setEnabled(app_.canUndo());
        // Tooltips show no mnemonics, so the marker is removed: "&Undo Import CSV" becomes "Undo
        // Import CSV". The temporary copy is needed because remove changes the string it is called
        // on.
        button->setToolTip(QString(undoText).remove(QLatin1Char('&')));
    }
    if (QAction* button = toolbarButton(QStringLiteral("Redo"))) {
        button->setEnabled(app_.canRedo());
        button->setToolTip(QString(redoText).remove(QLatin1Char('&')));
    }
}

// ---------------------------------------------------------------- File menu

void frmMain::FileNew()
{
    CommitCellEditor();
    Message question;
    question.text = QStringLiteral("All data will be cleared.");
    question.caption = QStringLiteral("alert");
    question.icon = MsgIcon::Exclamation;
    question.buttons = {MsgButton::Ok, MsgButton::Cancel};
    // Enter on the open question picks Cancel, so the data is not cleared by a hasty key press.
    // The question comes even if nothing was modified.
    question.defaultButton = MsgButton::Cancel;
    // Only an explicit OK goes on; any other answer leaves image, name and history as they are.
    if (dialogs_.message(this, question) != MsgButton::Ok)
        return;

    // The snapshot must follow the reset, or the blank image would count as modified. The history
    // goes as well, since its steps belong to the data just cleared.
    ResetImage();
    app_.TakeSnapshot();
    app_.clearHistory();
    updateUndoActions();
    grid_->ClearAll();
    app_.FileName = modMain::kUntitled;
    UpdateTitle();
    // Paste waits for a new copy, as it does after the start and after opening a file.
    SetPasteEnabled(false);
}

void frmMain::FileOpen()
{
    CommitCellEditor();
    // An unmodified image is replaced without a question. Otherwise Yes goes on only after a
    // successful save, No drops the changes, and anything else ends the command.
    if (app_.IsImageModified()) {
        Message question;
        question.text = QStringLiteral("File has been modified,save it now?");
        question.caption = kAppTitle;
        question.icon = MsgIcon::Exclamation;
        question.buttons = {MsgButton::Yes, MsgButton::No, MsgButton::Cancel};
        question.defaultButton = MsgButton::Yes;
        switch (dialogs_.message(this, question)) {
        case MsgButton::Yes:
            // Opening over changes that could not be kept would lose them.
            if (!FileSave())
                return;
            break;
        case MsgButton::No:
            break;
        default:
            return;
        }
    }

    FileDialogRequest request;
    request.caption = tr("Open");
    request.filter = kDataFileFilter;
    request.mustExist = true;
    const QString path = dialogs_.openFile(this, request);
    if (path.isEmpty())
        return;

    // Nothing is touched until the whole file has been read and checked.
    const DataFileResult loaded = ReadDataFile(path.toStdString());
    if (loaded.status == DataFileStatus::Unreadable)
        return;
    // The file was read but its contents were not accepted. The current image and file name stay
    // in use.
    if (!loaded.ok()) {
        Message error;
        error.text = QString::fromLatin1(kIncorrectFileTypeText.data(), qsizetype(kIncorrectFileTypeText.size()));
        error.caption = QStringLiteral("Error");
        error.icon = MsgIcon::Critical;
        dialogs_.message(this, error);
        return;
    }

    // The loaded image brings its own band character, so ApplyModelCode runs before the views are
    // refreshed. The snapshot then makes the loaded state the unmodified one.
    app_.image() = loaded.image;
    app_.ApplyModelCode();
    RefreshMainView();
    app_.TakeSnapshot();
    app_.clearHistory();
    updateUndoActions();
    // Set only now that the load has succeeded; after a cancelled or rejected open the next save
    // still goes to the former file.
    app_.FileName = path.toStdString();
    UpdateTitle();
    SetPasteEnabled(false);
}

// Returns true only if the file was written. FileOpen and closeEvent rely on this to stop before
// they discard the image. An image without a name goes through the file dialog first, one with a
// name is written straight to it.
bool frmMain::FileSave()
{
    CommitCellEditor();
    if (QString::fromStdString(app_.FileName) == kUntitled) {
        FileDialogRequest request;
        request.caption = tr("Save As");
        request.filter = kDataFileFilter;
        request.initialName = QStringLiteral("Untitled.dat");
        request.confirmOverwrite = true;
        const QString path = dialogs_.saveFile(this, request);
        // An empty path means the dialog was cancelled; the image remains untitled and the caller
        // sees a failed save.
        if (path.isEmpty())
            return false;
        app_.FileName = path.toStdString();
    }
    return WriteFile();
}

// Asks for a name even if there is one and suggests the current one. From then on the chosen path
// is the file that FileSave writes to.
bool frmMain::FileSaveAs()
{
    CommitCellEditor();
    FileDialogRequest request;
    request.caption = tr("Save As");
    request.filter = kDataFileFilter;
    request.initialName = QString::fromStdString(app_.FileName);
    request.confirmOverwrite = true;
    const QString path = dialogs_.saveFile(this, request);
    if (path.isEmpty())
        return false;
    app_.FileName = path.toStdString();
    return WriteFile();
}

bool frmMain::WriteFile()
{
    // An empty string means success. On failure the method returns before TakeSnapshot, so changes
    // that did not reach the disk still count as modified and closing asks about them again.
    const std::string error = WriteDataFile(app_.FileName, app_.image());
    if (!error.empty()) {
        Message m;
        m.text = QString::fromStdString(error);
        m.caption = kAppTitle;
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
        return false;
    }
    UpdateTitle();
    // The saved state becomes the new base for change checks. The history is left alone, so Undo
    // still works across a save.
    app_.TakeSnapshot();
    return true;
}

// ---------------------------------------------------------------- channel lists and backups

// The current file's name with another extension, or "Untitled" with it.
QString frmMain::SuggestedName(const QString& extension) const
{
    const QString fileName = QString::fromStdString(app_.FileName);
    if (fileName == kUntitled)
        return kUntitled + extension;
    const QFileInfo info(fileName);
    // completeBaseName drops only the last extension: "/data/list.v2.dat" with ".csv" gives
    // "/data/list.v2.csv", in the folder of the data file.
    return info.dir().filePath(info.completeBaseName() + extension);
}

void frmMain::FileImportCsv()
{
    CommitCellEditor();
    FileDialogRequest request;
    request.caption = tr("Import CSV");
    request.filter = kCsvFilter;
    request.mustExist = true;
    const QString path = dialogs_.openFile(this, request);
    if (path.isEmpty())
        return;

    // The size limit is passed to the reader, which reports a larger file as TooLarge; that case
    // gets its own message.
    const FileReadResult read = ReadWholeFile(path.toStdString(), kMaxCsvBytes);
    if (read.status != FileReadStatus::Ok) {
        Message m;
        m.text = read.status == FileReadStatus::TooLarge
                     ? tr("The file is too large to be a channel list.")
                     : tr("The file could not be read.");
        m.detail = QString::fromStdString(read.error);
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
        return;
    }

    // The whole import is one step, so one Undo takes all of it back.
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    // Declared outside the lambda, which fills it by reference, because the report below needs the
    // counts even when the import changed nothing. The text is a view into read.bytes, so read has
    // to live until the import is done.
    CsvImportResult result;
    const bool changed = app_.apply("Import CSV", [&](RadioImage& img) {
        result = ImportChannelsCsv(img, text, app_.band());
    });
    // With no change the views already match the image and need no refresh.
    if (changed)
        RefreshMainView();
    updateUndoActions();

    Message report;
    report.text = QString::fromStdString(CsvImportReportText(result));
    // The report appears in either case; the icon turns to a warning when not a single channel was
    // imported.
    report.icon = result.imported > 0 ? MsgIcon::Information : MsgIcon::Exclamation;
    dialogs_.message(this, report);
}

void frmMain::FileExportCsv()
{
    CommitCellEditor();
    FileDialogRequest request;
    request.caption = tr("Export CSV");
    request.filter = kCsvFilter;
    request.initialName = SuggestedName(QStringLiteral(".csv"));
    request.confirmOverwrite = true;
    const QString path = dialogs_.saveFile(this, request);
    if (path.isEmpty())
        return;

    // Works on the image and leaves FileName and the snapshot alone: an export is no save, and
    // unsaved changes are still asked about on closing.
    const std::string text = ExportChannelsCsv(app_.image());
    const std::string error = WriteFileAtomically(path.toStdString(), std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!error.empty()) {
        Message m;
        m.text = QString::fromStdString(error);
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
    }
}

void frmMain::FilePrint()
{
    CommitCellEditor();
    // The dialog works on this printer object, so the choices made there apply to the print below.
    // Cancelling leaves before anything is printed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(channelListFileTitle(app_));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printChannelList(printer, app_, channelListFileTitle(app_))) {
        Message m;
        m.text = tr("The channel list could not be printed.");
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
    }
}

void frmMain::FileExportPdf()
{
    CommitCellEditor();
    FileDialogRequest request;
    request.caption = tr("Export PDF");
    request.filter = kPdfFilter;
    request.initialName = SuggestedName(QStringLiteral(".pdf"));
    request.confirmOverwrite = true;
    const QString path = dialogs_.saveFile(this, request);
    if (path.isEmpty())
        return;
    QString error;
    // The function may fail without giving a reason; the general text then takes the place of the
    // empty one.
    if (!exportChannelListPdf(path, app_, &error)) {
        Message m;
        m.text = error.isEmpty() ? tr("The PDF file could not be written.") : error;
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
    }
}

void frmMain::FileBackupFolder()
{
    CommitCellEditor();
    const BackupStore store;
    QString error;
    // Before the first read there is nothing there yet; show the empty folder all the same.
    if (!store.ensureFolder(&error)) {
        Message m;
        m.text = error;
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
        return;
    }
    // openUrl hands the folder to the desktop and returns false if that fails. The message shows
    // the path with the platform's own separators.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(store.folder()))) {
        Message m;
        m.text = tr("The backup folder %1 could not be shown.").arg(QDir::toNativeSeparators(store.folder()));
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
    }
}

void frmMain::FileExit()
{
    CommitCellEditor();
    // close() sends the close event, so the menu item and the window's close box share the
    // question and the storing of settings in closeEvent.
    close();
}

// Ignoring the event keeps the window open. That happens when the user cancels or when the
// requested save fails; No closes and drops the changes.
void frmMain::closeEvent(QCloseEvent* event)
{
    CommitCellEditor();
    if (app_.IsImageModified()) {
        Message question;
        question.text = QStringLiteral("File hasn't been saved,save it now?");
        question.caption = kAppTitle;
        question.icon = MsgIcon::Exclamation;
        question.buttons = {MsgButton::Yes, MsgButton::No, MsgButton::Cancel};
        question.defaultButton = MsgButton::Yes;
        switch (dialogs_.message(this, question)) {
        case MsgButton::Yes:
            // Closing after a cancelled or failed save would throw the work away.
            if (!FileSave()) {
                event->ignore();
                return;
            }
            break;
        case MsgButton::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    // Reached only when the window really closes. RestoreSettings reads the band and the port back
    // at the next start.
    settings_.writeBackUp(app_.image().at(Addr::BandCharacter), app_.ComPortNumber);
    event->accept();
}

// ---------------------------------------------------------------- Model menu

void frmMain::ModelInfo()
{
    CommitCellEditor();
    // The dialog reports its result through the image: comparing the band character before and
    // after tells whether another model was chosen.
    const auto before = app_.image().at(Addr::BandCharacter);
    {
        frmModelInfo dialog(app_, dialogs_, this);
        dialog.exec();
    }
    // With the same band all channels, the history and the file name are kept.
    if (app_.image().at(Addr::BandCharacter) == before)
        return;
    // A new band means new limits and a blank image. The history is cleared too, so Undo cannot
    // bring back channels of the former band, and the name returns to untitled so that the next
    // save does not overwrite the old file unasked.
    app_.ApplyModelCode();
    ResetImage();
    RefreshMainView();
    app_.TakeSnapshot();
    app_.clearHistory();
    updateUndoActions();
    grid_->setFocus();
    app_.FileName = modMain::kUntitled;
    UpdateTitle();
}

// ---------------------------------------------------------------- MemCH Edit menu

void frmMain::MemChCopy()
{
    // Closing the editor first lets the copy include what was just typed. The grid answers a copy
    // with channelCopied, which enables Paste.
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

// popup() returns at once; the chosen item later calls its own handler.
void frmMain::PopupMemChMenu(const QPoint& globalPos) { mnuMemCH_->popup(globalPos); }

// ---------------------------------------------------------------- Edit menu and the two buttons

void frmMain::EditUndo()
{
    // A pending cell edit becomes a step of its own first, so Undo takes back
    // what the user typed last.
    CommitCellEditor();
    // The views are redrawn only if a step was really taken back. The items are refreshed in any
    // case, since the commit above may itself have added a step.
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
    // The position is read before the refresh, which may move the current cell or the scroll bar.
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
    // Grid positions start at 1 here; a smaller value means there is no cell to return to.
    if (channel >= 1 && column >= 1)
        grid_->setCurrentGridCell(channel, column);
    // Comes after the current cell is set, because that may scroll the grid to make the cell
    // visible.
    grid_->verticalScrollBar()->setValue(scroll);
    // The step may have changed the band character, which is part of the title.
    UpdateTitle();
}

void frmMain::EditOptFeatures()
{
    CommitCellEditor();
    frmOptFeatures dialog(app_, dialogs_, this);
    dialog.exec();
    // exec() blocks until the dialog closes. Whatever steps it added to the history show up only
    // through this call; the other dialog handlers end the same way.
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
    // Without a valid row, for example 0 when no channel is current, the dialog opens on channel
    // 1.
    if (channel < 1 || channel > kChannelCount)
        channel = 1;
    frmMrEdit dialog(app_, dialogs_, *grid_, channel, this);
    dialog.exec();
    updateUndoActions();
}

void frmMain::VfoMore()
{
    CommitCellEditor();
    // Gets the frame as well as the image, because OK passes the values through the frame's
    // controls.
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

// The transfer code gets the window itself, so it can use the window's own operations, such as
// committing the editor and refreshing the views.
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
    // The choice applies at once but is stored only by closeEvent.
    app_.ComPortNumber = n;
    // Also restores a lost mark: the group allows no item to be checked, so clicking the current
    // port unchecks it, and this call checks it again.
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
    CommitCellEditor();
    help_.show();
}

// ---------------------------------------------------------------- toolbar

void frmMain::tlbActions_ButtonClick(const QString& key)
{
    // The row buttons belong to the grid: with the focus anywhere else
    // (the VFO frame, an open cell editor) they do nothing at all.
    const bool gridFocused = focusWidget() == grid_;
    // The keys are those given out by buildToolbar; a new button needs a branch here as well, or
    // it does nothing. The focus was read before any command runs, since a dialog could move it.
    if (key == QLatin1String("New"))
        FileNew();
    else if (key == QLatin1String("Open"))
        FileOpen();
    else if (key == QLatin1String("Save"))
        FileSave();
    else if (key == QLatin1String("Copy")) {
        // The buttons take no focus themselves, so a click leaves it on the grid and this test can
        // succeed.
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
