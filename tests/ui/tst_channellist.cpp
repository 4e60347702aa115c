// Working with many channels in the main window: selecting rows by their
// numbers, the row operations on a selection, moving, dragging, sorting,
// compacting, setting a field in bulk, finding, and the clipboard text.

#include "MainWindowFixture.h"

#include "channels/ChannelRecord.h"
#include "channels/RowOperations.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "ui/grid/ChannelFindBar.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/VfoFrame.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <map>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

// Test data relies on these gaps: the compact and sort rows in commands_data() name 3, 64 and 100
// again as literals, so a change here must be made there too.
constexpr int kEmpty[] = {3, 64, 100};

// Channel n: RX falling as n grows (so sorting by frequency reverses a
// range), name "C<n>", scanned when odd, power n % 3; three channels empty.
void fillChannels(MainWindowFixture& f)
{
    // Channel n has its 16-byte record at n * 16, so channel 1 starts at 0x010. The frequency is
    // counted in steps of 10 Hz: channel 1 gets 14000000 + 128 * 2500 = 14320000, or 143.20000
    // MHz, and channel 128 gets 140.02500. No two channels share a frequency or a name, so a
    // misplaced one shows.
    RadioImage& img = f.app().image();
    for (int n = 1; n <= kChannelCount; ++n) {
        if (std::find(std::begin(kEmpty), std::end(kEmpty), n) != std::end(kEmpty))
            continue;
        const int base = n * 16;
        img.fill(base, base + 15, 0x00);
        StoreFrequencyText(img, base, FormatMHz3(14000000 + (129 - n) * 2500));
        ChannelRecord::TxPower.set(img, base, static_cast<unsigned>(n % 3));
        SetChannelInUse(img, n, true);
        SetChannelScan(img, n, n % 2 == 1);
        StoreChannelName(img, n, "C" + std::to_string(n));
    }
    // The image was written directly, so the grid has to be told to read it again. The history is
    // cleared last so that a test's first command is the only undo step; commands() relies on this
    // when it expects canUndo() to be false after one undo.
    f.window().RefreshMainView();
    f.app().TakeSnapshot();
    f.app().clearHistory();
    f.window().updateUndoActions();
}

// Scrolls the row into view first, because the header position depends on the scroll offset. The
// point is in the coordinates of the header's viewport and holds only until the grid scrolls
// again. Channels count from 1 and model rows from 0, hence the channel - 1.
QPoint numberCenter(ChannelGrid& grid, int channel)
{
    grid.scrollTo(grid.model()->index(channel - 1, 0));
    QHeaderView* header = grid.verticalHeader();
    return {header->width() / 2, header->sectionViewportPosition(channel - 1) + header->sectionSize(channel - 1) / 2};
}

// Goes to the header's viewport, not to the grid: a click on a number selects the row, while a
// click on a cell opens its editor.
void clickNumber(ChannelGrid& grid, int channel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::LeftButton, modifiers, numberCenter(grid, channel));
}

// The plain click drops any earlier selection and sets the anchor, the Shift+click extends to the
// last row. A range of one row needs the first click only.
void selectRange(ChannelGrid& grid, int first, int last)
{
    clickNumber(grid, first);
    if (last != first)
        clickNumber(grid, last, Qt::ShiftModifier);
}

// Channel k holds old channel moved[k] (0: empty); the others stay.
using Moves = std::map<int, int>;

// Builds the run first..last, each holding the channel shift rows further on: shifted(13, 128, -3)
// makes 13 hold 10 and 128 hold 125. merge() takes over only keys not yet present, so on a clash
// the run wins over extra. Calls can be nested through extra to describe several runs with
// different shifts.
Moves shifted(int first, int last, int shift, Moves extra = {})
{
    Moves m;
    for (int k = first; k <= last; ++k)
        m[k] = k + shift;
    m.merge(extra);
    return m;
}

// The image and the grid both hold the expected arrangement.
bool arrangedAs(MainWindowFixture& f, const RadioImage& original, const Moves& moved)
{
    // Sources are read from the copy taken before the command, never from the changed image, so
    // moves that swap or chain channels need no order. A channel without an entry must be
    // unchanged, which catches commands that touch rows they should leave alone.
    for (int k = 1; k <= kChannelCount; ++k) {
        const auto it = moved.find(k);
        const int source = it == moved.end() ? k : it->second;
        const ChannelData expected = source == 0 ? EmptyChannel() : ReadChannel(original, source);
        if (!(ReadChannel(f.app().image(), k) == expected)) {
            qWarning("channel %d does not hold %d", k, source);
            return false;
        }
        // The record is already known to be right here, so the texts made from it are what the
        // grid has to show; a difference means the grid was not refreshed. Columns count from 1 in
        // cellText() but from 0 in the array of texts.
        const auto texts = ChannelRowFromImage(f.app().image(), k);
        for (int c = 1; c <= 6; ++c) {
            if (f.grid().cellText(k, c) != QString::fromStdString(texts.cells[static_cast<std::size_t>(c - 1)])) {
                qWarning("row %d column %d shows %s", k, c, qPrintable(f.grid().cellText(k, c)));
                return false;
            }
        }
    }
    return true;
}

// A QList compares directly with the lists written in the tests. The order counts as well: the
// expected channels are given in ascending order, however they were clicked.
QList<int> selection(const ChannelGrid& grid)
{
    QList<int> list;
    for (int c : grid.selectedChannels())
        list << c;
    return list;
}

} // namespace

// Drives the real main window with synthetic mouse and key events and checks the outcome in the
// image, the grid and the undo menu. Each test builds its own MainWindowFixture, shows it and
// calls fillChannels(), so no test depends on another. Most then keep a copy of the image, run a
// command through a key or an action, and compare with that copy through arrangedAs(), which takes
// a map of which old channel each row should now hold. Answers to questions are queued in the
// fixture's dialogs before the command runs, and the questions asked are read back from there.
class tst_ChannelList : public QObject {
    Q_OBJECT

private slots:
    void selectingRows();
    void channelMenuFromNumbersAndMenuKey();
    void moveKeysBelongToTheGrid();
    void commands_data();
    void commands();
    void insertAskingAboutChannelsPushedOut();
    void copyAndPasteABlock();
    void dragAndDrop();
    void setFieldInBulk();
    void find();
    void pasteFromClipboard();
    void insertBlockCountsWhatDropsOffTheEnd_data();
    void insertBlockCountsWhatDropsOffTheEnd();
    void draggingAnotherNumberMovesThatRowAlone();
    void findNextFromTheOnlyMatchFindsItAgain();
};

void tst_ChannelList::channelMenuFromNumbersAndMenuKey()
{
    // The channel menu, as on a cell: for the selection when the number is
    // part of it, otherwise for that row alone; from the keyboard (the Menu
    // key, Shift+F10 on Windows) over the current cell.
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    ChannelGrid& grid = f.grid();
    QSignalSpy popup(&grid, &ChannelGrid::popupMenuRequested);
    const auto rightClickNumber = [&](int channel) {
        QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::RightButton, Qt::NoModifier,
                          numberCenter(grid, channel));
    };

    selectRange(grid, 10, 12);
    rightClickNumber(11);
    QCOMPARE(popup.count(), 1);
    // The signal carries a screen position, so the clicked point is mapped from the header's
    // viewport to global coordinates before comparing.
    QCOMPARE(popup.at(0).at(0).toPoint(), grid.verticalHeader()->viewport()->mapToGlobal(numberCenter(grid, 11)));
    QCOMPARE(selection(grid), (QList<int>{10, 11, 12}));
    QCOMPARE(grid.currentChannel(), 11);

    rightClickNumber(40);
    QCOMPARE(popup.count(), 2);
    QCOMPARE(selection(grid), QList<int>{40});
    QCOMPARE(grid.currentChannel(), 40);
    // The right click on a number must not open a cell editor under the menu.
    QVERIFY(!grid.isEditing());

    selectRange(grid, 10, 12);
    grid.setFocus();
    // The event claims the position (1, 1), well away from the current cell. The menu has to
    // ignore it and open inside the rectangle of the current cell, which is checked below in
    // global coordinates.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), grid.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&grid, &menuKey);
    QCOMPARE(popup.count(), 3);
    const QRect cell = grid.visualRect(grid.currentIndex());
    QVERIFY(QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size()).contains(popup.at(2).at(0).toPoint()));
    QCOMPARE(selection(grid), (QList<int>{10, 11, 12}));
}

void tst_ChannelList::selectingRows()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    ChannelGrid& grid = f.grid();

    // A plain click on a number selects and makes current, but unlike a click on a cell it opens
    // no editor.
    clickNumber(grid, 5);
    QCOMPARE(selection(grid), QList<int>{5});
    QCOMPARE(grid.currentChannel(), 5);
    QVERIFY(!grid.isEditing());
    clickNumber(grid, 8, Qt::ShiftModifier);
    QCOMPARE(selection(grid), (QList<int>{5, 6, 7, 8}));
    // Highlighted across all columns.
    for (int c = 0; c < 6; ++c)
        QVERIFY(grid.item(6, c)->isSelected());
    // Ctrl+click toggles one row: 6 was selected and goes out, then 128 was not and comes in,
    // leaving a selection with gaps.
    clickNumber(grid, 6, Qt::ControlModifier);
    QCOMPARE(selection(grid), (QList<int>{5, 7, 8}));
    clickNumber(grid, 128, Qt::ControlModifier);
    QCOMPARE(selection(grid), (QList<int>{5, 7, 8, 128}));
    // Shift+click extends from the last row clicked.
    clickNumber(grid, 126, Qt::ShiftModifier);
    // The anchor is 128, the row of the last Ctrl+click, not 5 from the first click; the range
    // 126-128 replaces the rows 5, 7 and 8.
    QCOMPARE(selection(grid), (QList<int>{126, 127, 128}));
    // Taking rows out down to one leaves that one selected and current.
    clickNumber(grid, 126, Qt::ControlModifier);
    clickNumber(grid, 128, Qt::ControlModifier);
    QCOMPARE(selection(grid), QList<int>{127});
    QCOMPARE(grid.currentChannel(), 127);
    // The remaining row is still highlighted as a whole, up to its last column, and has not shrunk
    // to a single cell.
    QVERIFY(grid.item(126, 5)->isSelected());
    clickNumber(grid, 128, Qt::ControlModifier);
    QCOMPARE(selection(grid), (QList<int>{127, 128}));
    // The preceding Ctrl+click moved the anchor to 128 again, so the range runs upwards from there
    // and 126, the row clicked last, becomes current.
    clickNumber(grid, 126, Qt::ShiftModifier);
    QCOMPARE(selection(grid), (QList<int>{126, 127, 128}));

    // Shift+Up/Down from the current row; a plain arrow key is the single cell again.
    grid.setFocus();
    // Down goes from the current row 126 to 127 and drops the range.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(selection(grid), QList<int>{127});
    // The anchor stays at 127 while the current row goes up to 125. Shift+Down then shrinks the
    // range from its moving end, so 125 leaves it and 127 stays.
    QTest::keyClick(&grid, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(selection(grid), (QList<int>{125, 126, 127}));
    QCOMPARE(grid.currentChannel(), 125);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selection(grid), (QList<int>{126, 127}));

    // A click on a cell outside the selection is the ordinary click: one cell, its editor open.
    const QRect cell = grid.visualRect(grid.model()->index(10, 0));
    // Model row 10 is channel 11, which was not selected before.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(selection(grid), QList<int>{11});
    QVERIFY(grid.isEditing());
    // One selected item, not six: the row highlight is gone and the ordinary single cell is back.
    QCOMPARE(grid.selectedItems().size(), 1);
}

void tst_ChannelList::moveKeysBelongToTheGrid()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();
    // Gives the grid a row that a stray Alt+Up could move; without it an unchanged image would
    // prove little about where the key went.
    clickNumber(grid, 5);

    // In the VFO frame Alt+Up is no channel command.
    QLineEdit* vfoFreq = f.vfo().txtVfoFreq(0);
    vfoFreq->setFocus();
    QTest::keyClick(vfoFreq, Qt::Key_Up, Qt::AltModifier);
    QVERIFY(f.app().image() == original);

    // In a list editor Alt+Down opens the list, as in any list.
    grid.setCurrentGridCell(5, ChannelGrid::PowerColumn);
    grid.setFocus();
    // Enter opens the editor of the current cell; the keys that follow go to that editor and no
    // longer to the grid itself.
    QTest::keyClick(&grid, Qt::Key_Return);
    QVERIFY(grid.cboPowerScan()->isVisible());
    QTest::keyClick(grid.cboPowerScan(), Qt::Key_Down, Qt::AltModifier);
    // The list may appear only after events have been processed, so the check is repeated for up
    // to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(grid.cboPowerScan()->view()->isVisible(), 2000);
    QVERIFY(f.app().image() == original);
    // Closed again so that the open list does not catch the keys meant for the next cell.
    grid.cboPowerScan()->hidePopup();

    // In the frequency editor it commits the edit, then moves the channel with it.
    grid.setCurrentGridCell(5, ChannelGrid::RxColumn);
    grid.setFocus();
    // Typing a digit on the grid opens the frequency editor with that digit in it; "45" then
    // completes it to 145. The text is still uncommitted when Alt+Down arrives, so finding
    // 145.00000 in row 6 shows that the commit came before the move. In the other order the new
    // frequency would stay in row 5.
    QTest::keyClick(&grid, Qt::Key_1);
    QTest::keyClicks(grid.txtMemChannel(), "45");
    QTest::keyClick(grid.txtMemChannel(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(grid.cellText(6, ChannelGrid::RxColumn), QStringLiteral("145.00000"));
    QCOMPARE(grid.currentChannel(), 6);
    QCOMPARE(f.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo Move Down"));
}

void tst_ChannelList::commands_data()
{
    // Each row selects first..last, runs one command and gives the arrangement in terms of the old
    // channel numbers. Channels not listed in expected must stay as they are. An empty
    // selectedAfter means that the selection is not checked.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("command"); // an action's name, or a key
    QTest::addColumn<QString>("undoName");
    QTest::addColumn<Moves>("expected");
    QTest::addColumn<QList<int>>("selectedAfter");

    // Moving a block by one makes its neighbour jump over it: 2 and 3 go up, so old channel 1
    // lands in row 3. The selection travels with the block.
    QTest::newRow("Alt+Up at the start") << 2 << 3 << "Alt+Up" << "Move Up" << Moves{{1, 2}, {2, 3}, {3, 1}}
                                         << QList<int>{1, 2};
    QTest::newRow("Alt+Down in the middle")
        << 60 << 63 << "Alt+Down" << "Move Down" << Moves{{60, 64}, {61, 60}, {62, 61}, {63, 62}, {64, 63}}
        << QList<int>{61, 62, 63, 64};
    // The lowest place a block can reach: 128 jumps above it and nothing falls off the end.
    QTest::newRow("Move Down onto 128")
        << 126 << 127 << "mnuEdit_MoveDown" << "Move Down" << Moves{{126, 128}, {127, 126}, {128, 127}}
        << QList<int>{127, 128};
    // Delete closes the gap: row 1 holds old 4, row 125 holds old 128, and the last three rows
    // become empty. The selection shrinks to the row where the deleted block began.
    QTest::newRow("delete with Ctrl+D") << 1 << 3 << "Ctrl+D" << "Delete"
                                        << shifted(1, 125, 3, {{126, 0}, {127, 0}, {128, 0}}) << QList<int>{1};
    // Clear, unlike Delete, leaves the rows in place and pulls nothing up.
    QTest::newRow("clear from the popup") << 127 << 128 << "mnuMemCH_Clear" << "Clear"
                                          << Moves{{127, 0}, {128, 0}} << QList<int>{127, 128};
    // Frequencies fall as the number grows, so ascending order turns the block round.
    QTest::newRow("sort by frequency 5-8")
        << 5 << 8 << "mnuEdit_SortByFrequency" << "Sort by Frequency" << Moves{{5, 8}, {6, 7}, {7, 6}, {8, 5}}
        << QList<int>{5, 6, 7, 8};
    // Names C8..C11 sort as text: C10, C11, C8, C9.
    QTest::newRow("sort by name 8-11") << 8 << 11 << "mnuEdit_SortByName" << "Sort by Name"
                                       << Moves{{8, 10}, {9, 11}, {10, 8}, {11, 9}} << QList<int>{8, 9, 10, 11};
    // One row selected: the whole list, with the three empty channels at the end.
    Moves reversed;
    {
        // k advances only for channels in use, so the 125 of them fill rows 1 to 125: row 1 holds
        // 128, row 28 holds 101 and row 29 holds 99, since 100 is skipped. That leaves 126 to 128
        // for the empty ones.
        int k = 1;
        for (int n = 128; n >= 1; --n)
            if (n != 3 && n != 64 && n != 100)
                reversed[k++] = n;
        reversed[126] = 3;
        reversed[127] = 64;
        reversed[128] = 100;
    }
    QTest::newRow("sort all by frequency") << 10 << 10 << "mnuEdit_SortByFrequency" << "Sort by Frequency"
                                           << reversed << QList<int>{10};
    // Two gaps lie in the range, so the shift grows on the way: rows 3-62 take old 4-63, one
    // further on, and rows 63-68 take old 65-70, two further on. The empty channels 3 and 64 end
    // up in 69 and 70. Channel 100 is outside the range and stays empty where it is.
    QTest::newRow("compact 1-70") << 1 << 70 << "mnuEdit_Compact" << "Compact"
                                  << shifted(3, 62, 1, shifted(63, 68, 2, {{69, 3}, {70, 64}}))
                                  << QList<int>{};
}

void tst_ChannelList::commands()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, command);
    QFETCH(QString, undoName);
    QFETCH(Moves, expected);
    QFETCH(QList<int>, selectedAfter);

    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();
    selectRange(grid, first, last);

    // The names with a modifier are sent as keys to the grid, to cover the shortcut as well; any
    // other text is the name of an action and is triggered directly, as from the menu.
    if (command == QLatin1String("Alt+Up"))
        QTest::keyClick(&grid, Qt::Key_Up, Qt::AltModifier);
    else if (command == QLatin1String("Alt+Down"))
        QTest::keyClick(&grid, Qt::Key_Down, Qt::AltModifier);
    else if (command == QLatin1String("Ctrl+D"))
        QTest::keyClick(&grid, Qt::Key_D, Qt::ControlModifier);
    else
        f.action(command)->trigger();

    QVERIFY(arrangedAs(f, original, expected));
    if (!selectedAfter.isEmpty())
        QCOMPARE(selection(grid), selectedAfter);
    // None of these commands loses a channel at the end of the list, so none may ask.
    QVERIFY(f.dialogs.messages.isEmpty());

    // One step, named after the command, back to the original bytes.
    QCOMPARE(f.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo ") + undoName);
    f.action("mnuEdit_Undo")->trigger();
    // Compares whole images, not only channels, so a command that changes a byte elsewhere and
    // does not restore it fails here. With the history cleared in fillChannels(), canUndo() being
    // false then shows that the command made exactly one step.
    QVERIFY(f.app().image() == original);
    QVERIFY(!f.app().canUndo());
    // An empty map expects every channel at home, which also checks that undo refreshed the grid.
    QVERIFY(arrangedAs(f, original, {}));
}

void tst_ChannelList::insertAskingAboutChannelsPushedOut()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();
    // Three rows inserted push the last three out.
    selectRange(grid, 10, 12);

    // Channels 126-128 are all in use: No changes nothing.
    f.dialogs.answers.enqueue(MsgButton::No);
    QTest::keyClick(&grid, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.last().text, QStringLiteral("CH overflow\n3 channels at the end will be deleted."));
    QCOMPARE(f.dialogs.last().defaultButton, MsgButton::No);
    QVERIFY(f.app().image() == original);

    f.dialogs.answers.enqueue(MsgButton::Yes);
    f.action("mnuMemCH_Insert")->trigger();
    // Old 10 moves to 13 and old 125 to 128; old 126 to 128 are gone. The selection stays on the
    // rows 10 to 12, which are now the new empty ones.
    QVERIFY(arrangedAs(f, original, shifted(13, 128, -3, {{10, 0}, {11, 0}, {12, 0}})));
    QCOMPARE(selection(grid), (QList<int>{10, 11, 12}));

    // Rows apart: before each run of selected rows as many empty ones as it is long.
    f.action("mnuEdit_Undo")->trigger();
    // Two runs, 95-96 and 98, three rows in all, so again three channels drop off. Two empty rows
    // go in at 95, which puts old 95-97 into rows 97-99; one more goes in at 100, before old 98,
    // which lands in 101. From there on everything is three rows lower.
    selectRange(grid, 95, 96);
    clickNumber(grid, 98, Qt::ControlModifier);
    f.dialogs.answers.enqueue(MsgButton::Yes);
    QTest::keyClick(&grid, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(arrangedAs(f, original,
                       shifted(101, 128, -3, {{95, 0}, {96, 0}, {97, 95}, {98, 96}, {99, 97}, {100, 0}})));
    // Selected are the inserted rows, not the channels that were selected before.
    QCOMPARE(selection(grid), (QList<int>{95, 96, 100}));
}

void tst_ChannelList::copyAndPasteABlock()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    ChannelGrid& grid = f.grid();
    // Two channels with everything the layout can say, and an empty one between.
    RadioImage& img = f.app().image();
    StoreFrequencyText(img, 0x010, "145.12500");
    // Receive 145.125 and transmit 145.725 differ by 0.6 MHz upwards, which the clipboard text
    // below gives as Duplex "+" and Offset 0.600000.
    StoreTxFrequency(img, 1, "145.12500", "145.72500");
    // The low byte comes first: 0x85 and then 0x08 read as 0885, in tenths 88.5. The decode tone
    // sits at offset 8 of the record and the encode tone at offset 10.
    img.set(0x018, 0x85); // decode 88.5
    img.set(0x019, 0x08);
    img.set(0x01A, 0x85); // encode 88.5
    img.set(0x01B, 0x08);
    StoreChannelName(img, 1, "rep");
    ChannelRecord::TxPower.set(img, 0x010, 0);
    ChannelRecord::Narrow.set(img, 0x010, 1);
    SetChannelScan(img, 2, false);
    // The writes above went past the grid. The copy is taken after them, so undoing the pastes
    // must come back to this state and not to that of fillChannels().
    f.window().RefreshMainView();
    const RadioImage original = img;

    selectRange(grid, 1, 3);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Copying is what makes Paste available.
    QVERIFY(f.action("mnuMemCH_Paste")->isEnabled());
    const QString header = QStringLiteral(
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
        "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n");
    // The text has only two lines for three copied rows, as the empty channel 3 is left out. The
    // fields follow from the image: "rep" is stored in capitals, Narrow gives NFM, power 0 gives
    // 0.5W and 2 gives 5.0W, and channel 2, not being scanned, has "S" under Skip.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             header
                 + "1,REP,145.125000,+,0.600000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,0.5W,,,,,\n"
                   "2,C2,143.175000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,5.0W,,,,,\n");

    // From the current row down; past 128 only what fits, after asking.
    clickNumber(grid, 127);
    f.dialogs.answers.enqueue(MsgButton::No);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.dialogs.last().text,
             QStringLiteral("1 of the 3 copied channels do not fit below channel 127.\nPaste the 2 that fit?"));
    QVERIFY(f.app().image() == original);
    f.dialogs.answers.enqueue(MsgButton::Yes);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    // The paste stops at 128; the third row neither wraps round to the top nor overwrites another
    // channel.
    QVERIFY(arrangedAs(f, original, {{127, 1}, {128, 2}}));

    clickNumber(grid, 40);
    f.action("mnuMemCH_Paste")->trigger();
    // The empty channel counts as part of the block: row 42 becomes empty because row 3 was,
    // although the clipboard text has no line for it.
    QVERIFY(arrangedAs(f, original, {{127, 1}, {128, 2}, {40, 1}, {41, 2}, {42, 3}}));
    QCOMPARE(f.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo Paste"));
    // Two undos for two pastes; the one answered with No left no step behind.
    f.action("mnuEdit_Undo")->trigger();
    f.action("mnuEdit_Undo")->trigger();
    QVERIFY(f.app().image() == original);

    // A later copy of one row is the ordinary copy again.
    clickNumber(grid, 50);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    clickNumber(grid, 127);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(arrangedAs(f, original, {{127, 50}}));
}

void tst_ChannelList::dragAndDrop()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();
    QWidget* numbers = grid.verticalHeader()->viewport();
    selectRange(grid, 2, 3);

    // Drag by the number of a selected row, drop on row 6: 2 and 3 go before 6.
    const QPoint start = numberCenter(grid, 2);
    // Press, a short move and then the move to the target: the drag is under way before the
    // pointer reaches the row where it is to drop. The press alone must not reduce the selection,
    // or row 3 would be left behind.
    QTest::mousePress(numbers, Qt::LeftButton, {}, start);
    QTest::mouseMove(numbers, start + QPoint(0, 10));
    // Two pixels above the middle keeps the pointer in the upper half of row 6, where the drop
    // goes before that row.
    const QPoint drop = numberCenter(grid, 6) - QPoint(0, 2);
    QTest::mouseMove(numbers, drop);
    auto* indicator = grid.viewport()->findChild<QWidget*>(QStringLiteral("dropIndicator"));
    QVERIFY(indicator && indicator->isVisible());
    // Row index 5 is channel 6, so the line has to lie on its upper edge, give or take two pixels.
    QVERIFY(qAbs(indicator->geometry().center().y() - grid.rowViewportPosition(5)) <= 2);
    QTest::mouseRelease(numbers, Qt::LeftButton, {}, drop);
    QVERIFY(!indicator->isVisible());
    // Old 4 and 5 close up into rows 2 and 3, and the dragged pair lands right above 6. The
    // selection goes with it to rows 4 and 5.
    QVERIFY(arrangedAs(f, original, {{2, 4}, {3, 5}, {4, 2}, {5, 3}}));
    QCOMPARE(selection(grid), (QList<int>{4, 5}));
    QCOMPARE(f.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo Move"));

    // Back up to the top: before row 1.
    const QPoint again = numberCenter(grid, 4);
    QTest::mousePress(numbers, Qt::LeftButton, {}, again);
    QTest::mouseMove(numbers, again - QPoint(0, 10));
    QTest::mouseMove(numbers, numberCenter(grid, 1) - QPoint(0, 2));
    QTest::mouseRelease(numbers, Qt::LeftButton, {}, numberCenter(grid, 1) - QPoint(0, 2));
    // The map is relative to the image before both drags, so 4 and 5 are back at home, while old 1
    // has been pushed down to row 3.
    QVERIFY(arrangedAs(f, original, {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 5}}));

    f.action("mnuEdit_Undo")->trigger();
    f.action("mnuEdit_Undo")->trigger();
    QVERIFY(f.app().image() == original);

    // Held below the rows, the list scrolls on by itself; off the grid no
    // line shows, since nothing would be dropped there. Esc drops nothing.
    const int scroll = grid.verticalScrollBar()->value();
    const QPoint from = numberCenter(grid, 8);
    QTest::mousePress(numbers, Qt::LeftButton, {}, from);
    QTest::mouseMove(numbers, from + QPoint(0, 10));
    QTest::mouseMove(numbers, QPoint(from.x(), numbers->height() + 20));
    // The wait processes events, without which the list could not scroll while the mouse is held
    // still. Three steps show that it keeps going and does not stop after the first.
    QTRY_VERIFY_WITH_TIMEOUT(grid.verticalScrollBar()->value() >= scroll + 3, 3000);
    QVERIFY(!indicator->isVisible());
    // Back over the rows the line has to return, which shows that leaving the grid only hid it and
    // did not end the drag.
    QTest::mouseMove(numbers, QPoint(from.x(), numbers->height() - 5));
    QVERIFY(indicator->isVisible());
    QTest::keyClick(&grid, Qt::Key_Escape);
    QVERIFY(!indicator->isVisible());
    // The button is still down after Esc; letting it go now must not complete the cancelled drag.
    QTest::mouseRelease(numbers, Qt::LeftButton, {}, QPoint(from.x(), numbers->height() + 20));
    QVERIFY(f.app().image() == original);

    // A click without moving inside the selection picks that row alone and moves nothing.
    selectRange(grid, 10, 12);
    clickNumber(grid, 11);
    QCOMPARE(selection(grid), QList<int>{11});
    QVERIFY(f.app().image() == original);
}

void tst_ChannelList::setFieldInBulk()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();
    // Sets the column before the rows are selected: clicks on the numbers keep it, so Enter below
    // opens the Decode list and not that of another column.
    grid.setCurrentGridCell(2, ChannelGrid::DecodeColumn);
    selectRange(grid, 2, 4); // 3 is empty

    // Enter opens the Decode list over the current row; the selection stays.
    QTest::keyClick(&grid, Qt::Key_Return);
    QComboBox* list = grid.cboQtDqt();
    QVERIFY(list->isVisible());
    QCOMPARE(selection(grid), (QList<int>{2, 3, 4}));
    list->setCurrentIndex(list->findText(QStringLiteral("88.5")));
    // Ctrl+Enter applies the value to every selected channel in use, where plain Enter would
    // commit the one cell.
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!list->isVisible());
    // Checked in the image and in the grid. The low byte of the decode tone is at c * 16 + 8, so
    // for channel 2 at 40 and for channel 4 at 72.
    for (int c : {2, 4}) {
        QCOMPARE(f.app().image().at(c * 16 + 8), 0x85);
        QCOMPARE(grid.cellText(c, ChannelGrid::DecodeColumn), QStringLiteral("88.5"));
    }
    // An empty channel is passed over: writing a tone into it would leave a half-filled record.
    QVERIFY(ReadChannel(f.app().image(), 3) == ReadChannel(original, 3));
    QCOMPARE(grid.cellText(3, ChannelGrid::DecodeColumn), QString());
    QCOMPARE(f.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo Set Decode"));

    // Plain Enter is the single cell's commit.
    clickNumber(grid, 5);
    clickNumber(grid, 6, Qt::ShiftModifier);
    // Making a cell inside the selection current keeps the selection, so a plain Enter here has
    // two rows it could act on.
    grid.setCurrentGridCell(6, ChannelGrid::ScanColumn);
    QCOMPARE(selection(grid), (QList<int>{5, 6}));
    QTest::keyClick(&grid, Qt::Key_Return);
    // Channel 6 is even and therefore starts outside the scan, so "Yes" is a real change and makes
    // an undo step.
    grid.cboPowerScan()->setCurrentIndex(grid.cboPowerScan()->findText(QStringLiteral("Yes")));
    QTest::keyClick(grid.cboPowerScan(), Qt::Key_Return);
    QVERIFY(ReadChannelInScan(f.app().image(), 6));
    QCOMPARE(ReadChannelInScan(f.app().image(), 5), ReadChannelInScan(original, 5));
    QCOMPARE(f.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo Scan Add"));

    f.action("mnuEdit_Undo")->trigger();
    f.action("mnuEdit_Undo")->trigger();
    QVERIFY(f.app().image() == original);
}

void tst_ChannelList::find()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    ChannelGrid& grid = f.grid();
    ChannelFindBar* bar = f.window().fraFind();
    QVERIFY(!bar->isVisible());

    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar->txtFind());

    // Case does not matter: "c12" finds C12 first. The next matches are C120 and C121, reached
    // with F3 and with Enter, and Shift+F3 goes back.
    QTest::keyClicks(bar->txtFind(), "c12");
    QCOMPARE(grid.currentChannel(), 12);
    QCOMPARE(selection(grid), QList<int>{12});
    // A find selects the whole row, not just the cell with the match.
    QVERIFY(grid.item(11, 5)->isSelected());
    QTest::keyClick(bar->txtFind(), Qt::Key_F3);
    QCOMPARE(grid.currentChannel(), 120);
    QTest::keyClick(bar->txtFind(), Qt::Key_Return);
    QCOMPARE(grid.currentChannel(), 121);
    QTest::keyClick(bar->txtFind(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(grid.currentChannel(), 120);
    // Back in the grid to look at a find, F3 goes on finding from there
    // while the bar is open, and leaves the focus where it is.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F3);
    QCOMPARE(grid.currentChannel(), 121);
    QTest::keyClick(&grid, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(grid.currentChannel(), 120);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&grid));
    bar->txtFind()->setFocus();

    // The first digits of a frequency: channel 28 has 140.00000 + 101 x 25 kHz = 142.52500.
    bar->txtFind()->clear();
    // The search follows each key, so the current channel moves along while the digits come in and
    // rests on 28 once they are complete.
    QTest::keyClicks(bar->txtFind(), "142.525");
    QCOMPARE(grid.currentChannel(), 28);
    QCOMPARE(bar->status(), QString());
    // "142.5259" matches nothing: the bar says so, and the current channel stays on the last
    // match.
    QTest::keyClicks(bar->txtFind(), "9");
    QCOMPARE(bar->status(), QStringLiteral("Not found"));
    QCOMPARE(grid.currentChannel(), 28);

    // Esc hands the focus straight back: passing through another control on
    // the way would leave, say, the VFO frequency box entered and selected.
    QList<QWidget*> focused;
    // The connection ends with this object. Being declared after the list, it is destroyed first,
    // so focus changes while the window closes cannot reach a list that no longer exists.
    QObject listening;
    connect(qApp, &QApplication::focusChanged, &listening, [&](QWidget*, QWidget* now) { focused << now; });
    QTest::keyClick(bar->txtFind(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&grid));
    // Exactly one change, straight to the grid; a detour through another control would add an
    // entry.
    QCOMPARE(focused, QList<QWidget*>{&grid});
    QTest::keyClick(&grid, Qt::Key_F3);
    QCOMPARE(grid.currentChannel(), 28);
}

void tst_ChannelList::pasteFromClipboard()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();

    // Cells copied from a spreadsheet: tab-separated, its own column order
    // and numbers, one row the radio cannot take.
    QGuiApplication::clipboard()->setText(QStringLiteral("Frequency\tName\tLocation\tPower\tSkip\r\n"
                                                         "146.52\tsimplex\t1\tLow\t\r\n"
                                                         "27.185\tCB\t2\t\t\r\n"
                                                         "145.0125\tpark\t200\tHigh\tS\r\n"));
    // The Location column says 1, 2 and 200, but the rows go in order from the current channel:
    // 20, 21 and 22.
    clickNumber(grid, 20);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.dialogs.reports.size(), 1);
    const Report& report = f.dialogs.reports.last();
    QCOMPARE(report.caption, QStringLiteral("Paste from Clipboard"));
    QCOMPARE(report.summary,
             QStringLiteral("2 channels imported, 1 row skipped; 2 channels in use replaced, 0 of them kept their settings"));
    QVERIFY2(report.text().contains(QStringLiteral("Skipped, outside 136-174 MHz:\n  line 3, CB 27.185")),
             qPrintable(report.text()));
    // An empty Skip puts the channel into the scan; 20, being even, was not in it before. The name
    // is cut to five characters and stored in capitals.
    QCOMPARE(grid.rowTexts(20), (QStringList{"146.52000", "146.52000", "None", "None", "Low", "Yes"}));
    QCOMPARE(QString::fromStdString(LoadChannelName(f.app().image(), 20)), QStringLiteral("SIMPL"));
    // The skipped row keeps its place, so "park" goes to 22 and does not move up.
    QVERIFY(ReadChannel(f.app().image(), 21) == ReadChannel(original, 21)); // the skipped row's place
    QCOMPARE(grid.rowTexts(22), (QStringList{"145.01250", "145.01250", "None", "None", "High", "No"}));
    QCOMPARE(QString::fromStdString(LoadChannelName(f.app().image(), 22)), QStringLiteral("PARK"));
    QCOMPARE(f.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo Paste from Clipboard"));
    // The whole paste is a single step, however many channels it wrote.
    f.action("mnuEdit_Undo")->trigger();
    QVERIFY(f.app().image() == original);

    // The same from a spreadsheet whose decimal mark is the comma.
    QGuiApplication::clipboard()->setText(QStringLiteral("Frequency\tName\tDuplex\tOffset\r\n146,52\tsimplex\t-\t0,6\r\n"));
    // Drops the earlier report, so that the count of one below refers to this paste alone.
    f.dialogs.clear();
    clickNumber(grid, 20);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.dialogs.reports.size(), 1);
    // Duplex "-" with an offset of 0,6 puts transmit at 146.52 - 0.6 = 145.92.
    QCOMPARE(grid.rowTexts(20), (QStringList{"146.52000", "145.92000", "None", "None", "High", "Yes"}));
    f.action("mnuEdit_Undo")->trigger();
    QVERIFY(f.app().image() == original);

    // Our own copy, pasted at the end: asked first, then only what fits.
    selectRange(grid, 4, 6);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    clickNumber(grid, 127);
    f.dialogs.clear();
    f.dialogs.answers.enqueue(MsgButton::Yes);
    f.action("mnuEdit_PasteFromClipboard")->trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.reports.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("1 of the 3 rows do not fit below channel 127.\nPaste the 2 that fit?"));
    // Rows 4 and 5 are untouched and serve as the expectation. The names are compared separately,
    // since rowTexts() does not contain them.
    for (const auto& [to, from] : {std::pair{127, 4}, std::pair{128, 5}}) {
        QCOMPARE(grid.rowTexts(to), grid.rowTexts(from));
        QCOMPARE(LoadChannelName(f.app().image(), to), LoadChannelName(f.app().image(), from));
    }
    // The rows that were written are selected, not the source rows.
    QCOMPARE(selection(grid), (QList<int>{127, 128}));

    // Text that is no channel list changes nothing and says why.
    f.action("mnuEdit_Undo")->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("just some words"));
    f.dialogs.clear();
    f.action("mnuEdit_PasteFromClipboard")->trigger();
    // Text that cannot be used ends in a report, not in a question, and leaves the image as it
    // was.
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.dialogs.reports.last().summary.startsWith(QStringLiteral("No channel was imported")));
    QVERIFY(f.app().image() == original);
}

// Two rows inserted: only the channels in use among the last two drop off.
void tst_ChannelList::insertBlockCountsWhatDropsOffTheEnd_data()
{
    // The channels in emptied are cleared before the insert; an empty question means that none may
    // be asked. Two rows go in, so 127 and 128 are the ones pushed out. One of them in use gives
    // the singular wording, whichever it is, and both give the plural.
    QTest::addColumn<QList<int>>("emptied");
    QTest::addColumn<QString>("question");
    const QString one = QStringLiteral("CH overflow\n1 channel at the end will be deleted.");
    QTest::newRow("127 empty, 128 in use") << QList<int>{127} << one;
    QTest::newRow("127 in use, 128 empty") << QList<int>{128} << one;
    QTest::newRow("both in use") << QList<int>{} << QStringLiteral("CH overflow\n2 channels at the end will be deleted.");
    QTest::newRow("both empty") << QList<int>{127, 128} << QString();
}

void tst_ChannelList::insertBlockCountsWhatDropsOffTheEnd()
{
    QFETCH(QList<int>, emptied);
    QFETCH(QString, question);
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    for (int channel : emptied)
        ClearChannel(f.app().image(), channel);
    // ClearChannel() wrote to the image only, so the grid is brought up to date before the rows
    // are selected.
    f.window().RefreshMainView();
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();
    selectRange(grid, 10, 11);

    // An answer is queued only where a question is due, and the number of messages is checked as
    // well, so that asking without need fails too.
    if (!question.isEmpty())
        f.dialogs.answers.enqueue(MsgButton::Yes);
    QTest::keyClick(&grid, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.dialogs.messages.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty())
        QCOMPARE(f.dialogs.last().text, question);
    // The arrangement is the same in all four cases: old 10 goes to 12 and old 126 to 128.
    QVERIFY(arrangedAs(f, original, shifted(12, 128, -2, {{10, 0}, {11, 0}})));
}

// Pressing a number outside the selection takes that row, not the selection.
void tst_ChannelList::draggingAnotherNumberMovesThatRowAlone()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    const RadioImage original = f.app().image();
    ChannelGrid& grid = f.grid();
    QWidget* numbers = grid.verticalHeader()->viewport();
    // A selection elsewhere that must not be carried along by the drag.
    selectRange(grid, 3, 5);

    const QPoint start = numberCenter(grid, 10);
    QTest::mousePress(numbers, Qt::LeftButton, {}, start);
    QTest::mouseMove(numbers, start - QPoint(0, 10));
    const QPoint drop = numberCenter(grid, 2) - QPoint(0, 2);
    QTest::mouseMove(numbers, drop);
    QTest::mouseRelease(numbers, Qt::LeftButton, {}, drop);
    // Row 10 goes in before 2, and old 2 to 9 each move down by one into rows 3 to 10. Rows 3 to 5
    // shift only as part of that, and the selection is now the dropped row alone.
    QVERIFY(arrangedAs(f, original, shifted(3, 10, -1, {{2, 10}})));
    QCOMPARE(selection(grid), QList<int>{2});
}

void tst_ChannelList::findNextFromTheOnlyMatchFindsItAgain()
{
    MainWindowFixture f;
    f.startShown();
    fillChannels(f);
    ChannelGrid& grid = f.grid();
    ChannelFindBar* bar = f.window().fraFind();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    // C128 is the only name that matches.
    QTest::keyClicks(bar->txtFind(), "c128");
    QCOMPARE(grid.currentChannel(), 128);
    // Forwards and backwards, the search has to go round the whole list and come back to the row
    // it started from. Leaving out the starting row would report "Not found", so the empty status
    // is checked as well as the channel.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
        QTest::keyClick(bar->txtFind(), Qt::Key_F3, modifiers);
        QCOMPARE(grid.currentChannel(), 128);
        QCOMPARE(bar->status(), QString());
    }
}

QTEST_MAIN(tst_ChannelList)
#include "tst_channellist.moc"
