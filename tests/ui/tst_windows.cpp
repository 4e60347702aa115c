// What the program does differently on Windows: the settings in the
// registry, the COM ports, the compiled help file, Windows paths in the file
// dialogs and the backups in the local application data.

#include "MainWindowFixture.h"

#include "image/modMain.h"
#include "platform/BackupStore.h"
#include "platform/ErrorOutput.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/frmPortDevices.h"
#include "ui/help/HelpController.h"
#include "ui/help/frmHelp.h"
#include "ui/main/UnreadableStartupFile.h"
#include "ui/main/frmMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_WIN
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

#include "OstriloVersion.h"

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

// Spells out the names AsTheProgram sets, then the BackUp group the settings use, in the form the
// reg tool takes. It must change together with them, or the queries look at another key.
const QString kKey = QStringLiteral("HKCU\\Software\\Pellanor\\Ostrilo\\BackUp");

// The system's own answer, from its reg tool, not through the toolkit.
QString regQuery(const QString& key, int* exitCode = nullptr)
{
    // If the tool cannot start or takes over 30 seconds, the result is empty and exitCode stays as
    // the caller set it. Callers begin with -1, so that cannot pass for success.
    QProcess reg;
    reg.start(QStringLiteral("reg"), {QStringLiteral("query"), key});
    if (!reg.waitForFinished(30000))
        return {};
    if (exitCode)
        *exitCode = reg.exitCode();
    return QString::fromLocal8Bit(reg.readAllStandardOutput()).remove(QLatin1Char('\r'));
}

// "    LastModel    REG_DWORD    0x32" -> {"REG_DWORD", "0x32"}
QStringList regValue(const QString& listing, const QString& name)
{
    // MultilineOption lets ^ and $ match at each line of the listing, and escape() keeps the name
    // literal. Case is ignored, as the registry does for value names. The data is captured as one
    // word without spaces, which is enough for a DWORD; no match gives an empty list, so a
    // comparison with the expected pair fails.
    const QRegularExpression line(QStringLiteral("^\\s*%1\\s+(REG_\\w+)\\s+(\\S+)\\s*$")
                                      .arg(QRegularExpression::escape(name)),
                                  QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = line.match(listing);
    return m.hasMatch() ? QStringList{m.captured(1), m.captured(2)} : QStringList{};
}

// The program's own organisation and name for as long as it lives, as
// main() sets them; the test's own come back afterwards.
struct AsTheProgram {
    AsTheProgram()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Pellanor"));
        QCoreApplication::setApplicationName(QStringLiteral("Ostrilo"));
    }
    ~AsTheProgram()
    {
        QCoreApplication::setOrganizationName(organisation);
        QCoreApplication::setApplicationName(application);
    }
    // Member initialisers run before the constructor's body, so these two hold the names from
    // before the change. Assigning them in the body after the setters would save the program's
    // names instead.
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
};

#ifdef Q_OS_WIN
// A text of a program's version resource, as Explorer's Properties show it.
QString versionText(const QString& program, const QString& name)
{
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    const HMODULE version = LoadLibraryW(L"version.dll");
    if (!version)
        return {};
    // The detour through void* avoids compiler warnings about a cast between unlike function
    // types.
    const auto size = reinterpret_cast<SizeFn>(reinterpret_cast<void*>(GetProcAddress(version, "GetFileVersionInfoSizeW")));
    const auto info = reinterpret_cast<InfoFn>(reinterpret_cast<void*>(GetProcAddress(version, "GetFileVersionInfoW")));
    const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(version, "VerQueryValueW")));
    const std::wstring path = QDir::toNativeSeparators(program).toStdWString();
    DWORD ignored = 0;
    // A file without version information gives 0 bytes, and the test below then returns before the
    // empty block is used.
    const DWORD bytes = size ? size(path.c_str(), &ignored) : 0;
    QByteArray block(static_cast<qsizetype>(bytes), '\0');
    void* value = nullptr;
    UINT length = 0;
    // The texts are looked up in one fixed language and code page table, 040904B0. A resource that
    // keeps them under another table gives an empty text.
    const std::wstring key = (QStringLiteral("\\StringFileInfo\\040904B0\\") + name).toStdWString();
    if (bytes == 0 || !info(path.c_str(), 0, bytes, block.data()) || !query(block.data(), key.c_str(), &value, &length))
        return {};
    // value points into block, so the text must be copied into a QString before block goes out of
    // scope.
    return QString::fromWCharArray(static_cast<const wchar_t*>(value)).trimmed();
}
#endif

} // namespace

// Qt Test runs the private slots in the order declared, between initTestCase and cleanupTestCase,
// and a slot ending in _data supplies the rows for its namesake. Some tests write to the registry
// and others work in a fixture's folder, so a new test that changes settings must choose its store
// deliberately.
class tst_Windows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void programCarriesItsVersion();
    void settingsAreThirtyTwoBitRegistryValues();
    void firstStartCreatesTheKeyOnClose();
    void portDevicesShowTheSystemsPorts();
    void helpFileBesideTheProgramIsOpened();
    void fileDialogsTakeWindowsPaths_data();
    void fileDialogsTakeWindowsPaths();
    void backupsAreInTheLocalApplicationData();
    void unreadableFileFromExplorerIsShown();

private:
    void forgetUsersKey();

    // The user's own values, put back at the end (an empty list: there was no key).
    QVariantList saved_;
};

// A skip here keeps every test function from running, but Qt Test still calls cleanupTestCase,
// which therefore needs its own check of the platform.
void tst_Windows::initTestCase()
{
#ifndef Q_OS_WIN
    QSKIP("Windows only: the registry, COM port names, compiled help and Windows paths");
#endif
    SettingsStore user;
    if (user.hasBackUpKey())
        saved_ = {user.settings().value(QStringLiteral("BackUp/LastModel")),
                  user.settings().value(QStringLiteral("BackUp/ComPort"))};
}

void tst_Windows::cleanupTestCase()
{
#ifndef Q_OS_WIN
    return; // nothing was touched
#endif
    // The group is removed whether or not anything was saved, and values are written back only if
    // there were some, so an absent key is not replaced by an empty one.
    forgetUsersKey();
    if (!saved_.isEmpty()) {
        SettingsStore user;
        user.settings().setValue(QStringLiteral("BackUp/LastModel"), saved_[0]);
        user.settings().setValue(QStringLiteral("BackUp/ComPort"), saved_[1]);
    }
}

void tst_Windows::forgetUsersKey()
{
    SettingsStore user;
    // Removing a group's name removes the values below it too. The sync() that follows writes the
    // change out before the next query or store looks.
    user.settings().remove(QStringLiteral("BackUp"));
    user.settings().sync();
}

void tst_Windows::programCarriesItsVersion()
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral(OSTRILO_APP_PATH);
    // The length is passed explicitly, so the conversion does not rely on a terminating null.
    const QString version = QString::fromLatin1(kProgramVersion.data(), qsizetype(kProgramVersion.size()));
    QCOMPARE(versionText(program, QStringLiteral("ProductName")), QStringLiteral("Ostrilo"));
    QCOMPARE(versionText(program, QStringLiteral("CompanyName")), QStringLiteral("Pellanor"));
    QCOMPARE(versionText(program, QStringLiteral("ProductVersion")), version);
    QCOMPARE(versionText(program, QStringLiteral("FileVersion")), version);
    QCOMPARE(versionText(program, QStringLiteral("OriginalFilename")), QStringLiteral("ostrilo.exe"));
    // And the icon Explorer shows.
    QVERIFY(ExtractIconExW(QDir::toNativeSeparators(program).toStdWString().c_str(), -1, nullptr, nullptr, 0) >= 1);
#endif
}

void tst_Windows::settingsAreThirtyTwoBitRegistryValues()
{
    AsTheProgram program;
    {
        // The inner scope destroys the store before the reg tool looks, so any write still pending
        // in it has been carried out by then.
        SettingsStore store;
        store.writeBackUp(50, 3);
    }
    int exitCode = -1;
    const QString listing = regQuery(kKey, &exitCode);
    QCOMPARE(exitCode, 0);
    // The tool prints a DWORD in hexadecimal: 50 is 3 * 16 + 2, hence 0x32. Comparing the type as
    // well catches a number stored as text.
    QCOMPARE(regValue(listing, QStringLiteral("LastModel")), (QStringList{QStringLiteral("REG_DWORD"), QStringLiteral("0x32")}));
    QCOMPARE(regValue(listing, QStringLiteral("ComPort")), (QStringList{QStringLiteral("REG_DWORD"), QStringLiteral("0x3")}));

    // Values another program left there are read as they stand, a DWORD too
    // large for a byte included, so that start-up can fall back from it.
    QProcess reg;
    // The /f switch overwrites the existing value without asking; otherwise the tool would wait
    // for an answer. The 300 is decimal and exceeds 255, the largest value of a byte.
    reg.start(QStringLiteral("reg"), {QStringLiteral("add"), kKey, QStringLiteral("/v"), QStringLiteral("ComPort"),
                                      QStringLiteral("/t"), QStringLiteral("REG_DWORD"), QStringLiteral("/d"),
                                      QStringLiteral("300"), QStringLiteral("/f")});
    QVERIFY(reg.waitForFinished(30000));
    QCOMPARE(reg.exitCode(), 0);
    // A new store reads what the tool has just written. Only ComPort was replaced, so LastModel
    // must still be the 50 from the first half.
    SettingsStore again;
    QVERIFY(again.hasBackUpKey());
    QCOMPARE(again.lastModel(), std::optional<qint64>(50));
    QCOMPARE(again.comPort(), std::optional<qint64>(300));
}

void tst_Windows::firstStartCreatesTheKeyOnClose()
{
    AsTheProgram program;
    forgetUsersKey();
    int exitCode = -1;
    // The query has to fail here, which proves that the key found after the close was created by
    // this run and not left by an earlier test.
    regQuery(kKey, &exitCode);
    QVERIFY(exitCode != 0);

    modMain app;
    ostrilo::test::ScriptedDialogs dialogs;
    SettingsStore store;
    {
        // Only the window is closed and destroyed in this scope; store lives on. The values must
        // therefore be in the registry without waiting for the store's destructor.
        frmMain w(app, dialogs, store);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.close());
    }
    const QString listing = regQuery(kKey, &exitCode);
    QCOMPARE(exitCode, 0);
    // With no key to read, these are the values the program falls back on: 0x31 is 49, and the
    // port is 1.
    QCOMPARE(regValue(listing, QStringLiteral("LastModel")), (QStringList{QStringLiteral("REG_DWORD"), QStringLiteral("0x31")}));
    QCOMPARE(regValue(listing, QStringLiteral("ComPort")), (QStringList{QStringLiteral("REG_DWORD"), QStringLiteral("0x1")}));
}

void tst_Windows::portDevicesShowTheSystemsPorts()
{
    MainWindowFixture f;
    // An INI file in the fixture's folder stands in for the registry, so the device set below
    // never reaches the user's own settings.
    SettingsStore settings(f.path(QStringLiteral("settings.ini")));
    // A device left in the settings by a copy from another system changes nothing here.
    settings.setPortDevice(2, QStringLiteral("/dev/ttyUSB7"));
    frmPortDevices dlg(settings);
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("COM1 to COM4 are the system's ports of those names."));
    for (int port = 1; port <= 4; ++port) {
        const QString name = QStringLiteral("COM%1").arg(port);
        // For port 2 the file holds /dev/ttyUSB7, yet the answer must be COM2. The box offers that
        // single entry and is disabled, because there is nothing to choose.
        QCOMPARE(settings.portDevice(port), name);
        QComboBox* box = dlg.cboCom(port);
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->isEditable());
        QCOMPARE(box->count(), 1);
        // The port's own name, then what the system says of it where it lists it.
        QVERIFY2(box->currentText() == name || box->currentText().startsWith(name + QStringLiteral(" \u2014 ")),
                 qPrintable(box->currentText()));
        QCOMPARE(dlg.devicePath(port), name);
    }
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // A separate reader checks the file after OK. The foreign device must survive for the system
    // it belongs to, and no entry may appear for COM1: an invalid QVariant means the key is
    // absent.
    QSettings ini(f.path(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Ports/COM2")).toString(), QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(ini.value(QStringLiteral("Ports/COM1")), QVariant());
}

void tst_Windows::helpFileBesideTheProgramIsOpened()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // Beside this test instead of the program, so that no file is left in the build.
    const QString chm = f.path(QStringLiteral("MVQD204_e.chm"));
    // The path is registered before the file exists, so the test also requires F1 to look for the
    // file when pressed, not at registration.
    w.help().registerFile(chm);
    QStringList opened;
    // The replacement opener only records the path, so no help viewer starts. Its true reports
    // that the file was opened, which must keep the built-in manual closed.
    w.help().setOpener([&](const QString& path) {
        opened << path;
        return true;
    });

    // A few bytes are enough, since the recording opener never reads the file.
    QFile file(chm);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ITSF");
    file.close();
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(opened, QStringList{chm});
    QVERIFY(!w.helpDesk().window() || !w.helpDesk().window()->isVisible());

    // Without the file the built-in manual answers F1.
    QVERIFY(QFile::remove(chm));
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(opened.size(), 1);
    // The window may appear only after events are processed, so this check is repeated until it
    // holds or times out. The list of opened files must still have its one entry from the first
    // key press.
    QTRY_VERIFY(w.helpDesk().window() && w.helpDesk().window()->isVisible());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_Windows::fileDialogsTakeWindowsPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Latin with accents") << QStringLiteral("Ünïcødé Funk.dat");
    QTest::newRow("Japanese") << QStringLiteral("無線機 日本.dat");
    QTest::newRow("Cyrillic and Greek") << QStringLiteral("Рация Ωμέγα.dat");
    // The last dot stands inside "v1.2", so "2 radio" could be mistaken for a file ending. The
    // name must still be saved exactly as given, with nothing added or cut off.
    QTest::newRow("spaces, dots, no ending") << QStringLiteral("club v1.2 radio");
}

void tst_Windows::fileDialogsTakeWindowsPaths()
{
    QFETCH(QString, name);
    MainWindowFixture f;
    frmMain& w = f.startShown();
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("Sub folder")));
    // The system's dialog answers with backslashes.
    const QString native = QDir::toNativeSeparators(f.path(QStringLiteral("Sub folder/") + name));
    // Guards the test itself: without a backslash in the path the rest would pass without having
    // tried a Windows path.
    QVERIFY(native.contains(QLatin1Char('\\')));

    // The scripted dialog takes its answer from this queue, so the path must be there before
    // FileSaveAs asks for it.
    f.dialogs.files.enqueue(native);
    QVERIFY(w.FileSaveAs());
    QVERIFY(f.dialogs.messages.isEmpty());
    // The exact list shows both that the name arrived unchanged and that saving left no second
    // file, such as a temporary one, in the folder.
    QCOMPARE(QDir(f.path(QStringLiteral("Sub folder"))).entryList(QDir::Files), QStringList{name});
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("[File Name: %1]").arg(name)));

    // A second fixture has its own window and image, so equal images can only come from reading
    // the file, not from what the first window still holds.
    MainWindowFixture other;
    frmMain& again = other.startShown();
    other.dialogs.files.enqueue(native);
    again.FileOpen();
    QVERIFY(other.dialogs.messages.isEmpty());
    QVERIFY(other.app().image() == f.app().image());
    QCOMPARE(again.windowTitle(), w.windowTitle());
}

void tst_Windows::backupsAreInTheLocalApplicationData()
{
    AsTheProgram program;
    // The expected folders come straight from the environment, not from QStandardPaths, so the
    // comparison does not check the toolkit against itself.
    const QString local = QDir::fromNativeSeparators(QString::fromLocal8Bit(qgetenv("LOCALAPPDATA")));
    const QString roaming = QDir::fromNativeSeparators(QString::fromLocal8Bit(qgetenv("APPDATA")));
    QVERIFY(!local.isEmpty() && !roaming.isEmpty());
    // Both sides are lowered because Windows paths ignore case, and the environment may spell a
    // folder differently from the system's own answer.
    QCOMPARE(BackupStore::DefaultFolder().toLower(), (local + QStringLiteral("/Pellanor/Ostrilo/backups")).toLower());
    QVERIFY(!BackupStore::DefaultFolder().startsWith(roaming, Qt::CaseInsensitive));
}

void tst_Windows::unreadableFileFromExplorerIsShown()
{
#ifdef Q_OS_WIN
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // The folder does not exist either, and its Cyrillic name checks that the path reaches the
    // message intact.
    const QString missing = f.path(QStringLiteral("Радио/missing.dat"));
    QString reason;
    QVERIFY(!w.OpenDataFile(missing, &reason));
    QVERIFY(!reason.isEmpty());

    // Started from a console: the reason goes there, and no box stops the user.
    QVERIFY(ErrorOutputIsSeen());
    ReportUnreadableStartupFile(f.dialogs, &w, missing, reason, ErrorOutputIsSeen());
    QVERIFY(f.dialogs.messages.isEmpty());

    // Started by Explorer's Open with: no error output, so a message box says it.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    // A null handle imitates a start without a console. It is put back before the next QVERIFY,
    // because a failing QVERIFY returns from the function at once and would leave the remaining
    // tests without error output.
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
    const bool seen = ErrorOutputIsSeen();
    SetStdHandle(STD_ERROR_HANDLE, error);
    QVERIFY(!seen);
    // Takes the answer saved while the handle was null; asking again here would find the restored
    // output and show no box.
    ReportUnreadableStartupFile(f.dialogs, &w, missing, reason, seen);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.last().text, reason);
    QCOMPARE(f.dialogs.last().detail, QDir::toNativeSeparators(missing));
    QCOMPARE(f.dialogs.last().caption, QStringLiteral("Ostrilo"));
    QCOMPARE(f.dialogs.last().icon, MsgIcon::Exclamation);
    QCOMPARE(f.dialogs.last().buttons, QList<MsgButton>{MsgButton::Ok});
#endif
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
