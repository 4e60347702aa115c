// ostrilo-cli read and write against the simulated radio on a real
// pseudo-terminal: output, exit codes, verify, retries and backups.

#include "SimProcess.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"
#include "platform/BackupStore.h"
#include "platform/SerialLink.h"
#include "storage/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/types.h>

using namespace ostrilo;
using ostrilo::test::SimProcess;
using ostrilo::test::readRaw;
using ostrilo::test::writeRaw;

namespace {

// The Windows build has no simulator of its own: there, its pseudo-terminal
// is reached from the build machine as a COM port of Wine (cli_serial_wine).
constexpr const char* kNoSimulator = "no simulated radio in this build";

// A blank image with channels and a pattern in the unused rows, so that a
// row stored in the wrong place shows.
RadioImage radioImage(std::uint8_t band, int seed)
{
    RadioImage image;
    // The band character goes in before ResetImageData, the same order that
    // wrongModelWritesNothing uses for the blank image it compares the radio with. Any band other
    // than kBandVhf, such as the bad '7', takes the UHF frequency below.
    image.set(Addr::BandCharacter, band);
    ResetImageData(image);
    // Within a 16-byte row neighbouring bytes differ by 13, and the same column one row on differs
    // by 16 * 13 = 208, so a row that lands on its neighbour is seen. With seed 41 the byte at
    // 0x810 is (2064 * 13 + 41) & 0xFF = 0xF9. Two images with different seeds below 256 differ in
    // every byte of this range.
    for (int a = 0x810; a < 0x9A0; ++a)
        image.set(a, static_cast<std::uint8_t>((a * 13 + seed) & 0xFF));
    const char* rx = band == kBandVhf ? "146.52000" : "446.00625";
    // Channel 5 has to stay in this list: verifyFindsWhatTheRadioStoredWrong spoils row 5, which
    // holds its record, and expects that channel in the report.
    for (int channel : {1, 5, 128}) {
        const int base = Addr::channelBase(channel);
        StoreFrequencyText(image, base + ChannelRecord::RxFreq, rx);
        image.set(base + ChannelRecord::ModeByte, 0x02);
        image.set(base + ChannelRecord::FlagByte, 0x00);
        // TX is given the same frequency as RX. When the verify test damages the RX bytes of
        // channel 5, the reported TX moves with them, which is why that report has two lines for
        // one channel.
        StoreTxFrequency(image, channel, rx, rx);
        SetChannelInUse(image, channel, true);
    }
    // Row 255 carries the seed as a marker. A read brings it along, while a write leaves the
    // radio's own row 255 alone, so tests of a write compare with sameRows up to 0xFEF and not
    // with ==.
    for (int a = 0xFF0; a < 0x1000; ++a)
        image.set(a, static_cast<std::uint8_t>(seed));
    return image;
}

// Gives nullopt when the file is missing or refused, so a test can tell a failed save from a wrong
// image. The name is encoded the way the file system expects, because ReadDataFile takes a plain
// byte string.
std::optional<RadioImage> readDataFile(const QString& path)
{
    const DataFileResult file = ReadDataFile(QFile::encodeName(path).toStdString());
    if (!file.ok())
        return std::nullopt;
    return file.image;
}

// lastAddress is included in the comparison. Rows are 16 bytes long, so 0xFEF is the last byte of
// row 254 (254 * 16 + 15 = 4079) and leaves out row 255, which starts at 0xFF0.
bool sameRows(const RadioImage& a, const RadioImage& b, int lastAddress)
{
    for (int address = 0; address <= lastAddress; ++address) {
        if (a.at(address) != b.at(address))
            return false;
    }
    return true;
}

// What one run of the tool left behind. The exit code stays -1 if the tool did not start, ran too
// long or crashed, a value that no test here expects, so such a run fails the first comparison.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The full progress output of one undisturbed transfer: eleven lines from "title: 0%" to "title:
// 100%" in steps of ten. Tests that compare stderr with it exactly also prove that no warning and
// no retry was printed. A run that reads and writes has two such blocks, in the order of the
// transfers.
QString progressLines(const QString& title)
{
    QString lines;
    for (int percent = 0; percent <= 100; percent += 10)
        lines += QStringLiteral("%1: %2%\n").arg(title).arg(percent);
    return lines;
}

} // namespace

// Each test prepares files in its own temporary folder, starts a simulated radio on a
// pseudo-terminal, runs the tool against that terminal, and then checks exit code, both output
// streams and the files left behind. Simulators that get --once are waited for with waitForExit,
// and a memory dump asked for with --out is read after that. Tests that need several connections
// leave --once out and do not wait.
class tst_CliSerial : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readSavesTheFileAndABackup_data();
    void readSavesTheFileAndABackup();
    void readWithABrokenBackupFolderStillSaves();
    void portByComNumber();
    void writeAndVerify();
    void verifyFindsWhatTheRadioStoredWrong();
    void backupBeforeWriting_data();
    void backupBeforeWriting();
    void namedBackupFolderKeepsEveryBackup();
    void wrongModelWritesNothing();
    void retriesThenFails_data();
    void retriesThenFails();
    void interruptedWriteSaysWhatTheRadioHolds();
    void portThatCannotBeOpened_data();
    void portThatCannotBeOpened();
    void portNumberOutsideComOneToFour_data();
    void portNumberOutsideComOneToFour();
    void vfoCheckBeforeThePort_data();
    void vfoCheckBeforeThePort();

private:
    // The tool with its own data and settings folders.
    void start(QProcess& process, const QStringList& arguments);
    // Runs the tool to its end and collects its output. A test that has to act while the tool is
    // working uses start() directly.
    CliRun run(const QStringList& arguments);
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Saves the image as a data file in the test's folder and returns its full path, or an empty
    // string if it could not be written.
    QString dataFile(const QString& name, const RadioImage& image);
    // Where the tool puts backups when no --backup-dir is given. The leading "data" has to match
    // the XDG_DATA_HOME that start() sets; otherwise the tests that expect no backup would look in
    // the wrong place and pass for nothing.
    QString backupFolder() const { return path(QStringLiteral("data/Pellanor/Ostrilo/backups")); }

    // Owns the folder that path() builds on. QTemporaryDir deletes the folder with its contents
    // when it is destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Qt Test calls this before every test function and again before every data row. Replacing the
// pointer removes the previous folder, so backups and settings of one row cannot reach the next;
// the checks for exactly one backup depend on that.
void tst_CliSerial::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// The tool runs with its own data and settings folders, never the user's.
void tst_CliSerial::start(QProcess& process, const QStringList& arguments)
{
    // The rest of the environment is passed on, because setProcessEnvironment replaces all of it
    // and the tool may need other variables to run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    // start() returns without waiting for the process, so the caller has to wait for it and must
    // keep the QProcess alive meanwhile.
    process.start(QStringLiteral(OSTRILO_CLI_PATH), arguments);
}

CliRun tst_CliSerial::run(const QStringList& arguments)
{
    QProcess process;
    start(process, arguments);
    CliRun result;
    // Five seconds to start and sixty to finish. A tool that hangs is killed and waited for, and
    // the untouched result with exit code -1 goes back to the test.
    if (!process.waitForStarted(5000) || !process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // QProcess gives no meaningful exit code after a crash, so a crash is turned into -1 too.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The two streams are kept apart, so a test can demand exact results on stdout while progress
    // and warnings go to stderr.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString tst_CliSerial::dataFile(const QString& name, const RadioImage& image)
{
    const QString file = path(name);
    // WriteDataFile reports an error as text, so an empty result means success.
    if (!WriteDataFile(QFile::encodeName(file).toStdString(), image).empty())
        return {};
    return file;
}

void tst_CliSerial::readSavesTheFileAndABackup_data()
{
    // The band travels as int and is cast back to a byte in the test.
    QTest::addColumn<int>("band");
    QTest::newRow("VHF radio") << int(kBandVhf);
    // The data file gets the model code repaired as the program would; the
    // backup keeps what the radio held.
    QTest::newRow("radio with a bad band character") << int('7');
}

// Follows one memory through a whole read: the simulator serves radio.bin, the tool saves it
// twice, and both files are read back. The backup has to equal the radio byte for byte, the data
// file has to equal the radio after ApplyModelCode.
void tst_CliSerial::readSavesTheFileAndABackup()
{
    QFETCH(int, band);
    const RadioImage radio = radioImage(static_cast<std::uint8_t>(band), 41);
    QVERIFY(writeRaw(path(QStringLiteral("radio.bin")), radio));
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--image"), path(QStringLiteral("radio.bin")), QStringLiteral("--once")}));

    const QString out = path(QStringLiteral("read.dat"));
    const CliRun r = run({QStringLiteral("read"), QStringLiteral("--port"), sim.ptyPath(), QStringLiteral("-o"), out});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, progressLines(QStringLiteral("Read data from radio")));

    const QStringList backups = QDir(backupFolder()).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    // The name holds the time of the read, which the test cannot know beforehand. Its form is
    // checked here, and the name found is then used to build the exact output expected below.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^read-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.dat$)"))
                 .match(backups.first())
                 .hasMatch(),
             qPrintable(backups.first()));
    const QString backup = backupFolder() + QLatin1Char('/') + backups.first();
    QCOMPARE(r.out, QStringLiteral("Reading completed!\nBackup saved: %1\nSaved %2\n").arg(backup, out));

    const auto backedUp = readDataFile(backup);
    QVERIFY(backedUp.has_value());
    QVERIFY(*backedUp == radio);
    const auto saved = readDataFile(out);
    QVERIFY(saved.has_value());
    RadioImage expected = radio;
    ApplyModelCode(expected);
    QVERIFY(*saved == expected);
    // The expected image comes from ApplyModelCode itself, so this line pins the outcome
    // separately: VHF stays VHF, and the bad character '7' becomes UHF.
    QCOMPARE(saved->at(Addr::BandCharacter), band == kBandVhf ? kBandVhf : kBandUhf);
    QVERIFY(sim.waitForExit());
}

// After a read, a failed backup is a warning and the exit code stays 0, since the data file itself
// was saved. backupBeforeWriting covers the stricter case, where a missing backup stops the write.
void tst_CliSerial::readWithABrokenBackupFolderStillSaves()
{
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("vhf"), QStringLiteral("--once")}));
    // A plain file with the folder's name makes creating the folder fail, whatever rights the user
    // running the test has.
    QFile inTheWay(path(QStringLiteral("not-a-folder")));
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    const QString out = path(QStringLiteral("read.dat"));
    const CliRun r = run({QStringLiteral("read"), QStringLiteral("--port"), sim.ptyPath(), QStringLiteral("-o"), out,
                          QStringLiteral("--backup-dir"), path(QStringLiteral("not-a-folder"))});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Reading completed!\nSaved %1\n").arg(out));
    QCOMPARE(r.err.count(QStringLiteral("warning")), 1);
    QVERIFY2(r.err.endsWith(QStringLiteral("ostrilo-cli: warning: Cannot create the backup folder %1.\n")
                                .arg(path(QStringLiteral("not-a-folder")))),
             qPrintable(r.err));
    QVERIFY(readDataFile(out).has_value());
    QVERIFY(sim.waitForExit());
}

// Port number 3 is looked up as Ports/COM3 in the settings and leads to the simulator's terminal.
// The test also covers the long option --output and --no-backup.
void tst_CliSerial::portByComNumber()
{
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("uhf"), QStringLiteral("--once")}));
    {
        // The inner block matters: QSettings writes its file at the latest when it is destroyed,
        // and the tool is a separate process that must find the entry on disk. The path has to lie
        // under the XDG_CONFIG_HOME that start() sets.
        QDir().mkpath(path(QStringLiteral("config/Pellanor")));
        QSettings settings(path(QStringLiteral("config/Pellanor/Ostrilo.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Ports/COM3"), sim.ptyPath());
    }
    const QString out = path(QStringLiteral("com3.dat"));
    const CliRun r =
        run({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("3"), QStringLiteral("--output"), out,
             QStringLiteral("--no-backup")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Reading completed!\nSaved %1\n").arg(out));
    // With --no-backup not even the folder is created.
    QVERIFY(!QFileInfo::exists(backupFolder()));
    QVERIFY(sim.waitForExit());
}

void tst_CliSerial::writeAndVerify()
{
    const RadioImage image = radioImage(kBandUhf, 77);
    const QString file = dataFile(QStringLiteral("image.dat"), image);
    QVERIFY(!file.isEmpty());

    // Each pass has its own blank simulator and its own dump file, so the second pass cannot
    // succeed on data that the first one wrote.
    for (const bool verify : {false, true}) {
        const QString written = path(verify ? QStringLiteral("verified.bin") : QStringLiteral("written.bin"));
        if (!SimProcess::available())
            QSKIP(kNoSimulator);
        SimProcess sim;
        QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("uhf"), QStringLiteral("--out"), written,
                           QStringLiteral("--once")}));
        // A verify reads the radio back in the same run of the tool, and --once covers both
        // transfers: the simulator ends after them.
        QStringList arguments{QStringLiteral("write"), QStringLiteral("--port"), sim.ptyPath(), file};
        if (verify)
            arguments << QStringLiteral("--verify");
        const CliRun r = run(arguments);
        QCOMPARE(r.exitCode, 0);
        if (verify) {
            QCOMPARE(r.out,
                     QStringLiteral("Writing completed!\nVerified: the radio holds %1 (rows 00_ to FE_).\n").arg(file));
            QCOMPARE(r.err, progressLines(QStringLiteral("Write data to radio")) +
                                progressLines(QStringLiteral("Read data from radio")));
        } else {
            QCOMPARE(r.out, QStringLiteral("Writing completed!\n"));
            QCOMPARE(r.err, progressLines(QStringLiteral("Write data to radio")));
        }
        QVERIFY(sim.waitForExit());

        RadioImage radio;
        QVERIFY(readRaw(written, radio));
        QVERIFY(sameRows(radio, image, 0xFEF));
        // The file has 77 (0x4D) in row 255 and the blank radio 0xFF. Finding 0xFF there shows
        // that the write stopped after row 254.
        QCOMPARE(radio.at(0xFF0), std::uint8_t{0xFF}); // row 255 is never sent
        // A verify reads the radio, but it is no Read from Radio: no backup.
        QVERIFY(!QFileInfo::exists(backupFolder()));
    }
}

// The simulator stores one byte of row 5 wrongly while the transfer itself goes well, so the tool
// says that writing completed and the verify finds the difference.
void tst_CliSerial::verifyFindsWhatTheRadioStoredWrong()
{
    const RadioImage image = radioImage(kBandUhf, 3);
    const QString file = dataFile(QStringLiteral("image.dat"), image);
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("uhf"), QStringLiteral("--corrupt-write-at-row"),
                       QStringLiteral("5"), QStringLiteral("--once")}));
    const CliRun r = run({QStringLiteral("write"), QStringLiteral("--port"), sim.ptyPath(), file,
                          QStringLiteral("--verify"), QStringLiteral("--retries"), QStringLiteral("0")});
    // Exit code 3 stands for a verify that found differences. The damaged byte is the exact
    // inverse of the right one: 0x25 ^ 0xFF = 0xDA. The six digits left, 446006, read with five
    // decimals as 4.46006.
    QCOMPARE(r.exitCode, 3);
    // Channel 5's first byte (the 100 Hz and 10 Hz digits, 0x25) came back
    // as 0xDA: its digits end after 446006.
    QCOMPARE(r.out, QStringLiteral("Writing completed!\n"
                                   "The radio differs from %1 (the file's value -> the radio's):\n"
                                   "  CH 5: RX: 446.00625 -> 4.46006\n"
                                   "  CH 5: TX: 446.00625 -> 4.46006\n")
                        .arg(file));
    QVERIFY2(r.err.endsWith(QStringLiteral("ostrilo-cli: verify failed: the radio does not hold %1\n").arg(file)),
             qPrintable(r.err));
    QVERIFY(sim.waitForExit());
}

void tst_CliSerial::backupBeforeWriting_data()
{
    QTest::addColumn<bool>("folderWorks");
    QTest::newRow("backup saved, then written") << true;
    QTest::newRow("no backup, nothing written") << false;
}

// The radio starts with seed 12 and the file has seed 9, so the dump taken afterwards shows which
// of the two the radio holds. With a working folder the old memory is in the backup and the new
// one in the radio; without one the radio must be unchanged.
void tst_CliSerial::backupBeforeWriting()
{
    QFETCH(bool, folderWorks);
    const RadioImage radio = radioImage(kBandVhf, 12);
    const RadioImage image = radioImage(kBandVhf, 9);
    const QString file = dataFile(QStringLiteral("image.dat"), image);
    const QString written = path(QStringLiteral("written.bin"));
    QVERIFY(writeRaw(path(QStringLiteral("radio.bin")), radio));
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--image"), path(QStringLiteral("radio.bin")), QStringLiteral("--out"), written,
                       QStringLiteral("--once")}));
    QStringList arguments{QStringLiteral("write"), QStringLiteral("--port"), sim.ptyPath(), file,
                          QStringLiteral("--backup-first")};
    // A plain file named "data" stands where the tool's data folder should be, so no backup folder
    // can be created below it. It is closed at the end of this block, before the tool starts.
    if (!folderWorks) {
        QFile inTheWay(path(QStringLiteral("data")));
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    }
    const CliRun r = run(arguments);
    QVERIFY(sim.waitForExit());
    RadioImage after;
    QVERIFY(readRaw(written, after));

    if (folderWorks) {
        QCOMPARE(r.exitCode, 0);
        const QStringList backups = QDir(backupFolder()).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        const QString backup = backupFolder() + QLatin1Char('/') + backups.first();
        QCOMPARE(r.out, QStringLiteral("Backup saved: %1\nWriting completed!\n").arg(backup));
        QCOMPARE(r.err, progressLines(QStringLiteral("Read data from radio")) +
                            progressLines(QStringLiteral("Write data to radio")));
        QVERIFY(*readDataFile(backup) == radio);
        QVERIFY(sameRows(after, image, 0xFEF));
    } else {
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // The start of the message depends on why the folder failed, so the end is compared. The
        // next check shows that not even 0% of a write was reported.
        QVERIFY2(r.err.endsWith(QStringLiteral(". Nothing was written.\n")), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Write data to radio")));
        // The whole image is compared here, row 255 included, because no byte may have been
        // written.
        QVERIFY(after == radio);
    }
}

// A dealer keeping the original of every radio of a fleet names a folder
// for them: the program's own folder keeps only the newest backups, a
// folder the user named keeps every one.
void tst_CliSerial::namedBackupFolderKeepsEveryBackup()
{
    const QString file = dataFile(QStringLiteral("image.dat"), radioImage(kBandVhf, 9));
    const QString originals = path(QStringLiteral("originals"));
    // Both folders are filled up to the limit first, so that one more backup in each makes the
    // difference visible: the named folder grows to kKeep + 1, the tool's own stays at kKeep.
    const QStringList folders{originals, backupFolder()};
    for (const QString& folder : folders) {
        QVERIFY(QDir().mkpath(folder));
        for (int radio = 1; radio <= BackupStore::kKeep; ++radio) {
            // The names hold the time to the second, so backups one second apart get different
            // names. QFile::copy does not overwrite, and two equal names would fail the check
            // below.
            const QDateTime earlier(QDate(2026, 1, 1), QTime(0, 0).addSecs(radio));
            QVERIFY(QFile::copy(file, folder + QLatin1Char('/') + BackupStore::FileNameFor(earlier)));
        }
    }
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    // There is no --once here, because the same simulator serves two runs of the tool, first the
    // write and then the read.
    QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("vhf")}));
    const CliRun named = run({QStringLiteral("write"), QStringLiteral("--port"), sim.ptyPath(), file,
                              QStringLiteral("--backup-first"), QStringLiteral("--backup-dir"), originals});
    QCOMPARE(named.exitCode, 0);
    const CliRun own = run({QStringLiteral("read"), QStringLiteral("--port"), sim.ptyPath(), QStringLiteral("-o"),
                            path(QStringLiteral("read.dat"))});
    QCOMPARE(own.exitCode, 0);

    QCOMPARE(QDir(originals).entryList(QDir::Files).size(), BackupStore::kKeep + 1);
    const QStringList kept = QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), BackupStore::kKeep);
    // This is the name made for radio == 1, at 00:00:01 and so the oldest. Its absence shows that
    // the oldest backup gave way to the new one, not just that the number is right.
    QVERIFY(!kept.contains(BackupStore::FileNameFor(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1)))));
}

// A radio with another model code is refused with exit code 6 before any block is stored.
void tst_CliSerial::wrongModelWritesNothing()
{
    const QString written = path(QStringLiteral("refused.bin"));
    const QString file = dataFile(QStringLiteral("image.dat"), radioImage(kBandUhf, 5));
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("uhf"), QStringLiteral("--wrong-id"),
                       QStringLiteral("--out"), written, QStringLiteral("--once")}));
    const CliRun r = run({QStringLiteral("write"), QStringLiteral("--port"), sim.ptyPath(), file});
    QCOMPARE(r.exitCode, 6);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.endsWith(QStringLiteral("Model type is wrong.\nostrilo-cli: %1: the radio's model code differs from "
                                           "the data file's; nothing was written\n")
                                .arg(sim.ptyPath())),
             qPrintable(r.err));
    // A wrong model is an answer, not a fault of the line, so trying again is not expected.
    QVERIFY(!r.err.contains(QStringLiteral("Retrying")));
    QVERIFY(sim.waitForExit());

    RadioImage radio;
    QVERIFY(readRaw(written, radio));
    // Built the same way as the simulator's blank UHF memory. Comparing the whole image shows that
    // the refused write left no byte behind.
    RadioImage blank;
    blank.set(Addr::BandCharacter, kBandUhf);
    ResetImageData(blank);
    QVERIFY(radio == blank);
}

// The column "fault" goes to the simulator and "options" to the tool. The word PORT in errorTail
// stands for the terminal's name, which is known only once the simulator runs. An empty errorTail
// belongs to the rows that end with exit code 0, where it is not looked at.
void tst_CliSerial::retriesThenFails_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errorTail");

    // Follows the error in both rows where a write fails for good; a failed read changes nothing
    // in the radio and has no such warning.
    const QString partly = QStringLiteral("ostrilo-cli: warning: writing was not completed: the radio holds a partly "
                                          "written memory and should be written again\n");
    // Each fault of the simulator happens once.
    QTest::newRow("read: no reply, retried") << false << QStringList{"--no-reply-at-row", "40"} << QStringList{} << 0
                                             << QString();
    // The address in the message is the row times 16: row 40 gives 640 = 0x280. In the same way
    // row 100 gives 0x640 and row 255 gives 0xFF0.
    QTest::newRow("read: no reply, no retries")
        << false << QStringList{"--no-reply-at-row", "40"} << QStringList{"--retries", "0"} << 5
        << QStringLiteral("Check Connection.\nostrilo-cli: PORT: the radio did not answer at row 40 (address 0x280)\n");
    // A read goes up to row 255, one row further than a write, so the very last block can fail
    // too.
    QTest::newRow("read: short block, retried") << false << QStringList{"--short-block-at-row", "255"}
                                                << QStringList{"--retries", "1"} << 0 << QString();
    QTest::newRow("read: short block, no retries")
        << false << QStringList{"--short-block-at-row", "255"} << QStringList{"--retries", "0"} << 5
        << QStringLiteral("ostrilo-cli: PORT: the radio answered wrongly at row 255 (address 0xFF0)\n");
    QTest::newRow("read: wrong ack after row 0")
        << false << QStringList{"--wrong-ack-at-row", "0"} << QStringList{"--retries", "0"} << 5
        << QStringLiteral("ostrilo-cli: PORT: the radio answered wrongly at row 0 (address 0x000)\n");
    QTest::newRow("write: wrong ack, retried") << true << QStringList{"--wrong-ack-at-row", "100"} << QStringList{}
                                               << 0 << QString();
    QTest::newRow("write: wrong ack, no retries")
        << true << QStringList{"--wrong-ack-at-row", "100"} << QStringList{"--retries", "0"} << 5
        << QStringLiteral("ostrilo-cli: PORT: the radio answered wrongly at row 100 (address 0x640)\n") + partly;
    QTest::newRow("write: noise at the handshake, retried") << true << QStringList{"--babble"} << QStringList{} << 0
                                                            << QString();
    QTest::newRow("read: noise at the handshake, no retries")
        << false << QStringList{"--babble"} << QStringList{"--retries", "0"} << 5
        << QStringLiteral("ostrilo-cli: PORT: the radio answered the handshake wrongly\n");
    // The last block is not answered, but a line lost at that moment may not have carried it.
    QTest::newRow("write: radio hangs up at the last block")
        << true << QStringList{"--hangup-at-row", "254"} << QStringList{} << 5
        << QStringLiteral("ostrilo-cli: The connection to PORT was lost right after the last block\n") + partly;
    // The line is gone, so the retry fails as well, and the message ends with the number of
    // retries made. Only that end is compared here; the test itself checks the words about the
    // lost connection.
    QTest::newRow("read: radio hangs up")
        << false << QStringList{"--hangup-at-row", "20"} << QStringList{} << 5 << QStringLiteral("(after 1 retry)\n");
}

// Runs one transfer against a simulator with a single fault. If the retry helps, the result must
// be complete; if it fails, stdout stays empty and no data file may appear.
void tst_CliSerial::retriesThenFails()
{
    QFETCH(bool, write);
    QFETCH(QStringList, fault);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, errorTail);

    const QString file = dataFile(QStringLiteral("image.dat"), radioImage(kBandVhf, 9));
    QVERIFY(writeRaw(path(QStringLiteral("radio.bin")), radioImage(kBandVhf, 12)));
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    // Without --once, because the tool may need the radio again when it retries.
    QVERIFY(sim.start(QStringList{QStringLiteral("--image"), path(QStringLiteral("radio.bin"))} + fault));
    const QString out = path(QStringLiteral("read.dat"));
    const QStringList arguments = write ? QStringList{QStringLiteral("write"), QStringLiteral("--port"), sim.ptyPath(), file}
                                        : QStringList{QStringLiteral("read"), QStringLiteral("--port"), sim.ptyPath(),
                                                      QStringLiteral("-o"), out, QStringLiteral("--no-backup")};
    const CliRun r = run(arguments + options);
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 0) {
        // Proves that the fault really struck: a transfer that went well at once would also end
        // with 0. The total after "of" is left open, as it depends on the --retries of the row.
        QVERIFY2(r.err.contains(QStringLiteral("\nCheck Connection. Retrying (1 of ")), qPrintable(r.err));
        QVERIFY(r.out.startsWith(write ? QStringLiteral("Writing completed!\n") : QStringLiteral("Reading completed!\n")));
        if (!write) {
            const auto saved = readDataFile(out);
            QVERIFY(saved.has_value());
            // The file must hold the complete memory, with nothing lost or shifted from the
            // attempt that broke off.
            QVERIFY(*saved == radioImage(kBandVhf, 12));
        }
    } else {
        errorTail.replace(QStringLiteral("PORT"), sim.ptyPath());
        QVERIFY2(r.err.endsWith(errorTail), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("Check Connection.\n")));
        if (fault.first() == QLatin1String("--hangup-at-row"))
            QVERIFY2(r.err.contains(QStringLiteral("ostrilo-cli: The connection to %1 was lost").arg(sim.ptyPath())),
                     qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(!QFileInfo::exists(out));
    }
}

// Ctrl+C in the middle of a write ends the tool as before (130), but not
// without saying what it left in the radio.
void tst_CliSerial::interruptedWriteSaysWhatTheRadioHolds()
{
#ifdef _WIN32
    QSKIP("Ctrl+C reaches a Windows program as a console event, which only a process sharing its console can send");
#else
    const RadioImage old = radioImage(kBandUhf, 1);
    RadioImage image = radioImage(kBandUhf, 2);
    // Rows 1 to 127 get a value of their own. Without this, channel 1 would be the same in both
    // images, since radioImage gives it the same frequency for any seed, and the dump could not
    // tell whether row 1 had been written.
    image.fill(0x010, 0x7FF, 0x33);
    const QString file = dataFile(QStringLiteral("image.dat"), image);
    const QString written = path(QStringLiteral("written.bin"));
    QVERIFY(writeRaw(path(QStringLiteral("radio.bin")), old));
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    // At the pace of the real line a write takes seconds.
    QVERIFY(sim.start({QStringLiteral("--image"), path(QStringLiteral("radio.bin")), QStringLiteral("--pace"),
                       QStringLiteral("--out"), written, QStringLiteral("--once")}));

    // run() would wait for the end of the tool, but the signal has to arrive in the middle, so the
    // process is driven by hand.
    QProcess process;
    start(process, {QStringLiteral("write"), QStringLiteral("--port"), sim.ptyPath(), file});
    QVERIFY(process.waitForStarted(5000));
    QByteArray err;
    // Waits up to 200 * 50 ms, about ten seconds, for the 10% line. By then blocks have gone out,
    // so the interrupt meets a memory that is partly new. Each read empties the buffer, so the
    // pieces are gathered in err.
    for (int i = 0; i < 200 && !err.contains("Write data to radio: 10%"); ++i) {
        process.waitForReadyRead(50);
        err += process.readAllStandardError();
    }
    QVERIFY2(err.contains("Write data to radio: 10%"), err.constData());
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    QVERIFY(process.waitForFinished(10000));
    err += process.readAllStandardError();

    // A process killed by the signal itself would count as CrashExit. NormalExit with 130, the
    // usual 128 + 2 for SIGINT, shows that the tool handled the interrupt and could still print
    // its warning.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130);
    QVERIFY2(err.endsWith("ostrilo-cli: interrupted\n"
                          "ostrilo-cli: warning: writing was not completed: the radio holds a partly written memory "
                          "and should be written again\n"),
             err.constData());
    QCOMPARE(process.readAllStandardOutput(), QByteArray());

    QVERIFY(sim.waitForExit());
    RadioImage radio;
    QVERIFY(readRaw(written, radio));
    // Row 1 was sent before the interrupt and holds the new 0x33. Row 254 is still the old one,
    // and row 127, half way through, has not been reached either.
    QCOMPARE(radio.cell(1, 0), image.cell(1, 0));
    QCOMPARE(radio.cell(254, 0), old.cell(254, 0));
    QVERIFY(radio.cell(127, 0) != image.cell(127, 0));
#endif
}

void tst_CliSerial::portThatCannotBeOpened_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("busy");
    QTest::newRow("read, no such device") << false << false;
    QTest::newRow("write, no such device") << true << false;
    QTest::newRow("read, device in use") << false << true;
}

// A port that cannot be opened gives exit code 4 and one reason, with no progress and no retry.
// Neither a data file nor a backup folder may be left.
void tst_CliSerial::portThatCannotBeOpened()
{
    QFETCH(bool, write);
    QFETCH(bool, busy);
    if (!SimProcess::available())
        QSKIP(kNoSimulator);
    SimProcess sim;
    // Declared outside the block below so that it holds the port open while the tool runs. It also
    // comes after sim and is therefore destroyed first, which closes the port before the simulator
    // goes.
    SerialLink holder;
    QString device = path(QStringLiteral("no-such-tty"));
    if (busy) {
        QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("vhf")}));
        device = sim.ptyPath();
        QVERIFY(holder.open(device));
    }
    const QString file = dataFile(QStringLiteral("image.dat"), radioImage(kBandVhf, 1));
    const QString out = path(QStringLiteral("read.dat"));
    const CliRun r = run(write ? QStringList{QStringLiteral("write"), QStringLiteral("--port"), device, file}
                               : QStringList{QStringLiteral("read"), QStringLiteral("--port"), device,
                                             QStringLiteral("-o"), out});
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.out, QString());
    const QString reason = busy ? QStringLiteral("%1 is in use by another program").arg(device)
                                : QStringLiteral("No such device: %1").arg(device);
    QCOMPARE(r.err, QStringLiteral("Cannot Open Communication Port\nostrilo-cli: %1\n").arg(reason));
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!QFileInfo::exists(backupFolder()));
}

void tst_CliSerial::portNumberOutsideComOneToFour_data()
{
    QTest::addColumn<QString>("port");
    // 0 and 5 lie directly beside the range. "007" shows that leading zeros do not turn a number
    // into a device name, and that the message repeats the port as it was typed.
    for (const char* port : {"0", "5", "7", "007", "12"})
        QTest::newRow(port) << QString::fromLatin1(port);
}

// A port given by number is one of COM1 to COM4; any other number is a
// mistake on the command line, found before any port or file is opened.
void tst_CliSerial::portNumberOutsideComOneToFour()
{
    QFETCH(QString, port);
    const QString out = path(QStringLiteral("read.dat"));
    const CliRun read = run({QStringLiteral("read"), QStringLiteral("--port"), port, QStringLiteral("-o"), out});
    QCOMPARE(read.exitCode, 2);
    QCOMPARE(read.err, QStringLiteral("ostrilo-cli: --port takes a device or 1 to 4 (COM1 to COM4), not %1\n").arg(port));
    QVERIFY(!QFileInfo::exists(out));
    // The data file does not exist either. Exit code 2 shows that the port number is refused
    // before the file is looked at.
    const CliRun write = run({QStringLiteral("write"), QStringLiteral("--port"), port, path(QStringLiteral("missing.dat"))});
    QCOMPARE(write.exitCode, 2);
}

void tst_CliSerial::vfoCheckBeforeThePort_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("setting");
    QTest::newRow("step 9") << 0x00D << 0x09 << QStringLiteral("VFO Step");
    QTest::newRow("no RX frequency") << 0x002 << 0xFF << QStringLiteral("VFO RX Frequency");
    // The duplex sits in the top two bits: 0xC2 >> 6 = 3. The lower bits hold 0x02, the same value
    // that radioImage gives its channels in their mode byte.
    QTest::newRow("duplex 3") << 0x00C << 0xC2 << QStringLiteral("VFO Duplex");
}

// The data file is refused before any port is touched: the missing device
// would otherwise give exit code 4.
void tst_CliSerial::vfoCheckBeforeThePort()
{
    QFETCH(int, address);
    QFETCH(int, value);
    QFETCH(QString, setting);
    RadioImage image = radioImage(kBandVhf, 2);
    // One byte of an otherwise valid image is changed, so the message must name exactly the
    // setting of this row.
    image.set(address, static_cast<std::uint8_t>(value));
    const QString file = dataFile(QStringLiteral("bad-vfo.dat"), image);
    const CliRun r = run({QStringLiteral("write"), QStringLiteral("--port"), path(QStringLiteral("no-such-tty")), file,
                          QStringLiteral("--verify")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    // The program's words, then which file it is.
    QCOMPARE(r.err, QStringLiteral("The following setting is incorrect.\n\n\"%1\"\n"
                                   "ostrilo-cli: %2: not written: its VFO record is incorrect\n")
                        .arg(setting, file));

    // With no --port at all the command line is wrong, and exit code 2 comes before the faulty VFO
    // record could give 1.
    const CliRun noPort = run({QStringLiteral("write"), file});
    QCOMPARE(noPort.exitCode, 2);
}

// The tests need no window, so this main creates a QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(tst_CliSerial)
#include "tst_cli_serial.moc"
