// Undo and redo in the main window: the steps of the grid, the VFO frame and
// the dialogs, the saved state, what clears the history, and the commands of
// the File menu that exchange channel lists.

#include "MainWindowFixture.h"
#include "PrivateDataHome.h"

#include "channels/ChannelCsv.h"
#include "image/modMain.h"
#include "platform/BackupStore.h"
#include "platform/SettingsStore.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/VfoFrame.h"
#include "ui/dialogs/frmPortDevices.h"
#include "ui/dialogs/frmEmbMsg.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;
using ostrilo::test::whenModalUp;

namespace {

constexpr int Rx = ChannelGrid::RxColumn;
constexpr int Tx = ChannelGrid::TxColumn;

// An unreadable file gives an empty array, the same as an empty file. Callers therefore compare
// the content or test for emptiness, as importCsvIsOneStep does before it uses the text.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A failed open or a short write only prints a warning, so the calling test goes on and fails
// later at its own checks. The file is closed when f goes out of scope, before the program under
// test reads it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        qWarning("cannot write %s", qPrintable(path));
}

// The whole image, so that a mismatch shows where it is.
QByteArray allBytes(const RadioImage& image)
{
    // Hex makes two characters of each byte, so a difference at character 64 of the text is at
    // byte 32 (0x20) of the image.
    return QByteArray(reinterpret_cast<const char*>(image.bytes().data()), RadioImage::kSize).toHex();
}

// The focus widget is looked up again for each character. The first key typed on the grid opens a
// cell editor, and the rest must go to wherever the focus is by then. Some widget must have the
// focus before the call, and the text must be Latin-1, since toLatin1 turns other characters into
// 0.
void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Goes to the focus widget of the moment, like typeKeys, so the same call reaches the grid or an
// open cell editor.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// The platform's first binding of a standard key, typed where the focus is.
void pressStandard(QKeySequence::StandardKey key)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // A failing check in a helper returns from the helper alone. The failure is recorded, but the
    // test that called it carries on with its next line. The same holds for the checks in
    // Program's methods.
    QVERIFY(!bindings.isEmpty());
    QTest::keySequence(QApplication::focusWidget(), bindings.first());
}

// A main window on the screen with the helpers every test here needs.
struct Program {
    // Owns the window and the recorded dialogs. w below points into it, so it is valid only as
    // long as this Program lives.
    MainWindowFixture f;
    frmMain* w = nullptr;

    Program() { w = &f.startShown(); }

    ChannelGrid& grid() const { return f.grid(); }
    modMain& app() const { return f.app(); }
    QAction* undoItem() const { return f.action(QStringLiteral("mnuEdit_Undo")); }
    QAction* redoItem() const { return f.action(QStringLiteral("mnuEdit_Redo")); }
    // The toolbar finds its buttons by a short key such as "Undo" and hands out the QAction, not
    // the widget. That is enough for texts and enabled states, while clickButton needs the widget
    // behind it.
    QAction* button(const char* key) const { return w->toolbarButton(QString::fromLatin1(key)); }

    void clickButton(const char* key) const
    {
        // A real mouse click instead of trigger(), so that the focus behaves as it does for a
        // user. undoCommitsThePendingCellEditFirst depends on this: the cell editor must still be
        // open when the command starts.
        QTest::mouseClick(w->tlbActions()->widgetForAction(button(key)), Qt::LeftButton);
    }

    void focusGrid(int channel, int column) const
    {
        // The cell is made current and scrolled into view before the grid gets the focus. The wait
        // at the end matters because the key helpers send to whatever has the focus at that
        // moment.
        grid().setCurrentGridCell(channel, column);
        grid().scrollTo(grid().currentIndex());
        grid().setFocus();
        QTRY_VERIFY(grid().hasFocus());
    }

    // Types a frequency into a grid cell and confirms it with Enter.
    void typeFrequency(int channel, int column, const QString& text) const
    {
        // The first character has to open the editor and Enter has to close it again; both are
        // checked, so a refused entry that leaves the editor open shows up here. The grid then
        // shows five decimals: "145.5" becomes "145.50000".
        focusGrid(channel, column);
        typeKeys(text);
        QVERIFY(grid().isEditing());
        press(Qt::Key_Return);
        QVERIFY(!grid().isEditing());
    }

    // The menu texts and the enabled states must tell the same story.
    void checkActions(const QString& undoText, const QString& redoText) const
    {
        // The expected enabled state is derived from the expected text. The bare "&Undo" means
        // that there is nothing to undo, while "&Undo Paste" means an enabled item and button. The
        // tool tip is the same text without the mnemonic mark, here "Undo Paste", and "Re&do"
        // gives "Redo".
        QCOMPARE(undoItem()->text(), undoText);
        QCOMPARE(redoItem()->text(), redoText);
        const bool canUndo = undoText != QLatin1String("&Undo");
        const bool canRedo = redoText != QLatin1String("Re&do");
        QCOMPARE(undoItem()->isEnabled(), canUndo);
        QCOMPARE(redoItem()->isEnabled(), canRedo);
        QCOMPARE(button("Undo")->isEnabled(), canUndo);
        QCOMPARE(button("Redo")->isEnabled(), canRedo);
        QCOMPARE(button("Undo")->toolTip(), QString(undoText).remove(QLatin1Char('&')));
        QCOMPARE(button("Redo")->toolTip(), QString(redoText).remove(QLatin1Char('&')));
    }
};

} // namespace

// Test functions build a Program of their own, so the image, the history and the queued dialog
// answers start afresh in each. What they share is dataHome, which lives as long as the test
// object, and openedUrls, which a test must clear before it counts on it.
class tst_Undo : public QObject {
    Q_OBJECT

    ostrilo::test::PrivateDataHome dataHome;
    // Filled by openUrl while the handler set in initTestCase is in place.
    QList<QUrl> openedUrls;

public slots:
    // Stands in for the desktop's file manager.
    void openUrl(const QUrl& url) { openedUrls << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void itemsAndShortcuts();
    void stepsAcrossEditorsUndoAndRedo();
    void undoBackToTheSavedStateIsUnmodified();
    void shortcutsUndoAndRedo();
    void newEditAfterUndoDropsTheRedo();
    void undoCommitsThePendingCellEditFirst();
    void undoKeepsTheCurrentCellAndScroll();
    void ctrlZInFrequencyEditorUndoesTheTyping();
    void ctrlZInTheVfoBoxesUndoesTheTyping_data();
    void ctrlZInTheVfoBoxesUndoesTheTyping();
    void dialogWithoutChangeMakesNoStep();
    void newAndOpenClearTheHistory();
    void bandChangeIsOneStep();

    void importCsvIsOneStep();
    void importCsvWithoutUsableRowsChangesNothing();
    void importCsvUnreadableFile();
    void exportCsvWritesTheChannels();
    void backupFolderIsCreatedAndShown();
    void exportPdfWritesAFile();
    void printCancelledDoesNothing();
    void portDevicesUpdateTheComItems();
};

void tst_Undo::initTestCase()
{
    // The backup folder lives under the user's data folder: keep it in ours.
    QVERIFY(dataHome.isValid());
    // Qt calls the handler by its name at run time. openUrl must therefore stay a slot with this
    // name and signature; renaming it would still compile, but the URLs would no longer arrive.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
}

// Qt keeps a pointer to this object as the handler, so it has to be taken out before the object is
// destroyed.
void tst_Undo::cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void tst_Undo::itemsAndShortcuts()
{
    Program p;
    QVERIFY(p.undoItem() && p.redoItem());
    // The whole list of bindings is compared, because a platform may have several for one command,
    // while pressStandard tries just the first.
    QCOMPARE(p.undoItem()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    QCOMPARE(p.redoItem()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
    // Nothing to undo at start-up.
    p.checkActions(QStringLiteral("&Undo"), QStringLiteral("Re&do"));
    // Ties the short key used by button() to the object name of the action.
    QCOMPARE(p.button("Undo")->objectName(), QStringLiteral("tlbActions_Undo"));
}

void tst_Undo::stepsAcrossEditorsUndoAndRedo()
{
    Program p;
    modMain& app = p.app();
    // states[i] is a copy of the image after step i, with the start-up image at 0, and names[i -
    // 1] is the name of that step. Five edits thus give six states and five names, and both loops
    // below rely on this shift by one. An edit added here must append to both lists.
    QList<RadioImage> states{app.image()};
    QStringList names;

    // Grid: an RX into an empty row, then its TX.
    p.typeFrequency(3, Rx, QStringLiteral("145.5"));
    QCOMPARE(p.grid().cellText(3, Rx), QStringLiteral("145.50000"));
    states << app.image();
    names << QStringLiteral("RX Frequency");
    p.checkActions(QStringLiteral("&Undo RX Frequency"), QStringLiteral("Re&do"));

    p.typeFrequency(3, Tx, QStringLiteral("146.1"));
    QCOMPARE(p.grid().cellText(3, Tx), QStringLiteral("146.10000"));
    states << app.image();
    names << QStringLiteral("TX Frequency");

    // A row operation: copy channel 3, paste it over channel 10.
    p.focusGrid(3, Rx);
    // Copy and paste go through the grid's keys. Copy makes no step: after the paste the history
    // has grown by one entry, "Paste".
    press(Qt::Key_C, Qt::ControlModifier);
    p.focusGrid(10, Rx);
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.grid().rowTexts(10), p.grid().rowTexts(3));
    states << app.image();
    names << QStringLiteral("Paste");
    p.checkActions(QStringLiteral("&Undo Paste"), QStringLiteral("Re&do"));

    // The VFO frame: a new receive frequency confirmed with Enter.
    QLineEdit* vfoRx = p.f.vfo().txtVfoFreq(0);
    // The box is emptied by hand: End drops a selection, if there is one, and puts the cursor
    // last. Twelve backspaces are more than the nine characters of "150.00000" need, and the
    // surplus ones do nothing.
    vfoRx->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(vfoRx->hasFocus());
    QTest::keyClick(vfoRx, Qt::Key_End);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(vfoRx, Qt::Key_Backspace);
    QTest::keyClicks(vfoRx, QStringLiteral("151.5"));
    QTest::keyClick(vfoRx, Qt::Key_Return);
    QCOMPARE(vfoRx->text(), QStringLiteral("151.50000"));
    states << app.image();
    names << QStringLiteral("VFO Frequency");
    p.checkActions(QStringLiteral("&Undo VFO Frequency"), QStringLiteral("Re&do"));

    // A dialog's OK: the real embedded-message dialog.
    bool typed = false;
    // Must be set up before trigger(), which does not return until the modal dialog is closed. A
    // failed check inside the callback leaves only the callback, so typed, set at its very end,
    // proves to the test that the dialog was really filled in and confirmed.
    whenModalUp([&](QWidget* modal) {
        auto* msg = modal->findChild<QLineEdit*>(QStringLiteral("txtMsg"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        QVERIFY(msg && ok);
        msg->setFocus();
        QTRY_VERIFY(msg->hasFocus());
        QTest::keyClicks(msg, QStringLiteral("HELLO"));
        QTest::mouseClick(ok, Qt::LeftButton);
        typed = true;
    });
    p.f.action(QStringLiteral("mnuEdit_EmbMsg"))->trigger();
    QVERIFY(typed);
    // The first letter of HELLO in the image shows that OK stored the text, not just that the
    // dialog closed.
    QCOMPARE(app.image().at(Addr::EmbeddedMessage), std::uint8_t('H'));
    states << app.image();
    names << QStringLiteral("Embedded Message");
    p.checkActions(QStringLiteral("&Undo Embedded Message"), QStringLiteral("Re&do"));

    // Each state differs from the one before: every edit was a step of its own.
    for (int i = 1; i < states.size(); ++i)
        QVERIFY(!(states[i] == states[i - 1]));

    // Back through all of them, alternating the menu and the toolbar.
    for (int i = int(states.size()) - 1; i > 0; --i) {
        // i runs from 5 down to 1, so steps 5, 3 and 1 go back through the menu and 4 and 2
        // through the toolbar.
        if (i % 2)
            p.undoItem()->trigger();
        else
            p.clickButton("Undo");
        QCOMPARE(allBytes(app.image()), allBytes(states[i - 1]));
        // After undoing step i the redo offers that step and the undo offers the one before it.
        // For i = 5 these are names[4], "Embedded Message", and names[3], "VFO Frequency". For i =
        // 1 nothing is left to undo and the text is bare.
        const QString undoText = i > 1 ? QStringLiteral("&Undo ") + names[i - 2] : QStringLiteral("&Undo");
        p.checkActions(undoText, QStringLiteral("Re&do ") + names[i - 1]);
        // The image counts as modified until the last undo brings back the start-up state.
        QCOMPARE(app.IsImageModified(), i > 1);
    }
    // The view shows the image again: the grid, the VFO frame.
    QCOMPARE(p.grid().rowTexts(3), QStringList(6, QString()));
    QCOMPARE(p.grid().rowTexts(10), QStringList(6, QString()));
    QCOMPARE(vfoRx->text(), QStringLiteral("150.00000"));
    // At the start there is nothing left: another undo changes nothing.
    p.clickButton("Undo");
    QCOMPARE(allBytes(app.image()), allBytes(states[0]));

    // And forward again.
    for (int i = 1; i < states.size(); ++i) {
        if (i % 2)
            p.redoItem()->trigger();
        else
            p.clickButton("Redo");
        QCOMPARE(allBytes(app.image()), allBytes(states[i]));
        // After redoing step i the next one to redo is names[i]. At i = 5 that index would lie
        // past the end of the list, and the bare text is expected instead.
        const QString redoText = i + 1 < states.size() ? QStringLiteral("Re&do ") + names[i] : QStringLiteral("Re&do");
        p.checkActions(QStringLiteral("&Undo ") + names[i - 1], redoText);
        QVERIFY(app.IsImageModified());
    }
    QCOMPARE(p.grid().cellText(10, Tx), QStringLiteral("146.10000"));
    QCOMPARE(vfoRx->text(), QStringLiteral("151.50000"));
    // None of the edits, undos or redos above may have raised a message box.
    QVERIFY(p.f.dialogs.messages.isEmpty());
}

void tst_Undo::undoBackToTheSavedStateIsUnmodified()
{
    Program p;
    modMain& app = p.app();
    p.typeFrequency(1, Rx, QStringLiteral("145"));
    const QString file = p.f.path(QStringLiteral("kept.dat"));
    // File dialogs are answered from this queue, so the path has to be in it before the command
    // runs.
    p.f.dialogs.files.enqueue(file);
    p.f.action(QStringLiteral("mnuFile_Save"))->trigger();
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(!app.IsImageModified());
    // Saving makes this image the reference for "modified". The history stays, and the test moves
    // to both sides of this point.
    const RadioImage saved = app.image();

    p.typeFrequency(2, Rx, QStringLiteral("146"));
    QVERIFY(app.IsImageModified());

    p.undoItem()->trigger();
    QCOMPARE(allBytes(app.image()), allBytes(saved));
    QVERIFY(!app.IsImageModified());
    // Before the saved state is as modified as after it.
    p.undoItem()->trigger();
    QVERIFY(app.IsImageModified());
    QCOMPARE(p.grid().cellText(1, Rx), QString());
    p.redoItem()->trigger();
    // One redo from the start leads back to the saved image, and the second goes past it. The flag
    // follows the position in the history, not the direction of the last move.
    QVERIFY(!app.IsImageModified());
    p.redoItem()->trigger();
    QVERIFY(app.IsImageModified());
    QCOMPARE(p.grid().cellText(2, Rx), QStringLiteral("146.00000"));

    // Closing asks about the changes only when there are some.
    p.undoItem()->trigger();
    // The undo just above returned to the saved image, so the window closes without a question
    // although a redo is still waiting.
    QVERIFY(p.w->close());
    QVERIFY(p.f.dialogs.messages.isEmpty());
}

void tst_Undo::shortcutsUndoAndRedo()
{
    Program p;
    const RadioImage start = p.app().image();
    p.typeFrequency(5, Rx, QStringLiteral("147"));
    const RadioImage edited = p.app().image();

    // On the grid the keys reach the window's items.
    p.focusGrid(5, Rx);
    // The grid has the focus and no cell editor is open, so the key reaches the window's command.
    // With an open editor it would act on the typing instead, as
    // ctrlZInFrequencyEditorUndoesTheTyping shows.
    pressStandard(QKeySequence::Undo);
    QCOMPARE(allBytes(p.app().image()), allBytes(start));
    QCOMPARE(p.grid().cellText(5, Rx), QString());
    pressStandard(QKeySequence::Redo);
    QCOMPARE(allBytes(p.app().image()), allBytes(edited));
    QCOMPARE(p.grid().cellText(5, Rx), QStringLiteral("147.00000"));
    QVERIFY(p.grid().hasFocus());
}

void tst_Undo::newEditAfterUndoDropsTheRedo()
{
    Program p;
    p.typeFrequency(1, Rx, QStringLiteral("145"));
    p.typeFrequency(2, Rx, QStringLiteral("146"));
    p.undoItem()->trigger();
    // Both steps have the same name, so the texts here show that one step lies on each side. Which
    // channel it belongs to is seen from the cells.
    p.checkActions(QStringLiteral("&Undo RX Frequency"), QStringLiteral("Re&do RX Frequency"));

    p.typeFrequency(1, Tx, QStringLiteral("145.6"));
    p.checkActions(QStringLiteral("&Undo TX Frequency"), QStringLiteral("Re&do"));
    p.redoItem()->trigger(); // disabled: nothing happens
    QCOMPARE(p.grid().cellText(2, Rx), QString());
    // The image is checked besides the cell text, so that a redo which changed the data without
    // refreshing the grid would be noticed.
    QCOMPARE(p.app().image().at(0x020), std::uint8_t(0xFF));
}

void tst_Undo::undoCommitsThePendingCellEditFirst()
{
    Program p;
    p.typeFrequency(1, Rx, QStringLiteral("145"));
    const RadioImage afterFirst = p.app().image();
    p.focusGrid(4, Rx);
    // No Enter follows, on purpose: the typed frequency is still in the editor and not yet in the
    // image.
    typeKeys(QStringLiteral("144.8"));
    QVERIFY(p.grid().isEditing());

    // The button takes no focus, so the editor is still open when it runs:
    // the typing is committed as a step of its own, and that is what goes.
    p.clickButton("Undo");
    QVERIFY(!p.grid().isEditing());
    QCOMPARE(allBytes(p.app().image()), allBytes(afterFirst));
    QCOMPARE(p.grid().cellText(4, Rx), QString());
    QCOMPARE(p.grid().cellText(1, Rx), QStringLiteral("145.00000"));
    // The step of channel 1 is left to undo, and the one of channel 4, committed and at once
    // undone, waits for redo.
    p.checkActions(QStringLiteral("&Undo RX Frequency"), QStringLiteral("Re&do RX Frequency"));
    p.clickButton("Redo");
    QCOMPARE(p.grid().cellText(4, Rx), QStringLiteral("144.80000"));

    // Redo, too, commits first: the new typing drops the redo it would have run.
    p.clickButton("Undo");
    // A redo for channel 4 is waiting while a new entry is open on channel 6. The click commits
    // the entry, which drops that redo, so channel 6 keeps its frequency and channel 4 stays
    // empty.
    p.focusGrid(6, Rx);
    typeKeys(QStringLiteral("146"));
    p.clickButton("Redo");
    QVERIFY(!p.grid().isEditing());
    QCOMPARE(p.grid().cellText(6, Rx), QStringLiteral("146.00000"));
    QCOMPARE(p.grid().cellText(4, Rx), QString());
    p.checkActions(QStringLiteral("&Undo RX Frequency"), QStringLiteral("Re&do"));
}

void tst_Undo::undoKeepsTheCurrentCellAndScroll()
{
    Program p;
    modMain& app = p.app();
    // These channels lie far enough down for the grid to be scrolled. The check for scroll > 0
    // below guards this, since keeping a position of 0 would prove nothing.
    p.typeFrequency(100, Rx, QStringLiteral("145.1"));
    p.typeFrequency(101, Rx, QStringLiteral("145.2"));

    // Delete channel 100: 101 moves up into its place.
    p.focusGrid(100, Tx);
    press(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(p.grid().cellText(100, Rx), QStringLiteral("145.20000"));
    // undoName() is the plain name of the step, without the "&Undo " that the menu puts before it.
    QCOMPARE(app.undoName(), std::string("Delete"));
    const int scroll = p.grid().verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    // Cell and scroll position are taken after the delete and before the undo, so they are what
    // both undo and redo have to leave alone.
    const int channel = p.grid().currentChannel();
    const int column = p.grid().currentGridColumn();

    p.clickButton("Undo");
    QCOMPARE(p.grid().cellText(100, Rx), QStringLiteral("145.10000"));
    QCOMPARE(p.grid().cellText(101, Rx), QStringLiteral("145.20000"));
    QCOMPARE(p.grid().currentChannel(), channel);
    QCOMPARE(p.grid().currentGridColumn(), column);
    QCOMPARE(p.grid().verticalScrollBar()->value(), scroll);
    QVERIFY(p.grid().hasFocus());

    p.clickButton("Redo");
    QCOMPARE(p.grid().cellText(100, Rx), QStringLiteral("145.20000"));
    QCOMPARE(p.grid().currentChannel(), channel);
    QCOMPARE(p.grid().verticalScrollBar()->value(), scroll);
}

void tst_Undo::ctrlZInFrequencyEditorUndoesTheTyping()
{
    Program p;
    p.typeFrequency(1, Rx, QStringLiteral("145"));
    const RadioImage edited = p.app().image();

    // A new edit in the next row: the editor's own undo takes back the typing,
    // and the committed step of row 1 stays.
    p.focusGrid(2, Rx);
    typeKeys(QStringLiteral("14"));
    QLineEdit* editor = p.grid().txtMemChannel();
    QVERIFY(editor->isVisible());
    // Puts the cursor behind the text without selecting it, so the 6 is appended to what is there
    // and does not replace it.
    editor->end(false);
    typeKeys(QStringLiteral("6"));
    const QString before = editor->text();
    pressStandard(QKeySequence::Undo);
    QVERIFY(p.grid().isEditing());
    // How many characters one undo takes back is left to the line edit. The text must be shorter
    // than before and still its beginning: from "146", both "14" and an empty box would pass.
    QVERIFY2(editor->text().size() < before.size() && before.startsWith(editor->text()), qPrintable(editor->text()));
    QCOMPARE(allBytes(p.app().image()), allBytes(edited));
    QCOMPARE(p.grid().cellText(1, Rx), QStringLiteral("145.00000"));
    QCOMPARE(p.app().undoName(), std::string("RX Frequency"));
    // Redo there, too, is the box's own.
    pressStandard(QKeySequence::Redo);
    QCOMPARE(editor->text(), before);
    // The window's history has nothing to redo, so the undo pressed above never reached it.
    QVERIFY(!p.app().canRedo());
}

void tst_Undo::ctrlZInTheVfoBoxesUndoesTheTyping_data()
{
    QTest::addColumn<int>("index");
    // The number is the index handed to txtVfoFreq, and the test runs once for each row.
    QTest::newRow("RX frequency") << 0;
    QTest::newRow("offset") << 1;
}

void tst_Undo::ctrlZInTheVfoBoxesUndoesTheTyping()
{
    QFETCH(int, index);
    Program p;
    p.typeFrequency(1, Rx, QStringLiteral("145"));
    const RadioImage edited = p.app().image();

    QLineEdit* box = p.f.vfo().txtVfoFreq(index);
    const QString shown = box->text();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // The typing has to replace the old text, so the test waits until the selection is there.
    // Typed too early, the digits would be added to the frequency shown.
    QTRY_COMPARE(box->selectedText(), shown); // entering it selects the text
    typeKeys(QStringLiteral("14.6"));
    QCOMPARE(box->text(), QStringLiteral("14.6"));
    // The box's undo goes back over the typing, in as many steps as it keeps.
    for (int i = 0; i < 8 && box->text() != shown; ++i)
        pressStandard(QKeySequence::Undo);
    // The loop gives up after eight tries, so a box that never gets back to its old text fails
    // here instead of hanging. "14.6" has four characters, so eight leaves room even for one step
    // per character and one for the replaced selection.
    QCOMPARE(box->text(), shown);
    // Only the box's typing went back: the grid's step stays.
    QCOMPARE(allBytes(p.app().image()), allBytes(edited));
    QCOMPARE(p.app().undoName(), std::string("RX Frequency"));
    pressStandard(QKeySequence::Redo);
    // One redo may bring back just a part of the typing, so it is enough that the text differs
    // from the old one.
    QVERIFY(box->text() != shown);
    QVERIFY(box->hasFocus());
    QVERIFY(!p.app().canRedo());
}

void tst_Undo::dialogWithoutChangeMakesNoStep()
{
    Program p;
    whenModalUp([](QWidget* modal) {
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // OK is pressed with the message untouched. Confirming a dialog is not a step in itself; the
    // image has to change.
    p.f.action(QStringLiteral("mnuEdit_EmbMsg"))->trigger();
    QVERIFY(!QApplication::activeModalWidget());
    p.checkActions(QStringLiteral("&Undo"), QStringLiteral("Re&do"));
}

void tst_Undo::newAndOpenClearTheHistory()
{
    Program p;
    modMain& app = p.app();

    // New: the history goes, the undone step's redo too.
    p.typeFrequency(1, Rx, QStringLiteral("145"));
    p.typeFrequency(2, Rx, QStringLiteral("146"));
    p.undoItem()->trigger();
    // One step on each side is needed first, otherwise the checks after New could not show that
    // both were cleared.
    QVERIFY(app.canUndo() && app.canRedo());
    // Message boxes take their replies from answers and file dialogs theirs from files. Open,
    // further down, needs one of each.
    p.f.dialogs.answers.enqueue(MsgButton::Ok);
    p.f.action(QStringLiteral("mnuFile_New"))->trigger();
    QVERIFY(!app.canUndo() && !app.canRedo());
    p.checkActions(QStringLiteral("&Undo"), QStringLiteral("Re&do"));

    // Open.
    p.typeFrequency(3, Rx, QStringLiteral("147"));
    const QString file = p.f.path(QStringLiteral("three.dat"));
    p.f.dialogs.files.enqueue(file);
    p.f.action(QStringLiteral("mnuFile_SaveAs"))->trigger();
    // Made after saving, so it is in the image but not in three.dat. Its absence after Open shows
    // that the file was really read.
    p.typeFrequency(4, Rx, QStringLiteral("148"));
    QVERIFY(app.canUndo());
    p.f.dialogs.answers.enqueue(MsgButton::No); // keep no changes
    p.f.dialogs.files.enqueue(file);
    p.f.action(QStringLiteral("mnuFile_Open"))->trigger();
    QCOMPARE(p.grid().cellText(3, Rx), QStringLiteral("147.00000"));
    QCOMPARE(p.grid().cellText(4, Rx), QString());
    p.checkActions(QStringLiteral("&Undo"), QStringLiteral("Re&do"));
}

// Undo brings back the data a band change cleared, with its band: the
// limits, the view and the title follow; saved is what the snapshot says.
void tst_Undo::bandChangeIsOneStep()
{
    Program p;
    modMain& app = p.app();
    QCOMPARE(app.band().BandLowerMHz, 136);
    p.typeFrequency(5, Rx, QStringLiteral("149"));
    const RadioImage vhf = app.image();
    const QString vhfTitle = p.w->windowTitle();

    // Takes the place of the user's choice in the dialog by writing the band character straight
    // into the image while the dialog is up. The command has to notice the change once the dialog
    // is gone and then switch limits, data and view.
    whenModalUp([&](QWidget*) { app.image().set(Addr::BandCharacter, kBandUhf); });
    p.f.action(QStringLiteral("mnuModel_Info"))->trigger();
    QCOMPARE(app.band().BandLowerMHz, 400);
    // The image right after a band change counts as unmodified. That is why the undo below makes
    // it modified, and the redo makes it unmodified again.
    QVERIFY(!app.IsImageModified());
    const RadioImage uhf = app.image();
    p.checkActions(QStringLiteral("&Undo Model Change"), QStringLiteral("Re&do"));

    p.undoItem()->trigger();
    QCOMPARE(allBytes(app.image()), allBytes(vhf));
    QCOMPARE(app.band().BandLowerMHz, 136);
    // The limits are not part of the image comparison above, so they are checked separately: 136
    // to 174 is the band that came back.
    QCOMPARE(app.band().BandUpperMHz, 174);
    QCOMPARE(p.grid().cellText(5, Rx), QStringLiteral("149.00000"));
    QCOMPARE(p.f.vfo().txtVfoFreq(0)->text(), QStringLiteral("150.00000"));
    QCOMPARE(p.w->windowTitle(), vhfTitle);
    QVERIFY(app.IsImageModified());
    p.checkActions(QStringLiteral("&Undo RX Frequency"), QStringLiteral("Re&do Model Change"));

    p.redoItem()->trigger();
    QCOMPARE(allBytes(app.image()), allBytes(uhf));
    QCOMPARE(app.band().BandLowerMHz, 400);
    QCOMPARE(p.grid().cellText(5, Rx), QString());
    QCOMPARE(p.f.vfo().txtVfoFreq(0)->text(), QStringLiteral("450.00000"));
    QVERIFY(!app.IsImageModified());

    // A frequency typed after the undo is checked against the band that came back.
    p.undoItem()->trigger();
    p.w->activateWindow();
    // The key helpers send to the application's focus widget, which exists only while one of its
    // windows is active. The test therefore waits for the main window before typing.
    QVERIFY(QTest::qWaitForWindowActive(p.w));
    p.typeFrequency(6, Rx, QStringLiteral("150"));
    // 150 MHz lies within 136 to 174 but below the 400 of the other band, so it would be refused
    // if the old limits were still in force.
    QCOMPARE(p.grid().cellText(6, Rx), QStringLiteral("150.00000"));
    QVERIFY(p.f.dialogs.messages.isEmpty());
}

// ---------------------------------------------------------------- channel lists

void tst_Undo::importCsvIsOneStep()
{
    Program p;
    modMain& app = p.app();
    // An edit of its own before the import, so that the undo later can be seen to stop right
    // behind it.
    p.typeFrequency(20, Rx, QStringLiteral("144"));
    const RadioImage before = app.image();

    const QString csv = QStringLiteral(OSTRILO_TESTDATA_DIR "/csv/known-export.csv");
    const QByteArray text = readFile(csv);
    QVERIFY(!text.isEmpty());
    RadioImage expected = before;
    // The same import is run directly on a copy of the image. The menu command is then measured
    // against this result, in the data as well as in the report, so the test does not judge the
    // import function itself.
    const CsvImportResult direct = ImportChannelsCsv(expected, text.toStdString(), app.band());
    // With a single channel, "one step for the whole import" would say nothing.
    QVERIFY(direct.imported > 1);

    p.f.dialogs.files.enqueue(csv);
    p.f.action(QStringLiteral("mnuFile_ImportCsv"))->trigger();

    QCOMPARE(p.f.dialogs.fileAsks.size(), 1);
    // Tells an open dialog from a save dialog; the export tests expect the opposite.
    QVERIFY(!p.f.dialogs.fileAsks[0].save);
    QCOMPARE(p.f.dialogs.fileAsks[0].request.filter, QStringLiteral("CSV Files (*.csv)"));
    QCOMPARE(allBytes(app.image()), allBytes(expected));
    QCOMPARE(p.grid().cellText(1, Rx), QStringLiteral("145.12500"));
    QVERIFY(p.f.dialogs.messages.isEmpty());
    QCOMPARE(p.f.dialogs.reports.size(), 1);
    QCOMPARE(p.f.dialogs.reports[0].text(), QString::fromStdString(CsvImportReportText(direct)));
    p.checkActions(QStringLiteral("&Undo Import CSV"), QStringLiteral("Re&do"));

    // One undo takes all of it back, and the grid edit before it is still there.
    p.undoItem()->trigger();
    QCOMPARE(allBytes(app.image()), allBytes(before));
    QCOMPARE(p.grid().cellText(1, Rx), QString());
    QCOMPARE(p.grid().cellText(20, Rx), QStringLiteral("144.00000"));
    p.checkActions(QStringLiteral("&Undo RX Frequency"), QStringLiteral("Re&do Import CSV"));
    p.redoItem()->trigger();
    QCOMPARE(allBytes(app.image()), allBytes(expected));
}

void tst_Undo::importCsvWithoutUsableRowsChangesNothing()
{
    Program p;
    modMain& app = p.app();
    const RadioImage before = app.image();
    const QString csv = p.f.path(QStringLiteral("nothing.csv"));
    // Out of the band, and a location the radio does not have.
    const QByteArray text = QByteArray(kCsvHeader.data(), qsizetype(kCsvHeader.size()))
                            + "\n1,FAR,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\n"
                              "200,X,145.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\n";
    writeFile(csv, text);
    RadioImage scratch = before;
    const CsvImportResult direct = ImportChannelsCsv(scratch, text.toStdString(), app.band());
    // Makes sure that both rows are really refused, 446 MHz by the band and location 200 by its
    // number, before the command is tried with the same text.
    QCOMPARE(direct.imported, 0);

    p.f.dialogs.files.enqueue(csv);
    p.f.action(QStringLiteral("mnuFile_ImportCsv"))->trigger();
    QCOMPARE(allBytes(app.image()), allBytes(before));
    QVERIFY(!app.IsImageModified());
    // An import that changes no channel leaves no step behind, but it still shows its report.
    p.checkActions(QStringLiteral("&Undo"), QStringLiteral("Re&do"));
    QCOMPARE(p.f.dialogs.reports.size(), 1);
    QCOMPARE(p.f.dialogs.reports[0].text(), QString::fromStdString(CsvImportReportText(direct)));
    QVERIFY(p.f.dialogs.reports[0].summary.startsWith(QStringLiteral("No channel was imported")));

    // Cancelling the file dialog does nothing at all.
    p.f.dialogs.clear();
    p.f.action(QStringLiteral("mnuFile_ImportCsv"))->trigger();
    QCOMPARE(p.f.dialogs.fileAsks.size(), 1);
    QVERIFY(p.f.dialogs.messages.isEmpty());
    QVERIFY(p.f.dialogs.reports.isEmpty());
}

void tst_Undo::importCsvUnreadableFile()
{
    Program p;
    const RadioImage before = p.app().image();
    p.f.dialogs.files.enqueue(p.f.path(QStringLiteral("missing.csv")));
    p.f.action(QStringLiteral("mnuFile_ImportCsv"))->trigger();
    QCOMPARE(allBytes(p.app().image()), allBytes(before));
    QCOMPARE(p.f.dialogs.messages.size(), 1);
    QCOMPARE(p.f.dialogs.last().text, QStringLiteral("The file could not be read."));
    // The reason is the standard library's own text for a missing file, because its wording
    // differs between platforms. The path is expected with the platform's separators.
    QCOMPARE(p.f.dialogs.last().detail,
             QDir::toNativeSeparators(p.f.path(QStringLiteral("missing.csv"))) + QStringLiteral(": ") +
                 QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message()));
    QCOMPARE(p.f.dialogs.last().icon, MsgIcon::Exclamation);
    QVERIFY(!p.app().canUndo());
}

void tst_Undo::exportCsvWritesTheChannels()
{
    Program p;
    p.typeFrequency(1, Rx, QStringLiteral("145.125"));
    p.typeFrequency(7, Rx, QStringLiteral("146.52"));
    const RadioImage before = p.app().image();

    const QString csv = p.f.path(QStringLiteral("list.csv"));
    p.f.dialogs.files.enqueue(csv);
    p.f.action(QStringLiteral("mnuFile_ExportCsv"))->trigger();
    QCOMPARE(p.f.dialogs.fileAsks.size(), 1);
    const auto& ask = p.f.dialogs.fileAsks[0];
    QVERIFY(ask.save);
    QVERIFY(ask.request.confirmOverwrite);
    QCOMPARE(ask.request.filter, QStringLiteral("CSV Files (*.csv)"));
    QCOMPARE(ask.request.initialName, QStringLiteral("Untitled.csv"));
    // The file has to match, byte for byte, what the export function gives for the image as it was
    // before the command.
    QCOMPARE(readFile(csv), QByteArray::fromStdString(ExportChannelsCsv(before)));
    // Rows begin with the channel number, so this finds the row of channel 7 and not a 7 inside
    // some frequency.
    QVERIFY(readFile(csv).contains("\n7,"));
    QVERIFY(p.f.dialogs.messages.isEmpty());
    // Exporting is no change to the image.
    QCOMPARE(allBytes(p.app().image()), allBytes(before));
    QCOMPARE(p.app().undoName(), std::string("RX Frequency"));

    // After a save the offer follows the data file's name; a failed write says why.
    p.app().FileName = p.f.path(QStringLiteral("club.dat")).toStdString();
    // Without this, fileAsks[0] below would still be the request of the first export.
    p.f.dialogs.clear();
    p.f.dialogs.files.enqueue(p.f.path(QStringLiteral("no such folder/list.csv")));
    p.f.action(QStringLiteral("mnuFile_ExportCsv"))->trigger();
    // With a file name set, the suggestion is its full path with the ending exchanged: club.dat
    // gives club.csv in the same folder.
    QCOMPARE(p.f.dialogs.fileAsks[0].request.initialName, p.f.path(QStringLiteral("club.csv")));
    QCOMPARE(p.f.dialogs.messages.size(), 1);
    QCOMPARE(p.f.dialogs.last().icon, MsgIcon::Exclamation);
    QVERIFY(!p.f.dialogs.last().text.isEmpty());
}

void tst_Undo::backupFolderIsCreatedAndShown()
{
    openedUrls.clear();
    const QString folder = BackupStore::DefaultFolder();
    // This check has to stay before the removal below. It ends the test if the folder is not
    // inside the private data home, so that a user's real backups are not deleted.
    QVERIFY2(folder.startsWith(dataHome.path()), qPrintable(folder));
    // The folder must be gone beforehand, or the test could not show that the command creates it.
    QDir(folder).removeRecursively();

    Program p;
    p.f.action(QStringLiteral("mnuFile_BackupFolder"))->trigger();
    QVERIFY(QFileInfo(folder).isDir());
    // Exactly one URL is expected, so opening the folder twice would fail too.
    QCOMPARE(openedUrls, QList<QUrl>{QUrl::fromLocalFile(folder)});
    QVERIFY(p.f.dialogs.messages.isEmpty());
}

void tst_Undo::exportPdfWritesAFile()
{
    Program p;
    p.typeFrequency(1, Rx, QStringLiteral("145.125"));
    const RadioImage before = p.app().image();
    const QString pdf = p.f.path(QStringLiteral("list.pdf"));
    p.f.dialogs.files.enqueue(pdf);
    p.f.action(QStringLiteral("mnuFile_ExportPdf"))->trigger();

    QCOMPARE(p.f.dialogs.fileAsks.size(), 1);
    const auto& ask = p.f.dialogs.fileAsks[0];
    QVERIFY(ask.save);
    QVERIFY(ask.request.confirmOverwrite);
    QCOMPARE(ask.request.filter, QStringLiteral("PDF Files (*.pdf)"));
    QCOMPARE(ask.request.initialName, QStringLiteral("Untitled.pdf"));
    // "%PDF-" is how a PDF file begins. The rest of the content is not compared.
    QVERIFY(readFile(pdf).startsWith("%PDF-"));
    QVERIFY(p.f.dialogs.messages.isEmpty());
    QCOMPARE(allBytes(p.app().image()), allBytes(before));

    // A folder that is not there: one message, no file.
    p.f.dialogs.clear();
    p.f.dialogs.files.enqueue(p.f.path(QStringLiteral("no such folder/list.pdf")));
    p.f.action(QStringLiteral("mnuFile_ExportPdf"))->trigger();
    QCOMPARE(p.f.dialogs.messages.size(), 1);
    QCOMPARE(p.f.dialogs.last().icon, MsgIcon::Exclamation);
    QVERIFY(!p.f.dialogs.last().text.isEmpty());

    // Cancelled: nothing written, nothing said.
    p.f.dialogs.clear();
    // Removes the file of the first export, so that its absence afterwards proves that the
    // cancelled one wrote nothing.
    QFile::remove(pdf);
    p.f.action(QStringLiteral("mnuFile_ExportPdf"))->trigger();
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(p.f.dialogs.messages.isEmpty());
}

void tst_Undo::printCancelledDoesNothing()
{
#ifdef Q_OS_WIN
    QSKIP("the print dialog is the system's own window on Windows, which the test cannot answer");
#endif
    Program p;
    p.typeFrequency(1, Rx, QStringLiteral("145.125"));
    QString shown;
    // The callback runs while the dialog is up and notes its class. shown stays empty if no dialog
    // came, and the comparison below then fails.
    whenModalUp([&](QWidget* modal) { shown = QString::fromLatin1(modal->metaObject()->className()); });
    p.f.action(QStringLiteral("mnuFile_Print"))->trigger();
    QCOMPARE(shown, QStringLiteral("QPrintDialog"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(p.f.dialogs.messages.isEmpty());
}

void tst_Undo::portDevicesUpdateTheComItems()
{
#ifdef Q_OS_WIN
    QSKIP("COM ports are called COMn here");
#endif
    Program p;
    QAction* com2 = p.f.action(QStringLiteral("mnuCOM_COM2"));
    // The status tip of a COM item shows the device behind it, so it has to follow the setting
    // when the dialog changes it.
    QCOMPARE(com2->statusTip(), p.f.settings().portDevice(2));
    bool changed = false;
    whenModalUp([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmPortDevices*>(modal);
        QVERIFY(dialog);
        QComboBox* box = dialog->cboCom(2);
        // The box must be editable, because the path entered next need not be among the devices it
        // lists.
        QVERIFY(box && box->isEditable());
        box->setEditText(QStringLiteral("/dev/ttyS7"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        // Reached only when the checks above have passed, as with typed in
        // stepsAcrossEditorsUndoAndRedo.
        changed = true;
    });
    p.f.action(QStringLiteral("mnuCOM_PortDevices"))->trigger();
    QVERIFY(changed);
    QCOMPARE(p.f.settings().portDevice(2), QStringLiteral("/dev/ttyS7"));
    QCOMPARE(com2->statusTip(), QStringLiteral("/dev/ttyS7"));
    // The chosen port itself is not changed by it.
    QCOMPARE(p.app().ComPortNumber, 1);
}

// Creates the QApplication and then the test object. The moc file is included below because the
// class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"
