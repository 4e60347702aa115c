// Channels dragged by their numbers from one running copy of the program to
// another: two real processes on a private X server of their own, the
// pointer driven through XTEST, the results read back from the files the
// programs save. Where there is no Xvfb or xdotool the test skips.
#include "MainWindowFixture.h"

#include "channels/ChannelRecord.h"
#include "channels/RowOperations.h"
#include "image/ChannelMaps.h"
#include "storage/DataFile.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/VfoFrame.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

constexpr int kWindowWidth = 780;
constexpr int kWindowHeight = 800;
constexpr int kLeftX = 0;
constexpr int kRightX = 800;

QString tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// A private X server, gone with the test.
class XServer {
public:
    ~XServer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // The display's name (":7"), or empty when the server did not come up.
    QString start()
    {
        // -displayfd: the server picks a free display and names it on stdout.
        process_.start(tool("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1600x900x24"), QStringLiteral("-dpi"),
                                      QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray out;
        const QDeadlineTimer deadline(15000);
        while (!out.contains('\n') && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(200);
            out += process_.readAllStandardOutput();
        }
        const QByteArray number = out.trimmed();
        return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
    }

private:
    QProcess process_;
};

struct Desktop {
    QString display;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

    // Runs xdotool to its end; its output.
    QString xdotool(const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(tool("xdotool"), args);
        p.waitForFinished(60000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // The visible window whose title matches, once it is up; empty after 20 s.
    QString waitForWindow(const QString& titlePattern) const
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), titlePattern})
                                      .section(QLatin1Char('\n'), 0, 0);
            if (!found.isEmpty())
                return found;
            QTest::qWait(200);
        }
        return {};
    }

    void place(const QString& window, int x) const
    {
        xdotool({QStringLiteral("windowsize"), window, QString::number(kWindowWidth), QString::number(kWindowHeight),
                 QStringLiteral("windowmove"), window, QString::number(x), QStringLiteral("0")});
    }

    // Presses at `from`, carries the pointer over in small steps and lets go at `to`.
    void drag(QPoint from, QPoint to) const
    {
        const auto at = [](QPoint p) {
            return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
        };
        const QStringList pause = {QStringLiteral("sleep"), QStringLiteral("0.05")};
        QStringList args = at(from) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.3"),
                                                  QStringLiteral("mousedown"), QStringLiteral("1")};
        constexpr int kSteps = 30;
        for (int i = 1; i <= kSteps; ++i)
            args += at(from + (to - from) * i / kSteps) + pause;
        // A last small move there, so the target has seen the pointer at rest.
        args += QStringList{QStringLiteral("sleep"), QStringLiteral("0.3")} + at(to + QPoint(1, 0))
                + QStringList{QStringLiteral("sleep"), QStringLiteral("0.3")} + at(to)
                + QStringList{QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"),
                              QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.5")};
        xdotool(args);
    }

    void keys(const QString& window, const QString& key) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("sleep"),
                 QStringLiteral("0.3"), QStringLiteral("key"), key});
    }
};

// One copy of the program on the private display, opening `file`.
class Program {
public:
    Program(const Desktop& desktop, const QString& home, const QString& file)
    {
        QProcessEnvironment env = desktop.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Laid out as the window measured here: the same style, no desktop's theme.
        env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QApplication::style()->name());
        for (const char* name : {"QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
            env.remove(QString::fromLatin1(name));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString dir = home + QLatin1Char('/') + QString::fromLatin1(name);
            QDir().mkpath(dir);
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QString::fromLatin1(name), dir);
        }
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(OSTRILO_APP_PATH), {file});
    }
    ~Program()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QString output() { return QString::fromLocal8Bit(process_.readAll()); }

private:
    QProcess process_;
};

RadioImage readImage(const QString& path)
{
    const DataFileResult file = ReadDataFile(path.toStdString());
    return file.ok() ? file.image : RadioImage{};
}

// Waits until the file holds `expected`; what it holds then.
RadioImage waitForFile(const QString& path, const RadioImage& expected)
{
    RadioImage now = readImage(path);
    const QDeadlineTimer deadline(15000);
    while (!(now == expected) && !deadline.hasExpired()) {
        QTest::qWait(200);
        now = readImage(path);
    }
    return now;
}

// `image` with `channel` put in before `target`, the later ones one down.
RadioImage withInserted(RadioImage image, int target, const ChannelData& channel)
{
    for (int k = kChannelCount; k > target; --k)
        WriteChannel(image, k, ReadChannel(image, k - 1));
    WriteChannel(image, target, channel);
    return image;
}

// The first channel that differs, for the failure message.
QString firstDifference(const RadioImage& actual, const RadioImage& expected)
{
    for (int n = 1; n <= kChannelCount; ++n)
        if (!(ReadChannel(actual, n) == ReadChannel(expected, n)))
            return QStringLiteral("channel %1 differs").arg(n);
    return actual == expected ? QString() : QStringLiteral("bytes outside the channels differ");
}

// Where, inside a main window of the test size, the channel numbers, rows
// and the VFO are: measured on the same window here.
struct Layout {
    QPoint number(int channel) const { return numbers + QPoint(0, rowStep * (channel - 1)); }
    QPoint row(int channel) const { return rows + QPoint(0, rowStep * (channel - 1)); }
    QPoint numbers; // channel 1's number
    QPoint rows;    // channel 1's RX cell
    int rowStep = 0;
    QPoint vfo;
};

Layout measureLayout()
{
    MainWindowFixture f;
    f.startShown();
    f.window().showNormal();
    f.window().resize(kWindowWidth, kWindowHeight);
    QApplication::processEvents();
    ChannelGrid& grid = f.grid();
    QHeaderView* header = grid.verticalHeader();
    Layout layout;
    layout.rowStep = header->sectionSize(0);
    layout.numbers = header->viewport()->mapTo(&f.window(), QPoint(header->width() / 2, layout.rowStep / 2));
    const QPoint rxCell(grid.columnViewportPosition(0) + grid.columnWidth(0) / 2, layout.rowStep / 2);
    layout.rows = grid.viewport()->mapTo(&f.window(), rxCell);
    layout.vfo = f.vfo().mapTo(&f.window(), f.vfo().rect().center());
    return layout;
}

// A copy of a busy file with one channel of its own, a record byte no
// column shows, its scan bit and its name set apart.
RadioImage markedCopy(int channel, const char* name)
{
    RadioImage image = readImage(QStringLiteral(OSTRILO_TESTDATA_DIR "/busy-uhf.dat"));
    image.set(Addr::channelBase(channel) + 0xF, 0x5A);
    SetChannelScan(image, channel, !ReadChannelInScan(image, channel));
    StoreChannelName(image, channel, name);
    return image;
}

} // namespace

class tst_DesktopDrag : public QObject {
    Q_OBJECT
private slots:
    void channelsDraggedToAnotherProgramArriveExactly();
};

void tst_DesktopDrag::channelsDraggedToAnotherProgramArriveExactly()
{
#ifndef Q_OS_LINUX
    QSKIP("drives the programs through an X server");
#endif
    if (tool("Xvfb").isEmpty() || tool("xdotool").isEmpty())
        QSKIP("needs Xvfb and xdotool (scripts/install-deps.sh installs them)");
    XServer server;
    Desktop desktop{server.start()};
    if (desktop.display.isEmpty())
        QSKIP("Xvfb did not start here");
    const Layout layout = measureLayout();

    QTemporaryDir dir;
    const QString pathA = dir.filePath(QStringLiteral("A.dat"));
    const QString pathB = dir.filePath(QStringLiteral("B.dat"));
    const RadioImage startA = markedCopy(3, "FROMA");
    const RadioImage startB = markedCopy(5, "FROMB");
    QVERIFY(WriteDataFile(pathA.toStdString(), startA).empty());
    QVERIFY(WriteDataFile(pathB.toStdString(), startB).empty());

    Program a(desktop, dir.filePath(QStringLiteral("homeA")), pathA);
    const QString windowA = desktop.waitForWindow(QStringLiteral("A\\.dat"));
    QVERIFY2(!windowA.isEmpty(), qPrintable(a.output()));
    Program b(desktop, dir.filePath(QStringLiteral("homeB")), pathB);
    const QString windowB = desktop.waitForWindow(QStringLiteral("B\\.dat"));
    QVERIFY2(!windowB.isEmpty(), qPrintable(b.output()));
    desktop.place(windowA, kLeftX);
    desktop.place(windowB, kRightX);
    QTest::qWait(1000);
    const QPoint left(kLeftX, 0);
    const QPoint right(kRightX, 0);

    // Onto the other window's VFO first: nothing is dropped there, so B
    // below holds exactly the one drop onto its rows.
    desktop.drag(left + layout.number(3), right + layout.vfo);
    desktop.drag(left + layout.number(3), right + layout.row(2));
    desktop.keys(windowB, QStringLiteral("ctrl+s"));
    const RadioImage expectedB = withInserted(startB, 2, ReadChannel(startA, 3));
    const RadioImage droppedB = waitForFile(pathB, expectedB);
    QVERIFY2(droppedB == expectedB, qPrintable(firstDifference(droppedB, expectedB)));

    // The drop was one step.
    desktop.keys(windowB, QStringLiteral("ctrl+z"));
    desktop.keys(windowB, QStringLiteral("ctrl+s"));
    const RadioImage undoneB = waitForFile(pathB, startB);
    QVERIFY2(undoneB == startB, qPrintable(firstDifference(undoneB, startB)));

    // And back the other way; the program the channels came from first is
    // unchanged by giving them.
    desktop.drag(right + layout.number(5), left + layout.row(10));
    desktop.keys(windowA, QStringLiteral("ctrl+s"));
    const RadioImage expectedA = withInserted(startA, 10, ReadChannel(startB, 5));
    const RadioImage droppedA = waitForFile(pathA, expectedA);
    QVERIFY2(droppedA == expectedA, qPrintable(firstDifference(droppedA, expectedA)));
    QVERIFY(readImage(pathB) == startB);
}

QTEST_MAIN(tst_DesktopDrag)
#include "tst_desktopdrag.moc"
