// Read from Radio, Write to Radio and Verify Radio through the whole
// program, over a real pseudo-terminal against the simulated radio.

#include "MainWindowFixture.h"
#include "NeedsSimulator.h"
#include "PrivateDataHome.h"
#include "SimProcess.h"
#include "WineHost.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "image/modMain.h"
#include "platform/BackupStore.h"
#include "platform/SerialLink.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/UserDialogs.h"
#include "storage/DataFile.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/transfer/TransferCommands.h"
#include "ui/transfer/frmClone.h"
#include "ui/main/frmMain.h"
#include "ui/main/VfoFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;
using ostrilo::test::SimProcess;
using ostrilo::test::readRaw;
using ostrilo::test::writeRaw;

namespace {

// The texts below are compared whole with what the dialogs received, so a changed word, space or
// line break in the program's wording makes the tests fail here. Tests that only look for the end
// of a text, such as "completed!", say so where they do it.
const QString kCheckConnection = QStringLiteral("Check Connection.Retry or Cancel.");
const QString kReadQuestion = QStringLiteral("Read data from radio.\r\nDo you wish to continue?");
const QString kSaveQuestion = QStringLiteral("File hasn't been saved,save it now?");
const QString kWriteQuestion = QStringLiteral("Write data to radio.\r\nDo you wish to continue?");
const QString kCannotOpen = QStringLiteral("Cannot Open Communication Port");
// The one message of a verification that finds no difference. When there are differences a Report
// is recorded instead and no message is shown.
const QString kEqual = QStringLiteral("The radio holds this data.");
const QString kStopWriting = QStringLiteral("Stop writing? The radio will keep a partly written memory.");
const QString kPartlyWritten = QStringLiteral(
    "Writing was not completed: the radio holds a partly written memory and should be written again.");

// Bytes the program sends for one whole transfer: "PROGRAM", 02, 06, then a
// read request and an acknowledgement per row and the end message, or the
// write blocks of rows 0..254.
constexpr qint64 kReadBytes = 7 + 1 + 1 + 256 * (4 + 1) + 2;
// 9 bytes of handshake and 255 blocks of 21 bytes make 5364. A whole read sends 9 + 256 * 5 + 2 =
// 1291. The tests compare these sums with bytesSent(), so an extra acknowledgement or a repeated
// block shows up as a wrong count.
constexpr qint64 kWriteBytes = 7 + 1 + 1 + 255 * 21;

// Lets one test body serve several commands. Data columns carry it as an int, and run() turns it
// back into a call.
enum class Command { Read, Write, Verify };

// Returns only when the command is over, with all its dialogs and its modal window. Whatever has
// to happen during a transfer must therefore be set up before the call, through onMessage or a
// WhileCloneRuns.
void run(Command command, frmMain& main)
{
    switch (command) {
    case Command::Read:
        ReadFromRadio(main);
        break;
    case Command::Write:
        WriteToRadio(main);
        break;
    case Command::Verify:
        VerifyRadio(main);
        break;
    }
}

// A radio with something to show: a VHF blank with a named channel 3 and
// every byte of row 255 set, which a read must bring along too.
RadioImage radioImage(std::uint8_t band = kBandVhf)
{
    // The band character goes in before the reset. The blank images that completeWrite and
    // wrongIdentificationRefusesWrite compare with the radio are built in the same order.
    RadioImage image;
    image.set(Addr::BandCharacter, band);
    ResetImageData(image);
    StoreFrequencyText(image, Addr::channelBase(3), band == kBandVhf ? "145.50000" : "433.50000");
    // With these four bytes zero the channel's TX frequency equals its RX frequency.
    // verifyAfterWrite relies on it: changing the one stored frequency gives two report lines, RX
    // and TX.
    image.fill(Addr::channelBase(3) + 4, Addr::channelBase(3) + 7, 0x00);
    image.set(Addr::channelBase(3) + ChannelRecord::ModeByte, 0x02);
    image.set(Addr::channelBase(3) + ChannelRecord::FlagByte, 0x00);
    SetChannelInUse(image, 3, true);
    StoreChannelName(image, 3, "HOME");
    // Row 255 gets sixteen different values, 0xA0 to 0xAF, so that a row left out, shifted or
    // mixed up by a read cannot compare equal by chance.
    for (int c = 0; c < RadioImage::kRowSize; ++c)
        image.setCell(255, c, static_cast<std::uint8_t>(0xA0 + c));
    return image;
}

// The grid hands out its cells as a QStringList and ChannelRowFromImage gives standard strings.
// This brings both to one type, so a test can compare what is shown with what an image holds.
QStringList toQt(const ChannelRowTexts& row)
{
    QStringList texts;
    for (const auto& cell : row.cells)
        texts << QString::fromStdString(cell);
    return texts;
}

// The whole program with its COM1 pointed at a simulated radio.
struct Rig {
    // Members are destroyed in reverse order, so the simulated radio goes before the program that
    // talks to it.
    MainWindowFixture fx;
    SimProcess sim;

    // band: the program's band at start-up.
    bool start(const QStringList& simArguments, std::uint8_t band = kBandUhf)
    {
        // The settings are seeded before the window is built, since the program takes its start-up
        // band from them. The port's device comes last because its path is known only once the
        // simulator runs. A false return means the simulator did not start, and callers check it
        // with QVERIFY.
        fx.seedSettings(static_cast<int>(band), 1);
        fx.startShown();
        if (!sim.start(simArguments))
            return false;
        // Port 1 is the one chosen by the second argument of seedSettings() above, so this is the
        // device that the commands open.
        fx.settings().setPortDevice(1, sim.ptyPath());
        return true;
    }
    frmMain& main() { return fx.window(); }
    modMain& app() { return fx.app(); }
    test::ScriptedDialogs& dialogs() { return fx.dialogs; }
    QString path(const QString& name) const { return fx.path(name); }
    // Replaces what is still queued, so answers left over from an earlier command do not leak into
    // the next. They are used in the order given, one for each message. When none is left a
    // message gets its default button, which the close box row of cancelMidWrite depends on.
    void answer(std::initializer_list<MsgButton> buttons)
    {
        fx.dialogs.answers.clear();
        for (const MsgButton b : buttons)
            fx.dialogs.answers.enqueue(b);
    }
    // Null while no transfer window exists. Handlers that may run before or after the window test
    // for it, and some tests use the null as proof that the window is gone or was never made.
    frmClone* clone() { return fx.window().findChild<frmClone*>(); }
};

// Runs `action` once on the transfer window, as soon as `when` holds for it,
// while a command runs it modally.
class WhileCloneRuns : public QObject {
public:
    // Polling starts in the constructor, so the object has to be made before the command is called
    // and must live until the command returns. Both functions run inside the modal window's own
    // event loop.
    WhileCloneRuns(std::function<bool(frmClone&)> when, std::function<void(frmClone&)> action)
        : when_(std::move(when)), action_(std::move(action))
    {
        // Two milliseconds is short against the stalls the tests ask the simulator for, so the
        // condition is noticed while the transfer still stands at that row.
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Only the topmost modal widget counts. While a real message box lies over the
            // transfer window the cast gives null and the action waits.
            auto* clone = qobject_cast<frmClone*>(QApplication::activeModalWidget());
            if (done_ || clone == nullptr || !when_(*clone))
                return;
            // Marked done and stopped before the action, because the action can enter an event
            // loop of its own. In cancelMidWrite the close leads to a question whose handler waits
            // 700 ms with the transfer window still modal. Without the flag the next tick would
            // close the window again.
            done_ = true;
            timer_.stop();
            action_(*clone);
        });
        timer_.start();
    }
    // Tests check this afterwards. If the condition never held, the action did not run and the
    // other checks would prove nothing about it.
    bool done() const { return done_; }

private:
    QTimer timer_;
    std::function<bool(frmClone&)> when_;
    std::function<void(frmClone&)> action_;
    bool done_ = false;
};

// Once the transfer window has counted 100 blocks, ends it as a user would:
// "button" (Cancel), "close" (the close box) or "escape".
std::unique_ptr<WhileCloneRuns> stopAtBlock100(const QString& how)
{
    // At least 100 and not exactly 100, since the count can move on by several blocks between two
    // polls. Tests pair this with a stall at row 100: rows 0 to 99 are then through, and the bar
    // stands still long enough to act.
    return std::make_unique<WhileCloneRuns>([](frmClone& clone) { return clone.prgPercent()->value() >= 100; },
                                            [how](frmClone& clone) {
                                                // The function holds its own copy of the word, as it
                                                // runs long after stopAtBlock100 has returned.
                                                if (how == QLatin1String("button"))
                                                    QTest::mouseClick(clone.cmdCancel(), Qt::LeftButton);
                                                else if (how == QLatin1String("close"))
                                                    clone.close();
                                                else
                                                    QTest::keyClick(&clone, Qt::Key_Escape);
                                            });
}

// Counts socket activations everywhere in the program: a port that spins on
// a dead line shows up as thousands.
class SocketActivity : public QObject {
public:
    // Runs on from the moment the filter is installed. A test that wants the activity of one phase
    // takes the difference of two readings.
    int count = 0;
    // Installed on the application object, where a filter sees the events of all objects before
    // they are delivered. It returns false so that each event still reaches its receiver;
    // returning true would swallow the port's notifications and stop the transfer.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::SockAct)
            ++count;
        return false;
    }
};

// An edit of the user's that is not saved: modified, with a step to undo.
void editChannel7(modMain& app)
{
    // Going through apply() records an undo step and leaves the image modified. Tests that need
    // neither write to image() directly instead.
    app.apply("Test Edit", [](RadioImage& img) { StoreChannelName(img, 7, "EDIT"); });
}

} // namespace

// Lets a list of answers be stored in a QVariant, as the "answers" columns of the data tables
// need. The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<MsgButton>)

class tst_Transfer : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slots in this order. init() comes before each test function and again
    // before each row of its table. A slot named like another with _data added fills the table for
    // it, so renaming one means renaming both.
    void initTestCase();
    void init();

    void completeRead();
    void backupHoldsTheBytesAsRead();
    void completeWrite();
    void wrongIdentificationRefusesWrite();
    void faultsAndRetry_data();
    void faultsAndRetry();
    void abandonedReadLeavesEverythingAsBefore_data();
    void abandonedReadLeavesEverythingAsBefore();
    void readAsksAboutUnsavedChanges_data();
    void readAsksAboutUnsavedChanges();
    void pulledCableDoesNotSpin();
    void portThatWillNotOpen_data();
    void portThatWillNotOpen();
    void portTakenWhileAsking();
    void vfoChecksBeforeWriting_data();
    void vfoChecksBeforeWriting();
    void cancelledQuestionTouchesNothing_data();
    void cancelledQuestionTouchesNothing();
    void verifyAfterWrite();
    void verifyReportsWhatTheRadioHolds();
    void verifyAfterWritingFindsADroppedLastBlock();
    void cancelMidWrite_data();
    void cancelMidWrite();
    void hangUpNamesTheLostConnection();
    void failureDetail_data();
    void failureDetail();
    void backupFailureIsReportedOnce();
    void programMenuToolbarAndKeys_data();
    void programMenuToolbarAndKeys();
    void commandsCommitThePendingCellEdit();
    void realMessageBoxes();

private:
    // Belongs to the test object and so lasts through all tests. init() empties the backup folder
    // inside it between them.
    ostrilo::test::PrivateDataHome dataHome_;
};

void tst_Transfer::initTestCase()
{
    // The backups of every read land in the user's data folder: keep them
    // in ours.
    QVERIFY(dataHome_.isValid());
    // A check with a purpose beyond this test: init() removes the default backup folder with all
    // its contents. If that folder were not inside ours, the user's own backups would be deleted,
    // so a failure here has to end the run first.
    QVERIFY2(BackupStore::DefaultFolder().startsWith(dataHome_.path()), qPrintable(BackupStore::DefaultFolder()));
}

void tst_Transfer::init()
{
    const QString folder = BackupStore::DefaultFolder();
    // Tests count the backups that exist, so each must start with none.
    QDir(folder).removeRecursively();
    // backupFailureIsReportedOnce leaves a plain file at the folder's path, which
    // removeRecursively() does not take away. Without this line the tests after it could save no
    // backup.
    QFile::remove(folder);
}

void tst_Transfer::completeRead()
{
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    const RadioImage radio = radioImage(kBandVhf);
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    // With --once the simulator ends after its session, and waitForExit() further down depends on
    // that. The program starts in UHF while the radio is VHF, so a band that did not follow the
    // read would be noticed.
    QVERIFY(rig.start({"--image", rig.path("radio.bin"), "--once"}, kBandUhf));
    rig.app().FileName = rig.path("mine.dat").toStdString();
    editChannel7(rig.app());
    QVERIFY(rig.app().IsImageModified());
    // Taken after the edit, because this is the state that Undo has to bring back later.
    const RadioImage before = rig.app().image();
    // The focus is moved away from the grid on purpose. Only then does finding it on the grid
    // after the read say something.
    rig.fx.vfo().txtVfoFreq(0)->setFocus();
    QTRY_VERIFY(rig.fx.vfo().txtVfoFreq(0)->hasFocus());

    // While "Reading completed!" is up the image and the main view already
    // hold what was read, and the port is still open.
    bool imageReadAtMessage = false;
    bool gridRefreshedAtMessage = false;
    bool portOpenAtMessage = false;
    QString labelAtMessage;
    QString captionOfWindow;
    // Runs while the message counts as being up, before the command gets its answer. States that
    // last only that long are stored in variables and checked after the command. A QCOMPARE
    // failing in here leaves just this function; the failure is recorded, but the command goes on.
    rig.dialogs().onMessage = [&](const Message& m) {
        if (m.text != QLatin1String("Reading completed!"))
            return;
        imageReadAtMessage = rig.app().image() == radio;
        // Channel 3 is the one row that radioImage() fills, so it tells a refreshed grid from a
        // stale one.
        gridRefreshedAtMessage = rig.fx.grid().rowTexts(3) == toQt(ChannelRowFromImage(radio, 3));
        if (frmClone* clone = rig.clone()) {
            portOpenAtMessage = clone->MSComm1()->isOpen();
            labelAtMessage = clone->lblPercent()->text();
            captionOfWindow = clone->windowTitle();
            // A read counts all 256 rows. A write ends at 254, the number of its last row, as
            // completeWrite checks.
            QCOMPARE(clone->prgPercent()->value(), 256);
            QCOMPARE(clone->prgPercent()->maximum(), 256);
        }
    };
    // No: the edit is given up for what the radio holds.
    rig.answer({MsgButton::No, MsgButton::Ok, MsgButton::Ok});
    ReadFromRadio(rig.main());

    QCOMPARE(rig.dialogs().texts(), (QStringList{kSaveQuestion, kReadQuestion, "Reading completed!"}));
    const Message& question = rig.dialogs().messages.at(1);
    QCOMPARE(question.caption, QStringLiteral("Ostrilo"));
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, (QList<MsgButton>{MsgButton::Ok, MsgButton::Cancel}));
    const Message& done = rig.dialogs().messages.at(2);
    QCOMPARE(done.caption, kAppTitle);
    QCOMPARE(done.icon, MsgIcon::Information);
    QCOMPARE(done.buttons, QList<MsgButton>{MsgButton::Ok});
    QVERIFY(imageReadAtMessage);
    QVERIFY(gridRefreshedAtMessage);
    QVERIFY(portOpenAtMessage);
    QCOMPARE(labelAtMessage, QStringLiteral("Completion percentage: 100%"));
    QCOMPARE(captionOfWindow, QStringLiteral("Read data from radio"));

    // All 4096 bytes, row 255 included; the band follows the radio.
    QVERIFY(rig.app().image() == radio);
    QCOMPARE(rig.app().band(), BandLimitsFor(kBandVhf));
    QVERIFY(!rig.app().IsImageModified());
    // The whole read is a single step in the history, named after the command.
    QCOMPARE(rig.fx.action("mnuEdit_Undo")->text(), QStringLiteral("&Undo Read from Radio"));
    QCOMPARE(QString::fromStdString(rig.app().FileName), rig.path("mine.dat"));
    QCOMPARE(rig.main().windowTitle(), QStringLiteral("Ostrilo [Ostrilo: VHF: 136-174 MHz] [File Name: mine.dat]"));
    // The grid is the main window's focus when it is active again.
    QCOMPARE(rig.main().focusWidget(), &rig.fx.grid());
    QVERIFY(rig.clone() == nullptr);
    // Succeeds only when the simulator has ended by itself. The port was still open at the
    // message, so it is the closing of the window that let go of the line.
    QVERIFY(rig.sim.waitForExit()); // the window closed the port

    // What was read is kept as a backup.
    const QStringList backups = BackupStore().backups();
    QCOMPARE(backups.size(), 1);
    const DataFileResult backup = ReadDataFile(backups.first().toStdString());
    QVERIFY(backup.ok());
    QVERIFY(backup.image == radio);

    // The unsaved edit the read replaced is one Undo away, with its band;
    // it counts as modified against what was read.
    rig.fx.action("mnuEdit_Undo")->trigger();
    QVERIFY(rig.app().image() == before);
    QCOMPARE(rig.app().band(), BandLimitsFor(kBandUhf));
    QCOMPARE(rig.fx.grid().rowTexts(3), toQt(ChannelRowFromImage(before, 3)));
    QCOMPARE(rig.main().windowTitle(), QStringLiteral("Ostrilo [Ostrilo: UHF: 400-470 MHz] [File Name: mine.dat]"));
    // The read took a new snapshot. The image from before it therefore differs from the snapshot
    // and counts as modified, and Redo makes the two equal again.
    QVERIFY(rig.app().IsImageModified());
    QCOMPARE(rig.fx.action("mnuEdit_Redo")->text(), QStringLiteral("Re&do Read from Radio"));
    rig.fx.action("mnuEdit_Redo")->trigger();
    QVERIFY(rig.app().image() == radio);
    QCOMPARE(rig.app().band(), BandLimitsFor(kBandVhf));
    QVERIFY(!rig.app().IsImageModified());
}

// A radio whose VFO record holds nothing: the view has to correct it, but the
// backup keeps the bytes exactly as the radio sent them.
void tst_Transfer::backupHoldsTheBytesAsRead()
{
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    RadioImage radio = radioImage(kBandVhf);
    // The sixteen bytes of row 0 are the VFO record. All of them FF is a state the view does not
    // leave as it is.
    radio.fill(0x000, 0x00F, 0xFF);
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    QVERIFY(rig.start({"--image", rig.path("radio.bin"), "--once"}, kBandUhf));
    // Two answers are enough: nothing was edited, so no question about saving comes first.
    rig.answer({MsgButton::Ok, MsgButton::Ok});
    ReadFromRadio(rig.main());
    QCOMPARE(rig.dialogs().last().text, QStringLiteral("Reading completed!"));
    // Shows that the correction really took place. Without it the comparison with the backup below
    // would pass even if the backup were made from the corrected image.
    QVERIFY2(rig.app().image().row(0)[0] != 0xFF, "the refresh corrects the VFO record");

    const QStringList backups = BackupStore().backups();
    QCOMPARE(backups.size(), 1);
    const DataFileResult backup = ReadDataFile(backups.first().toStdString());
    QVERIFY(backup.ok());
    QVERIFY(backup.image == radio);
}

void tst_Transfer::completeWrite()
{
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    const QString out = rig.path("written.bin");
    QVERIFY(rig.start({"--blank", "uhf", "--out", out, "--once"}, kBandUhf));
    rig.app().FileName = rig.path("mine.dat").toStdString();
    // Written straight into the image, past the history. The refresh comes before the snapshot
    // because it may correct bytes, and such corrections would otherwise count as an edit. After
    // the snapshot only the edit of channel 7 makes the image modified.
    rig.app().image() = radioImage(kBandUhf);
    rig.main().RefreshMainView();
    rig.app().TakeSnapshot();
    editChannel7(rig.app());
    // Compared with the radio's memory and, at the end, with the program's image again. It has to
    // be taken after the refresh and the edit.
    const RadioImage before = rig.app().image();
    const QString title = rig.main().windowTitle();

    bool portOpenAtMessage = false;
    // Starts at -1 so that a handler that never ran cannot look like a count of zero bytes.
    qint64 sentAtMessage = -1;
    rig.dialogs().onMessage = [&](const Message& m) {
        if (m.text != QLatin1String("Writing completed!"))
            return;
        if (frmClone* clone = rig.clone()) {
            portOpenAtMessage = clone->MSComm1()->isOpen();
            sentAtMessage = clone->MSComm1()->bytesSent();
            QCOMPARE(clone->windowTitle(), QStringLiteral("Write data to radio"));
            // 255 blocks are written, yet the bar ends at 254, the number of the last row, and the
            // label still says 100%.
            QCOMPARE(clone->prgPercent()->value(), 254);
            QCOMPARE(clone->prgPercent()->maximum(), 254);
            QCOMPARE(clone->lblPercent()->text(), QStringLiteral("Completion percentage: 100%"));
        }
    };
    rig.answer({MsgButton::Ok, MsgButton::Ok});
    WriteToRadio(rig.main());

    QCOMPARE(rig.dialogs().texts(), (QStringList{kWriteQuestion, "Writing completed!"}));
    QCOMPARE(rig.dialogs().messages.at(0).caption, QStringLiteral("Ostrilo"));
    QCOMPARE(rig.dialogs().messages.at(1).icon, MsgIcon::Information);
    QCOMPARE(rig.dialogs().messages.at(1).caption, kAppTitle);
    // The window waits with the port open; the last block was the last byte
    // sent: no row 255, no end message.
    QVERIFY(portOpenAtMessage);
    QCOMPARE(sentAtMessage, kWriteBytes);
    QVERIFY(rig.sim.waitForExit());

    RadioImage written;
    QVERIFY(readRaw(out, written));
    // What the simulator held at the start, built here for comparison with the part that a write
    // must leave alone.
    RadioImage blank;
    blank.set(Addr::BandCharacter, kBandUhf);
    ResetImageData(blank);
    // Addr::LastRow is a byte address, that of the first byte of row 255. The addresses below it
    // are the 255 rows that are written; from there to the end the radio must still hold its blank
    // bytes.
    for (int a = 0; a < Addr::LastRow; ++a)
        QCOMPARE(written.at(a), before.at(a));
    for (int a = Addr::LastRow; a < static_cast<int>(RadioImage::kSize); ++a)
        QCOMPARE(written.at(a), blank.at(a));

    // Nothing changes in the program.
    QVERIFY(rig.app().image() == before);
    // Writing to the radio is not saving to a file. The edit still counts as unsaved and can still
    // be undone.
    QVERIFY(rig.app().IsImageModified());
    QVERIFY(rig.app().canUndo());
    QCOMPARE(rig.main().windowTitle(), title);
    QVERIFY(BackupStore().backups().isEmpty());
    // Verify After Writing is off unless chosen: nothing is read back.
    QVERIFY(!rig.fx.action("mnuProgram_VerifyAfterWriting")->isChecked());
    QVERIFY(rig.dialogs().reports.isEmpty());
}

void tst_Transfer::wrongIdentificationRefusesWrite()
{
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    const QString out = rig.path("refused.bin");
    QVERIFY(rig.start({"--blank", "uhf", "--wrong-id", "--out", out, "--once"}, kBandUhf));
    qint64 sentAtMessage = -1;
    rig.dialogs().onMessage = [&](const Message& m) {
        // The window is looked up at the moment of the refusal, while it still exists and its port
        // still has the count.
        if (frmClone* clone = rig.clone(); clone && m.text == QLatin1String("Model type is wrong."))
            sentAtMessage = clone->MSComm1()->bytesSent();
    };
    rig.answer({MsgButton::Ok, MsgButton::Ok});
    WriteToRadio(rig.main());

    QCOMPARE(rig.dialogs().texts(), (QStringList{kWriteQuestion, "Model type is wrong."}));
    const Message& refused = rig.dialogs().last();
    QCOMPARE(refused.caption, QStringLiteral("Warning"));
    QCOMPARE(refused.icon, MsgIcon::Critical);
    QCOMPARE(refused.buttons, QList<MsgButton>{MsgButton::Ok});
    // 8 bytes in all. A block sent before the identification was checked would raise the count by
    // 21.
    QCOMPARE(sentAtMessage, qint64(7 + 1)); // "PROGRAM" and the identification request only
    QVERIFY(rig.sim.waitForExit());
    RadioImage out_;
    QVERIFY(readRaw(out, out_));
    RadioImage blank;
    blank.set(Addr::BandCharacter, kBandUhf);
    ResetImageData(blank);
    // The whole memory is compared here, row 255 included, because a refused write may not change
    // a single byte.
    QVERIFY(out_ == blank);
}

void tst_Transfer::faultsAndRetry_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("fault");
    // Whether the fault leads to the retry question. The rows with false are faults that the
    // transfer has to get over without a word.
    QTest::addColumn<bool>("asks");

    QTest::newRow("read: no reply at row 40") << false << QStringList{"--no-reply-at-row", "40"} << true;
    QTest::newRow("read: wrong ack after row 0") << false << QStringList{"--wrong-ack-at-row", "0"} << true;
    QTest::newRow("read: short block at row 255") << false << QStringList{"--short-block-at-row", "255"} << true;
    // The stray bytes before the expected 06 are skipped. The endless noise of --babble below is
    // the opposite case and does end in the question.
    QTest::newRow("read: garbage before the handshake's 06") << false << QStringList{"--garbage-handshake"} << false;
    QTest::newRow("write: noise without end at the handshake") << true << QStringList{"--babble"} << true;
    QTest::newRow("write: no reply at row 10") << true << QStringList{"--no-reply-at-row", "10"} << true;
    QTest::newRow("write: wrong ack at row 100") << true << QStringList{"--wrong-ack-at-row", "100"} << true;
    // The transfer is over once the last block is sent, so a wrong answer to row 254 goes
    // unnoticed. verifyAfterWritingFindsADroppedLastBlock shows how such a loss is found.
    QTest::newRow("write: wrong ack at row 254, not awaited") << true << QStringList{"--wrong-ack-at-row", "254"}
                                                               << false;
}

// Each fault happens once: Retry starts the whole transfer again from
// "PROGRAM" and it completes.
void tst_Transfer::faultsAndRetry()
{
    QFETCH(bool, write);
    QFETCH(QStringList, fault);
    QFETCH(bool, asks);
    OSTRILO_NEEDS_SIMULATOR();

    Rig rig;
    const RadioImage radio = radioImage(kBandUhf);
    const QString out = rig.path("out.bin");
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    QVERIFY(rig.start(QStringList{"--image", rig.path("radio.bin"), "--out", out, "--once"} + fault, kBandUhf));
    if (write) {
        // For a write the program gets its own image, with channel 9 named differently from the
        // radio's. If nothing had been written, the comparison at the end would fail.
        rig.app().image() = radioImage(kBandUhf);
        StoreChannelName(rig.app().image(), 9, "WRITE");
    }
    const RadioImage sent = rig.app().image();

    qint64 sentAtAsk = -1;
    qint64 sentAtEnd = -1;
    int progressAtAsk = -1;
    rig.dialogs().onMessage = [&](const Message& m) {
        // The question before the transfer comes while no window exists yet, so the handler has to
        // stand a null here.
        frmClone* clone = rig.clone();
        if (!clone)
            return;
        if (m.text == kCheckConnection) {
            sentAtAsk = clone->MSComm1()->bytesSent();
            progressAtAsk = clone->prgPercent()->value();
        } else if (m.text.endsWith(QLatin1String("completed!"))) {
            sentAtEnd = clone->MSComm1()->bytesSent();
        }
    };
    const QString done = write ? QStringLiteral("Writing completed!") : QStringLiteral("Reading completed!");
    if (asks)
        rig.answer({MsgButton::Ok, MsgButton::Retry, MsgButton::Ok});
    else
        rig.answer({MsgButton::Ok, MsgButton::Ok});
    run(write ? Command::Write : Command::Read, rig.main());

    const QString question = write ? kWriteQuestion : kReadQuestion;
    if (asks) {
        QCOMPARE(rig.dialogs().texts(), (QStringList{question, kCheckConnection, done}));
        const Message& ask = rig.dialogs().messages.at(1);
        QCOMPARE(ask.caption, QStringLiteral("Error"));
        QCOMPARE(ask.icon, MsgIcon::Critical);
        QCOMPARE(ask.buttons, (QList<MsgButton>{MsgButton::Retry, MsgButton::Cancel}));
        // The value was -1, so this proves that the window was there when the question came up.
        QVERIFY(progressAtAsk >= 0);
        // After the question, one whole transfer from the handshake on.
        QCOMPARE(sentAtEnd - sentAtAsk, write ? kWriteBytes : kReadBytes);
    } else {
        QCOMPARE(rig.dialogs().texts(), (QStringList{question, done}));
    }
    QVERIFY(rig.sim.waitForExit());

    RadioImage radioAfter;
    QVERIFY(readRaw(out, radioAfter));
    if (write) {
        // Row 255 is left out because a write does not send it.
        for (int a = 0; a < Addr::LastRow; ++a)
            QCOMPARE(radioAfter.at(a), sent.at(a));
    } else {
        QVERIFY(rig.app().image() == radio);
        QVERIFY(!rig.app().IsImageModified());
    }
}

void tst_Transfer::abandonedReadLeavesEverythingAsBefore_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel answer") << "answer";
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "escape";
}

// Rows already read never reach the program: the image, its snapshot, its
// history and the main window are as they were before the read.
void tst_Transfer::abandonedReadLeavesEverythingAsBefore()
{
    QFETCH(QString, how);
    OSTRILO_NEEDS_SIMULATOR();

    Rig rig;
    RadioImage radio = radioImage(kBandVhf);
    // Row 1 is read long before the stall at row 100. If rows went into the program as they
    // arrive, this name would show up in the grid and in the image.
    StoreChannelName(radio, 1, "RADIO");
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    // The radio stalls at row 100, long enough to act on the window.
    QVERIFY(rig.start({"--image", rig.path("radio.bin"), "--no-reply-at-row", "100"}, kBandUhf));
    rig.app().FileName = rig.path("mine.dat").toStdString();
    editChannel7(rig.app());
    rig.main().RefreshMainView();
    const RadioImage before = rig.app().image();
    const BandLimits bandBefore = rig.app().band();
    const QStringList row1 = rig.fx.grid().rowTexts(1);
    const QString title = rig.main().windowTitle();

    std::unique_ptr<WhileCloneRuns> act;
    if (how != QLatin1String("answer"))
        act = stopAtBlock100(how);
    // The last answer is used only in the "answer" row, where the stall leads to the retry
    // question. In the others the window is closed before that question is due, and the missing
    // text below proves it.
    rig.answer({MsgButton::No, MsgButton::Ok, MsgButton::Cancel});
    ReadFromRadio(rig.main());

    if (how == QLatin1String("answer")) {
        QCOMPARE(rig.dialogs().texts(), (QStringList{kSaveQuestion, kReadQuestion, kCheckConnection}));
    } else {
        // Tells a window that was really closed by the action from a transfer that ended for some
        // other reason.
        QVERIFY(act->done());
        QCOMPARE(rig.dialogs().texts(), (QStringList{kSaveQuestion, kReadQuestion}));
    }
    QVERIFY(rig.app().image() == before);
    QCOMPARE(rig.app().band(), bandBefore);
    QVERIFY(rig.app().IsImageModified());
    QVERIFY(rig.app().canUndo());
    QCOMPARE(rig.fx.grid().rowTexts(1), row1);
    QCOMPARE(rig.main().windowTitle(), title);
    QVERIFY(BackupStore().backups().isEmpty());
    // The port was closed: it opens again at once.
    QString error;
    // Opening the port succeeds only if the abandoned transfer has let go of it.
    QVERIFY2(SerialLink::TestPort(rig.sim.ptyPath(), &error), qPrintable(error));
}

void tst_Transfer::readAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<QList<MsgButton>>("answers");
    QTest::addColumn<QString>("file"); // FileName before the read; empty for Untitled
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("read");

    using L = QList<MsgButton>;
    QTest::newRow("Yes saves, then reads") << L{MsgButton::Yes, MsgButton::Ok, MsgButton::Ok} << "mine.dat" << true
                                           << true;
    // The folder "gone" does not exist, so the file cannot be created. The second answer closes
    // the message about that failure, and the edit must survive.
    QTest::newRow("Yes, the save fails: no read") << L{MsgButton::Yes, MsgButton::Ok} << "gone/mine.dat" << false
                                                  << false;
    // Without a file name, Yes leads to asking for one. None is given, which counts as not saved
    // and so ends the read.
    QTest::newRow("Yes, untitled, no name given: no read") << L{MsgButton::Yes} << "" << false << false;
    QTest::newRow("No reads") << L{MsgButton::No, MsgButton::Ok, MsgButton::Ok} << "mine.dat" << false << true;
    QTest::newRow("Cancel: no read") << L{MsgButton::Cancel} << "mine.dat" << false << false;
}

// A read counts as saved, so changes not in a file are offered a save first.
void tst_Transfer::readAsksAboutUnsavedChanges()
{
    QFETCH(QList<MsgButton>, answers);
    QFETCH(QString, file);
    QFETCH(bool, saved);
    QFETCH(bool, read);

    Rig rig;
    const RadioImage radio = radioImage(kBandVhf);
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    QVERIFY(rig.start({"--image", rig.path("radio.bin")}, kBandUhf));
    if (!file.isEmpty())
        rig.app().FileName = rig.path(file).toStdString();
    editChannel7(rig.app());
    // The state that either ends up in the file or must still be in the program, depending on the
    // row.
    const RadioImage edited = rig.app().image();
    rig.fx.dialogs.answers.clear();
    for (const MsgButton b : answers)
        rig.fx.dialogs.answers.enqueue(b);
    ReadFromRadio(rig.main());

    const QStringList texts = rig.dialogs().texts();
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.first(), kSaveQuestion);
    const Message& question = rig.dialogs().messages.first();
    QCOMPARE(question.caption, kAppTitle);
    QCOMPARE(question.icon, MsgIcon::Exclamation);
    QCOMPARE(question.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No, MsgButton::Cancel}));
    QCOMPARE(question.defaultButton, MsgButton::Yes);
    QCOMPARE(texts.contains(kReadQuestion), read);
    // Only an untitled image needs a name; one with a file name is saved there without asking.
    QCOMPARE(rig.dialogs().fileAsks.size(), file.isEmpty() ? 1 : 0);
    if (saved) {
        const DataFileResult kept = ReadDataFile(rig.path(file).toStdString());
        QVERIFY(kept.ok());
        QVERIFY(kept.image == edited);
    } else {
        // An untitled image has no path to look for. With a path, no file may have appeared.
        QVERIFY(file.isEmpty() || !QFileInfo::exists(rig.path(file)));
    }
    if (!read) {
        QVERIFY(rig.app().image() == edited);
        QVERIFY(rig.app().IsImageModified());
        QVERIFY(BackupStore().backups().isEmpty());
        return;
    }
    QCOMPARE(texts.last(), QStringLiteral("Reading completed!"));
    QVERIFY(rig.app().image() == radio);
    // Exit after the read asks nothing more.
    rig.dialogs().clear();
    QVERIFY(rig.main().close());
    QVERIFY(rig.dialogs().messages.isEmpty());
}

void tst_Transfer::pulledCableDoesNotSpin()
{
    OSTRILO_NEEDS_SIMULATOR();
    OSTRILO_SKIP_UNDER_WINE("report the far end of the line going away");
    Rig rig;
    QVERIFY(rig.start({"--blank", "vhf", "--hangup-at-row", "20"}, kBandUhf));
    const RadioImage before = rig.app().image();

    SocketActivity activity;
    // Installed only now, so that the activity of starting up is not counted.
    QCoreApplication::instance()->installEventFilter(&activity);
    QList<int> activityAtAsk;
    QList<bool> openAtAsk;
    QStringList details;
    rig.dialogs().onMessage = [&](const Message& m) {
        if (m.text != kCheckConnection)
            return;
        // The three lists grow together, one entry for each retry question, so the same index
        // means the same question in all of them.
        details << m.detail;
        activityAtAsk << activity.count;
        if (frmClone* clone = rig.clone())
            openAtAsk << clone->MSComm1()->isOpen();
    };
    // Retry finds the line gone for good: it asks again after 500 ms.
    rig.answer({MsgButton::Ok, MsgButton::Retry, MsgButton::Cancel});
    QElapsedTimer clock;
    clock.start();
    ReadFromRadio(rig.main());
    // Taken out right after the command, before a failing check can leave the test, so that the
    // counter does not stay in the way of later tests.
    QCoreApplication::instance()->removeEventFilter(&activity);

    // Must come before the lists are read by index: it proves that there were two questions and so
    // two entries in each list.
    QCOMPARE(rig.dialogs().texts(), (QStringList{kReadQuestion, kCheckConnection, kCheckConnection}));
    // The port is closed by the time the question is up. With the dead line still open it would go
    // on signalling for as long as the user thinks about it.
    QCOMPARE(openAtAsk, (QList<bool>{false, false}));
    // Still gone after Retry: the details say so, and why it would not open.
    const QString lost = QStringLiteral("The connection to %1 was lost").arg(rig.sim.ptyPath());
    QVERIFY2(details.at(0).startsWith(lost), qPrintable(details.at(0)));
    // Exactly one line break means two lines: the lost connection and the reason why opening again
    // failed.
    QVERIFY2(details.at(1).startsWith(lost) && details.at(1).count(QLatin1Char('\n')) == 1, qPrintable(details.at(1)));
    // A read of 20 rows takes about a hundred activations; a port spinning
    // on the dead line until the question takes many thousands.
    QVERIFY2(activityAtAsk.at(0) < 400, qPrintable(QString::number(activityAtAsk.at(0))));
    // Only what happened between the two questions. Nothing can be read from the lost line, so
    // next to no activity is expected.
    QVERIFY2(activityAtAsk.at(1) - activityAtAsk.at(0) < 100,
             qPrintable(QString::number(activityAtAsk.at(1) - activityAtAsk.at(0))));
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(rig.app().image() == before);
}

void tst_Transfer::portThatWillNotOpen_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("busy");
    // Two states of the port and three commands give six rows.
    for (const bool busy : {false, true}) {
        const char* what = busy ? "busy" : "missing";
        QTest::addRow("read, %s", what) << int(Command::Read) << busy;
        QTest::addRow("write, %s", what) << int(Command::Write) << busy;
        QTest::addRow("verify, %s", what) << int(Command::Verify) << busy;
    }
}

// Reported before anything is asked, with the system's reason as detail.
void tst_Transfer::portThatWillNotOpen()
{
    QFETCH(int, command);
    QFETCH(bool, busy);
    OSTRILO_NEEDS_SIMULATOR();

    Rig rig;
    QVERIFY(rig.start({"--blank", "uhf"}, kBandUhf));
    // Holds the port open until the test function ends. The commands run while it is open, so they
    // find the port in use.
    SerialLink other;
    if (busy) {
        OSTRILO_SKIP_UNDER_WINE("keep a port for its first opener");
        QVERIFY(other.open(rig.sim.ptyPath()));
    } else if (SettingsStore::PortsNamedBySystem()) {
        rig.app().ComPortNumber = 4; // a port the test's system does not have
    } else {
        rig.fx.settings().setPortDevice(1, rig.path("no-such-tty"));
    }
    // A blank VFO would be refused too, but only after the port test.
    rig.app().image().fill(0x000, 0x00F, 0xFF);
    const RadioImage before = rig.app().image();
    // One answer more than is needed. If a command went on after the port message, its question
    // would be answered and would show in the list of texts.
    rig.answer({MsgButton::Ok, MsgButton::Ok});
    run(static_cast<Command>(command), rig.main());

    QCOMPARE(rig.dialogs().texts(), QStringList{kCannotOpen});
    const Message& m = rig.dialogs().last();
    QCOMPARE(m.caption, kAppTitle);
    QCOMPARE(m.icon, MsgIcon::Critical);
    QCOMPARE(m.buttons, QList<MsgButton>{MsgButton::Ok});
    QVERIFY(m.detail.contains(busy ? QStringLiteral("in use") : QStringLiteral("No such device")));
    QVERIFY(rig.app().image() == before);
    QVERIFY(rig.clone() == nullptr);
}

// The window's own opening of the port can fail too; it is reported the
// same way, after the question.
void tst_Transfer::portTakenWhileAsking()
{
    OSTRILO_NEEDS_SIMULATOR();
    OSTRILO_SKIP_UNDER_WINE("keep a port for its first opener");
    for (const bool write : {false, true}) {
        Rig rig;
        QVERIFY(rig.start({"--blank", "uhf"}, kBandUhf));
        editChannel7(rig.app());
        const RadioImage before = rig.app().image();
        // Made anew in each pass, like the rig, so the port taken in one pass has no bearing on
        // the next.
        SerialLink other;
        rig.dialogs().onMessage = [&](const Message& m) {
            // The port is free when the command tests it and is taken while the question is up.
            // Taken any earlier, it would be caught by that first test, which is the case above.
            // The question about saving does not end in these words and so does not trigger it.
            if (m.text.endsWith(QLatin1String("Do you wish to continue?")))
                QVERIFY(other.open(rig.sim.ptyPath()));
        };
        // A read first asks about the unsaved edit and so needs one answer more than a write.
        rig.answer(write ? std::initializer_list<MsgButton>{MsgButton::Ok, MsgButton::Ok}
                         : std::initializer_list<MsgButton>{MsgButton::No, MsgButton::Ok, MsgButton::Ok});
        run(write ? Command::Write : Command::Read, rig.main());

        const QStringList expected = write ? QStringList{kWriteQuestion, kCannotOpen}
                                           : QStringList{kSaveQuestion, kReadQuestion, kCannotOpen};
        QCOMPARE(rig.dialogs().texts(), expected);
        QCOMPARE(rig.dialogs().last().icon, MsgIcon::Critical);
        QVERIFY(rig.dialogs().last().detail.contains(QStringLiteral("in use")));
        QVERIFY(rig.app().image() == before);
        QVERIFY(rig.app().IsImageModified());
        QVERIFY(rig.clone() == nullptr);
    }
}

void tst_Transfer::vfoChecksBeforeWriting_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("refused"); // empty: passes to the question

    // -1 stands for the whole record. Filled with FF it breaks all the rules in this table at
    // once, yet only the step is named: it is checked first and the check stops at the first
    // fault.
    QTest::newRow("blank VFO") << -1 << 0xFF << "VFO Step";
    QTest::newRow("step 9") << 0x00D << 0x09 << "VFO Step";
    // The step is the low half of the byte: 0xEF gives 15 and is refused, whatever the high half
    // holds. 8 is the highest step that passes, as the next row and the one before show.
    QTest::newRow("step 15, flags kept") << 0x00D << 0xEF << "VFO Step";
    QTest::newRow("step 8 passes") << 0x00D << 0x08 << "";
    QTest::newRow("RX byte 0x002 FF") << 0x002 << 0xFF << "VFO RX Frequency";
    QTest::newRow("offset byte 0x007 FF") << 0x007 << 0xFF << "VFO Offset Frequency";
    // The duplex value is in the top two bits: 0xC2 gives 3, which is refused, and 0x82 gives 2,
    // which passes. The remaining bits are the same in both rows.
    QTest::newRow("duplex 3") << 0x00C << 0xC2 << "VFO Duplex";
    QTest::newRow("duplex 2 passes") << 0x00C << 0x82 << "";
}

void tst_Transfer::vfoChecksBeforeWriting()
{
    QFETCH(int, address);
    QFETCH(int, value);
    QFETCH(QString, refused);
    OSTRILO_NEEDS_SIMULATOR();

    Rig rig;
    QVERIFY(rig.start({"--blank", "uhf"}, kBandUhf));
    if (address < 0)
        rig.app().image().fill(0x000, 0x00F, 0xFF);
    else
        rig.app().image().set(address, static_cast<std::uint8_t>(value));
    const RadioImage before = rig.app().image();
    // When the settings pass, this Cancel answers the write question, so nothing is sent in any
    // row.
    rig.answer({MsgButton::Cancel});
    WriteToRadio(rig.main());

    if (refused.isEmpty()) {
        QCOMPARE(rig.dialogs().texts(), QStringList{kWriteQuestion});
    } else {
        QCOMPARE(rig.dialogs().texts(),
                 QStringList{QStringLiteral("The following setting is incorrect.\r\n\r\n\"%1\"").arg(refused)});
        QCOMPARE(rig.dialogs().last().icon, MsgIcon::Critical);
        QCOMPARE(rig.dialogs().last().caption, kAppTitle);
    }
    // The checks only report. A refused value is not corrected behind the user's back.
    QVERIFY(rig.app().image() == before);
}

void tst_Transfer::cancelledQuestionTouchesNothing_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

void tst_Transfer::cancelledQuestionTouchesNothing()
{
    QFETCH(bool, write);
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    QVERIFY(rig.start({"--blank", "vhf"}, kBandUhf));
    editChannel7(rig.app());
    const RadioImage before = rig.app().image();
    rig.answer(write ? std::initializer_list<MsgButton>{MsgButton::Cancel}
                     : std::initializer_list<MsgButton>{MsgButton::No, MsgButton::Cancel});
    run(write ? Command::Write : Command::Read, rig.main());

    const QStringList expected = write ? QStringList{kWriteQuestion} : QStringList{kSaveQuestion, kReadQuestion};
    QCOMPARE(rig.dialogs().texts(), expected);
    // Enter on the question starts the transfer, so Ok has to be the default.
    QCOMPARE(rig.dialogs().last().defaultButton, MsgButton::Ok);
    QVERIFY(rig.app().image() == before);
    QVERIFY(rig.app().IsImageModified());
    QString error;
    // Testing the port must not keep it open, and neither may a cancelled command.
    QVERIFY2(SerialLink::TestPort(rig.sim.ptyPath(), &error), qPrintable(error));
}

void tst_Transfer::verifyAfterWrite()
{
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    // Without --once, as one simulator has to serve the write and then two verifications from the
    // same memory.
    QVERIFY(rig.start({"--blank", "uhf"}, kBandUhf));
    rig.app().image() = radioImage(kBandUhf);
    rig.main().RefreshMainView();
    editChannel7(rig.app());

    rig.answer({MsgButton::Ok, MsgButton::Ok});
    WriteToRadio(rig.main());
    QCOMPARE(rig.dialogs().last().text, QStringLiteral("Writing completed!"));
    rig.dialogs().clear();

    const RadioImage written = rig.app().image();
    QString captionOfWindow;
    // The condition is true at once, so the caption is taken at the first poll that finds the
    // window. It acts once; the second verification below does not touch it again.
    WhileCloneRuns look([](frmClone&) { return true; },
                        [&](frmClone& clone) { captionOfWindow = clone.windowTitle(); });
    // Starts as true, so the check further down passes only if the handler has run and found no
    // visible window.
    bool windowUpAtReport = true;
    rig.dialogs().onMessage = [&](const Message&) {
        windowUpAtReport = rig.clone() != nullptr && rig.clone()->isVisible();
    };
    VerifyRadio(rig.main());
    QCOMPARE(rig.dialogs().texts(), QStringList{kEqual});
    QCOMPARE(rig.dialogs().last().icon, MsgIcon::Information);
    QCOMPARE(rig.dialogs().last().caption, kAppTitle);
    QVERIFY(rig.dialogs().reports.isEmpty());
    QCOMPARE(captionOfWindow, QStringLiteral("Verify data in radio"));
    QVERIFY(!windowUpAtReport); // no "Reading completed!": the result follows the window
    // Verifying changes nothing in the program and keeps no backup.
    QVERIFY(rig.app().image() == written);
    // A verification is no save either: the edit of channel 7 stays unsaved although the radio
    // holds it.
    QVERIFY(rig.app().IsImageModified());
    QVERIFY(rig.app().canUndo());
    QVERIFY(BackupStore().backups().isEmpty());

    // Now the program holds something the radio does not.
    rig.app().apply("Change", [](RadioImage& img) {
        StoreFrequencyText(img, Addr::channelBase(3), "433.52500");
        img.set(0x900, 0x12);
    });
    rig.dialogs().clear();
    VerifyRadio(rig.main());
    QVERIFY(rig.dialogs().messages.isEmpty());
    QCOMPARE(rig.dialogs().reports.size(), 1);
    const Report& report = rig.dialogs().reports.first();
    QCOMPARE(report.caption, QStringLiteral("Verify Radio"));
    QCOMPARE(report.summary, QStringLiteral("The radio does not hold this data: 3 differences, each shown as the "
                                            "program's value -> the radio's value."));
    QCOMPARE(report.sections.size(), 2);
    QCOMPARE(report.sections.at(0).heading, QStringLiteral("Fields"));
    QCOMPARE(report.sections.at(0).lines,
             (QStringList{"CH 3: RX: 433.52500 -> 433.50000", "CH 3: TX: 433.52500 -> 433.50000"}));
    QCOMPARE(report.sections.at(1).heading, QStringLiteral("Bytes that no field accounts for"));
    // The radio still has FF at this address, as the write before took place when the program had
    // it too.
    QCOMPARE(report.sections.at(1).lines, QStringList{"0x900: 12 -> FF  (not used)"});
}

void tst_Transfer::verifyReportsWhatTheRadioHolds()
{
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    RadioImage radio = radioImage(kBandUhf);
    // Row 255 is never written, so it is never compared.
    radio.fill(0xFF0, 0xFFF, 0x00);
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    QVERIFY(rig.start({"--image", rig.path("radio.bin")}, kBandUhf));
    rig.app().image() = radioImage(kBandUhf);
    StoreChannelName(rig.app().image(), 3, "AWAY");
    for (int i = 0; i < 4; ++i)
        rig.app().image().set(Addr::EmbeddedMessage + i, static_cast<std::uint8_t>('A' + i));
    // Channel 128 starts at 0x800, so this is 0x801. The channel is not in use in either image,
    // and the byte is reported by its address instead of as a field.
    rig.app().image().set(Addr::channelBase(128) + 1, 0x12);
    // The frequency is kept as decimal digits, two to a byte, with the lowest byte first. 01 in
    // byte 0 therefore changes the last two digits, and 450.00000 becomes 450.00001.
    rig.app().image().set(0x000, 0x01);
    const RadioImage before = rig.app().image();

    VerifyRadio(rig.main());
    QCOMPARE(rig.dialogs().reports.size(), 1);
    const QList<ReportSection>& sections = rig.dialogs().reports.first().sections;
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections.at(0).lines, (QStringList{"VFO: RX Frequency: 450.00001 -> 450.00000",
                                                "CH 3: Name: \"AWAY\" -> \"HOME\"",
                                                "Embedded message: Message: \"ABCD\" -> \"\""}));
    QCOMPARE(sections.at(1).lines, QStringList{"0x801: 12 -> FF  (CH 128 record +1)"});
    QVERIFY(rig.app().image() == before);

    // A radio that differs everywhere: every difference is listed.
    rig.dialogs().clear();
    // XOR with a value other than zero changes every byte, so all 255 * 16 = 4080 compared bytes
    // differ.
    for (int a = 0; a < Addr::LastRow; ++a)
        rig.app().image().set(a, static_cast<std::uint8_t>(radio.at(a) ^ 0x5A));
    VerifyRadio(rig.main());
    QCOMPARE(rig.dialogs().reports.size(), 1);
    qsizetype lines = 0;
    for (const ReportSection& section : rig.dialogs().reports.first().sections)
        lines += section.lines.size();
    // Well above what a shortened list would hold. The number in the summary must then match the
    // lines counted here, fields and loose bytes together.
    QVERIFY2(lines > 1000, qPrintable(QString::number(lines)));
    QVERIFY(rig.dialogs().reports.first().summary.contains(QStringLiteral(": %1 differences,").arg(lines)));
}

// The last block's answer is not awaited, so only a read-back shows that
// the radio dropped it.
void tst_Transfer::verifyAfterWritingFindsADroppedLastBlock()
{
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    QVERIFY(rig.start({"--blank", "uhf", "--drop-write-at-row", "254"}, kBandUhf));
    QAction* item = rig.fx.action("mnuProgram_VerifyAfterWriting");
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    item->trigger();
    // Stored as soon as the item is chosen, not only at exit, and under Program and not BackUp, as
    // the next line checks.
    QCOMPARE(rig.fx.storedValue("Program/VerifyAfterWriting").toBool(), true);
    QVERIFY(!rig.fx.storedValue("BackUp/VerifyAfterWriting").isValid());
    rig.app().image() = radioImage(kBandUhf);
    // 0xFE0 is the first byte of row 254, the last block written and the one the radio drops. The
    // rest of that row is the same as in the blank radio, so exactly one difference is left.
    rig.app().image().set(0xFE0, 0x42);
    rig.main().RefreshMainView();

    rig.answer({MsgButton::Ok, MsgButton::Ok});
    WriteToRadio(rig.main());
    // The write itself seems to succeed. The verification starts by itself after the message and
    // asks nothing.
    QCOMPARE(rig.dialogs().texts(), (QStringList{kWriteQuestion, "Writing completed!"}));
    QCOMPARE(rig.dialogs().reports.size(), 1);
    const Report& report = rig.dialogs().reports.first();
    QVERIFY2(report.summary.startsWith(QLatin1String("The radio does not hold this data: 1 difference,")),
             qPrintable(report.summary));
    // After a write, what to do about it.
    QVERIFY2(report.summary.endsWith(QLatin1String("the radio's value. Write the radio again.")),
             qPrintable(report.summary));
    QCOMPARE(report.sections.size(), 1);
    QCOMPARE(report.sections.first().lines, QStringList{"0xFE0: 42 -> FF  (not used)"});

    // The choice is remembered for the next run.
    frmMain& again = rig.fx.restart();
    Q_UNUSED(again);
    QVERIFY(rig.fx.action("mnuProgram_VerifyAfterWriting")->isChecked());
}

void tst_Transfer::cancelMidWrite_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<MsgButton>>("answers"); // after "Write data to radio."
    QTest::addColumn<QStringList>("texts");         // after "Write data to radio."
    QTest::addColumn<bool>("partly");

    QTest::newRow("Cancel, Yes: stops") << "button" << QList<MsgButton>{MsgButton::Yes}
                                       << QStringList{kStopWriting, kPartlyWritten} << true;
    // After No the transfer goes on, but the radio is still stalled at row 100. That brings the
    // retry question, and Retry then completes the write.
    QTest::newRow("Escape, No: goes on") << "escape" << QList<MsgButton>{MsgButton::No, MsgButton::Retry}
                                        << QStringList{kStopWriting, kCheckConnection, "Writing completed!"} << false;
    // Nothing is queued, so each message gets its default button: No to stopping, then Retry.
    // Closing a window by accident must not break off a write.
    QTest::newRow("close box, default is No")
        << "close" << QList<MsgButton>{} << QStringList{kStopWriting, kCheckConnection, "Writing completed!"}
        << false;
    // Here nothing acts on the window. The stall alone leads to the question, and Cancel there
    // needs no second question before the warning.
    QTest::newRow("retry question, Cancel") << "" << QList<MsgButton>{MsgButton::Cancel}
                                           << QStringList{kCheckConnection, kPartlyWritten} << true;
}

// Stopping a write that has begun is asked first; one that stopped after its
// first block says what it left in the radio.
void tst_Transfer::cancelMidWrite()
{
    QFETCH(QString, how);
    QFETCH(QList<MsgButton>, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, partly);
    OSTRILO_NEEDS_SIMULATOR();

    Rig rig;
    const RadioImage old = radioImage(kBandUhf);
    const QString out = rig.path("out.bin");
    QVERIFY(writeRaw(rig.path("radio.bin"), old));
    // The radio stalls at row 100, long enough to act on the window.
    QVERIFY(rig.start({"--image", rig.path("radio.bin"), "--out", out, "--once", "--no-reply-at-row", "100"},
                      kBandUhf));
    rig.app().image() = radioImage(kBandUhf);
    // Rows 1 to 127 are all 0x33 in the program. Below, one cell of a row before the stall and one
    // after it are enough to tell how far the write came.
    rig.app().image().fill(0x010, 0x7FF, 0x33); // every channel row differs from the radio's
    const RadioImage sent = rig.app().image();

    std::unique_ptr<WhileCloneRuns> act;
    if (!how.isEmpty())
        act = stopAtBlock100(how);
    // While the question is up the transfer waits: nothing is sent and the
    // reply timer does not ask.
    qint64 sentAtQuestion = -1;
    qint64 sentAfterWaiting = -1;
    rig.dialogs().onMessage = [&](const Message& m) {
        if (m.text != kStopWriting || !rig.clone())
            return;
        QCOMPARE(m.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
        QCOMPARE(m.defaultButton, MsgButton::No);
        sentAtQuestion = rig.clone()->MSComm1()->bytesSent();
        // Longer than the 500 ms after which a missing reply is asked about. If the timer ran on
        // behind the question, it would ask in this time and add a text to the list.
        QTest::qWait(700);
        sentAfterWaiting = rig.clone()->MSComm1()->bytesSent();
    };
    rig.answer({MsgButton::Ok});
    for (const MsgButton b : answers)
        rig.dialogs().answers.enqueue(b);
    WriteToRadio(rig.main());

    QCOMPARE(rig.dialogs().texts(), QStringList{kWriteQuestion} + texts);
    // Empty in the row where the retry question ends the write by itself.
    if (act)
        QVERIFY(act->done());
    if (texts.first() == kStopWriting) {
        QVERIFY(sentAtQuestion > 0);
        QCOMPARE(sentAfterWaiting, sentAtQuestion);
    }
    if (partly) {
        const Message& warning = rig.dialogs().last();
        QCOMPARE(warning.caption, QStringLiteral("Warning"));
        QCOMPARE(warning.icon, MsgIcon::Exclamation);
    }
    // The memory file is read only after the simulator has ended.
    QVERIFY(rig.sim.waitForExit());

    // What the warning says is what the radio holds: the new rows, then its old data.
    RadioImage radioAfter;
    QVERIFY(readRaw(out, radioAfter));
    QCOMPARE(radioAfter.cell(0, 0), sent.cell(0, 0));
    QCOMPARE(radioAfter.cell(99, 0), sent.cell(99, 0));
    // Row 120 lies behind the stall. It holds the old data when the write was stopped and 0x33
    // when it went on to the end.
    QCOMPARE(radioAfter.cell(120, 0), partly ? old.cell(120, 0) : sent.cell(120, 0));
    QVERIFY(rig.app().image() == sent);
}

// A pulled cable is named in the question and in the window; Retry opens the
// port again once the device is back.
void tst_Transfer::hangUpNamesTheLostConnection()
{
    OSTRILO_NEEDS_SIMULATOR();
    OSTRILO_SKIP_UNDER_WINE("report the far end of the line going away");
    Rig rig;
    const QString link = rig.path("radio-link");
    QVERIFY(rig.start({"--blank", "vhf", "--hangup-at-row", "20"}, kBandUhf));
    // The program is given a link and not the terminal itself. The second simulator gets a
    // terminal with another path, and moving the link makes it look like the same device coming
    // back.
    QVERIFY(QFile::link(rig.sim.ptyPath(), link));
    rig.fx.settings().setPortDevice(1, link);

    const RadioImage radio = radioImage(kBandVhf);
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    SimProcess back;
    QString detail;
    QString status;
    bool statusShown = false;
    rig.dialogs().onMessage = [&](const Message& m) {
        // Only the first retry question swaps the device. A second one would otherwise start the
        // simulator again and move the link once more.
        if (m.text != kCheckConnection || !detail.isEmpty())
            return;
        detail = m.detail;
        if (frmClone* clone = rig.clone()) {
            status = clone->lblStatus()->text();
            statusShown = clone->lblStatus()->isVisible();
        }
        // The device comes back, under the same name.
        QVERIFY(back.start({"--image", rig.path("radio.bin"), "--once"}));
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(back.ptyPath(), link));
    };
    rig.answer({MsgButton::Ok, MsgButton::Retry, MsgButton::Ok});
    ReadFromRadio(rig.main());

    QVERIFY2(detail.startsWith(QStringLiteral("The connection to %1 was lost").arg(link)), qPrintable(detail));
    QCOMPARE(status, detail);
    QVERIFY(statusShown);
    QCOMPARE(rig.dialogs().texts(), (QStringList{kReadQuestion, kCheckConnection, "Reading completed!"}));
    // The first simulator was blank, so these bytes can only have come from the second one, read
    // from the beginning.
    QVERIFY(rig.app().image() == radio);
    QVERIFY(back.waitForExit());
}

void tst_Transfer::failureDetail_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QString>("detail");
    // The address is the row times 16: row 40 gives 640, which is 0x280, and row 255 gives 0xFF0.
    QTest::newRow("no reply") << QStringList{"--no-reply-at-row", "40"}
                              << "The radio did not answer at row 40 (address 0x280).";
    QTest::newRow("short block") << QStringList{"--short-block-at-row", "255"}
                                 << "The radio answered wrongly at row 255 (address 0xFF0).";
    QTest::newRow("noise at the handshake") << QStringList{"--babble"} << "The radio answered the handshake wrongly.";
}

// The retry question says what went wrong, not only that something did.
void tst_Transfer::failureDetail()
{
    QFETCH(QStringList, fault);
    QFETCH(QString, detail);
    OSTRILO_NEEDS_SIMULATOR();
    Rig rig;
    QVERIFY(rig.start(QStringList{"--blank", "vhf"} + fault, kBandUhf));
    rig.answer({MsgButton::Ok, MsgButton::Cancel});
    ReadFromRadio(rig.main());
    QCOMPARE(rig.dialogs().texts(), (QStringList{kReadQuestion, kCheckConnection}));
    // Compared whole, as this text is all the user learns about the cause.
    QCOMPARE(rig.dialogs().last().detail, detail);
}

void tst_Transfer::backupFailureIsReportedOnce()
{
    OSTRILO_NEEDS_SIMULATOR();
    // A file where the backup folder belongs: no backup can be saved.
    const QString folder = BackupStore::DefaultFolder();
    // Only the parent is made. The path of the folder itself must be free for the file, which then
    // keeps the program from creating the folder. init() removes it before the next test.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Rig rig;
    const RadioImage radio = radioImage(kBandVhf);
    QVERIFY(writeRaw(rig.path("radio.bin"), radio));
    QVERIFY(rig.start({"--image", rig.path("radio.bin")}, kBandUhf));
    editChannel7(rig.app());
    // For the question about saving, the read question, the completion message and the warning, in
    // that order.
    rig.answer({MsgButton::No, MsgButton::Ok, MsgButton::Ok, MsgButton::Ok});
    ReadFromRadio(rig.main());

    // Four and no more: the failed backup is reported once. It also makes the access by index
    // below possible.
    QCOMPARE(rig.dialogs().messages.size(), 4);
    QCOMPARE(rig.dialogs().messages.at(2).text, QStringLiteral("Reading completed!"));
    const Message& warning = rig.dialogs().last();
    QCOMPARE(warning.text, QStringLiteral("The data read from the radio could not be kept as a backup."));
    QCOMPARE(warning.icon, MsgIcon::Exclamation);
    QCOMPARE(warning.caption, kAppTitle);
    QVERIFY(!warning.detail.isEmpty());
    // The read itself stands.
    QVERIFY(rig.app().image() == radio);
    QVERIFY(!rig.app().IsImageModified());
    QCOMPARE(rig.app().undoName(), std::string("Read from Radio"));
}

void tst_Transfer::programMenuToolbarAndKeys_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("first"); // the first message the command shows

    QTest::newRow("menu Read from Radio") << "mnuProgram_Read" << kReadQuestion;
    QTest::newRow("toolbar Read") << "tlbActions_Read" << kReadQuestion;
    QTest::newRow("Ctrl+R") << "Ctrl+R" << kReadQuestion;
    QTest::newRow("menu Write to Radio") << "mnuProgram_Write" << kWriteQuestion;
    QTest::newRow("toolbar Write") << "tlbActions_Write" << kWriteQuestion;
    QTest::newRow("Ctrl+W") << "Ctrl+W" << kWriteQuestion;
    // A verification asks nothing, so its result is the first message. The program starts with a
    // UHF image equal to the simulator's UHF blank in the rows compared; a different band here
    // would give a report and no message.
    QTest::newRow("menu Verify Radio") << "mnuProgram_Verify" << kEqual;
}

void tst_Transfer::programMenuToolbarAndKeys()
{
    QFETCH(QString, how);
    QFETCH(QString, first);
    OSTRILO_NEEDS_SIMULATOR();

    Rig rig;
    QVERIFY(rig.start({"--blank", "uhf"}, kBandUhf));
    // Ends a read or a write at its question. Here it matters only that the command was started
    // and which one it was.
    rig.answer({MsgButton::Cancel});
    if (how == QLatin1String("Ctrl+R"))
        QTest::keyClick(&rig.main(), Qt::Key_R, Qt::ControlModifier);
    else if (how == QLatin1String("Ctrl+W"))
        QTest::keyClick(&rig.main(), Qt::Key_W, Qt::ControlModifier);
    else {
        // The menu item and the toolbar button are separate names for the same command, and both
        // must be enabled without any preparation.
        QAction* action = rig.fx.action(how);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    QVERIFY(!rig.dialogs().messages.isEmpty());
    QCOMPARE(rig.dialogs().messages.first().text, first);
}

// A frequency typed into the grid and not yet confirmed is part of what is
// written, and a read's Cancel keeps it.
void tst_Transfer::commandsCommitThePendingCellEdit()
{
    OSTRILO_NEEDS_SIMULATOR();
    for (const bool write : {false, true}) {
        Rig rig;
        QVERIFY(rig.start({"--blank", "uhf"}, kBandUhf));
        ChannelGrid& grid = rig.fx.grid();
        grid.setCurrentGridCell(2, ChannelGrid::RxColumn);
        grid.setFocus();
        QTRY_VERIFY(grid.hasFocus());
        // The first digit opens the cell's editor and is taken over as its first character. The
        // rest goes to the widget that then has the focus, the editor, which makes 433.5 in all.
        QTest::keyClick(&grid, Qt::Key_4);
        QVERIFY(grid.isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("33.5"));

        // The typed frequency is a change, so a read asks about it first.
        rig.answer({MsgButton::Cancel});
        // Called directly, without leaving the cell first, so the command itself has to finish the
        // edit.
        run(write ? Command::Write : Command::Read, rig.main());
        QCOMPARE(rig.dialogs().texts(), QStringList{write ? kWriteQuestion : kSaveQuestion});
        QVERIFY(!grid.isEditing());
        // Both passes cancel, and the frequency is in the image all the same, filled up to five
        // decimals. The commit therefore comes before the first question.
        QCOMPARE(QString::fromStdString(BcdFrequencyText(rig.app().image(), Addr::channelBase(2))),
                 QStringLiteral("433.50000"));
    }
}

// With the real message boxes the port and the timers go on delivering
// inside each box's own event loop: the transfer must wait for the answer.
void tst_Transfer::realMessageBoxes()
{
    OSTRILO_NEEDS_SIMULATOR();
    QTemporaryDir dir;
    const RadioImage radio = radioImage(kBandVhf);
    QVERIFY(writeRaw(dir.filePath("radio.bin"), radio));
    SimProcess sim;
    // The fault at row 40 brings up the retry question; the answer to the
    // last write block arrives while "Writing completed!" is up.
    QVERIFY(sim.start({"--image", dir.filePath("radio.bin"), "--no-reply-at-row", "40"}));
    // Set up by hand and not through Rig, whose dialogs are scripted. The settings, the program's
    // data and the dialogs are declared before the window that is given them, so they are
    // destroyed after it.
    SettingsStore settings(dir.filePath("settings.ini"));
    settings.setPortDevice(1, sim.ptyPath());
    settings.writeBackUp(kBandUhf, 1);
    modMain app;
    QtUserDialogs dialogs;
    frmMain main(app, dialogs, settings);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // Presses each box's default button a moment after it came up. A radio
    // that refuses for good would keep the retry question coming: past a few
    // boxes or some seconds the way out is taken instead, and the test fails.
    constexpr int kMaxBoxes = 8;
    constexpr qint64 kMaxMs = 30000;
    QStringList texts;
    QTimer presser;
    presser.setInterval(20);
    // Becomes null when the box is deleted. A new box that happens to get the same address is then
    // still recognised as new.
    QPointer<QMessageBox> seen;
    QElapsedTimer clock;
    bool overran = false;
    // The timer fires inside the event loops of the boxes and of the transfer window, which is the
    // only way to press anything while a command has not yet returned. It takes the test's
    // variables by reference, so they have to outlive it.
    QObject::connect(&presser, &QTimer::timeout, &presser, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        const bool tooLong = clock.elapsed() > kMaxMs;
        if (!box) {
            // No box is up, but the transfer window hangs past the limit. Rejecting it lets the
            // command return, so that the test fails instead of blocking the run.
            if (auto* clone = qobject_cast<frmClone*>(modal); clone && tooLong) {
                overran = true;
                clone->reject();
            }
            return;
        }
        // A box gets at least one interval of 20 ms before it is pressed. In that time bytes
        // arrive and timers fire behind it, which is what this test is about.
        if (box != seen) {
            seen = box; // give the line a turn or two while the box is up
            return;
        }
        texts << box->text();
        if (texts.size() > kMaxBoxes || tooLong) {
            overran = true;
            // Cancel is tried before No. A box with neither gets its default button below, so each
            // box is closed one way or another.
            for (const auto which : {QMessageBox::Cancel, QMessageBox::No}) {
                if (QAbstractButton* wayOut = box->button(which)) {
                    wayOut->click();
                    return;
                }
            }
        }
        box->defaultButton()->click();
    });
    presser.start();
    clock.start();
    ReadFromRadio(main);
    QVERIFY2(!overran, qPrintable(texts.join(QLatin1Char('|'))));
    // The retry question is there exactly once. A transfer that ran on behind the open box could
    // bring it up again or complete too early.
    QCOMPARE(texts, (QStringList{kReadQuestion, kCheckConnection, "Reading completed!"}));
    QVERIFY(app.image() == radio);
    QVERIFY(!app.IsImageModified());

    // The count of boxes and the time start afresh for the write, while overran stays set once it
    // has been.
    texts.clear();
    clock.start();
    WriteToRadio(main);
    QVERIFY2(!overran, qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts, (QStringList{kWriteQuestion, "Writing completed!"}));
    presser.stop();
    main.close();
}

// Makes the main function, with an application object for widgets, and runs the slots. The moc
// file is included below because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(tst_Transfer)
#include "tst_transfer.moc"
