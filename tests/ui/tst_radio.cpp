/*
 * Drives frmRadio as a user would: bytes are put into a modMain image, the dialog is built on it,
 * keys and clicks go to its grid and editor, and the shown texts and stored bytes are compared.
 * The image is filled before the dialog is built, since opening() reads the frequencies without
 * ever showing the window. A finished edit goes from the editor to the grid, and on to the image
 * with OK. ScriptedDialogs takes the place of the message boxes and records them. Each test has
 * its own modMain, so no bytes or undo steps carry over.
 */
#include "ScriptedDialogs.h"
#include "WidgetSteps.h"
#include "image/modMain.h"
#include "ui/dialogs/frmRadio.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

using ostrilo::frmRadio;
using ostrilo::modMain;
using ostrilo::MsgIcon;
using ostrilo::RadioImage;
using ostrilo::test::ScriptedDialogs;

namespace {

// The presets take 4 bytes for each of 25 channels, 0x9A0 to 0xA03; OK rewrites the area up to
// 0xA0F.
constexpr int kTable = 0x9A0;
// Holds the selected channel counted from 0, so 24 means CH 25.
constexpr int kSelected = 0xC98;

QByteArray bytes(const RadioImage& image, int first, int count)
{
    QByteArray b;
    for (int a = first; a < first + count; ++a)
        b.append(static_cast<char>(image.at(a)));
    return b;
}

void setBytes(RadioImage& image, int first, const QByteArray& b)
{
    for (int i = 0; i < b.size(); ++i)
        image.set(first + i, static_cast<std::uint8_t>(b.at(i)));
}

// Channels count from 1: channel 7 is at 0x9A0 + 24 = 0x9B8, channel 25 at 0xA00.
int presetBase(int channel) { return kTable + 4 * (channel - 1); }

// Focus checks need an active window, because Qt gives keyboard focus to widgets of the active
// window only. A QVERIFY that fails in here leaves this helper, not the calling test.
void showActive(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

// A slot ending in _data fills a table of rows, and Qt Test runs the slot of the same name without
// the ending once for each row.
class tst_Radio : public QObject {
    Q_OBJECT

private slots:
    void controls();
    void opening();
    void selectedChannel_data();
    void selectedChannel();
    void entering_data();
    void entering();
    void editorKeys();
    void unlistedKeysAreRefused_data();
    void unlistedKeysAreRefused();
    void clickThatRaisesTheMessageLeavesOkUp();
    void mouseStartsAnEditOverTheCell();
    void clearedCellIsStoredBlank();
    void okRewritesTheWholeTable();
    void cancelStoresNothing();
};

void tst_Radio::controls()
{
    modMain app;
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    QCOMPARE(dlg.objectName(), QStringLiteral("frmRadio"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Radio"));
    QTableWidget* grid = dlg.findChild<QTableWidget*>(QStringLiteral("MSRadioGrid"));
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 25);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Radio CH"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Frequency(MHz)"));
    // 1000 and 1430 twips at 15 twips to the pixel, unless the font needs
    // more room to show a heading whole.
    QCOMPARE(grid->columnWidth(0), std::max(67, grid->horizontalHeader()->sectionSizeHint(0)));
    // 1000 / 15 is 66.7 and 1430 / 15 is 95.3, rounded to 67 and 95.
    QCOMPARE(grid->columnWidth(1), std::max(95, grid->horizontalHeader()->sectionSizeHint(1)));
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(grid->item(24, 0)->text(), QStringLiteral("25"));
    // The dialog is not shown here, so isVisible() would be false for every child; isHidden()
    // tells that the editor itself was hidden.
    QVERIFY(dlg.findChild<QLineEdit*>(QStringLiteral("txtRadio"))->isHidden());
    QCOMPARE(dlg.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("Radio Channel"));
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Channel"));
    QComboBox* list = dlg.findChild<QComboBox*>(QStringLiteral("cboRadioCh"));
    QCOMPARE(list->count(), 25);
    QCOMPARE(list->itemText(0), QStringLiteral("CH 1"));
    QCOMPARE(list->itemText(24), QStringLiteral("CH 25"));
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("Command1"))->text(), QStringLiteral("OK"));
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("Command2"))->text(), QStringLiteral("Cancel"));
}

// A preset is packed decimal digits with the last pair first, in units of 0.00001 MHz: 00 00 80 08
// reads backwards as 08 80 00 00, which is 88.00000.
void tst_Radio::opening()
{
    modMain app;
    setBytes(app.image(), presetBase(1), QByteArray::fromHex("00008008"));
    setBytes(app.image(), presetBase(2), QByteArray::fromHex("00001110"));
    setBytes(app.image(), presetBase(3), QByteArray::fromHex("00000000")); // zero shows empty
    // Backwards this is 10 11 A0 00: the digits 1011 are taken, A stops the reading, and 1011
    // units make 0.01011.
    setBytes(app.image(), presetBase(4), QByteArray::fromHex("00A01110")); // bad nibble ends the number
    setBytes(app.image(), presetBase(25), QByteArray::fromHex("99999999"));
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    QCOMPARE(dlg.frequencyText(1), QStringLiteral("88.00000"));
    QCOMPARE(dlg.frequencyText(2), QStringLiteral("101.10000"));
    QCOMPARE(dlg.frequencyText(3), QString());
    QCOMPARE(dlg.frequencyText(4), QStringLiteral("0.01011"));
    QCOMPARE(dlg.frequencyText(5), QString());
    QCOMPARE(dlg.frequencyText(25), QStringLiteral("999.99999"));
}

// 24 is the last valid byte, 25 the first one past the end and 0xFF the largest a byte can hold;
// the last two fall back to index 0.
void tst_Radio::selectedChannel_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("CH 1") << 0 << 0;
    QTest::newRow("CH 25") << 24 << 24;
    QTest::newRow("25 selects CH 1") << 25 << 0;
    QTest::newRow("FF selects CH 1") << 0xFF << 0;
}

void tst_Radio::selectedChannel()
{
    QFETCH(int, stored);
    QFETCH(int, index);
    modMain app;
    app.image().set(kSelected, static_cast<std::uint8_t>(stored));
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QCOMPARE(dlg.cboRadioCh()->currentIndex(), index);
    // OK writes the index now shown, so a stored 25 becomes 0 although nothing was changed by
    // hand.
    QTest::mouseClick(dlg.Command1(), Qt::LeftButton);
    QCOMPARE(int(app.image().at(kSelected)), index);
}

// Both limits, 87.5 and 107.975, are allowed. An entry outside them is set to the nearer limit and
// reported: 108 becomes 107.97500. Entries inside go to the nearest 0.005 MHz without a message:
// 100.0024 drops to 100.00000, while 100.0026 is past the halfway point and rises to 100.00500.
void tst_Radio::entering_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("outOfRange");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("88") << "88" << "88.00000" << false << QByteArray::fromHex("00008008");
    QTest::newRow("101.1") << "101.1" << "101.10000" << false << QByteArray::fromHex("00001110");
    QTest::newRow("87.4") << "87.4" << "87.50000" << true << QByteArray::fromHex("00007508");
    QTest::newRow("108") << "108" << "107.97500" << true << QByteArray::fromHex("00757910");
    QTest::newRow("100.0024") << "100.0024" << "100.00000" << false << QByteArray::fromHex("00000010");
    QTest::newRow("100.0026") << "100.0026" << "100.00500" << false << QByteArray::fromHex("00050010");
    QTest::newRow("lowest") << "87.5" << "87.50000" << false << QByteArray::fromHex("00007508");
    QTest::newRow("highest") << "107.975" << "107.97500" << false << QByteArray::fromHex("00757910");
    // A point without digits counts as an entry below the lower limit, not as a cleared cell.
    QTest::newRow("point alone") << "." << "87.50000" << true << QByteArray::fromHex("00007508");
}

// A digit on the grid starts the edit, Enter moves on and so ends it.
void tst_Radio::entering()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, outOfRange);
    QFETCH(QByteArray, stored);
    modMain app;
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QTableWidget* grid = dlg.MSRadioGrid();
    QLineEdit* editor = dlg.txtRadio();
    grid->setFocus();
    grid->setCurrentCell(6, 1);

    // A digit opens the editor and becomes its first character, so only the rest is typed
    // afterwards. The row that starts with a point opens it with Return and types the whole text.
    if (typed.at(0).isDigit()) {
        QTest::keyClick(grid, typed.at(0).toLatin1());
        QVERIFY(editor->isVisible());
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), typed.left(1));
        QCOMPARE(editor->cursorPosition(), 1);
        QTest::keyClicks(editor, typed.mid(1));
    } else {
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(editor->isVisible());
        QTest::keyClicks(editor, typed);
    }
    QCOMPARE(editor->text(), typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QTRY_VERIFY(dlg.cboRadioCh()->hasFocus());
    QCOMPARE(dlg.frequencyText(7), shown);
    QCOMPARE(dialogs.messages.size(), outOfRange ? 1 : 0);
    if (outOfRange) {
        QCOMPARE(dialogs.last().text, QStringLiteral("Frequency is out of range."));
        QCOMPARE(dialogs.last().icon, MsgIcon::Exclamation);
        QCOMPARE(dialogs.last().caption, ostrilo::kAppTitle);
    }

    // Up to here only the grid has the new frequency; the image gets it with OK.
    QTest::mouseClick(dlg.Command1(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(bytes(app.image(), presetBase(7), 4), stored);
    QCOMPARE(app.undoName(), std::string("Radio Presets"));
}

void tst_Radio::editorKeys()
{
    modMain app;
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QTableWidget* grid = dlg.MSRadioGrid();
    grid->setFocus();
    // Letters on the grid start nothing.
    QTest::keyClicks(grid, QStringLiteral("ab"));
    QVERIFY(!dlg.isEditing());
    QTest::keyClick(grid, Qt::Key_9);
    QLineEdit* editor = dlg.txtRadio();
    // Of these characters the editor keeps 5, the point and 3, so the 9 that opened it grows to
    // 95.3. Backspace then leaves "95.".
    QTest::keyClicks(editor, QStringLiteral("a5-,x .e3"));
    QCOMPARE(editor->text(), QStringLiteral("95.3"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Escape would normally reject a QDialog; while editing it must neither close the dialog nor
    // drop the text.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QCOMPARE(editor->text(), QStringLiteral("95."));
    // Leaving by the mouse ends the edit too.
    QTest::mouseClick(dlg.Command2(), Qt::LeftButton);
    // The click takes the focus from the editor, which commits "95." to the current row, channel
    // 1, as 95.00000.
    QCOMPARE(dlg.frequencyText(1), QStringLiteral("95.00000"));
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_Radio::unlistedKeysAreRefused_data() { ostrilo::test::addUnlistedKeyRows(); }

// Keys without a meaning in the editor do nothing at all: the text, its
// selection, the editor and the current row stay as they were.
void tst_Radio::unlistedKeysAreRefused()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    modMain app;
    setBytes(app.image(), presetBase(3), QByteArray::fromHex("00008008"));
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QTableWidget* grid = dlg.MSRadioGrid();
    grid->setCurrentCell(2, 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QLineEdit* editor = dlg.txtRadio();
    QTRY_VERIFY(editor->hasFocus());
    // Return opened the editor with its whole text selected, so a key that got through as input
    // would replace all of it and fail the checks below.
    QCOMPARE(editor->selectedText(), QStringLiteral("88.00000"));
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(dlg.isEditing());
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("88.00000"));
    QCOMPARE(editor->selectedText(), QStringLiteral("88.00000"));
    QCOMPARE(grid->currentRow(), 2);
    QVERIFY(dialogs.messages.isEmpty());
}

// The message box takes the release of the click on OK that raised it: OK
// is not left down, and the next click confirms what is now shown.
void tst_Radio::clickThatRaisesTheMessageLeavesOkUp()
{
    modMain app;
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QTableWidget* grid = dlg.MSRadioGrid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_2);
    QTest::keyClicks(dlg.txtRadio(), QStringLiteral("00"));
    QPushButton* ok = dlg.Command1();
    // Runs inside the mousePress() below: the press takes the focus from the editor, the commit
    // finds 200 out of range and the message comes up, all before mousePress() returns. The
    // release sent here is the user letting go while the message is open.
    dialogs.onMessage = [ok](const ostrilo::Message&) { QTest::mouseRelease(ok, Qt::LeftButton); };
    QTest::mousePress(ok, Qt::LeftButton);
    dialogs.onMessage = nullptr;
    QCOMPARE(dialogs.texts(), QStringList{"Frequency is out of range."});
    QVERIFY(!ok->isDown());
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.frequencyText(1), QStringLiteral("107.97500"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(bytes(app.image(), presetBase(1), 4), QByteArray::fromHex("00757910"));
}

void tst_Radio::mouseStartsAnEditOverTheCell()
{
    modMain app;
    setBytes(app.image(), presetBase(3), QByteArray::fromHex("00001110"));
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QTableWidget* grid = dlg.MSRadioGrid();
    const QRect cell = grid->visualItemRect(grid->item(2, 1));
    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport and not to
    // the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QLineEdit* editor = dlg.txtRadio();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->geometry(), cell);
    QCOMPARE(editor->selectedText(), QStringLiteral("101.10000"));
    QTRY_VERIFY(editor->hasFocus());
    // A click on the channel numbers edits the frequency of the current row.
    const QRect number = grid->visualItemRect(grid->item(4, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, number.center());
    QCOMPARE(grid->currentColumn(), 1);
    // Row 4 was clicked, but the current row is still 2, so the editor lies over the cell of
    // channel 3 again.
    QCOMPARE(editor->geometry(), cell);
    QCOMPARE(dlg.frequencyText(3), QStringLiteral("101.10000"));
}

// An empty text is a valid entry: it is not held against the limits, raises no message, and OK
// stores it as four 0xFF bytes.
void tst_Radio::clearedCellIsStoredBlank()
{
    modMain app;
    setBytes(app.image(), presetBase(2), QByteArray::fromHex("00008008"));
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QTableWidget* grid = dlg.MSRadioGrid();
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Enter);
    QCOMPARE(dlg.txtRadio()->selectedText(), QStringLiteral("88.00000"));
    QTest::keyClick(dlg.txtRadio(), Qt::Key_Backspace);
    QTest::keyClick(dlg.txtRadio(), Qt::Key_Return);
    QCOMPARE(dlg.frequencyText(2), QString());
    QVERIFY(dialogs.messages.isEmpty());
    QTest::mouseClick(dlg.Command1(), Qt::LeftButton);
    QCOMPARE(bytes(app.image(), presetBase(2), 4), QByteArray::fromHex("FFFFFFFF"));
}

void tst_Radio::okRewritesTheWholeTable()
{
    modMain app;
    RadioImage& image = app.image();
    for (int a = 0x990; a <= 0xA1F; ++a)
        image.set(a, 0x00); // zero everywhere: every preset reads as empty
    image.set(kSelected, 25);
    setBytes(image, presetBase(1), QByteArray::fromHex("00500010"));
    setBytes(image, presetBase(25), QByteArray::fromHex("00757910"));
    RadioImage expected = image;
    // fill() includes its end address, so this covers 112 bytes, of which the 25 presets take 100.
    // Presets that hold zero open as empty and therefore come back as 0xFF; only channels 1 and 25
    // keep their bytes.
    expected.fill(0x9A0, 0xA0F, 0xFF);
    setBytes(expected, presetBase(1), QByteArray::fromHex("00500010"));
    setBytes(expected, presetBase(25), QByteArray::fromHex("00757910"));
    expected.set(kSelected, 0);

    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    QTest::mouseClick(dlg.Command1(), Qt::LeftButton);
    QVERIFY(image == expected);
    // The 12 bytes behind channel 25 belong to no listed channel but are rewritten too, while the
    // neighbours of the area, 0x99F and 0xA10, stay zero.
    QCOMPARE(bytes(image, 0xA04, 12), QByteArray(12, '\xFF'));
    QCOMPARE(image.at(0x99F), std::uint8_t{0x00});
    QCOMPARE(image.at(0xA10), std::uint8_t{0x00});
}

// The list and a preset are both changed first, so there is something to discard. Cancel still
// ends the edit, which is why the grid shows 90.00000, but neither the image nor the undo list may
// change.
void tst_Radio::cancelStoresNothing()
{
    modMain app;
    app.image().set(kSelected, 3);
    const RadioImage before = app.image();
    ScriptedDialogs dialogs;
    frmRadio dlg(app, dialogs);
    showActive(dlg);
    dlg.cboRadioCh()->setCurrentIndex(10);
    dlg.MSRadioGrid()->setFocus();
    QTest::keyClick(dlg.MSRadioGrid(), Qt::Key_9);
    QTest::keyClick(dlg.txtRadio(), Qt::Key_0);
    QTest::mouseClick(dlg.Command2(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.frequencyText(1), QStringLiteral("90.00000"));
    QVERIFY(app.image() == before);
    QVERIFY(!app.canUndo());
}

QTEST_MAIN(tst_Radio)
#include "tst_radio.moc"
