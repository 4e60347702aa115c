#include "SerialVerbs.h"

#include "CliTransfer.h"
#include "ImageReport.h"
#include "Progress.h"

#include "clone/CloneSession.h"
#include "clone/VerifyReport.h"
#include "image/ModelCode.h"
#include "platform/BackupStore.h"
#include "platform/SerialLink.h"
#include "settings/VfoRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#define OSTRILO_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define OSTRILO_ISATTY(fd) ::isatty(fd)
#endif

namespace ostrilo::cli {

namespace {

constexpr int kMaxRetries = 100;
// Long enough for the radio's answer to the last block of a write, and for
// a radio to leave the clone mode after a read.
constexpr std::chrono::milliseconds kSettleAfterWrite = CloneSession::kReplyTimeout;
// The end message of a read is two bytes: let them leave before the port closes.
constexpr std::chrono::milliseconds kDrainBeforeClose{50};

// The program's names, so that the backups land in the program's folder.
class CliApplication {
public:
    CliApplication() : app_(argc_, argv_)
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Pellanor"));
        QCoreApplication::setApplicationName(QStringLiteral("Ostrilo"));
    }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "ostrilo-cli";
    static inline char* argv_[] = {name_, nullptr};
    QCoreApplication app_;
};

void Pause(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// "1" to "4" are the program's COM1 to COM4, with the devices its settings
// give them; anything else is the device itself.
QString PortDevice(const std::string& value)
{
    if (const int number = ProgramPortNumber(value); number > 0) {
        const QSettings settings(QStringLiteral("Pellanor"), QStringLiteral("Ostrilo"));
        return SerialPortDevice(number, settings);
    }
    return QString::fromStdString(value);
}

struct PortArguments {
    QString device;
    int retries = kDefaultRetries;
};

bool ParsePortArguments(const ParsedArguments& args, PortArguments& port, int& exitCode)
{
    const auto device = args.value("--port");
    if (!device || device->empty()) {
        exitCode = Fail("--port DEVICE is needed", kExitUsage);
        return false;
    }
    if (ProgramPortNumber(*device) < 0) {
        exitCode = Fail("--port takes a device or 1 to 4 (COM1 to COM4), not " + *device, kExitUsage);
        return false;
    }
    port.device = PortDevice(*device);
    if (const auto retries = args.value("--retries")) {
        char* end = nullptr;
        const long n = std::strtol(retries->c_str(), &end, 10);
        if (retries->empty() || *end != '\0' || n < 0 || n > kMaxRetries) {
            exitCode = Fail("--retries takes a number from 0 to " + std::to_string(kMaxRetries), kExitUsage);
            return false;
        }
        port.retries = static_cast<int>(n);
    }
    return true;
}

bool OpenPort(SerialLink& link, const QString& device, int& exitCode)
{
    if (link.open(device))
        return true;
    std::cerr << "Cannot Open Communication Port\n";
    exitCode = Fail(link.errorString().toStdString(), kExitPort);
    return false;
}

// Every failure names the port it concerns, once.
std::string OnPort(const QString& device, const std::string& why)
{
    const std::string name = device.toStdString();
    return why.find(name) == std::string::npos ? name + ": " + why : why;
}

// The failure of a transfer that did not complete, reported; returns the exit code.
int TransferFailed(const TransferResult& result, const QString& device)
{
    int exitCode = kExitNoAnswer;
    if (result.outcome == TransferOutcome::Interrupted) {
        exitCode = Fail("interrupted", kExitInterrupted);
    } else if (result.outcome == TransferOutcome::ModelWrong) {
        std::cerr << "Model type is wrong.\n";
        exitCode = Fail(OnPort(device, "the radio's model code differs from the data file's; nothing was written"),
                        kExitWrongModel);
    } else {
        std::cerr << "Check Connection.\n";
        std::string why = FailureReason(result);
        if (result.retriesUsed == 1)
            why += " (after 1 retry)";
        else if (result.retriesUsed > 1)
            why += " (after " + std::to_string(result.retriesUsed) + " retries)";
        exitCode = Fail(OnPort(device, why), kExitNoAnswer);
    }
    if (result.partlyWritten)
        std::cerr << kProgram
                  << ": warning: writing was not completed: the radio holds a partly written memory and should be "
                     "written again\n";
    return exitCode;
}

bool StderrIsTerminal() { return OSTRILO_ISATTY(2) != 0; }

bool SaveBackup(const ParsedArguments& args, const RadioImage& image, QString* error)
{
    const auto folder = args.value("--backup-dir");
    // Only the program's own folder is pruned; a folder the user named
    // (the originals of a fleet, say) keeps every backup.
    BackupStore store = folder ? BackupStore(QString::fromStdString(*folder), std::nullopt) : BackupStore();
    const auto saved = store.save(image, error);
    if (saved)
        std::cout << "Backup saved: " << QDir::toNativeSeparators(*saved).toStdString() << '\n';
    return saved.has_value();
}

} // namespace

int RunRead(const ParsedArguments& args)
{
    PortArguments port;
    int exitCode = kExitOk;
    if (!ParsePortArguments(args, port, exitCode))
        return exitCode;
    const auto output = args.value("--output");
    if (!output || output->empty())
        return Fail("-o FILE.dat is needed", kExitUsage);

    CliApplication app;
    SerialLink link;
    if (!OpenPort(link, port.device, exitCode))
        return exitCode;

    const InterruptGuard guard;
    RadioImage image;
    Progress progress(std::cerr, StderrIsTerminal());
    CloneSession session(CloneDirection::Read, image);
    const TransferResult result = RunTransfer(link, session, progress, port.retries);
    if (result.outcome != TransferOutcome::Completed)
        return TransferFailed(result, port.device);
    Pause(kDrainBeforeClose);
    link.close();
    std::cout << "Reading completed!\n";

    // The radio's contents as they came, before anything is repaired. A
    // backup that cannot be saved never fails the read itself.
    if (!args.has("--no-backup")) {
        QString error;
        if (!SaveBackup(args, image, &error))
            std::cerr << kProgram << ": warning: " << error.toStdString() << '\n';
    }

    // What the program holds after a read, and so what it would save.
    ApplyModelCode(image);
    exitCode = StoreDataFile(*output, image);
    if (exitCode == kExitOk)
        std::cout << "Saved " << *output << '\n';
    return exitCode;
}

int RunWrite(const ParsedArguments& args)
{
    PortArguments port;
    int exitCode = kExitOk;
    if (!ParsePortArguments(args, port, exitCode))
        return exitCode;
    const std::string& path = args.positionals.at(0);

    RadioImage image;
    if (!LoadDataFile(path, image, exitCode))
        return exitCode;
    // As Open leaves it in the program.
    ApplyModelCode(image);
    if (const std::string setting = FirstIncorrectVfoSetting(image); !setting.empty()) {
        std::cerr << "The following setting is incorrect.\n\n\"" << setting << "\"\n";
        return Fail(path + ": not written: its VFO record is incorrect");
    }

    CliApplication app;
    SerialLink link;
    if (!OpenPort(link, port.device, exitCode))
        return exitCode;

    const InterruptGuard guard;
    Progress progress(std::cerr, StderrIsTerminal());
    if (args.has("--backup-first")) {
        // What the radio held before, kept like any read; without it the
        // radio is not touched.
        RadioImage original;
        CloneSession read(CloneDirection::Read, original);
        const TransferResult backup = RunTransfer(link, read, progress, port.retries);
        if (backup.outcome != TransferOutcome::Completed) {
            std::cerr << kProgram << ": cannot back up the radio first; nothing was written\n";
            return TransferFailed(backup, port.device);
        }
        QString error;
        if (!SaveBackup(args, original, &error))
            return Fail(error.toStdString() + " Nothing was written.");
        SettleLine(link, kSettleAfterWrite);
    }
    RadioImage sent = image;
    CloneSession write(CloneDirection::Write, sent);
    const TransferResult result = RunTransfer(link, write, progress, port.retries);
    if (result.outcome != TransferOutcome::Completed)
        return TransferFailed(result, port.device);
    // The last block gets no answer, but a line lost the moment it was sent
    // may not have carried it.
    Pause(kDrainBeforeClose);
    if (!link.isOpen()) {
        TransferResult lost;
        lost.error = link.errorString().toStdString() + " right after the last block";
        lost.partlyWritten = true;
        return TransferFailed(lost, port.device);
    }
    std::cout << "Writing completed!\n";
    if (!args.has("--verify"))
        return kExitOk;

    SettleLine(link, kSettleAfterWrite);
    RadioImage radio;
    CloneSession read(CloneDirection::Read, radio);
    const TransferResult verify = RunTransfer(link, read, progress, port.retries);
    if (verify.outcome != TransferOutcome::Completed) {
        std::cerr << kProgram << ": cannot verify: the radio could not be read back\n";
        return TransferFailed(verify, port.device);
    }
    Pause(kDrainBeforeClose);
    link.close();

    const ImageDiff differences = DiffImages(image, radio, kLastWrittenAddress);
    if (differences.empty()) {
        std::cout << "Verified: the radio holds " << path << " (rows 00_ to FE_).\n";
        return kExitOk;
    }
    std::cout << "The radio differs from " << path << " (the file's value -> the radio's):\n";
    for (const std::string& line : differences.lines())
        std::cout << "  " << line << '\n';
    return Fail("verify failed: the radio does not hold " + path + ". " + std::string(kWriteAgainText), kExitDifferent);
}

} // namespace ostrilo::cli
