// The main window: start-up with the settings store, title, menus, toolbar,
// status bar, the About window, the commands that open other windows, and
// closing.

#include "MainWindowFixture.h"
#include "WidgetSteps.h"

#include "image/modMain.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/help/HelpController.h"
#include "ui/main/VfoFrame.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmEmbMsg.h"
#include "ui/help/frmHelp.h"
#include "ui/main/frmMain.h"
#include "ui/dialogs/frmMemoryMap.h"
#include "ui/dialogs/frmModelInfo.h"
#include "ui/dialogs/frmMrEdit.h"
#include "ui/dialogs/frmOptFeatures.h"
#include "ui/dialogs/frmRadio.h"
#include "ui/dialogs/frmVfoEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;
using ostrilo::test::bytes;
using ostrilo::test::whenModalUp;

namespace {

// Whole titles for a file without a name, one for each band. The tests compare them character by
// character with the window title and with BuildTitle(), so a change to the wording, spacing or
// MHz ranges there has to be made here too.
const QString kVhfUntitled = QStringLiteral("Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: Untitled]");
const QString kUhfUntitled = QStringLiteral("Ostrilo [Ostrilo: UHF: 400-470 MHz] [File Name: Untitled]");

// Which of COM1..COM4 are checked, e.g. "0010".
QString checkedPorts(const MainWindowFixture& f)
{
    // The mark for port n lands at position n - 1 because the loop starts from COM1: COM3 alone
    // gives "0010", and no checked item gives "0000". Two checked items would show as two ones, so
    // comparing the string also proves the choice is exclusive.
    QString marks;
    for (int n = 1; n <= 4; ++n)
        marks += f.action(QStringLiteral("mnuCOM_COM%1").arg(n))->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return marks;
}

// A small change to channel 5's record, as any editor would make.
void editChannelByte(modMain& app, int address = 0x050)
{
    // XOR with a non-zero value changes the byte whatever it held, so the edit can't turn out to
    // be no change: a blank 0xFF becomes 0xEE. A second call on the same address would restore the
    // old value. Going through apply() makes it an undoable edit, unlike a direct set() on the
    // image.
    app.apply("Edit", [address](RadioImage& img) { img.set(address, static_cast<std::uint8_t>(img.at(address) ^ 0x11)); });
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, and a slot ending in
// _data fills the table for the test of the same name. Every test builds its own
// MainWindowFixture, so no window, settings or queued answers pass from one test to the next.
class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    // ---- start-up and settings
    void firstStartCreatesTheKey();
    void startFromStoredValues_data();
    void startFromStoredValues();
    void startupLeavesNothingToSave();

    // ---- title
    void buildTitle_data();
    void buildTitle();

    // ---- menus, toolbar, status bar
    void menuItems_data();
    void menuItems();
    void menuBarAndHiddenMenu();
    void mnemonicsAreUniqueInEachMenu();
    void altMAlwaysOpensTheModelMenu();
    void toolbarLayout();
    void toolbarDispatch();
    void toolbarRowButtonsNeedTheGrid();
    void toolbarRowButtonsTakeTheCellEditorIn();
    void rightClickOnACellOpensItsChannelMenu();
    void pasteFollowsCopy();
    void statusBarShowsDateAndTime();
    void layoutAtDefaultSize();

    // ---- serial port menu
    void comPortChoiceIsStoredAtClose();

    // ---- other windows
    void aboutWindow();
    void commandsOpenTheirDialogs_data();
    void commandsOpenTheirDialogs();
    void channelEditOpensOnCurrentChannel();
    void modelChangeStartsABlankImage();
    void modelUnchangedChangesNothing();
    void helpFileRegisteredBesideTheProgram();

    // ---- closing
    void closeRightAfterStartAsksNothing();
    void closeAfterEditAsks();
    void closeAfterLastRowEditAsksNothing();
    void closeCancelKeepsWindowAndSettings();
    void closeNoDiscards();
    void closeYesWithCancelledSaveStaysOpen();
    void closeYesWithFailedSaveStaysOpen();
    void closeYesSavesAndCloses();
    void closeWhileTypingInTheVfoAsks();
    void menuFromTheKeyboardLeavesTheVfoBoxAlone();
};

// ---------------------------------------------------------------- start-up

void tst_MainWindow::firstStartCreatesTheKey()
{
    MainWindowFixture f;
    // Has to be checked before start(), which is what creates the key. Without this line, a key
    // left over from elsewhere would make the test pass for the wrong reason.
    QVERIFY(!f.hasStoredKey());
    frmMain& w = f.start();

    QVERIFY(f.hasStoredKey());
    // The band is stored as the character code of its digit: 49 is '1', VHF. This value and port 1
    // are written during the start itself, not first at closing.
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/LastModel")).toInt(), 49);
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/ComPort")).toInt(), 1);

    QCOMPARE(f.app().image().at(Addr::BandCharacter), kBandVhf);
    QCOMPARE(f.app().band().BandLowerMHz, 136);
    // Both addresses passed to bytes() are included, so 0x000 to 0x007 is eight bytes. A frequency
    // takes four, two decimal digits to a byte with the lowest pair first: 00 00 00 15 read
    // backwards is 15000000, shown as 150.00000. The next four, 00 00 50 00, give 5.00000 in the
    // same way.
    QCOMPARE(bytes(f.app(), 0x000, 0x007), QByteArray::fromHex("0000001500005000"));
    // Seven characters and a closing 0xFF fill the eight bytes. The seventh character is the band
    // digit, here '1'.
    QCOMPARE(bytes(f.app(), Addr::ModelCode, Addr::ModelCode + 7), QByteArray("ZW48301\xFF"));
    QCOMPARE(f.vfo().txtVfoFreq(0)->text(), QStringLiteral("150.00000"));
    QCOMPARE(checkedPorts(f), QStringLiteral("1000"));
    QCOMPARE(w.windowTitle(), kVhfUntitled);
    QCOMPARE(QString::fromStdString(f.app().FileName), QStringLiteral("Untitled"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_MainWindow::startFromStoredValues_data()
{
    // The two inputs are QVariant so that one table can hold numbers, text and, as an invalid
    // QVariant(), a value that is not there.
    QTest::addColumn<QVariant>("lastModel");
    QTest::addColumn<QVariant>("comPort");
    // The expected band is the character code of the digit, so int('1') is 49 and int('2') is 50,
    // the same numbers the settings use.
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("ports");

    QTest::newRow("VHF COM1") << QVariant(49) << QVariant(1) << int('1') << "1000";
    QTest::newRow("UHF COM2") << QVariant(50) << QVariant(2) << int('2') << "0100";
    QTest::newRow("COM4") << QVariant(49) << QVariant(4) << int('1') << "0001";
    // Fits a byte but names no band: the model code is repaired to UHF.
    QTest::newRow("band 51") << QVariant(51) << QVariant(1) << int('2') << "1000";
    // 0 and 255 are the two ends of a byte. Neither is 49 or 50, so both have to end as UHF just
    // like 51, which lies right next to a valid value.
    QTest::newRow("band 0") << QVariant(0) << QVariant(1) << int('2') << "1000";
    QTest::newRow("band 255") << QVariant(255) << QVariant(1) << int('2') << "1000";
    // Ports that fit a byte but have no menu item leave all four unchecked.
    QTest::newRow("port 0") << QVariant(49) << QVariant(0) << int('1') << "0000";
    // 5 is the first number past the last menu item and 255 the largest that fits a byte. They are
    // kept as they are and not replaced by port 1, hence "0000" and not "1000".
    QTest::newRow("port 5") << QVariant(49) << QVariant(5) << int('1') << "0000";
    QTest::newRow("port 255") << QVariant(49) << QVariant(255) << int('1') << "0000";
    // Values that do not fit a byte, or are not numbers, or are missing: UHF and port 1.
    QTest::newRow("band 256") << QVariant(256) << QVariant(3) << int('2') << "0010";
    // Port 3 in these rows shows that the two values are judged apart: a bad band falls back to
    // UHF while the good port is still taken, giving "0010".
    QTest::newRow("band -1") << QVariant(-1) << QVariant(3) << int('2') << "0010";
    // The cast to qint64 comes before the shift because shifting a 32-bit int by 40 is undefined.
    // The result does not fit 32 bits either, so this row goes beyond what an int can carry.
    QTest::newRow("band huge") << QVariant(qint64(1) << 40) << QVariant(2) << int('2') << "0100";
    QTest::newRow("band text") << QVariant(QStringLiteral("VHF")) << QVariant(2) << int('2') << "0100";
    QTest::newRow("band missing") << QVariant() << QVariant(3) << int('2') << "0010";
    // This row tells the fallback from plain cutting to a byte. 256 cut to eight bits would be 0
    // and leave "0000"; the expected "1000" means the value was refused and port 1 used. In the
    // same way -3 would be cut to 253.
    QTest::newRow("port 256") << QVariant(49) << QVariant(256) << int('1') << "1000";
    QTest::newRow("port -3") << QVariant(49) << QVariant(-3) << int('1') << "1000";
    QTest::newRow("port missing") << QVariant(49) << QVariant() << int('1') << "1000";
    QTest::newRow("both out of range") << QVariant(1000) << QVariant(1000) << int('2') << "1000";
}

void tst_MainWindow::startFromStoredValues()
{
    QFETCH(QVariant, lastModel);
    QFETCH(QVariant, comPort);
    QFETCH(int, band);
    QFETCH(QString, ports);

    MainWindowFixture f;
    // The settings have to be in place before start(), since that is when the window reads them.
    f.seedSettings(lastModel, comPort);
    frmMain& w = f.start();

    // The remaining expectations (upper limit, first frequency, title) follow from the band alone,
    // so the table doesn't need a column for each.
    const bool vhf = band == '1';
    QCOMPARE(int(f.app().image().at(Addr::BandCharacter)), band);
    // The expected code is put together from parts because its seventh character is the band digit
    // of the row: '2' gives ZW48302 and the closing 0xFF.
    QCOMPARE(bytes(f.app(), Addr::ModelCode, Addr::ModelCode + 7),
             QByteArray("ZW4830") + char(band) + QByteArray("\xFF"));
    QCOMPARE(f.app().band().BandUpperMHz, vhf ? 174 : 470);
    // The start went on to the blank image and the title whatever the values.
    QCOMPARE(bytes(f.app(), 0x000, 0x003), QByteArray::fromHex(vhf ? "00000015" : "00000045"));
    QCOMPARE(f.vfo().txtVfoFreq(0)->text(), vhf ? QStringLiteral("150.00000") : QStringLiteral("450.00000"));
    QCOMPARE(checkedPorts(f), ports);
    QCOMPARE(w.windowTitle(), vhf ? kVhfUntitled : kUhfUntitled);
    QVERIFY(!w.help().path().isEmpty());
    // Even the rows whose band had to be repaired must leave the image unmodified, or closing
    // straight after the start would ask about saving.
    QVERIFY(!f.app().IsImageModified());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_MainWindow::startupLeavesNothingToSave()
{
    MainWindowFixture f;
    f.start();
    // The start fills the image with a blank one, yet that must count neither as an unsaved change
    // nor as a step the user could undo.
    QVERIFY(!f.app().IsImageModified());
    QVERIFY(!f.app().canUndo());
    // Paste waits for a copy; the channel menu is hidden.
    QVERIFY(!f.action(QStringLiteral("mnuMemCH_Paste"))->isEnabled());
    // The menu item and the toolbar button are separate actions, so both states are checked; one
    // could be left enabled while the other is not.
    QVERIFY(!f.action(QStringLiteral("tlbActions_Paste"))->isEnabled());
}

// ---------------------------------------------------------------- title

void tst_MainWindow::buildTitle_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");

    QTest::newRow("VHF untitled") << int('1') << "Untitled" << kVhfUntitled;
    QTest::newRow("UHF untitled") << int('2') << "Untitled" << kUhfUntitled;
    QTest::newRow("unix path") << int('1') << "/home/op/radio/abc.dat"
                               << "Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: abc.dat]";
    // Backslashes count as separators on each platform the test runs on, so a Windows path is cut
    // to its last part on Linux too. The next row mixes both kinds, where the last separator of
    // either kind decides.
    QTest::newRow("windows path") << int('2') << "C:\\Radio\\Data\\abc.dat"
                                  << "Ostrilo [Ostrilo: UHF: 400-470 MHz] [File Name: abc.dat]";
    QTest::newRow("mixed separators") << int('1') << "C:/Radio\\abc.dat"
                                      << "Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: abc.dat]";
    QTest::newRow("bare name") << int('1') << "abc.dat"
                               << "Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: abc.dat]";
    QTest::newRow("no extension added") << int('1') << "/tmp/channels"
                                        << "Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: channels]";
    // "untitled" in small letters is an ordinary file name and has to appear as it is written, not
    // as the "Untitled" of an unnamed file.
    QTest::newRow("untitled is case-sensitive") << int('1') << "/tmp/untitled"
                                                << "Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: untitled]";
    // The name passes through a std::string in the test, which toStdString() fills with UTF-8. The
    // title must read it back as UTF-8, or the umlaut would come out as two characters.
    QTest::newRow("non-ASCII name") << int('1') << "/tmp/Kanäle.dat"
                                    << "Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: Kanäle.dat]";
    // Without a known band the title drops the band part and the "File Name:" label, leaving just
    // the name in brackets. The next row uses '3' to show that a digit isn't enough; it has to be
    // '1' or '2'.
    QTest::newRow("no band") << 0xFF << "Untitled" << "Ostrilo [Untitled]";
    QTest::newRow("no band with file") << int('3') << "/tmp/a.dat" << "Ostrilo [a.dat]";
}

void tst_MainWindow::buildTitle()
{
    QFETCH(int, band);
    QFETCH(QString, fileName);
    QFETCH(QString, title);

    MainWindowFixture f;
    frmMain& w = f.start();
    // The band byte and the file name are set directly, with nothing told to the window.
    // BuildTitle() therefore has to read both at the time of the call and can't rely on what the
    // start found.
    f.app().image().set(Addr::BandCharacter, static_cast<std::uint8_t>(band));
    f.app().FileName = fileName.toStdString();
    QCOMPARE(w.BuildTitle(), title);
}

// ---------------------------------------------------------------- menus

void tst_MainWindow::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<int>("helpContext");

    // The object name doubles as the name of the test row, so a failure names the menu item. An
    // empty QKeySequence means that the item must have no shortcut, and a help number of 0 is also
    // what toInt() gives for an action without the property.
    const auto row = [](const char* menu, const char* name, const char* caption, QKeySequence key, int help) {
        QTest::newRow(name) << QString::fromLatin1(menu) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << key << help;
    };
    row("mnuFile", "mnuFile_New", "&New", QKeySequence(QStringLiteral("Ctrl+N")), 2100);
    row("mnuFile", "mnuFile_Open", "&Open", QKeySequence(QStringLiteral("Ctrl+O")), 2200);
    row("mnuFile", "mnuFile_Save", "&Save", QKeySequence(QStringLiteral("Ctrl+S")), 2300);
    row("mnuFile", "mnuFile_SaveAs", "Save &As", QKeySequence(), 2400);
    row("mnuFile", "mnuFile_Exit", "E&xit", QKeySequence(), 2600);
    row("mnuFile", "mnuFile_ImportCsv", "&Import CSV...", QKeySequence(), 0);
    row("mnuFile", "mnuFile_ExportCsv", "&Export CSV...", QKeySequence(), 0);
    row("mnuFile", "mnuFile_Print", "&Print...", QKeySequence(), 0);
    row("mnuFile", "mnuFile_ExportPdf", "Export P&DF...", QKeySequence(), 0);
    row("mnuFile", "mnuFile_BackupFolder", "Open &Backup Folder", QKeySequence(), 0);
    row("mnuModel", "mnuModel_Info", "&Model Information", QKeySequence(), 3100);
    row("mnuMemCH", "mnuMemCH_Copy", "&Copy", QKeySequence(QStringLiteral("Ctrl+C")), 1001);
    row("mnuMemCH", "mnuMemCH_Paste", "&Paste", QKeySequence(QStringLiteral("Ctrl+V")), 1002);
    row("mnuMemCH", "mnuMemCH_Clear", "Cl&ear", QKeySequence(), 1003);
    row("mnuMemCH", "mnuMemCH_Delete", "&Delete", QKeySequence(QStringLiteral("Ctrl+D")), 1004);
    row("mnuMemCH", "mnuMemCH_Insert", "&Insert", QKeySequence(QStringLiteral("Ctrl+I")), 1005);
    row("mnuEdit", "mnuEdit_OptFeatures", "&Optional Features", QKeySequence(), 4100);
    row("mnuEdit", "mnuEdit_ANI", "&Radio", QKeySequence(), 4300);
    row("mnuEdit", "mnuEdit_EmbMsg", "Embedded &Message", QKeySequence(), 4400);
    row("mnuProgram", "mnuProgram_Read", "&Read from Radio", QKeySequence(QStringLiteral("Ctrl+R")), 5100);
    row("mnuProgram", "mnuProgram_Write", "&Write to Radio", QKeySequence(QStringLiteral("Ctrl+W")), 5200);
    row("mnuProgram", "mnuProgram_Verify", "&Verify Radio", QKeySequence(), 0);
    row("mnuProgram", "mnuProgram_VerifyAfterWriting", "Verify &After Writing", QKeySequence(), 0);
    // The four port items share number 6, the same one that menuBarAndHiddenMenu expects on the
    // COM menu itself.
    row("mnuCOM", "mnuCOM_COM1", "COM1", QKeySequence(), 6);
    row("mnuCOM", "mnuCOM_COM2", "COM2", QKeySequence(), 6);
    row("mnuCOM", "mnuCOM_COM3", "COM3", QKeySequence(), 6);
    row("mnuCOM", "mnuCOM_COM4", "COM4", QKeySequence(), 6);
    row("mnuCOM", "mnuCOM_PortDevices", "&Port Devices...", QKeySequence(), 0);
    row("mnuHelp", "mnuHelp_Manual", "User &Manual", QKeySequence(), 0);
    row("mnuHelp", "mnuHelp_About", "&About Ostrilo", QKeySequence(), 0);
}

void tst_MainWindow::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(int, helpContext);

    MainWindowFixture f;
    frmMain& w = f.start();
    auto* m = w.findChild<QMenu*>(menu);
    QVERIFY(m);
    QAction* item = f.action(name);
    QVERIFY(item);
    // Finding the action by name proves just that it exists. This line proves that it sits in the
    // menu the row names.
    QVERIFY(m->actions().contains(item));
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->property("helpContext").toInt(), helpContext);
}

void tst_MainWindow::menuBarAndHiddenMenu()
{
    MainWindowFixture f;
    frmMain& w = f.start();

    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        titles << a->text();
    // The list is compared as a whole, so the order counts as well, and a menu too many in the bar
    // fails as surely as a missing one.
    QCOMPARE(titles, (QStringList{"&File", "&Model", "&Edit", "&Program", "&COM Port", "&About"}));
    const QList<QPair<const char*, int>> menuHelp{{"mnuFile", 2},    {"mnuModel", 3}, {"mnuEdit", 4},
                                                  {"mnuProgram", 5}, {"mnuCOM", 6}};
    for (const auto& [name, help] : menuHelp)
        QCOMPARE(w.findChild<QMenu*>(QString::fromLatin1(name))->property("helpContext").toInt(), help);

    // Item order with the separators where they belong.
    const auto names = [](QMenu* m) {
        // Separators have object names too, so they show up in the list and their places are
        // checked along with the items.
        QStringList list;
        for (QAction* a : m->actions())
            list << a->objectName();
        return list;
    };
    QCOMPARE(names(w.findChild<QMenu*>("mnuFile")),
             (QStringList{"mnuFile_New", "mnuFile_Open", "mnuFile_Save", "mnuFile_SaveAs", "mnuFile_BarExchange",
                          "mnuFile_ImportCsv", "mnuFile_ExportCsv", "mnuFile_Print", "mnuFile_ExportPdf",
                          "mnuFile_BackupFolder", "mnuFile_Bar1", "mnuFile_Exit"}));
    QCOMPARE(names(w.findChild<QMenu*>("mnuCOM")), (QStringList{"mnuCOM_COM1", "mnuCOM_COM2", "mnuCOM_COM3",
                                                              "mnuCOM_COM4", "mnuCOM_Bar1", "mnuCOM_PortDevices"}));
    QCOMPARE(names(w.findChild<QMenu*>("mnuEdit")),
             (QStringList{"mnuEdit_Undo", "mnuEdit_Redo", "mnuEdit_BarUndo", "mnuEdit_OptFeatures", "mnuEdit_Bar1",
                          "mnuEdit_ANI", "mnuEdit_Bar2", "mnuEdit_EmbMsg", "mnuEdit_BarChannels",
                          "mnuEdit_MoveUp", "mnuEdit_MoveDown", "mnuEdit_SortByFrequency", "mnuEdit_SortByName",
                          "mnuEdit_Compact", "mnuEdit_Find", "mnuEdit_PasteFromClipboard"}));
    // The commands for many channels sit in both menus.
    QCOMPARE(names(w.mnuMemCH()),
             (QStringList{"mnuMemCH_Copy", "mnuMemCH_Paste", "mnuMemCH_Bar2", "mnuMemCH_Clear", "mnuMemCH_Delete",
                          "mnuMemCH_Insert", "mnuMemCH_BarChannels", "mnuEdit_MoveUp", "mnuEdit_MoveDown",
                          "mnuEdit_SortByFrequency", "mnuEdit_SortByName", "mnuEdit_Compact", "mnuEdit_Find",
                          "mnuEdit_PasteFromClipboard"}));
    // The name lists above show where an entry sits, not what it is, so one of the bars is checked
    // to be a real separator.
    QVERIFY(w.findChild<QAction*>("mnuFile_Bar1")->isSeparator());

    // "MemCH Edit" exists with its caption but is not in the menu bar.
    QCOMPARE(w.mnuMemCH()->title(), QStringLiteral("MemCH Edit"));
    // A QMenu appears in a menu bar through its menuAction(), so that is the action to look for.
    QVERIFY(!w.menuBar()->actions().contains(w.mnuMemCH()->menuAction()));
}

void tst_MainWindow::mnemonicsAreUniqueInEachMenu()
{
    // Two items with one letter make the letter only move between them.
    MainWindowFixture f;
    frmMain& w = f.start();
    const auto letters = [](const QList<QAction*>& items) {
        QStringList list;
        for (QAction* a : items) {
            // "&&" stands for a plain ampersand in a caption and marks no letter, so it is taken
            // out before the search. Separators have no text and drop out at the next step.
            const QString text = QString(a->text()).replace(QStringLiteral("&&"), QString());
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            // An ampersand at the very end has no letter after it and is skipped. Letters are
            // compared in upper case because "&m" and "&M" answer to the same key.
            if (amp >= 0 && amp + 1 < text.size())
                list << text.mid(amp + 1, 1).toUpper();
        }
        return list;
    };
    QList<QMenu*> menus = w.findChildren<QMenu*>();
    // Makes sure the search also reached the channel menu, which is not in the menu bar and would
    // otherwise go unchecked unnoticed.
    QVERIFY(menus.contains(w.mnuMemCH()));
    menus << nullptr; // the menu bar itself
    for (QMenu* m : menus) {
        const QStringList used = letters(m ? m->actions() : w.menuBar()->actions());
        // A set drops duplicates, so it is smaller than the list when a letter is used twice: U,
        // D, U gives 2 against 3. The message prints the menu's name and its letters in order.
        QVERIFY2(QSet<QString>(used.begin(), used.end()).size() == used.size(),
                 qPrintable((m ? m->objectName() : QStringLiteral("menu bar")) + QLatin1Char(' ') + used.join(',')));
    }
    // Byte 0x050 is 0xFF in a blank image, so this is a real change. Undoing it leaves a step to
    // redo, and updateUndoActions() brings the two captions up to date before their letters are
    // read.
    f.app().apply("Edit", [](RadioImage& img) { img.set(0x050, 0x00); });
    QVERIFY(f.app().undo());
    w.updateUndoActions();
    // Twelve letters for sixteen entries, as the four separators have none. They come in menu
    // order: U and D for Undo and Redo, then O, R and M, then the commands for many channels.
    QCOMPARE(letters(w.findChild<QMenu*>(QStringLiteral("mnuEdit"))->actions()),
             (QStringList{"U", "D", "O", "R", "M", "V", "W", "F", "A", "T", "N", "L"}));
}

void tst_MainWindow::altMAlwaysOpensTheModelMenu()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    QMenu* model = w.findChild<QMenu*>(QStringLiteral("mnuModel"));
    QPushButton* more = f.vfo().Command1();
    // The button's caption claims the letter M, as does "&Model" in the menu bar. That clash is
    // what this test is about.
    QCOMPARE(more->text(), QStringLiteral("&More"));
    f.grid().setFocus();
    QTRY_VERIFY(f.grid().hasFocus());
    // Once would not be enough: when two widgets share a letter, Qt moves between them from press
    // to press, so the second or third round would land on the button.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&w, Qt::Key_M, Qt::AltModifier);
        // The popup opens through the event loop, hence the waiting form. The cast gives both
        // sides the same type, which QCOMPARE needs.
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(model));
        QTest::keyClick(model, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The menu bar may keep the keyboard a moment after Escape; it lets go of it on a second one.
        if (w.menuBar()->hasFocus())
            QTest::keyClick(w.menuBar(), Qt::Key_Escape);
        QVERIFY(!more->hasFocus());
    }

    // "&More" is still a button for the keyboard: Tab reaches it, Space presses it.
    QComboBox* encode = f.vfo().cboVfoEncode();
    encode->setFocus();
    QTRY_VERIFY(encode->hasFocus());
    QTest::keyClick(encode, Qt::Key_Tab);
    QTRY_VERIFY(more->hasFocus());
    QString shown;
    // Set up before the key press, because the name is checked right after it with no wait in
    // between. The step has to run while the dialog is still up.
    whenModalUp([&](QWidget* modal) { shown = modal->objectName(); });
    QTest::keyClick(more, Qt::Key_Space);
    QCOMPARE(shown, QStringLiteral("frmVfoEdit"));
}

// ---------------------------------------------------------------- toolbar

void tst_MainWindow::toolbarLayout()
{
    MainWindowFixture f;
    frmMain& w = f.start();
    QToolBar* bar = w.tlbActions();
    QCOMPARE(bar->objectName(), QStringLiteral("tlbActions"));

    // The twelve of the original, then Undo and Redo.
    const QStringList expected{"New",  "Open",  "Save", "",      "Copy", "Paste", "Clear", "",
                               "Read", "Write", "",     "About", "",     "Undo",  "Redo"};
    const QList<QAction*> items = bar->actions();
    // QCOMPARE leaves the test when it fails, so the loop below can use one index for both lists
    // without running past the end of either.
    QCOMPARE(items.size(), expected.size());
    for (int i = 0; i < items.size(); ++i) {
        QAction* a = items[i];
        if (expected[i].isEmpty()) {
            QVERIFY2(a->isSeparator(), qPrintable(QString::number(i + 1)));
            continue;
        }
        QCOMPARE(a->data().toString(), expected[i]);
        QCOMPARE(a->toolTip(), expected[i]);
        // The same text serves as data, tooltip and lookup key. toolbarButton() must give back
        // this very action, not another with the same caption.
        QCOMPARE(w.toolbarButton(expected[i]), a);
        // A picture that really renders (the resource and the SVG reader are there).
        const QImage picture = a->icon().pixmap(QSize(24, 24)).toImage();
        QVERIFY2(!picture.isNull(), qPrintable(expected[i]));
        // A pixmap can have the right size and still be fully transparent if nothing was drawn.
        // The scan looks for one pixel with some alpha and stops at the first.
        bool anyInk = false;
        for (int y = 0; y < picture.height() && !anyInk; ++y)
            for (int x = 0; x < picture.width() && !anyInk; ++x)
                anyInk = qAlpha(picture.pixel(x, y)) > 0;
        QVERIFY2(anyInk, qPrintable(expected[i]));
        QWidget* button = bar->widgetForAction(a);
        QVERIFY(button);
        // The buttons must not take the focus when clicked. Copy, Paste and Clear depend on where
        // the focus is, and a button that grabbed it would take it away from the grid.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(!w.toolbarButton(QStringLiteral("Print")));
}

void tst_MainWindow::toolbarDispatch()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // The image has to be modified for this test: further down, "Open" is expected to ask about
    // saving first, which it would not do with an untouched image.
    editChannelByte(f.app());
    const RadioImage before = f.app().image();

    // Keys that are no button of ours do nothing at all.
    for (const QString& key : {QStringLiteral("Print"), QStringLiteral(""), QStringLiteral("new")})
        w.tlbActions_ButtonClick(key);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.dialogs.fileAsks.isEmpty());
    QVERIFY(f.app().image() == before);

    // "New" runs File, New (answered Cancel by default).
    QTest::mouseClick(w.tlbActions()->widgetForAction(w.toolbarButton(QStringLiteral("New"))), Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("All data will be cleared.")});
    // Cancel was the answer, so New must leave the image exactly as it was, the edit included.
    QVERIFY(f.app().image() == before);

    // "Save" and "Open" run theirs: an untitled image asks for a name.
    f.dialogs.clear();
    // No file name is queued, so the save dialog counts as cancelled and the image stays modified.
    // The "Open" step below relies on that. Clearing the records first makes the counts start from
    // zero.
    w.toolbarButton(QStringLiteral("Save"))->trigger();
    QCOMPARE(f.dialogs.fileAsks.size(), 1);
    QVERIFY(f.dialogs.fileAsks[0].save);
    f.dialogs.clear();
    f.dialogs.answers.enqueue(MsgButton::No);
    w.toolbarButton(QStringLiteral("Open"))->trigger();
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("File has been modified,save it now?")});
    QCOMPARE(f.dialogs.fileAsks.size(), 1);
    // The one file dialog here is the one for opening. Answering No to the question must not bring
    // up a save dialog first.
    QVERIFY(!f.dialogs.fileAsks[0].save);

    // "About" shows the About window.
    QString shown;
    whenModalUp([&](QWidget* modal) { shown = modal->objectName(); });
    w.toolbarButton(QStringLiteral("About"))->trigger();
    QCOMPARE(shown, QStringLiteral("frmAbout"));
}

void tst_MainWindow::toolbarRowButtonsNeedTheGrid()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // Channel 1 in use: 145.00000 MHz, power High, scanned.
    f.app().image().fill(0x010, 0x01F, 0x00);
    // Lowest digits come first, so 00 00 50 14 at 0x010 to 0x013 reads backwards as 14500000, that
    // is 145.00000 MHz. A channel's record starts at 16 times its number.
    f.app().image().set(0x012, 0x50);
    f.app().image().set(0x013, 0x14);
    f.app().image().fill(0x018, 0x01B, 0xFF);
    f.app().image().set(0x01C, 0x02);
    // 0xFE has just its lowest bit clear. That bit belongs to channel 1, and clear means in use
    // here and scanned in the map below; the seven channels next to it stay empty.
    f.app().image().set(Addr::EmptyChannelMap, 0xFE);
    f.app().image().set(Addr::ScanSkipMap, 0xFE);
    // The bytes were written straight into the image, past apply(), so the grid has to be told to
    // read it again.
    w.RefreshMainView();
    const RadioImage before = f.app().image();
    auto click = [&](const char* key) {
        QTest::mouseClick(w.tlbActions()->widgetForAction(w.toolbarButton(QString::fromLatin1(key))), Qt::LeftButton);
    };

    // Focus in the VFO frame: Copy, Paste and Clear do nothing.
    QLineEdit* vfoFreq = f.vfo().txtVfoFreq(0);
    vfoFreq->setFocus();
    QTRY_VERIFY(vfoFreq->hasFocus());
    click("Copy");
    // A copy would have enabled Paste, so its staying disabled is the sign that Copy did nothing.
    QVERIFY(!w.toolbarButton(QStringLiteral("Paste"))->isEnabled());
    click("Clear");
    QVERIFY(f.app().image() == before);
    QCOMPARE(f.grid().cellText(1, ChannelGrid::RxColumn), QStringLiteral("145.00000"));
    QVERIFY(vfoFreq->hasFocus());

    // Focus on the grid: they act on the current channel, and the focus stays there.
    f.grid().setCurrentGridCell(1, ChannelGrid::RxColumn);
    // The cell is chosen before the focus is moved, so the buttons find channel 1 as the current
    // one.
    f.grid().setFocus();
    QTRY_VERIFY(f.grid().hasFocus());
    click("Copy");
    QVERIFY(f.grid().hasFocus());
    QVERIFY(w.toolbarButton(QStringLiteral("Paste"))->isEnabled());
    QVERIFY(f.action(QStringLiteral("mnuMemCH_Paste"))->isEnabled());
    click("Clear");
    // A cleared channel is sixteen bytes of 0xFF, not zeros. Zeros would be a stored frequency.
    QCOMPARE(bytes(f.app(), 0x010, 0x01F), QByteArray(16, '\xFF'));
    QCOMPARE(f.grid().cellText(1, ChannelGrid::RxColumn), QString());
    click("Paste");
    // Compared with the copy of the image taken before Clear, at the same sixteen bytes. The cast
    // is needed because the image holds unsigned bytes and QByteArray takes char.
    QCOMPARE(bytes(f.app(), 0x010, 0x01F), QByteArray(reinterpret_cast<const char*>(before.bytes().data()) + 0x010, 16));
    QCOMPARE(f.grid().cellText(1, ChannelGrid::RxColumn), QStringLiteral("145.00000"));
}

void tst_MainWindow::toolbarRowButtonsTakeTheCellEditorIn()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    ChannelGrid& grid = f.grid();
    const auto clickCell = [&](int channel, int column) {
        // Channels and columns count from 1 and model indexes from 0, hence the two subtractions.
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the grid itself.
        const QRect cell = grid.visualRect(grid.model()->index(channel - 1, column - 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY(grid.isEditing());
    };
    const auto click = [&](const char* key) {
        QTest::mouseClick(w.tlbActions()->widgetForAction(w.toolbarButton(QString::fromLatin1(key))), Qt::LeftButton);
    };

    // Typed and not yet committed: Copy commits it, then copies the channel.
    clickCell(1, ChannelGrid::RxColumn);
    QTest::keyClicks(grid.txtMemChannel(), QStringLiteral("146.52"));
    click("Copy");
    QVERIFY(!grid.isEditing());
    QVERIFY(grid.hasFocus());
    QCOMPARE(grid.cellText(1, ChannelGrid::RxColumn), QStringLiteral("146.52000"));
    QVERIFY(w.toolbarButton(QStringLiteral("Paste"))->isEnabled());

    // The click opens an editor in channel 2 as well, so Paste has to deal with an open editor
    // before it writes the record.
    clickCell(2, ChannelGrid::RxColumn);
    click("Paste");
    QCOMPARE(grid.rowTexts(2), grid.rowTexts(1));
    QCOMPARE(bytes(f.app(), 0x020, 0x02F), bytes(f.app(), 0x010, 0x01F));

    // A list editor is the grid too.
    clickCell(2, ChannelGrid::PowerColumn);
    // The keyboard is now with the list box and not with the grid widget. A check of the grid's
    // own focus alone would make Clear do nothing here.
    QVERIFY(grid.cboPowerScan()->hasFocus());
    click("Clear");
    QCOMPARE(grid.rowTexts(2), QStringList(6, QString()));
    QCOMPARE(bytes(f.app(), 0x020, 0x02F), QByteArray(16, '\xFF'));
}

void tst_MainWindow::rightClickOnACellOpensItsChannelMenu()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    ChannelGrid& grid = f.grid();
    // Gives channel 4 some contents first. The click below goes to another column of the row, to
    // show that the menu belongs to the channel and not to the cell.
    grid.setCellText(4, ChannelGrid::RxColumn, QStringLiteral("145.00000"));
    const QRect cell = grid.visualRect(grid.model()->index(4 - 1, ChannelGrid::ScanColumn - 1));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(w.mnuMemCH()));
    // The right click has to make channel 4 current before the menu opens, since the menu's
    // commands act on the current channel. It must not open an editor the way a left click does.
    QCOMPARE(grid.currentChannel(), 4);
    QVERIFY(!grid.isEditing());
    QTest::keyClick(w.mnuMemCH(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void tst_MainWindow::pasteFollowsCopy()
{
    MainWindowFixture f;
    frmMain& w = f.start();
    QAction* item = f.action(QStringLiteral("mnuMemCH_Paste"));
    QAction* button = w.toolbarButton(QStringLiteral("Paste"));

    // The signal is sent by hand, without a copy. What is tested is that the window enables both
    // Paste actions in answer to it.
    emit f.grid().channelCopied();
    QVERIFY(item->isEnabled());
    QVERIFY(button->isEnabled());

    // New disables both again.
    f.dialogs.answers.enqueue(MsgButton::Ok);
    w.FileNew();
    QVERIFY(!item->isEnabled());
    QVERIFY(!button->isEnabled());
}

// ---------------------------------------------------------------- status bar and layout

void tst_MainWindow::statusBarShowsDateAndTime()
{
    MainWindowFixture f;
    frmMain& w = f.start();
    QCOMPARE(w.statusBar()->objectName(), QStringLiteral("staDateTime"));
    auto* date = w.statusBar()->findChild<QLabel*>(QStringLiteral("Date"));
    auto* time = w.statusBar()->findChild<QLabel*>(QStringLiteral("Time"));
    QVERIFY(date && time);
    const QLocale locale;
    // The expected text is built with the default locale and the short format, so the test holds
    // under any regional setting. The time is not compared, as it may move on between the two
    // calls.
    QCOMPARE(date->text(), locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    // The panels keep themselves current.
    time->setText(QString());
    date->setText(QString());
    // Both labels were emptied by hand, so text can come back only from the window's own refresh,
    // which has three seconds to run.
    QTRY_VERIFY_WITH_TIMEOUT(!time->text().isEmpty() && !date->text().isEmpty(), 3000);
}

void tst_MainWindow::layoutAtDefaultSize()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    auto* memFrame = w.findChild<QGroupBox*>(QStringLiteral("fraMemChannel"));
    QVERIFY(memFrame);
    QCOMPARE(memFrame->title(), QStringLiteral("Memory Channel"));
    QCOMPARE(f.vfo().title(), QStringLiteral("VFO"));
    QCOMPARE(w.Command2()->text(), QStringLiteral("Channel E&dit"));
    QCOMPARE(w.Command2()->objectName(), QStringLiteral("Command2"));

    // The frames may have different parents, and their own positions then can't be compared.
    // Mapping the top left corner to the window puts them all in one coordinate system.
    const auto inWindow = [&](QWidget* c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
    const QRect grid = inWindow(memFrame);
    const QRect vfo = inWindow(&f.vfo());
    const QRect edit = inWindow(w.Command2());
    // The VFO row on top with the button beside it, the grid below across
    // most of the width; nothing overlaps and everything is inside the window.
    QVERIFY(vfo.bottom() < grid.top());
    QVERIFY(vfo.right() < edit.left());
    QVERIFY(edit.bottom() < grid.top());
    // Whole-number arithmetic: in a window 1000 wide the grid has to be wider than 900.
    QVERIFY(grid.width() > w.width() * 9 / 10);
    QVERIFY(grid.height() > w.height() / 2);
    // Testing against the central widget and not the window keeps the frames clear of the menu
    // bar, toolbar and status bar as well.
    const QRect central(w.centralWidget()->mapTo(&w, QPoint(0, 0)), w.centralWidget()->size());
    for (const QRect& r : {grid, vfo, edit})
        QVERIFY(central.contains(r));

    // Growing the window grows the grid.
    const int before = memFrame->height();
    w.resize(w.width() + 100, w.height() + 100);
    // The layout is worked out in the event loop after resize(), so the new height has to be
    // waited for.
    QTRY_VERIFY(memFrame->height() > before);
}

// ---------------------------------------------------------------- serial port menu

void tst_MainWindow::comPortChoiceIsStoredAtClose()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.action(QStringLiteral("mnuCOM_COM3"))->trigger();
    QCOMPARE(f.app().ComPortNumber, 3);
    QCOMPARE(checkedPorts(f), QStringLiteral("0010"));
    // Stored only when the program ends.
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/ComPort")).toInt(), 1);

    QVERIFY(w.close());
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/ComPort")).toInt(), 3);
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/LastModel")).toInt(), 49);
    // Choosing a port is a setting and no change to the image, so closing must not ask about
    // saving.
    QVERIFY(f.dialogs.messages.isEmpty());

    // A second start has to read the port from the settings again, which proves the whole way
    // round and not just the writing.
    f.restart();
    QCOMPARE(f.app().ComPortNumber, 3);
    QCOMPARE(checkedPorts(f), QStringLiteral("0010"));
}

// ---------------------------------------------------------------- other windows

void tst_MainWindow::aboutWindow()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();

    bool checked = false;
    whenModalUp([&](QWidget* modal) {
        auto* about = qobject_cast<frmAbout*>(modal);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Ostrilo0"));
        QVERIFY(!about->windowIcon().isNull());
        QCOMPARE(about->parentWidget(), &w);
        auto* label = about->findChild<QLabel*>(QStringLiteral("lblAbout"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Ostrilo RADIO PROGRAMMING SOFTWARE\nFOR Ostrilo\n\nVERSION 1.0\n"
                                               "RELEASE 4/28/2007\n\nCopyright (C) 2007\nPellanor\n"
                                               "All rights reserved."));
        auto* picture = about->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(picture && !picture->pixmap().isNull());
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        // Set last, because a failing QVERIFY leaves just this lambda and not the test. The check
        // after the trigger then fails if a step broke off or if the window never came up.
        checked = true;
    });
    f.action(QStringLiteral("mnuHelp_About"))->trigger();
    QVERIFY(checked);
    // The window was released when it closed.
    QVERIFY(!w.findChild<frmAbout*>());
}

void tst_MainWindow::commandsOpenTheirDialogs_data()
{
    // A command is the name of a menu action, of one of two buttons or of a grid signal. The
    // dialog is given as its class name with the namespace, since that is what the meta-object
    // reports.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Optional Features") << "mnuEdit_OptFeatures" << "ostrilo::frmOptFeatures";
    QTest::newRow("Radio") << "mnuEdit_ANI" << "ostrilo::frmRadio";
    QTest::newRow("Embedded Message") << "mnuEdit_EmbMsg" << "ostrilo::frmEmbMsg";
    QTest::newRow("Model Information") << "mnuModel_Info" << "ostrilo::frmModelInfo";
    QTest::newRow("Channel Edit") << "Command2" << "ostrilo::frmMrEdit";
    QTest::newRow("More") << "Command1" << "ostrilo::frmVfoEdit";
    QTest::newRow("memory map gesture") << "memoryMapRequested" << "ostrilo::frmMemoryMap";
}

void tst_MainWindow::commandsOpenTheirDialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);

    MainWindowFixture f;
    frmMain& w = f.startShown();
    const RadioImage before = f.app().image();

    QString shown;
    QWidget* owner = nullptr;
    whenModalUp([&](QWidget* modal) {
        shown = QString::fromLatin1(modal->metaObject()->className());
        owner = modal->parentWidget();
    });
    // Three of the commands are no actions and need a click or a signal of their own; whatever is
    // left over is looked up as an action by name.
    if (command == QLatin1String("Command2"))
        QTest::mouseClick(w.Command2(), Qt::LeftButton);
    else if (command == QLatin1String("Command1"))
        QTest::mouseClick(f.vfo().Command1(), Qt::LeftButton);
    else if (command == QLatin1String("memoryMapRequested"))
        emit f.grid().memoryMapRequested();
    else
        f.action(command)->trigger();

    QCOMPARE(shown, dialog);
    // The dialog must belong to the main window, which keeps it in front of that window while it
    // is open.
    QCOMPARE(owner, &w);
    // Closed with Cancel: nothing changed, and no window is left behind.
    QVERIFY(f.app().image() == before);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MainWindow::channelEditOpensOnCurrentChannel()
{
    // The button commits a pending cell edit before the dialog reads the channel.
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.grid().setCurrentGridCell(7, ChannelGrid::RxColumn);
    f.grid().setFocus();
    QTRY_VERIFY(f.grid().hasFocus());
    // The first digit opens the frequency editor, which takes the rest.
    QTest::keyClick(&f.grid(), Qt::Key_1);
    QVERIFY(f.grid().isEditing());
    // The typed "1" has opened an editor, and that now has the keyboard, so the other digits go to
    // whichever widget has the focus. Together they make 145.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));

    bool committedFirst = false;
    whenModalUp([&](QWidget*) {
        // 0x073 is the fourth byte of channel 7, 7 x 16 + 3. It holds the two highest digits of
        // 145.00000, so 0x14 there means the frequency is already stored when the dialog appears;
        // a blank record would show 0xFF.
        committedFirst = !f.grid().isEditing() && f.app().image().at(0x073) == 0x14;
    });
    QTest::mouseClick(w.Command2(), Qt::LeftButton);
    QVERIFY(committedFirst);
    QCOMPARE(f.grid().cellText(7, ChannelGrid::RxColumn), QStringLiteral("145.00000"));
    // The channel's row keeps the keyboard afterwards, not the button.
    QCOMPARE(w.focusWidget(), &f.grid());
}

void tst_MainWindow::modelChangeStartsABlankImage()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.app().FileName = "/tmp/old.dat";
    // Leaves something behind that the model change has to clear away: an edited channel, beside
    // the file name set above.
    editChannelByte(f.app());
    QVERIFY(f.app().canUndo());

    // The dialog writes only the band character; the command does the rest.
    whenModalUp([&](QWidget*) { f.app().image().set(Addr::BandCharacter, kBandUhf); });
    f.action(QStringLiteral("mnuModel_Info"))->trigger();

    QCOMPARE(f.app().band().BandLowerMHz, 400);
    QCOMPARE(bytes(f.app(), 0x000, 0x007), QByteArray::fromHex("0000004500005000"));
    // Channel 5's edit is gone, as the whole image was replaced and not just the band byte.
    QCOMPARE(bytes(f.app(), 0x050, 0x05F), QByteArray(16, '\xFF'));
    QCOMPARE(f.vfo().txtVfoFreq(0)->text(), QStringLiteral("450.00000"));
    QVERIFY(!f.app().IsImageModified());
    // The new image counts as unmodified, yet the change can still be undone in one step. The two
    // states are kept apart, so a test of one says nothing about the other.
    QCOMPARE(f.app().undoName(), std::string("Model Change"));
    QCOMPARE(QString::fromStdString(f.app().FileName), QStringLiteral("Untitled"));
    QCOMPARE(w.windowTitle(), kUhfUntitled);
    // The window comes back to the front with the focus on the grid.
    QCOMPARE(w.focusWidget(), &f.grid());
}

void tst_MainWindow::modelUnchangedChangesNothing()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.app().FileName = "/tmp/old.dat";
    // Setting FileName doesn't touch the window title, so it is brought up to date here. Otherwise
    // the comparison at the end would fail for a reason that has nothing to do with the dialog.
    w.setWindowTitle(w.BuildTitle());
    editChannelByte(f.app());
    const RadioImage before = f.app().image();

    // An empty step: the dialog comes up and is closed with nothing altered, so the command finds
    // the same band as before and has to keep image, file name and title.
    whenModalUp([](QWidget*) {});
    f.action(QStringLiteral("mnuModel_Info"))->trigger();

    QVERIFY(f.app().image() == before);
    QVERIFY(f.app().IsImageModified());
    QCOMPARE(QString::fromStdString(f.app().FileName), QStringLiteral("/tmp/old.dat"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: old.dat]"));
}

void tst_MainWindow::helpFileRegisteredBesideTheProgram()
{
    MainWindowFixture f;
    frmMain& w = f.start();
    // The closing slash is part of the rule for AppDir(): the next line appends a file name to it
    // directly. The path two lines down is compared without the slash, as applicationDirPath() has
    // none.
    QVERIFY(w.AppDir().endsWith(QLatin1Char('/')));
    QCOMPARE(w.help().path(), w.AppDir() + QStringLiteral("MVQD204_e.chm"));
    QCOMPARE(QFileInfo(w.help().path()).absolutePath(), QCoreApplication::applicationDirPath());
    // No help file beside the test binary: F1 shows the built-in manual instead.
    QVERIFY(!QFileInfo::exists(w.help().path()));
    // show() reports the missing file through its result. ShowHelpTopic() has to act on that
    // quietly, without a message box, and bring up the built-in window.
    QVERIFY(!w.help().show());
    w.ShowHelpTopic();
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(w.helpDesk().window() && w.helpDesk().window()->isVisible());
}

// ---------------------------------------------------------------- closing

void tst_MainWindow::closeRightAfterStartAsksNothing()
{
    MainWindowFixture f;
    // UHF and port 2 differ from what a first start stores, so the final checks show that closing
    // kept these values and didn't put the defaults back.
    f.seedSettings(50, 2);
    frmMain& w = f.startShown();
    QVERIFY(w.close());
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(!w.isVisible());
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/LastModel")).toInt(), 50);
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/ComPort")).toInt(), 2);
}

void tst_MainWindow::closeAfterEditAsks()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    editChannelByte(f.app());
    // Answers are queued before the command that asks for them; with an empty queue the question
    // would be answered with Cancel and the window would stay open.
    f.dialogs.answers.enqueue(MsgButton::No);
    // File, Exit runs the same closing.
    f.action(QStringLiteral("mnuFile_Exit"))->trigger();

    // Checked before last() is used, so that there is a message to look at and it is the only one.
    QCOMPARE(f.dialogs.messages.size(), 1);
    const Message& m = f.dialogs.last();
    QCOMPARE(m.text, QStringLiteral("File hasn't been saved,save it now?"));
    QCOMPARE(m.caption, QStringLiteral("Ostrilo"));
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(m.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No, MsgButton::Cancel}));
    QVERIFY(!w.isVisible());
}

void tst_MainWindow::closeAfterLastRowEditAsksNothing()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // 0xFF5 lies in the row 0xFF0 to 0xFFF. The edit goes through apply() like the others, but a
    // change in that row doesn't count as unsaved work when closing.
    editChannelByte(f.app(), 0xFF5);
    QVERIFY(w.close());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_MainWindow::closeCancelKeepsWindowAndSettings()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    // Port 4 differs from the stored port 1, so the settings can tell afterwards whether closing
    // got as far as writing them.
    f.action(QStringLiteral("mnuCOM_COM4"))->trigger();
    editChannelByte(f.app());
    const RadioImage before = f.app().image();

    f.dialogs.answers.enqueue(MsgButton::Cancel);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(f.app().image() == before);
    QVERIFY(f.app().IsImageModified());
    // Still the port from the start: the settings are written only once it is certain that the
    // window will close. Cancel also leaves the image marked as modified, so the next attempt asks
    // again.
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/ComPort")).toInt(), 1);
    QVERIFY(f.dialogs.fileAsks.isEmpty());
}

void tst_MainWindow::closeNoDiscards()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.action(QStringLiteral("mnuCOM_COM2"))->trigger();
    editChannelByte(f.app());
    f.dialogs.answers.enqueue(MsgButton::No);
    QVERIFY(w.close());
    QVERIFY(f.dialogs.fileAsks.isEmpty());
    // No refers to the image alone. The port chosen in this session is stored all the same.
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/ComPort")).toInt(), 2);
}

void tst_MainWindow::closeYesWithCancelledSaveStaysOpen()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.action(QStringLiteral("mnuCOM_COM4"))->trigger();
    editChannelByte(f.app());

    f.dialogs.answers.enqueue(MsgButton::Yes); // the save dialog is then cancelled
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // Yes leads to the save dialog for an unnamed file. Cancelling that has to stop the closing as
    // well, or the edit would be lost although the user asked to keep it.
    QCOMPARE(f.dialogs.fileAsks.size(), 1);
    QVERIFY(f.dialogs.fileAsks[0].save);
    QVERIFY(f.app().IsImageModified());
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/ComPort")).toInt(), 1);
}

void tst_MainWindow::closeYesWithFailedSaveStaysOpen()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    editChannelByte(f.app());

    f.dialogs.answers.enqueue(MsgButton::Yes);
    // The folder doesn't exist, so the file can't be created and the save fails after a name was
    // chosen.
    f.dialogs.files.enqueue(f.path(QStringLiteral("no such folder/a.dat")));
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // The question comes first and the report of the failed save second. The image must stay
    // modified after it, so that a later close asks again.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.last().icon, MsgIcon::Exclamation);
    QVERIFY(!f.dialogs.last().text.isEmpty());
    QVERIFY(f.app().IsImageModified());
}

void tst_MainWindow::closeYesSavesAndCloses()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    editChannelByte(f.app());
    const QString file = f.path(QStringLiteral("kept.dat"));

    f.dialogs.answers.enqueue(MsgButton::Yes);
    f.dialogs.files.enqueue(file);
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    // QFileInfo gives size 0 for a file that isn't there, so this covers both a missing file and
    // an empty one.
    QVERIFY(QFileInfo(file).size() > 0);
    QVERIFY(!f.app().IsImageModified());
    QCOMPARE(f.storedValue(QStringLiteral("BackUp/LastModel")).toInt(), 49);
}

void tst_MainWindow::closeWhileTypingInTheVfoAsks()
{
    // The close box takes no focus: the typed offset is taken in first, so
    // the question comes and nothing is lost.
    MainWindowFixture f;
    frmMain& w = f.startShown();
    QLineEdit* box = f.vfo().txtVfoFreq(1);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Selects the old offset so that the typed text replaces it and isn't added to it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0.6"));

    // Cancel keeps the window open, so the box and the image can still be looked at afterwards.
    f.dialogs.answers.enqueue(MsgButton::Cancel);
    QVERIFY(!w.close());
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("File hasn't been saved,save it now?")});
    // 0.6 becomes 0.60000, in digits 00060000, and stored with the lowest pair first 00 00 06 00.
    // The box is rewritten with all five decimals once the text is taken in.
    QCOMPARE(bytes(f.app(), 0x004, 0x007), QByteArray::fromHex("00000600"));
    QCOMPARE(box->text(), QStringLiteral("0.60000"));
}

void tst_MainWindow::menuFromTheKeyboardLeavesTheVfoBoxAlone()
{
    // Alt+F is no leaving of the box, as a click on the menu is none: the
    // menu opens, and the command chosen there takes the typed text in.
    MainWindowFixture f;
    frmMain& w = f.startShown();
    QLineEdit* box = f.vfo().txtVfoFreq(0);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    // 999 lies outside 136 to 174, so taking the text in is bound to show a message. That makes
    // visible at which moment it happens.
    QTest::keyClicks(box, QStringLiteral("999"));

    QTest::keyClick(box, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QWidget* menu = QApplication::activePopupWidget();
    QCOMPARE(menu, w.findChild<QMenu*>(QStringLiteral("mnuFile")));
    // No message yet: opening the menu must not check or change the typed text.
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(box->text(), QStringLiteral("999"));

    // "&New" is the first item.
    f.dialogs.answers.enqueue(MsgButton::Ok);     // the range message
    // The answers are used in the order they were queued, so this order has to match the order of
    // the two messages.
    f.dialogs.answers.enqueue(MsgButton::Cancel); // "All data will be cleared."
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The range message comes before New's own question, which shows that the typed text is dealt
    // with before the command runs.
    QCOMPARE(f.dialogs.texts(), (QStringList{QStringLiteral("Frequency is out of range."),
                                             QStringLiteral("All data will be cleared.")}));
    // A frequency above the band is set to the upper limit, 174 for VHF. In the image that is 00
    // 00 40 17, read backwards 17400000. Cancelling New then leaves the corrected value in place.
    QCOMPARE(box->text(), QStringLiteral("174.00000"));
    QCOMPARE(bytes(f.app(), 0x000, 0x003), QByteArray::fromHex("00004017"));
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included after
// the class because a class with Q_OBJECT that is declared in a .cpp file gets its meta-object
// code that way.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
