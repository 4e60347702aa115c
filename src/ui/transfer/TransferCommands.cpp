#include "ui/transfer/TransferCommands.h"

#include "clone/VerifyReport.h"
#include "image/modMain.h"
#include "platform/BackupStore.h"
#include "platform/SerialLink.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/UserDialogs.h"
#include "settings/VfoRecord.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/transfer/frmClone.h"
#include "ui/main/frmMain.h"

#include <QStringList>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ostrilo {

namespace {

// A radio may still answer the last block of a write, whose reply the
// protocol does not await: a read-back right after waits this long first.
constexpr std::chrono::milliseconds kSettleAfterWrite = CloneSession::kReplyTimeout;

void CannotOpenPort(frmMain& main, const QString& reason)
{
    Message m;
    m.text = QStringLiteral("Cannot Open Communication Port");
    m.icon = MsgIcon::Critical;
    m.detail = reason;
    main.dialogs().message(&main, m);
}

// The commands' port test: a port that is missing or held by another
// program is reported before anything is asked.
bool PortTest(frmMain& main)
{
    QString error;
    if (SerialLink::TestPort(main.settings().portDevice(main.app().ComPortNumber), &error))
        return true;
    CannotOpenPort(main, error);
    return false;
}

bool Confirm(frmMain& main, const QString& firstLine)
{
    Message m;
    m.text = firstLine + QStringLiteral("\r\nDo you wish to continue?");
    m.caption = QStringLiteral("Ostrilo");
    m.icon = MsgIcon::Question;
    m.buttons = {MsgButton::Ok, MsgButton::Cancel};
    m.defaultButton = MsgButton::Ok;
    return main.dialogs().message(&main, m) == MsgButton::Ok;
}

// Runs the transfer window to its end; false when its port would not open.
bool RunClone(frmMain& main, frmClone& clone)
{
    if (!clone.OpenPort()) {
        CannotOpenPort(main, clone.portError());
        return false;
    }
    clone.exec();
    if (clone.portFailed()) {
        CannotOpenPort(main, clone.portError());
        return false;
    }
    return true;
}

void BackupFailed(frmMain& main, const QString& error)
{
    Message m;
    m.text = QStringLiteral("The data read from the radio could not be kept as a backup.");
    m.icon = MsgIcon::Exclamation;
    m.detail = error;
    main.dialogs().message(&main, m);
}

QStringList ToQt(const std::vector<std::string>& lines)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines)
        out << QString::fromStdString(line);
    return out;
}

// What the radio holds compared with the program's image, in the lines
// ostrilo-cli write --verify prints. After a write, differences mean the
// write did not land whole, and the summary says what to do about it.
void ShowVerifyResult(frmMain& main, const RadioImage& radio, bool afterWrite)
{
    const ImageDiff diff = DiffImages(main.app().image(), radio, kLastWrittenAddress);
    if (diff.empty()) {
        Message m;
        m.text = QStringLiteral("The radio holds this data.");
        m.icon = MsgIcon::Information;
        main.dialogs().message(&main, m);
        return;
    }
    Report report;
    report.caption = QStringLiteral("Verify Radio");
    const int count = static_cast<int>(diff.size());
    report.summary = QStringLiteral("The radio does not hold this data: %1 %2, each shown as the program's value "
                                    "-> the radio's value.")
                         .arg(count)
                         .arg(count == 1 ? QStringLiteral("difference") : QStringLiteral("differences"));
    if (afterWrite)
        report.summary += QLatin1Char(' ') + QString::fromLatin1(kWriteAgainText.data(), qsizetype(kWriteAgainText.size()));
    if (!diff.fields.empty())
        report.sections.append({QStringLiteral("Fields"), ToQt(diff.fields)});
    if (!diff.bytes.empty())
        report.sections.append({QStringLiteral("Bytes that no field accounts for"), ToQt(diff.bytes)});
    main.dialogs().report(&main, report);
}

// Reads the radio into an image of its own and shows what it holds.
void ReadBackAndVerify(frmMain& main, std::chrono::milliseconds startDelay, bool afterWrite)
{
    modMain& app = main.app();
    RadioImage radio;
    app.TransferDirection = 0;
    frmClone clone(app, main.dialogs(), main.settings(), &main);
    clone.VerifyInto(radio);
    clone.setStartDelay(startDelay);
    if (!RunClone(main, clone) || !clone.completed())
        return;
    ShowVerifyResult(main, radio, afterWrite);
}

} // namespace

void ReadFromRadio(frmMain& main)
{
    main.CommitCellEditor();
    // A read replaces the image and counts as saved: changes not yet in a
    // file would be left only in the undo history, which ends with the program.
    if (!PortTest(main) || !main.SaveChangesFirst(QStringLiteral("File hasn't been saved,save it now?")))
        return;
    if (!Confirm(main, QStringLiteral("Read data from radio.")))
        return;

    modMain& app = main.app();
    const RadioImage before = app.image();
    app.TransferDirection = 0;
    frmClone clone(app, main.dialogs(), main.settings(), &main);
    // The backup is what the radio sent, before the model code is repaired
    // or the refresh corrects the VFO record.
    std::optional<QString> backupError;
    QObject::connect(&clone, &frmClone::readCompleted, &main, [&backupError](const RadioImage& asRead) {
        QString error;
        if (!BackupStore().save(asRead, &error))
            backupError = error;
    });
    QObject::connect(&clone, &frmClone::imageRead, &main, &frmMain::RefreshMainView);
    const bool ran = RunClone(main, clone);

    main.msgMemChannel()->setFocus();
    if (!ran || !clone.completed())
        return; // the image, its snapshot and its history are as they were
    // The image read is what the radio holds: nothing to save. What it
    // replaced, saved or not, is one Undo away.
    app.TakeSnapshot();
    app.recordStep("Read from Radio", before);
    main.updateUndoActions();
    main.setWindowTitle(main.BuildTitle());
    if (backupError)
        BackupFailed(main, *backupError);
}

void WriteToRadio(frmMain& main)
{
    main.CommitCellEditor();
    if (!PortTest(main))
        return;

    modMain& app = main.app();
    // A blank or damaged VFO record is never sent.
    const std::string incorrect = FirstIncorrectVfoSetting(app.image());
    if (!incorrect.empty()) {
        Message m;
        m.text = QStringLiteral("The following setting is incorrect.\r\n\r\n\"%1\"").arg(QString::fromStdString(incorrect));
        m.icon = MsgIcon::Critical;
        main.dialogs().message(&main, m);
        return;
    }
    if (!Confirm(main, QStringLiteral("Write data to radio.")))
        return;

    app.TransferDirection = 1;
    bool completed = false;
    {
        frmClone clone(app, main.dialogs(), main.settings(), &main);
        RunClone(main, clone);
        completed = clone.completed();
        if (clone.partlyWritten()) {
            Message m;
            m.text = QStringLiteral("Writing was not completed: the radio holds a partly written memory and "
                                    "should be written again.");
            m.caption = QStringLiteral("Warning");
            m.icon = MsgIcon::Exclamation;
            main.dialogs().message(&main, m);
        }
    }
    // The last block is not answered: only reading the radio back tells
    // whether it arrived.
    if (completed && main.settings().verifyAfterWriting())
        ReadBackAndVerify(main, kSettleAfterWrite, true);
}

void VerifyRadio(frmMain& main)
{
    main.CommitCellEditor();
    if (!PortTest(main))
        return;

    ReadBackAndVerify(main, std::chrono::milliseconds{0}, false);
}

} // namespace ostrilo
