// The main window on a small screen: the first start fits it, and a close
// remembers where the window was, how large, and whether maximised.

#include "MainWindowFixture.h"

#include "platform/SettingsStore.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

// What a 1366 x 768 screen at 150 % leaves for windows.
constexpr QSize kSmall(910, 512);

// Gives the child's rectangle in the window's own coordinates, so it can be held against w.rect(),
// which starts at (0, 0). The child must sit somewhere below w, as mapTo needs an ancestor.
QRect onWindow(const frmMain& w, const QWidget* c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); }

} // namespace

class tst_WindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void firstStartFitsTheScreen();
    void closeRemembersThePlace();
    void closeRemembersMaximised();
    void thePlaceComesBackWithoutDrift_data();
    void thePlaceComesBackWithoutDrift();
    void aPlaceOffEveryScreenComesBack();
    void aPlaceKeptByAnEarlierVersionComesBack();
    void aPlacePartlyOffTheScreenComesInside_data();
    void aPlacePartlyOffTheScreenComesInside();
};

void tst_WindowPlacement::firstStartFitsTheScreen()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QRect area = w.screen()->availableGeometry();
    // Guards the test's premise: if the configured screen were not in use, the checks below would
    // measure some other screen and prove nothing.
    QCOMPARE(area, QRect(QPoint(0, 0), kSmall));
    QVERIFY2(area.contains(w.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w.x()).arg(w.y())
                                                         .arg(w.width()).arg(w.height())));
    // Everything a user needs is inside the window and so on the screen:
    // the status bar, the last grid column and "Channel Edit".
    const QRect inside = w.rect();
    QVERIFY(inside.contains(onWindow(w, w.statusBar())));
    QVERIFY(inside.contains(onWindow(w, w.Command2())));
    ChannelGrid& grid = f.grid();
    const QHeaderView* header = grid.horizontalHeader();
    // Position plus width gives the column's right edge in viewport pixels: a column at 700 that
    // is 80 wide ends at 780, and the viewport must be at least that wide.
    const int scanRight = header->sectionViewportPosition(ChannelGrid::ScanColumn - 1)
                          + header->sectionSize(ChannelGrid::ScanColumn - 1);
    QVERIFY2(scanRight <= grid.viewport()->width(), qPrintable(QString::number(scanRight)));
    // Nothing is stored before the window closes, and never in "BackUp".
    QVERIFY(f.settings().windowGeometry().isEmpty());
    QVERIFY(w.close());
    QSettings ini(f.iniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("BackUp"));
    // Comparing the whole list makes an additional key of whatever name fail.
    QCOMPARE(ini.childKeys(), (QStringList{"ComPort", "LastModel"}));
}

void tst_WindowPlacement::closeRemembersThePlace()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // Ends at x 800 and y 450, inside 910 x 512, so the restart has no reason to move or shrink it
    // and must give back this exact rectangle.
    const QRect place(40, 30, 760, 420);
    w.setGeometry(place);
    // A window system may apply a geometry late. Closing before it has taken effect could store
    // the earlier place.
    QTRY_COMPARE(w.geometry(), place);
    QVERIFY(w.close());
    QVERIFY(!f.settings().windowGeometry().isEmpty());

    frmMain& again = f.restart();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), place);
    QVERIFY(!again.isMaximized());
}

void tst_WindowPlacement::closeRemembersMaximised()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QVERIFY(w.close());

    frmMain& again = f.restart();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // The maximised state can arrive after the window is exposed, hence the retrying check.
    QTRY_VERIFY(again.isMaximized());
}

void tst_WindowPlacement::thePlaceComesBackWithoutDrift_data()
{
    // A window manager places the frame: the title bar and borders around
    // the window's own area, which the offscreen platform draws 2 pixels wide.
    QTest::addColumn<bool>("maximisedBetween");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised and back") << true;
}

void tst_WindowPlacement::thePlaceComesBackWithoutDrift()
{
    QFETCH(bool, maximisedBetween);
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QPoint frame(102, 61);
    const QSize size(700, 400);
    w.resize(size);
    w.move(frame);
    QTRY_COMPARE(w.frameGeometry().topLeft(), frame);
    QVERIFY2(w.frameGeometry() != w.geometry(), "the platform draws no frame");
    const QRect client = w.geometry();
    if (maximisedBetween) {
        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
    }
    QVERIFY(w.close());

    // Two more starts, the first un-maximised before it closes again.
    for (int start = 1; start <= 2; ++start) {
        frmMain& again = f.restart();
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        if (maximisedBetween && start == 1) {
            QTRY_VERIFY(again.isMaximized());
            again.showNormal();
            QTRY_VERIFY(!again.isMaximized());
        }
        const QString at = QStringLiteral("start %1").arg(start);
        QTRY_COMPARE(again.frameGeometry().topLeft(), frame);
        QVERIFY2(again.geometry() == client, qPrintable(at));
        QVERIFY(again.close());
    }
}

void tst_WindowPlacement::aPlaceOffEveryScreenComesBack()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // Beyond the single 910 x 512 screen in both directions, so no part of the window is left in
    // view.
    w.move(5000, 3000);
    QTRY_COMPARE(w.pos(), QPoint(5000, 3000));
    QVERIFY(w.close());

    frmMain& again = f.restart();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // Just the frame's top left corner has to be back on the screen here; the tests with data rows
    // below check the whole frame.
    QVERIFY2(again.screen()->availableGeometry().contains(again.frameGeometry().topLeft()),
             qPrintable(QStringLiteral("%1,%2").arg(again.x()).arg(again.y())));
}

void tst_WindowPlacement::aPlaceKeptByAnEarlierVersionComesBack()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QRect place(40, 30, 760, 420);
    w.setGeometry(place);
    QTRY_COMPARE(w.geometry(), place);
    // Earlier versions kept the toolkit's own form of the place.
    f.settings().setWindowGeometry(w.saveGeometry());

    frmMain& again = f.restart();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), place);

    // Anything else stored there counts as no place at all: a first start.
    f.settings().setWindowGeometry(QByteArray("\x4f\x57\x50\x4c\x00\x01 cut short", 17));
    frmMain& third = f.restart();
    third.show();
    QVERIFY(QTest::qWaitForWindowExposed(&third));
    QVERIFY(third.screen()->availableGeometry().contains(third.frameGeometry()));
    QVERIFY(third.size().width() > 700);
}

void tst_WindowPlacement::aPlacePartlyOffTheScreenComesInside_data()
{
    // A place saved on a larger screen, or dragged half off this one.
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QSize>("size");
    // 400 + 760 = 1160 and 300 + 420 = 720 overrun 910 x 512, yet 760 x 420 itself fits. The
    // window must therefore be moved and keep its size.
    QTest::newRow("hanging off the bottom right") << QRect(400, 300, 760, 420) << QSize(760, 420);
    // 1200 x 800 cannot fit, so the window has to shrink. The default QSize is invalid and tells
    // the test to expect no particular size.
    QTest::newRow("larger than the screen") << QRect(0, 0, 1200, 800) << QSize();
}

void tst_WindowPlacement::aPlacePartlyOffTheScreenComesInside()
{
    QFETCH(QRect, place);
    QFETCH(QSize, size);
    MainWindowFixture f;
    frmMain& w = f.startShown();
    w.setGeometry(place);
    QTRY_COMPARE(w.geometry(), place);
    QVERIFY(w.close());

    frmMain& again = f.restart();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    const QRect area = again.screen()->availableGeometry();
    // The frame includes the title bar and borders, which makes this stricter than checking
    // geometry().
    const QRect frame = again.frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                  .arg(frame.width()).arg(frame.height())));
    if (size.isValid())
        QCOMPARE(again.size(), size);
    // After shrinking, the contents must still fit: a status bar pushed below the window's edge
    // fails here.
    QVERIFY(again.rect().contains(onWindow(again, again.statusBar())));
}

int main(int argc, char* argv[])
{
    // The screens are those of the offscreen platform's configuration file,
    // read once when the application starts.
    // Made in the working folder and named without its folder: ':' separates
    // the platform's options, so a Windows drive ("C:") must not appear.
    QTemporaryFile config(QStringLiteral("screens-XXXXXX.json"));
    if (!config.open())
        return 1;
    config.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(kSmall.width())
                     .arg(kSmall.height())
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFileInfo(config.fileName()).fileName().toLocal8Bit());
    QApplication app(argc, argv);
    tst_WindowPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
