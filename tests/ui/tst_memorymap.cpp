/*
 * Drives the memory map dialog through simulated keys, clicks and scrolling, then checks the grid,
 * the overlaid byte editor and the image behind them. A test seeds the image through modMain
 * before constructing the dialog, shows it, edits cells and closes it with OK or Cancel. Typed
 * digits go from the editor to the grid cell when the edit ends, and from the grid to the image
 * only on OK. Many tests therefore check twice: the cell text while the dialog is open, the image
 * byte after it closes.
 */
#include "ScriptedDialogs.h"
#include "WidgetSteps.h"
#include "image/modMain.h"
#include "ui/dialogs/frmMemoryMap.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using ostrilo::frmMemoryMap;
using ostrilo::modMain;
using ostrilo::RadioImage;

namespace {

// Every byte different from its neighbours, so that a shifted write shows.
void fillPattern(RadioImage& image)
{
    // The a / 256 term is needed because a * 7 alone repeats every 256 bytes. With it, bytes one
    // page apart differ by 1. Address 0x1A5 is 421, so the byte is (2947 + 1) & 0xFF = 0x84.
    for (int a = 0; a < int(RadioImage::kSize); ++a)
        image.set(a, static_cast<std::uint8_t>((a * 7 + a / 256) & 0xFF));
}

// Waits until the window is both exposed and active. Widgets in an inactive window do not report
// keyboard focus, so the later hasFocus() checks depend on this.
void showActive(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

// QTestLib runs the private slots as tests and calls a slot once per row of its matching _data
// slot. Each test builds its own modMain and dialog, so no edit carries over to the next one.
class tst_MemoryMap : public QObject {
    Q_OBJECT

private slots:
    void opensWithHeadingsBytesAndSixteenRows();
    void addressLabelFollowsCurrentCell_data();
    void addressLabelFollowsCurrentCell();
    void okWithoutEditsLeavesImageUnchanged();
    void leavingCompletesTheByte();
    void editorKeys_data();
    void editorKeys();
    void unlistedKeysAreRefused_data();
    void unlistedKeysAreRefused();
    void pastedTextStaysOneByte_data();
    void pastedTextStaysOneByte();
    void enterMovesToTheNextByte_data();
    void enterMovesToTheNextByte();
    void escapeAndScrollingCancel();
    void cancelStoresNothing();
    void openingBenchmark();
};

void tst_MemoryMap::opensWithHeadingsBytesAndSixteenRows()
{
    modMain app;
    // Must come before the dialog is constructed, as the cells are compared with these bytes and
    // no reload is asked for.
    fillPattern(app.image());
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTableWidget* grid = dlg.msgMemory();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Memory Map"));
    QCOMPARE(grid->rowCount(), 256);
    QCOMPARE(grid->columnCount(), 16);
    QCOMPARE(grid->verticalHeaderItem(0)->text(), QStringLiteral("00_"));
    QCOMPARE(grid->verticalHeaderItem(0x1A)->text(), QStringLiteral("1A_"));
    QCOMPARE(grid->verticalHeaderItem(255)->text(), QStringLiteral("FF_"));
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("0"));
    QCOMPARE(grid->horizontalHeaderItem(15)->text(), QStringLiteral("F"));
    // The samples include both ends of the map. Bytes 0x000 and 0xFFF hold 0x00 and 0x08, so they
    // also prove that a leading zero is shown.
    for (int a : {0x000, 0x1A5, 0x80F, 0xFFF}) {
        const QString expected = QStringLiteral("%1").arg(app.image().at(a), 2, 16, QLatin1Char('0')).toUpper();
        QCOMPARE(grid->item(a / 16, a % 16)->text(), expected);
    }
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 0);
    QVERIFY(!dlg.txtMemory()->isVisible());

    // Exactly 16 byte rows fit, and all 16 columns with the heading column.
    QCOMPARE(grid->viewport()->height(), 16 * grid->rowHeight(0));
    // The last visible pixel line must belong to row 15. Together with the height check this shows
    // that the grid opens scrolled to the top with no partial row.
    QCOMPARE(grid->rowAt(grid->viewport()->height() - 1), 15);
    QVERIFY(grid->columnViewportPosition(15) + grid->columnWidth(15) <= grid->viewport()->width());
    QCOMPARE(grid->verticalHeader()->width(), 2 * grid->columnWidth(0));
}

void tst_MemoryMap::addressLabelFollowsCurrentCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("label");
    // A label is the row as two hex digits, an underscore and the column as one digit, so address
    // 0x1A5 reads 1A_5.
    QTest::newRow("first") << 0 << 0 << "00_0";
    QTest::newRow("1A5") << 0x1A << 5 << "1A_5";
    QTest::newRow("last") << 255 << 15 << "FF_F";
}

void tst_MemoryMap::addressLabelFollowsCurrentCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, label);
    modMain app;
    frmMemoryMap dlg(app);
    showActive(dlg);
    // For the "first" row this cell is already current, so that case checks the label as set on
    // opening, without a cell change.
    dlg.msgMemory()->setCurrentCell(row, column);
    QCOMPARE(dlg.lblAddr()->text(), label);
}

void tst_MemoryMap::okWithoutEditsLeavesImageUnchanged()
{
    modMain app;
    fillPattern(app.image());
    // A copy by value, so it keeps the old bytes whatever the dialog does to the image.
    const RadioImage before = app.image();
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(app.image() == before);
    // An OK that changes nothing must not leave an undo step either.
    QVERIFY(!app.canUndo());
}

void tst_MemoryMap::leavingCompletesTheByte()
{
    modMain app;
    fillPattern(app.image());
    // Known bytes for row 0x12, columns 3 and 4, both different from the 0A and FF the test ends
    // with.
    app.image().set(0x123, 0x77);
    app.image().set(0x124, 0x12);
    RadioImage expected = app.image();
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTableWidget* grid = dlg.msgMemory();
    QLineEdit* editor = dlg.txtMemory();

    // A hex key on the grid starts the edit with that digit, upper case.
    grid->setCurrentCell(0x12, 3);
    QTest::keyClick(grid, Qt::Key_A, Qt::NoModifier);
    QVERIFY(editor->isVisible());
    QTRY_VERIFY(editor->hasFocus());
    // QTest sends Key_A without Shift as a small "a", so the capital here comes from the editor.
    QCOMPARE(editor->text(), QStringLiteral("A"));
    QCOMPARE(editor->cursorPosition(), 1);
    // visualItemRect() is in viewport coordinates, so the editor has to be placed in those
    // coordinates to cover its cell exactly.
    QCOMPARE(editor->geometry(), grid->visualItemRect(grid->item(0x12, 3)));
    // Leaving by the mouse: the press on another cell ends the edit, the
    // release there starts the next one, with the cell's text selected.
    const QRect next = grid->visualItemRect(grid->item(0x12, 4));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, next.center());
    // A lone digit is taken as the low one: "A" becomes 0A, not A0.
    QCOMPARE(grid->item(0x12, 3)->text(), QStringLiteral("0A"));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("12"));
    QCOMPARE(editor->selectedText(), QStringLiteral("12"));
    // Emptied and left by the click on OK: FF.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(editor->text(), QString());
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(grid->item(0x12, 4)->text(), QStringLiteral("FF"));
    expected.set(0x123, 0x0A);
    expected.set(0x124, 0xFF);
    // Comparing the whole image also proves that no byte besides these two was written.
    QVERIFY(app.image() == expected);
    QCOMPARE(app.undoName(), std::string("Memory Map"));
    // One undo must bring back the byte from before the dialog.
    app.undo();
    QCOMPARE(app.image().at(0x123), std::uint8_t{0x77});
}

void tst_MemoryMap::editorKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cell");
    QTest::newRow("lower case") << "ab" << "AB";
    QTest::newRow("two digits at most") << "123" << "12";
    // The refused characters, the space among them, drop out one by one and leave 1 and f, giving
    // 1F.
    QTest::newRow("non-hex refused") << "g-1 z.f" << "1F";
    QTest::newRow("one digit") << "7" << "07";
}

void tst_MemoryMap::editorKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, cell);
    modMain app;
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTableWidget* grid = dlg.msgMemory();
    grid->setCurrentCell(4, 9);
    QTest::keyClick(grid, Qt::Key_Return);
    QLineEdit* editor = dlg.txtMemory();
    QVERIFY(editor->isVisible());
    // The old byte opens selected, so the first accepted digit replaces it instead of being added
    // to it.
    QCOMPARE(editor->selectedText(), QStringLiteral("FF"));
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(grid->item(4, 9)->text(), cell);
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(app.image().at(4 * 16 + 9), static_cast<std::uint8_t>(cell.toInt(nullptr, 16)));
}

// The shared helper must define int columns named "key" and "modifiers", since the test fetches
// them by these names.
void tst_MemoryMap::unlistedKeysAreRefused_data() { ostrilo::test::addUnlistedKeyRows(); }

// Keys without a meaning in the editor do nothing at all: the byte, its
// selection, the editor and the cell stay as they were.
void tst_MemoryMap::unlistedKeysAreRefused()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    modMain app;
    // Address 0x49 is row 4, column 9, the cell edited below.
    app.image().set(0x49, 0x5A);
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTableWidget* grid = dlg.msgMemory();
    grid->setCurrentCell(4, 9);
    QTest::keyClick(grid, Qt::Key_Return);
    QLineEdit* editor = dlg.txtMemory();
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->selectedText(), QStringLiteral("5A"));
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(editor->isVisible());
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("5A"));
    QCOMPARE(editor->selectedText(), QStringLiteral("5A"));
    QCOMPARE(grid->currentRow(), 4);
    QCOMPARE(grid->currentColumn(), 9);
    // The next digit still replaces the selected byte.
    QTest::keyClicks(editor, QStringLiteral("3"));
    QCOMPARE(editor->text(), QStringLiteral("3"));
}

void tst_MemoryMap::pastedTextStaysOneByte_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("cell");
    QTest::newRow("a frequency") << "450.00000" << "45";
    QTest::newRow("small letters") << "ab" << "AB";
    // With no digit to keep, the cell ends as FF, like an editor left empty.
    QTest::newRow("no hex at all") << "xyz" << "FF";
}

// What a middle-button paste of the X selection does: an insert that no key
// filter sees. The cell still gets one byte.
void tst_MemoryMap::pastedTextStaysOneByte()
{
    QFETCH(QString, pasted);
    QFETCH(QString, cell);
    modMain app;
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTableWidget* grid = dlg.msgMemory();
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_Return);
    QLineEdit* editor = dlg.txtMemory();
    QCOMPARE(editor->selectedText(), QStringLiteral("FF"));
    // insert() replaces the selected FF and sends no key event, so the limits must hold without
    // the key handling.
    editor->insert(pasted);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(grid->item(2, 3)->text(), cell);
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(app.image().at(2 * 16 + 3), static_cast<std::uint8_t>(cell.toInt(nullptr, 16)));
}

void tst_MemoryMap::enterMovesToTheNextByte_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");
    QTest::newRow("mid row") << 0x10 << 3 << 0x10 << 4;
    // Column 15 wraps to column 0 of the next row; only the very last cell has no successor.
    QTest::newRow("end of 7F_") << 0x7F << 15 << 0x80 << 0;
    QTest::newRow("end of FF_ stays") << 0xFF << 15 << 0xFF << 15;
}

void tst_MemoryMap::enterMovesToTheNextByte()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    modMain app;
    app.TakeSnapshot();
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTableWidget* grid = dlg.msgMemory();
    grid->setCurrentCell(row, column);
    // The keypad separator starts an edit as Enter does.
    QTest::keyClick(grid, Qt::Key_Comma, Qt::KeypadModifier);
    QVERIFY(dlg.isEditing());
    QTest::keyClicks(dlg.txtMemory(), QStringLiteral("5c"));
    // Key_Enter is the keypad key, while other tests use Key_Return, so both ways of finishing are
    // covered.
    QTest::keyClick(dlg.txtMemory(), Qt::Key_Enter);
    QVERIFY(!dlg.txtMemory()->isVisible());
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->item(row, column)->text(), QStringLiteral("5C"));
    QCOMPARE(grid->currentRow(), nextRow);
    QCOMPARE(grid->currentColumn(), nextColumn);
    // Enter in the editor must not reach a default button and close the dialog.
    QVERIFY(dlg.isVisible());

    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(app.image().cell(row, column), std::uint8_t{0x5C});
    // Row FF is stored but never counts as a change.
    QCOMPARE(app.IsImageModified(), row != 0xFF);
}

void tst_MemoryMap::escapeAndScrollingCancel()
{
    modMain app;
    app.image().set(0x035, 0x42);
    const RadioImage before = app.image();
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTableWidget* grid = dlg.msgMemory();
    QLineEdit* editor = dlg.txtMemory();

    grid->setCurrentCell(3, 5);
    QTest::keyClick(grid, Qt::Key_7);
    QCOMPARE(editor->text(), QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QVERIFY(dlg.isVisible()); // Esc in the editor is not the dialog's Cancel
    // The focus has to be back on the grid before the next digit is sent to it.
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->item(3, 5)->text(), QStringLiteral("42"));

    QTest::keyClick(grid, Qt::Key_1);
    QVERIFY(editor->isVisible());
    // Scrolling drops the typed "1" rather than completing it to 01, unlike a click on another
    // cell.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + 3);
    QVERIFY(!editor->isVisible());
    QCOMPARE(grid->item(3, 5)->text(), QStringLiteral("42"));

    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    // OK is pressed on purpose: it stores what the grid holds, so equality shows that neither
    // cancelled edit got there.
    QVERIFY(app.image() == before);
}

void tst_MemoryMap::cancelStoresNothing()
{
    modMain app;
    const RadioImage before = app.image();
    frmMemoryMap dlg(app);
    showActive(dlg);
    QTest::keyClick(dlg.msgMemory(), Qt::Key_0);
    QTest::keyClick(dlg.txtMemory(), Qt::Key_Return);
    // The finished edit is in the grid, so Cancel has something to discard.
    QCOMPARE(dlg.msgMemory()->item(0, 0)->text(), QStringLiteral("00"));
    QTest::mouseClick(dlg.cmdCancel(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(app.image() == before);
    QVERIFY(!app.canUndo());
}

void tst_MemoryMap::openingBenchmark()
{
    modMain app;
    fillPattern(app.image());
    // The body is repeated as often as the measurement needs. Each pass times construction,
    // showing, exposure and destruction; filling the image stays outside.
    QBENCHMARK {
        frmMemoryMap dlg(app);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    }
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in a source file.
QTEST_MAIN(tst_MemoryMap)
#include "tst_memorymap.moc"
