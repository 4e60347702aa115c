/*
 * Tests copying, pasting, clearing, deleting and inserting whole channels in a ChannelGrid, by key
 * and by direct call. build() fills the image with channels that differ from each other, shows a
 * grid on it and lets remember() record every channel as data and as cell texts. After an
 * operation, verifyHolds() says which earlier channel each number must hold now, in the image and
 * in the grid alike. verifyOneStep() then takes the operation back and repeats it to show that it
 * was a single undo step. cleanup() ends each run, so build() has to come before any use of the
 * grid.
 */
#include "BlankApp.h"
#include "ScriptedDialogs.h"

#include "channels/ChannelRecord.h"
#include "channels/RowOperations.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "ui/grid/ChannelGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using ostrilo::ChannelData;
using ostrilo::ChannelGrid;
using ostrilo::modMain;
using ostrilo::MsgButton;
using ostrilo::MsgIcon;
using ostrilo::RadioImage;
using ostrilo::test::ScriptedDialogs;
using ostrilo::test::StartBlank;

namespace {

// The six editable cells of a row; the channel number is not among them.
const QStringList kEmptyRow{"", "", "", "", "", ""};

// Goes to whichever widget has the focus, as a real key does: the grid, or the editor once one is
// open. build() makes sure that the grid has it first.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

class tst_RowOps : public QObject {
    Q_OBJECT

    std::unique_ptr<modMain> app;
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Owns the grid as its child, so resetting the window deletes the grid as well.
    std::unique_ptr<QWidget> window;
    ChannelGrid* grid = nullptr;

    // What every channel held before the operation under test.
    std::vector<ChannelData> channels;  // index = channel number
    // Cell texts by channel number, like `channels`; entry 0 is unused in both.
    std::vector<QStringList> texts;

    // Every channel in use and different from the others: its own RX, name
    // and scan flag. `empty` lists the channels left empty.
    void build(std::initializer_list<int> empty = {})
    {
        app = std::make_unique<modMain>();
        StartBlank(*app, '1');
        RadioImage& img = app->image();
        for (int n = 1; n <= 128; ++n) {
            if (std::find(empty.begin(), empty.end(), n) != empty.end())
                continue;
            // Each channel has a record of 16 bytes at 16 times its number, so channel 1 starts at
            // 0x10 and channel 128 at 0x800. Zeroing it first gives the fields not set below a
            // known value.
            const int base = n * 16;
            img.fill(base, base + 15, 0x00);
            // The values are 2500 apart, from 14002500 for channel 1 to 14320000 for channel 128,
            // so no two channels share an RX and a shift by one row cannot go unnoticed.
            ostrilo::StoreFrequencyText(img, base, ostrilo::FormatMHz3(14000000 + n * 2500));
            ostrilo::ChannelRecord::TxPower.set(img, base, static_cast<unsigned>(n % 3));
            ostrilo::SetChannelInUse(img, n, true);
            // Power repeats every three channels and scan every two, so neighbouring rows differ
            // in these as well.
            ostrilo::SetChannelScan(img, n, n % 2 == 1);
            ostrilo::StoreChannelName(img, n, "C" + std::to_string(n));
        }
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        grid = new ChannelGrid(*app, *dialogs, window.get());
        layout->addWidget(grid);
        window->resize(800, 500);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        grid->RefreshFromImage();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        // Comes last because the texts are read from the grid, which must have been refreshed from
        // the image by then.
        remember();
    }

    // Takes the present state as the new reference for verifyHolds(). The lists have 129 entries
    // so that channel 128 can be used as an index directly.
    void remember()
    {
        channels.assign(129, ChannelData{});
        texts.assign(129, QStringList{});
        for (int n = 1; n <= 128; ++n) {
            channels[n] = ostrilo::ReadChannel(app->image(), n);
            texts[n] = grid->rowTexts(n);
        }
    }

    // Channel `n` now holds what channel `from` held before (0: empty).
    void verifyHolds(int n, int from)
    {
        // The data and the cell texts are checked separately: an operation that changed the image
        // but did not redraw the row would pass the first check and fail the second.
        const ChannelData now = ostrilo::ReadChannel(app->image(), n);
        if (from == 0) {
            QVERIFY2(now == ostrilo::EmptyChannel(), qPrintable(QString("channel %1 not empty").arg(n)));
            QCOMPARE(grid->rowTexts(n), kEmptyRow);
            return;
        }
        QVERIFY2(now == channels[from], qPrintable(QString("channel %1 should hold %2").arg(n).arg(from)));
        QCOMPARE(grid->rowTexts(n), texts[from]);
    }

    // The grid shows what a refresh from the image would show.
    void verifyGridMatchesImage()
    {
        // Works from the image alone, without the remembered state, so it also holds after edits
        // that remember() did not see.
        for (int n = 1; n <= 128; ++n) {
            const auto row = ostrilo::ChannelRowFromImage(app->image(), n);
            QStringList expected;
            for (const auto& cell : row.cells)
                expected << QString::fromStdString(cell);
            QCOMPARE(grid->rowTexts(n), expected);
        }
    }

    // Expects the operation to be the only step on the undo list: one undo must restore `before`
    // and leave nothing more to undo. It cannot be used after a test has made another edit. The
    // redo at the end leaves the image as the operation made it, so checks may follow.
    void verifyOneStep(const std::string& name, const RadioImage& before)
    {
        QCOMPARE(app->undoName(), name);
        const RadioImage after = app->image();
        QVERIFY(app->undo());
        QVERIFY(app->image() == before);
        QVERIFY(!app->canUndo());
        QVERIFY(app->redo());
        QVERIFY(app->image() == after);
    }

private slots:
    // Qt Test calls this after every test function and every data row. The window goes first
    // because its grid was built with references to the dialogs and the modMain object, which must
    // outlive it.
    void cleanup()
    {
        window.reset();
        dialogs.reset();
        app.reset();
    }

    void copyPaste()
    {
        build();
        QSignalSpy copied(grid, &ChannelGrid::channelCopied);
        QSignalSpy edited(grid, &ChannelGrid::imageEdited);
        QVERIFY(!grid->hasCopy());
        grid->setCurrentGridCell(1, ChannelGrid::PowerColumn);
        press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(copied.count(), 1);
        QVERIFY(grid->hasCopy());
        QVERIFY(!app->canUndo()); // copying writes nothing

        const RadioImage before = app->image();
        // Source and target are the first and the last channel, and the current column differs
        // from the one copied from: a paste replaces the whole channel, not just a cell, and
        // leaves the current cell alone.
        grid->setCurrentGridCell(128, ChannelGrid::ScanColumn);
        press(Qt::Key_V, Qt::ControlModifier);
        verifyHolds(128, 1);
        for (int n = 1; n < 128; ++n)
            verifyHolds(n, n);
        QCOMPARE(grid->currentChannel(), 128);
        QCOMPARE(grid->currentGridColumn(), int(ChannelGrid::ScanColumn));
        QCOMPARE(edited.count(), 1);
        verifyOneStep("Paste", before);

        // The buffer outlives a new image (New, Open) and pastes again.
        app->ResetImageData();
        grid->ClearAll();
        grid->setCurrentGridCell(5, ChannelGrid::RxColumn);
        // Channel 1 is no longer in the image, so a match with its remembered data can only come
        // from the copy.
        press(Qt::Key_V, Qt::ControlModifier);
        verifyHolds(5, 1);
        // A new copy replaces the old one.
        grid->setCurrentGridCell(6, ChannelGrid::RxColumn);
        // After the reset channel 6 is empty, so pasting it over channel 5 has to empty that one
        // again.
        grid->CopyChannel();
        grid->setCurrentGridCell(5, ChannelGrid::RxColumn);
        grid->PasteChannel();
        verifyHolds(5, 0);
        QCOMPARE(copied.count(), 2);
    }

    void pasteBeforeAnyCopy()
    {
        // No window of the program has copied channels either.
        QApplication::clipboard()->clear();
        build();
        const RadioImage before = app->image();
        QSignalSpy edited(grid, &ChannelGrid::imageEdited);
        grid->setCurrentGridCell(3, ChannelGrid::RxColumn);
        // Tries the key and the direct call; neither may write, redraw, emit imageEdited or leave
        // an undo step.
        press(Qt::Key_V, Qt::ControlModifier);
        grid->PasteChannel();
        QVERIFY(app->image() == before);
        for (int n = 1; n <= 128; ++n)
            QCOMPARE(grid->rowTexts(n), texts[n]);
        QVERIFY(!app->canUndo());
        QCOMPARE(edited.count(), 0);
    }

    void copyEmptyOverChannelInUse()
    {
        build({2});
        grid->setCurrentGridCell(2, ChannelGrid::RxColumn);
        grid->CopyChannel();
        grid->setCurrentGridCell(1, ChannelGrid::RxColumn);
        grid->PasteChannel();
        // Sixteen 0xFF, both bits set, the name gone, six empty cells.
        verifyHolds(1, 0);
        // Channel 1 has bit 0 in each of these two bytes, and for an empty channel both are set.
        QCOMPARE(app->image().at(0xCB0) & 1, 1);
        QCOMPARE(app->image().at(0xCC0) & 1, 1);
        QCOMPARE(ostrilo::LoadChannelName(app->image(), 1), std::string());
        verifyGridMatchesImage();
    }

    void clear_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 1;
        QTest::newRow("last") << 128;
    }
    // Only the chosen row changes and no other row moves, unlike remove(). No question is asked.
    void clear()
    {
        QFETCH(int, row);
        build();
        const RadioImage before = app->image();
        grid->setCurrentGridCell(row, ChannelGrid::EncodeColumn);
        grid->ClearChannel();
        for (int n = 1; n <= 128; ++n)
            verifyHolds(n, n == row ? 0 : n);
        QCOMPARE(grid->currentChannel(), row);
        QVERIFY(dialogs->messages.isEmpty());
        verifyGridMatchesImage();
        verifyOneStep("Clear", before);
    }

    void remove_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 1;
        QTest::newRow("middle") << 64;
        QTest::newRow("last") << 128;
    }
    // The rows below move up by one and the last becomes empty. With row 64, channels 1 to 63
    // stay, 64 takes what 65 held, 127 takes what 128 held, and 128 is empty. With row 128 nothing
    // moves and only that channel is emptied.
    void remove()
    {
        QFETCH(int, row);
        build();
        const RadioImage before = app->image();
        grid->setCurrentGridCell(row, ChannelGrid::TxColumn);
        press(Qt::Key_D, Qt::ControlModifier);
        for (int n = 1; n < row; ++n)
            verifyHolds(n, n);
        for (int n = row; n < 128; ++n)
            verifyHolds(n, n + 1);
        verifyHolds(128, 0);
        QCOMPARE(grid->currentChannel(), row);
        QCOMPARE(grid->currentGridColumn(), int(ChannelGrid::TxColumn));
        QVERIFY(dialogs->messages.isEmpty());
        verifyGridMatchesImage();
        verifyOneStep("Delete", before);
    }

    void insert_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 1;
        QTest::newRow("middle") << 64;
        QTest::newRow("last") << 128;
    }
    // The opposite shift: with row 64, channel 64 becomes empty, 65 takes what 64 held and 128
    // takes what 127 held. Channel 128 is built empty, so nothing is lost by it.
    void insert()
    {
        QFETCH(int, row);
        build({128});
        const RadioImage before = app->image();
        grid->setCurrentGridCell(row, ChannelGrid::RxColumn);
        press(Qt::Key_I, Qt::ControlModifier);
        QVERIFY(dialogs->messages.isEmpty()); // channel 128 was empty: nothing to ask
        for (int n = 1; n < row; ++n)
            verifyHolds(n, n);
        verifyHolds(row, 0);
        for (int n = row + 1; n <= 128; ++n)
            verifyHolds(n, n - 1);
        QCOMPARE(grid->currentChannel(), row);
        verifyGridMatchesImage();
        // Inserting at 128 turns an empty channel into an empty channel. The image does not
        // change, so an undo step is not checked for.
        if (row < 128)
            verifyOneStep("Insert", before);
    }

    void insertOverflow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<MsgButton>("answer");
        QTest::newRow("first, No") << 1 << MsgButton::No;
        QTest::newRow("first, Yes") << 1 << MsgButton::Yes;
        QTest::newRow("last, No") << 128 << MsgButton::No;
        QTest::newRow("last, Yes") << 128 << MsgButton::Yes;
    }
    void insertOverflow()
    {
        QFETCH(int, row);
        QFETCH(MsgButton, answer);
        build();
        const RadioImage before = app->image();
        // The answer has to be queued before the call, because InsertChannel() asks its question
        // and acts on the reply before it returns.
        dialogs->answers.enqueue(answer);
        grid->setCurrentGridCell(row, ChannelGrid::RxColumn);
        grid->InsertChannel();

        QCOMPARE(dialogs->messages.size(), 1);
        const auto& m = dialogs->last();
        QCOMPARE(m.text, QStringLiteral("CH overflow\nLast channel will be deleted."));
        QCOMPARE(m.caption, QStringLiteral("Ostrilo"));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
        QCOMPARE(m.buttons, QList<MsgButton>({MsgButton::Yes, MsgButton::No}));
        QCOMPARE(m.defaultButton, MsgButton::No);
        // No is also the default button, and it must leave image, grid and undo list exactly as
        // they were.
        if (answer == MsgButton::No) {
            QVERIFY(app->image() == before);
            for (int n = 1; n <= 128; ++n)
                QCOMPARE(grid->rowTexts(n), texts[n]);
            QVERIFY(!app->canUndo());
            return;
        }
        for (int n = 1; n < row; ++n)
            verifyHolds(n, n);
        // With Yes at row 128 both loops around this line leave that row out: it is simply emptied
        // and its old content is the one lost.
        verifyHolds(row, 0);
        for (int n = row + 1; n <= 128; ++n)
            verifyHolds(n, n - 1); // channel 128 is lost
        verifyOneStep("Insert", before);
    }

    // The four keys from the grid and from each editor; the editor is committed first.
    void shortcuts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("asCharacter"); // the control character alone, as Ctrl+key types it
        for (const char* where : {"grid", "txtMemChannel", "cboQtDqt", "cboPowerScan"})
            for (const char* op : {"C", "V", "I", "D"})
                QTest::newRow(qPrintable(QString("%1 Ctrl+%2").arg(where, op))) << where << op << false;
        for (const char* op : {"C", "V", "I", "D"})
            QTest::newRow(qPrintable(QString("txtMemChannel character of Ctrl+%1").arg(op)))
                << "txtMemChannel" << op << true;
    }
    void shortcuts()
    {
        QFETCH(QString, where);
        QFETCH(QString, op);
        QFETCH(bool, asCharacter);
        build({128});
        const int row = 10;
        // Gives Ctrl+V something to paste. The spy is created after this copy, so it counts only
        // what the shortcut under test does.
        grid->setCurrentGridCell(3, ChannelGrid::RxColumn);
        grid->CopyChannel();
        QSignalSpy copied(grid, &ChannelGrid::channelCopied);

        // An edit pending in the editor: an RX for the frequency editor, a
        // tone, a power for the lists.
        int column = ChannelGrid::RxColumn;
        if (where == "cboQtDqt")
            column = ChannelGrid::DecodeColumn;
        else if (where == "cboPowerScan")
            column = ChannelGrid::PowerColumn;
        grid->setCurrentGridCell(row, column);
        if (where != "grid") {
            // Return opens the editor that belongs to the column. The frequency editor gets text
            // typed in, while End picks the last entry of a list, which makes D754I or High the
            // pending value.
            press(Qt::Key_Return);
            QWidget* editor = QApplication::focusWidget();
            QCOMPARE(editor->objectName(), where);
            if (auto* edit = qobject_cast<QLineEdit*>(editor))
                QTest::keyClicks(edit, "150");
            else
                QTest::keyClick(editor, Qt::Key_End);
            QVERIFY(grid->isEditing());
        }
        // Grid columns count from 1 here and the list of texts from 0, hence column - 1. From the
        // grid itself there is no pending edit, so the old text stays the expected one.
        QString edited = texts[row][column - 1]; // what the row holds once the editor is committed
        if (where == "txtMemChannel")
            edited = QStringLiteral("150.00000");
        else if (where == "cboQtDqt")
            edited = QStringLiteral("D754I");
        else if (where == "cboPowerScan")
            edited = QStringLiteral("High");
        // Taken while the editor is still open, so the pending value is not part of it; the edited
        // cell is compared with `edited` instead.
        remember();
        const ChannelData copy3 = channels[3];

        const Qt::Key key = op == "C" ? Qt::Key_C : op == "V" ? Qt::Key_V : op == "I" ? Qt::Key_I : Qt::Key_D;
        if (asCharacter) {
            const QChar code(op == "C" ? 3 : op == "V" ? 22 : op == "I" ? 9 : 4);
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(code),
                                Qt::NoModifier);
        } else {
            press(key, Qt::ControlModifier);
        }

        QVERIFY(!grid->isEditing());
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentChannel(), row);
        QCOMPARE(grid->currentGridColumn(), column);
        // Reads the cell from the image, which shows that the edit was stored and not only
        // displayed.
        const auto cellOf = [&](int n) {
            return QString::fromStdString(ostrilo::ChannelRowFromImage(app->image(), n).cells[column - 1]);
        };
        if (op == "C") {
            QCOMPARE(copied.count(), 1);
            QCOMPARE(cellOf(row), edited);
            // The copy must be made after the commit. If it were made before, row 20 would get the
            // old content of row 10 and differ from this.
            const ChannelData committed = ostrilo::ReadChannel(app->image(), row);
            grid->setCurrentGridCell(20, ChannelGrid::RxColumn);
            grid->PasteChannel();
            QCOMPARE(grid->rowTexts(20), grid->rowTexts(row));
            QVERIFY(ostrilo::ReadChannel(app->image(), 20) == committed);
        } else if (op == "V") {
            QVERIFY(ostrilo::ReadChannel(app->image(), row) == copy3);
            QCOMPARE(grid->rowTexts(row), texts[3]);
        } else if (op == "I") {
            verifyHolds(row, 0);
            QCOMPARE(cellOf(row + 1), edited);
            QCOMPARE(grid->cellText(row + 1, column), edited);
        } else {
            // Deleting row 10 brings up channel 11, so the committed edit is gone from view until
            // the undo below.
            verifyHolds(row, row + 1);
        }
        verifyGridMatchesImage();
        if (op != "C") {
            // The operation was a step of its own, after the commit's.
            QCOMPARE(app->undoName(), std::string(op == "V" ? "Paste" : op == "I" ? "Insert" : "Delete"));
            // One undo takes back the row operation only. Row 10 then shows the committed value
            // again, the one proof for Paste and Delete that the pending edit was stored before
            // they ran.
            QVERIFY(app->undo());
            QCOMPARE(cellOf(row), edited);
        }
    }

    // The grid and its lists take the four keys with Ctrl alone: Ctrl+Shift
    // and Ctrl+Alt type the same characters, but they are other keys.
    void shortcutsNeedCtrlAlone_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        for (const char* where : {"grid", "cboQtDqt", "cboPowerScan"}) {
            QTest::newRow(qPrintable(QString("%1 Ctrl+Shift").arg(where)))
                << where << (Qt::ControlModifier | Qt::ShiftModifier);
            QTest::newRow(qPrintable(QString("%1 Ctrl+Alt").arg(where)))
                << where << (Qt::ControlModifier | Qt::AltModifier);
        }
    }
    void shortcutsNeedCtrlAlone()
    {
        QFETCH(QString, where);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        build({128});
        grid->setCurrentGridCell(3, ChannelGrid::RxColumn);
        grid->CopyChannel();
        QSignalSpy copied(grid, &ChannelGrid::channelCopied);
        const int column = where == "grid"       ? ChannelGrid::RxColumn
                           : where == "cboQtDqt" ? ChannelGrid::DecodeColumn
                                                 : ChannelGrid::PowerColumn;
        grid->setCurrentGridCell(10, column);
        if (where != "grid") {
            press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), where);
        }
        // Taken after the editor was opened but with nothing chosen in it, so any difference later
        // on comes from the keys.
        const RadioImage before = app->image();
        // What the keyboard sends: the key, and the control character as its text.
        const std::pair<Qt::Key, char> keys[] = {{Qt::Key_C, 3}, {Qt::Key_V, 22}, {Qt::Key_I, 9}, {Qt::Key_D, 4}};
        // Key and control character are both right for the shortcut; the additional Shift or Alt
        // is the only reason to refuse it.
        for (const auto& [key, code] : keys)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(QChar(code)), modifiers);
        QCOMPARE(copied.count(), 0);
        QVERIFY(app->image() == before);
        for (int n = 1; n <= 128; ++n)
            QCOMPARE(grid->rowTexts(n), texts[n]);
        // A refused key must not end the edit either: the lists stay open, and the grid never
        // started one.
        QCOMPARE(grid->isEditing(), where != "grid");
    }

    // Every operation commits a pending edit first, and only once.
    void commitsBeforeTheRow()
    {
        build({4});
        grid->setCurrentGridCell(4, ChannelGrid::RxColumn);
        // Typing 1 opens the editor with that digit in it, so 47 completes the entry to 147.
        press(Qt::Key_1);
        QTest::keyClicks(grid->txtMemChannel(), "47");
        grid->CopyChannel(); // as the popup menu's Copy does
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->cellText(4, ChannelGrid::RxColumn), QStringLiteral("147.00000"));
        grid->setCurrentGridCell(5, ChannelGrid::RxColumn);
        grid->PasteChannel();
        // Channel 4 was empty, so typing an RX alone has to give it a complete row: the same TX,
        // no tones, High power and scan on. Row 5 shows all of it, which means that the copy was
        // taken from the committed channel.
        QCOMPARE(grid->rowTexts(5), QStringList({"147.00000", "147.00000", "None", "None", "High", "Yes"}));
        QCOMPARE(ostrilo::ReadChannel(app->image(), 5).record, ostrilo::ReadChannel(app->image(), 4).record);
        QCOMPARE(app->undoName(), std::string("Paste"));
    }
};

QTEST_MAIN(tst_RowOps)
#include "tst_rowops.moc"
