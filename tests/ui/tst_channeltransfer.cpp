// Channels moving between two windows of the program whole: through the
// real clipboard, and dragged by their numbers from one grid to the other.
#include "MainWindowFixture.h"

#include "channels/ChannelBlock.h"
#include "channels/ChannelRecord.h"
#include "channels/RowOperations.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/modMain.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/VfoFrame.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

// Channels 3..25 as a radio leaves them: every setting the CSV layout has
// no column for (beat shift, compander and scrambler, BCL, VOX, the two
// uninterpreted bytes), receive-only channels that keep their offset,
// scan flags and names; channel 10 transmits above the VHF band.
void fillRich(modMain& app)
{
    RadioImage& img = app.image();
    for (int n = 3; n <= 25; ++n) {
        const int base = Addr::channelBase(n);
        img.fill(base, base + 15, 0x00);
        StoreFrequencyText(img, base, FormatMHz3(14500000 + n * 2500));
        StoreFrequencyText(img, base + 4, "000.60000");
        img.set(base + 0xC, static_cast<std::uint8_t>(0x40 | (n % 3) << 4 | (n % 3) << 2 | 1)); // +, beat shift, option, Mid
        img.set(base + 0xD, static_cast<std::uint8_t>((n % 2 ? 0x80 : 0x40) | (n % 4 == 0 ? 0x10 : 0) | 1));
        img.set(base + 0xE, static_cast<std::uint8_t>(n));
        img.set(base + 0xF, 0x5A);
        SetChannelInUse(img, n, true);
        SetChannelScan(img, n, n % 3 != 0);
        StoreChannelName(img, n, "R" + std::to_string(n));
    }
    StoreFrequencyText(img, Addr::channelBase(10), "173.50000");
    StoreFrequencyText(img, Addr::channelBase(10) + 4, "001.00000");
}

// Two programs side by side, the first with channels to give.
struct TwoWindows {
    MainWindowFixture a;
    MainWindowFixture b;
    TwoWindows()
    {
        a.startShown();
        b.startShown();
        fillRich(a.app());
        a.window().RefreshMainView();
        for (MainWindowFixture* f : {&a, &b}) {
            f->window().showNormal();
            f->window().resize(640, 560);
        }
        a.window().move(0, 0);
        b.window().move(700, 0);
        QApplication::processEvents();
    }
};

QPoint numberCenter(ChannelGrid& grid, int channel)
{
    grid.scrollTo(grid.model()->index(channel - 1, 0));
    QHeaderView* header = grid.verticalHeader();
    return {header->width() / 2, header->sectionViewportPosition(channel - 1) + header->sectionSize(channel - 1) / 2};
}

// The keyboard goes to the active window only.
void activate(MainWindowFixture& f)
{
    QApplication::setActiveWindow(&f.window());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    f.grid().setFocus();
}

void selectRange(ChannelGrid& grid, int first, int last)
{
    QWidget* numbers = grid.verticalHeader()->viewport();
    QTest::mouseClick(numbers, Qt::LeftButton, {}, numberCenter(grid, first));
    QTest::mouseClick(numbers, Qt::LeftButton, Qt::ShiftModifier, numberCenter(grid, last));
}

} // namespace

class tst_ChannelTransfer : public QObject {
    Q_OBJECT
private slots:
    void copyAndPasteBetweenWindowsIsExact();
    void pasteWithoutChannelsOfOursUsesTheWindowsOwnCopy();
    void dragOntoAnotherWindowCopiesThere();
    void releasedAwayFromTheRowsNothingMoves();
    void dropFromAnotherProgramIsTakenBeforeItAsks_data();
    void dropFromAnotherProgramIsTakenBeforeItAsks();
};

void tst_ChannelTransfer::copyAndPasteBetweenWindowsIsExact()
{
    TwoWindows w;
    ChannelGrid& from = w.a.grid();
    ChannelGrid& to = w.b.grid();
    activate(w.a);
    selectRange(from, 3, 25);
    QTest::keyClick(&from, Qt::Key_C, Qt::ControlModifier);
    // Text for spreadsheets beside our own form.
    QVERIFY(from.hasCopy());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasFormat(QStringLiteral("application/x-ostrilo-channels")));
    QVERIFY(mime->text().startsWith(QStringLiteral("Location,Name,Frequency")));
    // The other window may paste from its menu now.
    QVERIFY(w.b.action(QStringLiteral("mnuMemCH_Paste"))->isEnabled());

    activate(w.b);
    to.setCurrentGridCell(3, ChannelGrid::RxColumn);
    QTest::keyClick(&to, Qt::Key_V, Qt::ControlModifier);
    // Channel 10 transmits at 174.5 MHz: left out, by number and frequency, in one message.
    QCOMPARE(w.b.dialogs.texts(), QStringList{QStringLiteral("This channel lies outside 136-174 MHz and was left out:\n"
                                                             "channel 10 (173.50000)")});
    for (int n = 3; n <= 25; ++n) {
        const ChannelData expected = n == 10 ? EmptyChannel() : ReadChannel(w.a.app().image(), n);
        QVERIFY2(ReadChannel(w.b.app().image(), n) == expected, qPrintable(QString::number(n)));
    }
    QCOMPARE(to.cellText(4, ChannelGrid::RxColumn), from.cellText(4, ChannelGrid::RxColumn));
    QCOMPARE(w.b.action(QStringLiteral("mnuEdit_Undo"))->text(), QStringLiteral("&Undo Paste"));
    w.b.action(QStringLiteral("mnuEdit_Undo"))->trigger();
    QVERIFY(!ReadChannelInUse(w.b.app().image(), 4));
}

void tst_ChannelTransfer::pasteWithoutChannelsOfOursUsesTheWindowsOwnCopy()
{
    TwoWindows w;
    ChannelGrid& grid = w.a.grid();
    activate(w.a);
    grid.setCurrentGridCell(5, ChannelGrid::RxColumn);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Something else copied since: the window's own copy still pastes.
    QGuiApplication::clipboard()->setText(QStringLiteral("some words"));
    grid.setCurrentGridCell(40, ChannelGrid::RxColumn);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(ReadChannel(w.a.app().image(), 40) == ReadChannel(w.a.app().image(), 5));
    QVERIFY(w.a.dialogs.messages.isEmpty());
}

void tst_ChannelTransfer::dragOntoAnotherWindowCopiesThere()
{
    TwoWindows w;
    ChannelGrid& from = w.a.grid();
    ChannelGrid& to = w.b.grid();
    // Something in the target's channel 20 and later, which moves down.
    w.b.app().apply("Fill", [](RadioImage& img) {
        StoreFrequencyText(img, Addr::channelBase(20), "146.00000");
        SetChannelInUse(img, 20, true);
    });
    w.b.window().RefreshMainView();
    const RadioImage sourceBefore = w.a.app().image();
    const ChannelData targetsOwn = ReadChannel(w.b.app().image(), 20);

    activate(w.a);
    selectRange(from, 3, 4);
    QWidget* numbers = from.verticalHeader()->viewport();
    const QPoint start = numberCenter(from, 3);
    QTest::mousePress(numbers, Qt::LeftButton, {}, start);
    QTest::mouseMove(numbers, start + QPoint(0, 10));
    // The source draws the line while the pointer is over it.
    auto* sourceLine = from.viewport()->findChild<QWidget*>(QStringLiteral("dropIndicator"));
    QVERIFY(sourceLine && sourceLine->isVisible());

    // The pressed numbers keep the mouse while it travels to the other window.
    QWidget* rows = to.viewport();
    to.scrollTo(to.model()->index(19, 0));
    const QPoint drop = numbers->mapFromGlobal(rows->mapToGlobal(QPoint(rows->width() / 2, to.rowViewportPosition(19) + 2)));
    QTest::mouseMove(numbers, drop); // before row 20 there
    auto* targetLine = rows->findChild<QWidget*>(QStringLiteral("dropIndicator"));
    const bool targetLineShown = targetLine && targetLine->isVisible();
    const bool sourceLineHidden = !sourceLine->isVisible();
    QTest::mouseRelease(numbers, Qt::LeftButton, {}, drop);
    QVERIFY(!targetLine->isVisible());

    QVERIFY(targetLineShown);
    QVERIFY(sourceLineHidden);
    QVERIFY(w.a.app().image() == sourceBefore);
    QVERIFY(ReadChannel(w.b.app().image(), 20) == ReadChannel(sourceBefore, 3));
    QVERIFY(ReadChannel(w.b.app().image(), 21) == ReadChannel(sourceBefore, 4));
    QVERIFY(ReadChannel(w.b.app().image(), 22) == targetsOwn);
    QCOMPARE(to.cellText(20, ChannelGrid::RxColumn), from.cellText(3, ChannelGrid::RxColumn));
    QCOMPARE(w.b.action(QStringLiteral("mnuEdit_Undo"))->text(), QStringLiteral("&Undo Drop"));
    w.b.action(QStringLiteral("mnuEdit_Undo"))->trigger();
    QVERIFY(ReadChannel(w.b.app().image(), 20) == targetsOwn);
}

void tst_ChannelTransfer::releasedAwayFromTheRowsNothingMoves()
{
    TwoWindows w;
    ChannelGrid& grid = w.a.grid();
    const RadioImage before = w.a.app().image();
    selectRange(grid, 3, 4);
    QWidget* numbers = grid.verticalHeader()->viewport();
    const QPoint start = numberCenter(grid, 3);
    const QPoint overVfo = numbers->mapFrom(&w.a.window(), w.a.vfo().mapTo(&w.a.window(), w.a.vfo().rect().center()));
    QTest::mousePress(numbers, Qt::LeftButton, {}, start);
    QTest::mouseMove(numbers, start + QPoint(0, 10));
    QTest::mouseMove(numbers, overVfo);
    auto* line = grid.viewport()->findChild<QWidget*>(QStringLiteral("dropIndicator"));
    QVERIFY(line && !line->isVisible());
    QTest::mouseRelease(numbers, Qt::LeftButton, {}, overVfo);
    QVERIFY(w.a.app().image() == before);
}

void tst_ChannelTransfer::dropFromAnotherProgramIsTakenBeforeItAsks_data()
{
    QTest::addColumn<bool>("onNumbers");
    QTest::newRow("rows") << false;
    QTest::newRow("numbers") << true;
}

// What the desktop hands over from another process: our exact form and no
// source widget. The drop is taken at once; the question about channels
// falling off the end comes after, so the other program is not kept waiting.
void tst_ChannelTransfer::dropFromAnotherProgramIsTakenBeforeItAsks()
{
    QFETCH(bool, onNumbers);
    TwoWindows w;
    ChannelGrid& to = w.b.grid();
    w.b.app().apply("Fill", [](RadioImage& img) {
        for (int n : {127, 128}) {
            StoreFrequencyText(img, Addr::channelBase(n), "146.00000");
            SetChannelInUse(img, n, true);
        }
    });
    w.b.window().RefreshMainView();
    const RadioImage before = w.b.app().image();
    const RadioImage& source = w.a.app().image();
    const std::string exact = EncodeChannelBlock(ChannelBlockOf(source, {3, 4}));
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-ostrilo-channels"), QByteArray(exact.data(), qsizetype(exact.size())));

    QWidget* target = onNumbers ? to.verticalHeader()->viewport() : to.viewport();
    const QPoint at(target->width() / 2, to.rowViewportPosition(5) + to.rowHeight(5) / 2); // on channel 6
    // The toolkit delivers the drop to the widget that took the drag on entering.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {}, QEvent::Drop);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QVERIFY(w.b.dialogs.messages.isEmpty());
    QVERIFY(w.b.app().image() == before);

    w.b.dialogs.answers.enqueue(MsgButton::Yes);
    QTRY_VERIFY(!(w.b.app().image() == before));
    QCOMPARE(w.b.dialogs.texts(), QStringList{QStringLiteral("CH overflow\n2 channels at the end will be deleted.")});
    QVERIFY(ReadChannel(w.b.app().image(), 6) == ReadChannel(source, 3));
    QVERIFY(ReadChannel(w.b.app().image(), 7) == ReadChannel(source, 4));
    QVERIFY(ReadChannel(w.b.app().image(), 8) == ReadChannel(before, 6));
    QCOMPARE(w.b.action(QStringLiteral("mnuEdit_Undo"))->text(), QStringLiteral("&Undo Drop"));
    w.b.action(QStringLiteral("mnuEdit_Undo"))->trigger();
    QVERIFY(w.b.app().image() == before);
}

QTEST_MAIN(tst_ChannelTransfer)
#include "tst_channeltransfer.moc"
