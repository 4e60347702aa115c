/*
 * Carries out the read, write and verify commands against the radio. Each one commits the open
 * cell edit and tests the port, then sets the transfer direction, builds a frmClone on the stack
 * and hands it to RunClone, which blocks until that window closes. Read and write also ask for
 * confirmation first. What happens afterwards depends on completed(), since a window that ran to
 * its end need not have finished its transfer.
 */
#include "ui/TransferCommands.h"

#include "clone/VerifyReport.h"
#include "image/modMain.h"
#include "platform/BackupStore.h"
#include "platform/SerialLink.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "settings/VfoRecord.h"
#include "ui/ChannelGrid.h"
#include "ui/frmClone.h"
#include "ui/frmMain.h"

#include <QStringList>

#include <string>
#include <vector>

namespace ostrilo {

namespace {

// More lines than this would not fit a message box; the rest are counted.
constexpr int kMaxDifferenceLines = 12;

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
    // Any answer but OK, Cancel included, counts as a refusal.
    return main.dialogs().message(&main, m) == MsgButton::Ok;
}

// Runs the transfer window to its end; false when its port would not open.
bool RunClone(frmMain& main, frmClone& clone)
{
    // The port can fail at two points: on opening, before the window is shown, and during the
    // transfer, which is known only after exec() returns. Both are reported here, so callers need
    // no message of their own. True means no port failure, not a finished transfer.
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

void SaveBackup(frmMain& main)
{
    BackupStore store;
    QString error;
    // A failed backup is only reported; the image just read stays in place.
    if (store.save(main.app().image(), &error))
        return;
    Message m;
    m.text = QStringLiteral("The data read from the radio could not be kept as a backup.");
    m.icon = MsgIcon::Exclamation;
    m.detail = error;
    main.dialogs().message(&main, m);
}

QString DifferenceText(const std::vector<std::string>& lines)
{
    QStringList shown;
    for (const auto& line : lines) {
        if (shown.size() == kMaxDifferenceLines)
            break;
        shown << QString::fromStdString(line);
    }
    QString text = QStringLiteral("The radio does not hold the data of the program:\r\n\r\n") +
                   shown.join(QStringLiteral("\r\n"));
    // Counts what the loop left out: 15 differences show 12 lines and "... and 3 more."
    const auto more = static_cast<qsizetype>(lines.size()) - shown.size();
    if (more > 0)
        text += QStringLiteral("\r\n... and %1 more.").arg(more);
    return text;
}

} // namespace

void ReadFromRadio(frmMain& main)
{
    main.CommitCellEditor();
    if (!PortTest(main))
        return;
    if (!Confirm(main, QStringLiteral("Read data from radio.")))
        return;

    modMain& app = main.app();
    // Direction 0 reads, here and in VerifyRadio, and 1 writes. It is set before the window is
    // built.
    app.TransferDirection = 0;
    frmClone clone(app, main.dialogs(), main.settings(), &main);
    // Connected before RunClone, because the whole transfer runs inside that call and a later
    // connection would miss the signal.
    QObject::connect(&clone, &frmClone::imageRead, &main, &frmMain::RefreshMainView);
    const bool ran = RunClone(main, clone);

    main.msgMemChannel()->setFocus();
    // Both tests are needed: a window closed early gives ran as true but completed() as false.
    if (!ran || !clone.completed())
        return; // the image, its snapshot and its history are as they were
    // The image read is what the radio holds: nothing to save, nothing to undo.
    app.TakeSnapshot();
    app.clearHistory();
    main.updateUndoActions();
    // The title is built after the snapshot and the history are renewed, so that it reflects the
    // new state.
    main.setWindowTitle(main.BuildTitle());
    SaveBackup(main);
}

void WriteToRadio(frmMain& main)
{
    main.CommitCellEditor();
    if (!PortTest(main))
        return;

    modMain& app = main.app();
    // A blank or damaged VFO record is never sent.
    const std::string incorrect = FirstIncorrectVfoSetting(app.image());
    // Checked before the question, so the user is not asked to confirm a write that would be
    // refused.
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
    frmClone clone(app, main.dialogs(), main.settings(), &main);
    // The result is not needed: nothing follows the transfer, and RunClone has already reported a
    // port failure.
    RunClone(main, clone);
}

void VerifyRadio(frmMain& main)
{
    main.CommitCellEditor();
    if (!PortTest(main))
        return;

    modMain& app = main.app();
    // Declared before the window, so it outlives the window that is given it to fill.
    RadioImage radio;
    app.TransferDirection = 0;
    frmClone clone(app, main.dialogs(), main.settings(), &main);
    // Must come before RunClone, so that the data goes into the local image and not the program's.
    clone.VerifyInto(radio);
    // An unfinished read is not compared, since the missing rows would show up as differences.
    if (!RunClone(main, clone) || !clone.completed())
        return;

    const std::vector<std::string> differences = ImageDifferences(radio, app.image());
    Message m;
    if (differences.empty()) {
        m.text = QStringLiteral("The radio holds the data of the program (0x000-0xFEF).");
        m.icon = MsgIcon::Information;
    } else {
        m.text = DifferenceText(differences);
        m.icon = MsgIcon::Exclamation;
    }
    main.dialogs().message(&main, m);
}

} // namespace ostrilo
