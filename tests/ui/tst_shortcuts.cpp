// Every shortcut of the main window, pressed as a key: each runs the command
// its menu item (or the help) names, and none exists that this table does
// not list.

#include "MainWindowFixture.h"
#include "NeedsSimulator.h"
#include "SimProcess.h"

#include "channels/ChannelListOperations.h"
#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "ui/grid/ChannelFindBar.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/help/HelpController.h"
#include "ui/help/frmHelp.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <functional>
#include <memory>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;
using ostrilo::test::SimProcess;

namespace {

const QString kReadQuestion = QStringLiteral("Read data from radio.\r\nDo you wish to continue?");
const QString kWriteQuestion = QStringLiteral("Write data to radio.\r\nDo you wish to continue?");

// The whole program, with COM1 on a simulated radio so that a transfer
// command gets as far as its question.
struct Program {
    MainWindowFixture fx;
    SimProcess sim;
};

using Step = std::function<void(Program&)>;
using Check = std::function<bool(Program&)>;

void editChannel7(Program& p)
{
    p.fx.app().apply("Test Edit", [](RadioImage& img) { StoreChannelName(img, 7, "EDIT"); });
    p.fx.window().updateUndoActions();
}

void editAndUndo(Program& p)
{
    editChannel7(p);
    p.fx.app().undo();
    p.fx.window().updateUndoActions();
}

bool channel7Edited(Program& p) { return LoadChannelName(p.fx.app().image(), 7) == "EDIT"; }

// Channels 4 to 6 in use, named after themselves, the grid on channel 5.
void channelsAroundFive(Program& p)
{
    RadioImage& img = p.fx.app().image();
    for (int n = 4; n <= 6; ++n) {
        img.fill(n * 16, n * 16 + 15, 0x00);
        StoreFrequencyText(img, n * 16, "145.00000");
        SetChannelInUse(img, n, true);
        StoreChannelName(img, n, "CH" + std::to_string(n));
    }
    p.fx.window().RefreshMainView();
    p.fx.grid().selectChannels(ChannelRange(5, 5), 5);
    p.fx.grid().setFocus();
}

bool channel5Became(Program& p, int from) { return LoadChannelName(p.fx.app().image(), 5) == "CH" + std::to_string(from); }

ChannelFindBar* findBar(Program& p) { return p.fx.window().findChild<ChannelFindBar*>(); }

// The find bar open on "CH", which channels 4 to 6 hold.
void findingCh(Program& p)
{
    channelsAroundFive(p);
    findBar(p)->open();
    findBar(p)->txtFind()->setText(QStringLiteral("CH"));
}

bool asked(Program& p, const QString& text) { return p.fx.dialogs.texts() == QStringList{text}; }

bool askedForFile(Program& p, bool save, const QString& caption)
{
    return p.fx.dialogs.fileAsks.size() == 1 && p.fx.dialogs.fileAsks.first().save == save
           && p.fx.dialogs.fileAsks.first().request.caption == caption;
}

// The owner of the one key that no action or shortcut object holds.
constexpr const char* kHelpKeyOwner = "HelpController";

// One row per key: the item or shortcut that owns it, what to set up, and
// what shows that its command ran.
struct ShortcutRow {
    const char* owner;
    const char* key;
    Step before;
    Check ran;
};

const ShortcutRow kShortcuts[] = {
    {"mnuFile_New", "Ctrl+N", {}, [](Program& p) { return asked(p, QStringLiteral("All data will be cleared.")); }},
    {"mnuFile_Open", "Ctrl+O", {}, [](Program& p) { return askedForFile(p, false, QStringLiteral("Open")); }},
    {"mnuFile_Save", "Ctrl+S", {}, [](Program& p) { return askedForFile(p, true, QStringLiteral("Save As")); }},
    // Undo and Redo take the platform's standard keys; these are the Linux desktop's.
    {"mnuEdit_Undo", "Ctrl+Z", editChannel7, [](Program& p) { return !channel7Edited(p); }},
    {"mnuEdit_Undo", "Alt+Backspace", editChannel7, [](Program& p) { return !channel7Edited(p); }},
    {"mnuEdit_Redo", "Ctrl+Y", editAndUndo, channel7Edited},
    {"mnuEdit_Redo", "Ctrl+Shift+Z", editAndUndo, channel7Edited},
    {"mnuEdit_Redo", "Alt+Shift+Backspace", editAndUndo, channel7Edited},
    {"mnuProgram_Read", "Ctrl+R", {}, [](Program& p) { return asked(p, kReadQuestion); }},
    {"mnuProgram_Write", "Ctrl+W", {}, [](Program& p) { return asked(p, kWriteQuestion); }},
    // The row operations the channel menu shows, while the grid has the keyboard.
    {"mnuMemCH_Copy", "Ctrl+C", channelsAroundFive, [](Program& p) { return p.fx.grid().hasCopy(); }},
    {"mnuMemCH_Paste", "Ctrl+V",
     [](Program& p) {
         channelsAroundFive(p);
         p.fx.grid().selectChannels(ChannelRange(4, 4), 4);
         p.fx.grid().CopyChannel();
         p.fx.grid().selectChannels(ChannelRange(5, 5), 5);
     },
     [](Program& p) { return channel5Became(p, 4); }},
    {"mnuMemCH_Delete", "Ctrl+D", channelsAroundFive, [](Program& p) { return channel5Became(p, 6); }},
    {"mnuMemCH_Insert", "Ctrl+I", channelsAroundFive,
     [](Program& p) {
         return !ReadChannelInUse(p.fx.app().image(), 5) && LoadChannelName(p.fx.app().image(), 6) == "CH5";
     }},
    // The channel list's commands, while the grid has the keyboard.
    {"mnuEdit_MoveUp", "Alt+Up", channelsAroundFive, [](Program& p) { return channel5Became(p, 4); }},
    {"mnuEdit_MoveDown", "Alt+Down", channelsAroundFive, [](Program& p) { return channel5Became(p, 6); }},
    {"mnuEdit_Find", "Ctrl+F", channelsAroundFive, [](Program& p) { return findBar(p)->isVisible(); }},
    {"mnuEdit_PasteFromClipboard", "Ctrl+Shift+V",
     [](Program& p) {
         channelsAroundFive(p);
         QGuiApplication::clipboard()->setText(QStringLiteral("Location,Name,Frequency\n1,PASTE,146.52\n"));
     },
     [](Program& p) { return LoadChannelName(p.fx.app().image(), 5) == "PASTE"; }},
    // The find bar's own keys, while it is open.
    {"findNext", "F3", findingCh, [](Program& p) { return p.fx.grid().currentChannel() == 6; }},
    {"findPrevious", "Shift+F3", findingCh, [](Program& p) { return p.fx.grid().currentChannel() == 4; }},
    {"findClose", "Esc", findingCh, [](Program& p) { return !findBar(p)->isVisible(); }},
    // F1 is caught for the whole program (a modal dialog would block a
    // shortcut); here it opens the manual.
    {kHelpKeyOwner, "F1", {},
     [](Program& p) { return p.fx.window().helpDesk().window() && p.fx.window().helpDesk().window()->isVisible(); }},
};

// Every key of every menu item, toolbar button and shortcut of the window, as "owner key".
QStringList keysOf(const frmMain& window)
{
    QStringList keys;
    for (const QAction* action : window.findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            keys << action->objectName() + QLatin1Char(' ') + key.toString();
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>())
        for (const QKeySequence& key : shortcut->keys())
            keys << shortcut->objectName() + QLatin1Char(' ') + key.toString();
    return keys;
}

} // namespace

class tst_Shortcuts : public QObject {
    Q_OBJECT

private slots:
    void keyRunsItsCommand_data();
    void keyRunsItsCommand();
    void everyShortcutIsListed();
};

void tst_Shortcuts::keyRunsItsCommand_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kShortcuts)); ++i)
        QTest::addRow("%s %s", kShortcuts[i].owner, kShortcuts[i].key) << i;
}

void tst_Shortcuts::keyRunsItsCommand()
{
    QFETCH(int, row);
    const ShortcutRow& r = kShortcuts[row];

    // The commands of the Program menu reach for the radio; the others run without one.
    if (QByteArray(r.owner).startsWith("mnuProgram_"))
        OSTRILO_NEEDS_SIMULATOR();
    Program p;
    p.fx.startShown();
    if (ostrilo::test::SimProcess::available()) {
        QVERIFY(p.sim.start());
        p.fx.settings().setPortDevice(1, p.sim.ptyPath());
    }
    if (r.before)
        r.before(p);
    // Questions are turned down, so that no command goes further than it must.
    p.fx.dialogs.answers.enqueue(MsgButton::Cancel);

    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == &p.fx.window());
    const QKeySequence key(QString::fromLatin1(r.key));
    QCOMPARE(key.count(), 1);
    QTest::keySequence(focus, key);
    QVERIFY2(r.ran(p), qPrintable(p.fx.dialogs.texts().join(QLatin1Char('|'))));
}

void tst_Shortcuts::everyShortcutIsListed()
{
    MainWindowFixture fx;
    fx.start();
    QStringList listed;
    for (const ShortcutRow& r : kShortcuts)
        if (QLatin1String(r.owner) != QLatin1String(kHelpKeyOwner))
            listed << QString::fromLatin1(r.owner) + QLatin1Char(' ') + QKeySequence(QString::fromLatin1(r.key)).toString();
    const QStringList present = keysOf(fx.window());
    QStringList unlisted;
    for (const QString& key : present)
        if (!listed.contains(key))
            unlisted << key;
    QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("not in the table: ") + unlisted.join(QStringLiteral(", "))));
    QStringList gone;
    for (const QString& key : listed)
        if (!present.contains(key))
            gone << key;
    QVERIFY2(gone.isEmpty(), qPrintable(QStringLiteral("in the table only: ") + gone.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_Shortcuts)
#include "tst_shortcuts.moc"
