// The program's own command line: ostrilo [FILE.dat], --version, --help.

#include "MainWindowFixture.h"

#include "OstriloVersion.h"
#include "image/modMain.h"
#include "platform/ProgramArguments.h"
#include "ui/main/frmMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

const QString kTestData = QStringLiteral(OSTRILO_TESTDATA_DIR);

// What a run of the program left behind. The exit code stays -1 when the program did not start or
// had to be killed, so a comparison with 0 or 2 then fails.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program's surroundings: its settings in folder, and either the
// offscreen screen or no screen at all.
QProcessEnvironment programEnvironment(const QString& folder, bool display)
{
    // Starts from the test's own environment, so the program still finds its libraries, and then
    // changes just what the tests depend on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings and data both go to the caller's folder. That keeps the user's own settings out of
    // the test, and an empty folder afterwards proves that nothing was stored.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder);
    // Real screens are taken away in both cases, so no window opens on a developer's desktop.
    // Without a display the platform setting is removed as well, because the test run may itself
    // have been started with offscreen.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// The real program, ended after at most timeoutMs.
Finished runProgram(const QStringList& arguments, const QString& folder, bool display, int timeoutMs = 15000)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(folder, display));
    process.start(QStringLiteral(OSTRILO_APP_PATH), arguments);
    Finished result;
    // False both when the time is up and when the program never started. After the kill a second
    // wait lets the process end before the QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        result.exitCode = process.exitCode();
    }
    // Windows' C library writes text with CR LF.
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput()).remove(QLatin1Char('\r'));
    result.err = QString::fromLocal8Bit(process.readAllStandardError()).remove(QLatin1Char('\r'));
    return result;
}

} // namespace

class tst_ProgramArguments : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void versionAndHelpNeedNoDisplay();
    void badCommandLineIsAUsageError_data();
    void badCommandLineIsAUsageError();
    void givenFileOpensAsOpenWould();
    void givenFileThatIsNoDataFile();
    void givenFileThatCannotBeRead();
};

// Rows hold the arguments without the program's name, the action expected and the file expected.
// The file is empty wherever the action is not Run, even if one was named.
void tst_ProgramArguments::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");

    using A = ProgramArguments::Action;
    // A relative name is completed from the current folder, so what is expected has to be worked
    // out when the test runs.
    const QString here = QDir::currentPath();
    const QString absolute = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/radio.dat"));
    QTest::newRow("nothing") << QStringList{} << int(A::Run) << QString();
#ifdef Q_OS_WIN
    QTest::newRow("absolute file") << QStringList{QStringLiteral("C:\\radios\\x\\..\\radio.dat")} << int(A::Run)
                                   << QStringLiteral("C:/radios/radio.dat");
    QTest::newRow("other drive, mixed separators")
        << QStringList{QStringLiteral("d:/Funk\\Ünïcødé 日本.dat")} << int(A::Run)
        << QStringLiteral("D:/Funk/Ünïcødé 日本.dat");
#else
    // The path is tidied as text, with x/.. removed; the file need not exist.
    QTest::newRow("absolute file") << QStringList{QStringLiteral("/tmp/x/../radio.dat")} << int(A::Run)
                                   << QStringLiteral("/tmp/radio.dat");
#endif
    QTest::newRow("relative file") << QStringList{QStringLiteral("sub/radio.dat")} << int(A::Run)
                                   << here + QStringLiteral("/sub/radio.dat");
    // After -- a leading dash no longer marks an option, so -odd.dat is taken as a file name.
    QTest::newRow("file after --") << QStringList{QStringLiteral("--"), QStringLiteral("-odd.dat")} << int(A::Run)
                                   << here + QStringLiteral("/-odd.dat");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << int(A::Version) << QString();
    // Help wins although a file comes first, and the file is then dropped.
    QTest::newRow("help after a file") << QStringList{QStringLiteral("a.dat"), QStringLiteral("-h")} << int(A::Help)
                                       << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frob")} << int(A::Error) << QString();
    QTest::newRow("two files") << QStringList{QStringLiteral("a.dat"), QStringLiteral("b.dat")} << int(A::Error)
                               << QString();
    // Asking for help wins over a mistake beside it, so the user gets the help text and not an
    // error.
    QTest::newRow("help beside a mistake") << QStringList{QStringLiteral("--frob"), QStringLiteral("--help")}
                                           << int(A::Help) << QString();
    // The toolkit's options and their values are its own, never the file.
    QTest::newRow("toolkit options") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                    QStringLiteral("--style=fusion"), QStringLiteral("-reverse"),
                                                    QStringLiteral("-qwindowtitle"), QStringLiteral("t.dat"),
                                                    absolute}
                                     << int(A::Run) << absolute;
    // -style expects a value after it, and here the arguments end.
    QTest::newRow("toolkit option without its value") << QStringList{QStringLiteral("a.dat"), QStringLiteral("-style")}
                                                      << int(A::Error) << QString();
    // The opposite case: -reverse is a plain switch and takes no value.
    QTest::newRow("value given to a switch") << QStringList{QStringLiteral("-reverse=yes")} << int(A::Error)
                                             << QString();
}

void tst_ProgramArguments::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, file);
    // The parser expects the program's name in front, as a program receives its arguments, and
    // skips it.
    arguments.prepend(QStringLiteral("ostrilo"));
    const ProgramArguments parsed = ParseProgramArguments(arguments);
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.file, file);
    // An error text has to be there exactly when the action is Error, so a caller can rely on
    // either one.
    QCOMPARE(parsed.error.isEmpty(), action != int(ProgramArguments::Action::Error));
}

void tst_ProgramArguments::versionAndHelpNeedNoDisplay()
{
    QTemporaryDir dir;
    // With no screen and no platform set, a program that began by starting the toolkit would have
    // no display to use. A clean exit with the right text therefore shows that the answer comes
    // first.
    const Finished version = runProgram({QStringLiteral("--version")}, dir.path(), false);
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("ostrilo %1\n").arg(QLatin1String(kProgramVersion)));
    QCOMPARE(version.err, QString());

    // The file does not exist, and that must not matter once help is asked for.
    const Finished help = runProgram({QStringLiteral("radio.dat"), QStringLiteral("--help")}, dir.path(), false);
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Usage: ostrilo [FILE.dat]\n")), qPrintable(help.out));
    QVERIFY(help.out.contains(QStringLiteral("--version")));
    // Nothing was started, so nothing was stored.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void tst_ProgramArguments::badCommandLineIsAUsageError_data()
{
    QTest::addColumn<bool>("display");
    QTest::newRow("with a display") << true;
    QTest::newRow("without a display") << false;
}

// Told before the toolkit starts, so the same with a screen as without one.
void tst_ProgramArguments::badCommandLineIsAUsageError()
{
    // Each row runs the same two mistakes, so a message that depended on the screen would fail in
    // one of them.
    QFETCH(bool, display);
    QTemporaryDir dir;
    const Finished unknown = runProgram({QStringLiteral("--frob")}, dir.path(), display);
    QCOMPARE(unknown.exitCode, 2);
    // The whole error output is compared: the message, a blank line and the usage text. Nothing
    // else may be printed, such as a complaint from the toolkit.
    QCOMPARE(unknown.err, QStringLiteral("ostrilo: unknown option --frob\n\n") + ProgramUsageText());
    QCOMPARE(unknown.out, QString());
    const Finished two = runProgram({QStringLiteral("a.dat"), QStringLiteral("b.dat")}, dir.path(), display);
    QCOMPARE(two.exitCode, 2);
    QVERIFY2(two.err.startsWith(QStringLiteral("ostrilo: only one data file")), qPrintable(two.err));
    // A refused command line must not create settings either.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void tst_ProgramArguments::givenFileOpensAsOpenWould()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    const QString path = kTestData + QStringLiteral("/busy-uhf.dat");
    QVERIFY(w.OpenDataFile(path));
    QCOMPARE(f.dialogs.texts(), QStringList()); // nothing asked, nothing told
    // The name is kept with its full path, while the window title checked next shows the file's
    // name alone.
    QCOMPARE(QString::fromStdString(f.app().FileName), path);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: UHF: 400-470 MHz] [File Name: busy-uhf.dat]"));
    // Opening a file must not count as a change, or the program would treat a file just read as
    // having unsaved work.
    QVERIFY(!f.app().IsImageModified());

    // The same image and view as the Open command gives.
    MainWindowFixture viaOpen;
    frmMain& other = viaOpen.startShown();
    // The queued path is the answer the file dialog will give, so it has to be in place before
    // FileOpen asks.
    viaOpen.dialogs.files.enqueue(path);
    other.FileOpen();
    // Comparing whole images catches a difference that the window title would not show.
    QVERIFY(viaOpen.app().image() == f.app().image());
    QCOMPARE(other.windowTitle(), w.windowTitle());
}

void tst_ProgramArguments::givenFileThatIsNoDataFile()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // Taken before the attempt, to prove below that a refused file leaves the window as it was.
    const QString title = w.windowTitle();
    const QString bad = f.path(QStringLiteral("random.dat"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a data file");
    // Closed first, so the bytes have reached the file before the window reads it.
    file.close();

    QVERIFY(!w.OpenDataFile(bad));
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Incorrect File Type")});
    QCOMPARE(f.dialogs.last().caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.last().icon, MsgIcon::Critical);
    QCOMPARE(w.windowTitle(), title);
    // The refused file must not become the current one, or a later save could go to it.
    QCOMPARE(QString::fromStdString(f.app().FileName), QString::fromLatin1(modMain::kUntitled));
}

// A file that cannot be read is silent in the window, as with Open, but the
// program says why on its error output once start-up is done.
void tst_ProgramArguments::givenFileThatCannotBeRead()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    QString reason;
    // The reason goes back through the optional second argument, while no message box appears. The
    // caller decides what to do with it.
    QVERIFY(!w.OpenDataFile(f.path(QStringLiteral("missing.dat")), &reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(f.dialogs.texts(), QStringList());

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    // runProgram does not fit here: after reporting the file the program keeps its window open and
    // would run until the time limit. The process is therefore started directly and ended once the
    // message has been seen.
    QProcess program;
    program.setProcessEnvironment(programEnvironment(dir.path(), true));
    program.start(QStringLiteral(OSTRILO_APP_PATH), {missing});
    QVERIFY(program.waitForStarted(5000));
    QString err = QStringLiteral("\n"); // so that the first line is found like the others
    // Named as the system writes paths.
    const QString expected = QStringLiteral("\nostrilo: %1: ").arg(QDir::toNativeSeparators(missing));
    // Up to a hundred waits of 100 ms, so about ten seconds at most. The output is gathered in err
    // because the message may arrive in pieces, and the loop stops as soon as it is complete.
    for (int i = 0; i < 100 && !err.contains(expected); ++i) {
        program.waitForReadyRead(100);
        err += QString::fromLocal8Bit(program.readAllStandardError()).remove(QLatin1Char('\r'));
    }
    // The program would go on running with its window, so it is ended here whether or not the
    // message came; the check follows, so a failure leaves no process behind.
    program.kill();
    program.waitForFinished(5000);
    QVERIFY2(err.contains(expected), qPrintable(err));
}

QTEST_MAIN(tst_ProgramArguments)
#include "tst_programarguments.moc"
