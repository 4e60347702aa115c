#include "ui/main/frmMain.h"

#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelFindBar.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/help/HelpController.h"
#include "ui/main/VfoFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <chrono>
#include <optional>

// The toolbar pictures and the program's icon come from the library's own
// resources, which a static library must register itself.
static void initOstriloResources() { Q_INIT_RESOURCE(ostrilo); }

namespace ostrilo {

namespace {

const QString kHelpFileName = QStringLiteral("MVQD204_e.chm");
const QString kUntitled = QString::fromLatin1(modMain::kUntitled);

bool fitsByte(const std::optional<qint64>& value) { return value && *value >= 0 && *value <= 255; }

} // namespace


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
    // A Read from Radio adds its step inside the transfer code.
    for (const char* name : {"mnuProgram_Read", "mnuProgram_Write"})
        if (auto* item = findChild<QAction*>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, &frmMain::updateUndoActions);
    PlaceOnScreen();

    // The channel menu is a popup only; Paste waits for the first copy.
    SetPasteEnabled(false);

    RestoreSettings();
    app_.ApplyModelCode();
    ResetImage();
    app_.TakeSnapshot();
    app_.clearHistory();
    updateUndoActions();
    CheckComPortItem();
    app_.FileName = modMain::kUntitled;
    UpdateTitle();

    appDir_ = QCoreApplication::applicationDirPath();
    if (!appDir_.endsWith(QLatin1Char('/')) && !appDir_.endsWith(QLatin1Char('\\')))
        appDir_ += QLatin1Char('/');
    help_.registerFile(appDir_ + kHelpFileName);
    helpDesk_ = new HelpController(this, help_, [this] { CommitCellEditor(); }, this);
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------- building

void frmMain::buildCentral()
{
    auto* picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));

    auto* fraMemChannel = new QGroupBox(tr("Memory Channel"), picMain);
    fraMemChannel->setObjectName(QStringLiteral("fraMemChannel"));
    grid_ = new ChannelGrid(app_, dialogs_, fraMemChannel);
    findBar_ = new ChannelFindBar(app_, *grid_, fraMemChannel);
    auto* memLayout = new QVBoxLayout(fraMemChannel);
    memLayout->addWidget(findBar_);
    memLayout->addWidget(grid_);

    vfo_ = new VfoFrame(app_, dialogs_, picMain);
    // Alt+M belongs to the "&Model" menu, as menu bar letters come first on
    // every desktop; two owners would make the key alternate between them.
    // "&More" keeps its caption and is reached by click, Tab and Space.
    vfo_->Command1()->setShortcut(QKeySequence());

    Command2_ = new QPushButton(tr("Channel E&dit"), picMain);
    Command2_->setObjectName(QStringLiteral("Command2"));

    // The VFO frame is one row of controls, so it runs across the top with
    // "Channel E&dit" beside it; the grid takes the rest of the window.
    auto* top = new QHBoxLayout;
    top->addWidget(vfo_, 1);
    // Level with the frame's own row of controls.
    auto* beside = new QVBoxLayout;
    beside->addStretch(1);
    beside->addWidget(Command2_);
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

    connect(Command2_, &QPushButton::clicked, this, &frmMain::ChannelEdit);
    connect(vfo_, &VfoFrame::moreClicked, this, &frmMain::VfoMore);
    connect(grid_, &ChannelGrid::memoryMapRequested, this, &frmMain::OpenMemoryMap);
    connect(grid_, &ChannelGrid::popupMenuRequested, this, &frmMain::PopupMemChMenu);
    connect(grid_, &ChannelGrid::channelCopied, this, &frmMain::EnablePaste);
    connect(grid_, &ChannelGrid::imageEdited, this, &frmMain::updateUndoActions);
    connect(vfo_, &VfoFrame::imageEdited, this, &frmMain::updateUndoActions);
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
    clock_ = new QTimer(this);
    clock_->setObjectName(QStringLiteral("tmrDateTime"));
    clock_->setInterval(std::chrono::seconds(1));
    connect(clock_, &QTimer::timeout, this, &frmMain::UpdateClock);
    clock_->start();
    UpdateClock();
}

void frmMain::UpdateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    dateLabel_->setText(locale.toString(now.date(), QLocale::ShortFormat));
    timeLabel_->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

// ---------------------------------------------------------------- settings and title

void frmMain::RestoreSettings()
{
    RadioImage& image = app_.image();
    if (!settings_.hasBackUpKey()) {
        image.set(Addr::BandCharacter, kBandVhf);
        app_.ComPortNumber = 1;
        settings_.writeBackUp(kBandVhf, 1);
        return;
    }
    // A value that is missing or does not fit a byte cannot have been written
    // by us: take the defaults and carry on with the start.
    const auto model = settings_.lastModel();
    image.set(Addr::BandCharacter, fitsByte(model) ? static_cast<std::uint8_t>(*model) : kBandUhf);
    const auto port = settings_.comPort();
    app_.ComPortNumber = fitsByte(port) ? static_cast<int>(*port) : 1;
}

void frmMain::CheckComPortItem()
{
    for (int n = 1; n <= 4; ++n)
        comItems_[n - 1]->setChecked(n == app_.ComPortNumber);
}

QString frmMain::BuildTitle() const
{
    QString title = QStringLiteral("Ostrilo [");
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
    return title + fileName.mid(cut + 1) + QLatin1Char(']');
}

void frmMain::UpdateTitle() { setWindowTitle(BuildTitle()); }

// ---------------------------------------------------------------- shared operations

void frmMain::RefreshMainView()
{
    vfo_->RefreshFromImage();
    grid_->RefreshFromImage();
}

void frmMain::ResetImage()
{
    app_.ResetImageData();
    vfo_->ResetToBlank();
}

void frmMain::CommitCellEditor()
{
    grid_->CommitCellEditor();
    // A frequency typed into the VFO frame with the focus still in its box
    // is as pending as a cell edit: Save must write it, closing must ask.
    vfo_->CommitPendingEdit();
}

void frmMain::SetPasteEnabled(bool enabled)
{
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
        if (step.empty())
            return verb;
        return verb + QLatin1Char(' ') + QString::fromStdString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    const QString undoText = named(tr("&Undo"), app_.undoName());
    // "&Radio" has the R in the same menu.
    const QString redoText = named(tr("Re&do"), app_.redoName());
    undoItem_->setText(undoText);
    undoItem_->setEnabled(app_.canUndo());
    redoItem_->setText(redoText);
    redoItem_->setEnabled(app_.canRedo());
    if (QAction* button = toolbarButton(QStringLiteral("Undo"))) {
        button->setEnabled(app_.canUndo());
        button->setToolTip(QString(undoText).remove(QLatin1Char('&')));
    }
    if (QAction* button = toolbarButton(QStringLiteral("Redo"))) {
        button->setEnabled(app_.canRedo());
        button->setToolTip(QString(redoText).remove(QLatin1Char('&')));
    }
}

void frmMain::FileExit()
{
    CommitCellEditor();
    close();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    CommitCellEditor();
    if (!SaveChangesFirst(QStringLiteral("File hasn't been saved,save it now?"))) {
        event->ignore();
        return;
    }
    settings_.writeBackUp(app_.image().at(Addr::BandCharacter), app_.ComPortNumber);
    SavePlacement();
    event->accept();
}

} // namespace ostrilo
