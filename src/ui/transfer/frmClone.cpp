/*
 * Runs one serial transfer with the radio, a read, a write or a verifying read, inside a modal
 * dialog. The owning command sets TransferDirection before construction, may call VerifyInto and
 * setStartDelay, opens the port and then calls exec(). Showing the window starts tmrSend_, whose
 * timeout creates the session; from then on port bytes, reply timeouts and cancelling are fed into
 * the session, and RunCommands carries out the commands it hands back. Message boxes let events
 * through while they are open, so running_, holding_ and closing_ keep such nested calls in order.
 */
#include "ui/transfer/frmClone.h"

#include "image/modMain.h"
#include "platform/SerialLink.h"
#include "platform/SettingsStore.h"
#include "ui/common/ProgramIcon.h"
#include "ui/dialogs/UserDialogs.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace ostrilo {

namespace {

// Verifying is tested first because a verify is also a Read and would otherwise get the plain read
// title.
QString captionFor(CloneDirection direction, bool verifying)
{
    if (verifying)
        return QStringLiteral("Verify data in radio");
    return direction == CloneDirection::Read ? QStringLiteral("Read data from radio")
                                             : QStringLiteral("Write data to radio");
}

} // namespace

// TransferDirection is looked at here only, so it must be set before construction. A read fills
// readImage_, a private copy, so one that breaks off leaves the program's image untouched.
frmClone::frmClone(modMain& app, UserDialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), app_(app), dialogs_(dialogs), settings_(settings),
      direction_(app.TransferDirection == 1 ? CloneDirection::Write : CloneDirection::Read),
      readImage_(app.image())
{
    setObjectName(QStringLiteral("frmClone"));
    setWindowIcon(ProgramIcon());
    setWindowTitle(captionFor(direction_, false));

    const int maximum = direction_ == CloneDirection::Read ? CloneSession::kReadBlocks : CloneSession::kWriteBlocks;
    lblPercent_ = new QLabel(this);
    lblPercent_->setObjectName(QStringLiteral("lblPercent"));
    lblPercent_->setText(QString::fromStdString(CloneSession::ProgressLabelText(0, maximum, true)));
    prgPercent_ = new QProgressBar(this);
    prgPercent_->setObjectName(QStringLiteral("prgPercent"));
    prgPercent_->setRange(0, maximum);
    prgPercent_->setValue(0);
    prgPercent_->setTextVisible(false);
    prgPercent_->setMinimumWidth(320);

    // Enter must not end a transfer by accident: only a click or Escape does.
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    cmdCancel_->setDefault(false);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmClone::reject);

    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setWordWrap(true);
    lblStatus_->setMaximumWidth(480);
    lblStatus_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPercent_);
    layout->addWidget(prgPercent_);
    layout->addWidget(lblStatus_);
    layout->addLayout(buttons);
    // The window follows its size hint, so it grows when lblStatus_ appears and shrinks again when
    // the label is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Messages go out the moment they are due; tmrSend only lets the window
    // appear before the handshake does.
    tmrSend_ = new QTimer(this);
    tmrSend_->setObjectName(QStringLiteral("tmrSend"));
    tmrSend_->setSingleShot(true);
    tmrSend_->setInterval(0);
    connect(tmrSend_, &QTimer::timeout, this, &frmClone::Form_Load);

    // 500 ms is a deadline, not a hint: a coarse timer may fire 25 ms late
    // or, worse, early.
    tmrOvertime_ = new QTimer(this);
    tmrOvertime_->setObjectName(QStringLiteral("tmrOvertime"));
    tmrOvertime_->setSingleShot(true);
    tmrOvertime_->setTimerType(Qt::PreciseTimer);
    connect(tmrOvertime_, &QTimer::timeout, this, &frmClone::tmrOvertime_Timer);

    MSComm1_ = new SerialLink(this);
    MSComm1_->setObjectName(QStringLiteral("MSComm1"));
    connect(MSComm1_, &SerialLink::received, this, &frmClone::MSComm1_OnComm);
    // A pulled cable closes the port once; the reply timer then asks, and
    // the window says why meanwhile.
    connect(MSComm1_, &SerialLink::failed, this, &frmClone::MSComm1_Failed);
}

frmClone::~frmClone() = default;

// Redirects the read into target instead of readImage_. Only the address is kept, so target must
// outlive the transfer. Once a session exists it is bound to its image, and the call is ignored.
void frmClone::VerifyInto(RadioImage& target)
{
    if (session_)
        return;
    direction_ = CloneDirection::Read;
    verifyTarget_ = &target;
    setWindowTitle(captionFor(direction_, true));
    prgPercent_->setRange(0, CloneSession::kReadBlocks);
}

// Call this before exec(): showEvent starts the timer with the interval set here. The port is
// already open during the wait.
void frmClone::setStartDelay(std::chrono::milliseconds delay)
{
    tmrSend_->setInterval(static_cast<int>(delay.count()));
}

// An open port counts as success, so the command, Form_Load and AskRetry can each call this in
// turn. On failure the reason stays in portError_ for the caller to show.
bool frmClone::OpenPort()
{
    if (MSComm1_->isOpen())
        return true;
    if (MSComm1_->open(settings_.portDevice(app_.ComPortNumber))) {
        portError_.clear();
        return true;
    }
    portError_ = MSComm1_->errorString();
    return false;
}

// False while there is no session, so a window closed before Form_Load counts as not completed.
bool frmClone::completed() const { return session_ && session_->completed(); }

bool frmClone::modelWrong() const { return session_ && session_->modelWrong(); }

bool frmClone::partlyWritten() const { return session_ && session_->partlyWritten(); }

void frmClone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive more than one show event; loaded_ lets only the first one start the
    // transfer.
    if (!loaded_) {
        loaded_ = true;
        tmrSend_->start();
    }
}

void frmClone::Form_Load()
{
    if (closing_ || session_)
        return;
    // The command opened the port before exec(), so this fails only when the port was lost during
    // the start delay and will not open again.
    if (!OpenPort()) {
        // Not this window's to report: the command that opened it does.
        portFailed_ = true;
        Unload();
        QDialog::done(Rejected);
        return;
    }
    MSComm1_->clear();
    RadioImage& target = direction_ == CloneDirection::Write ? app_.image()
                         : verifyTarget_ != nullptr         ? *verifyTarget_
                                                            : readImage_;
    session_.emplace(direction_, target);
    session_->start();
    RunCommands();
}

void frmClone::MSComm1_OnComm(const QByteArray& bytes)
{
    // Bytes that come in during the start delay, such as a late answer to a preceding write, are
    // dropped here.
    if (!session_)
        return;
    if (holding_) {
        held_ += bytes;
        return;
    }
    session_->bytesArrived(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                         static_cast<std::size_t>(bytes.size())));
    // While RunCommands is waiting in a message box this call returns at once; the outer loop
    // fetches the new commands after the box closes.
    RunCommands();
}

void frmClone::tmrOvertime_Timer()
{
    if (!session_)
        return;
    session_->replyTimerExpired();
    RunCommands();
}

void frmClone::reject()
{
    // With the stop question already open, a second Escape or click must not ask it again.
    if (closing_ || holding_)
        return;
    if (!session_) {
        Unload();
        QDialog::done(Rejected);
        return;
    }
    if (!ConfirmStopWriting())
        return;
    // The window is not closed here: the session answers with its own commands, and Close ends the
    // dialog through RunCommands.
    session_->cancel();
    RunCommands();
}

bool frmClone::ConfirmStopWriting()
{
    // Before the first block nothing has changed in the radio, and after the
    // last one there is nothing left to stop.
    const auto phase = session_->phase();
    if (!session_->partlyWritten() || phase == CloneSession::Phase::Finishing || phase == CloneSession::Phase::Closed)
        return true;

    // The transfer waits for the answer: no reply timer runs out meanwhile,
    // and the radio's answer to the block that is out is kept.
    holding_ = true;
    // With 180 ms left of a 500 ms wait, the timer resumes with 180 ms after a No; -1 marks that
    // no reply was being awaited.
    const int remaining = tmrOvertime_->isActive() ? tmrOvertime_->remainingTime() : -1;
    tmrOvertime_->stop();

    Message m;
    m.text = QStringLiteral("Stop writing? The radio will keep a partly written memory.");
    m.icon = MsgIcon::Question;
    m.buttons = {MsgButton::Yes, MsgButton::No};
    m.defaultButton = MsgButton::No;
    const bool stop = dialogs_.message(this, m) == MsgButton::Yes;

    // Must be cleared before the kept bytes are replayed, or MSComm1_OnComm would only store them
    // again.
    holding_ = false;
    const QByteArray held = std::exchange(held_, {});
    if (stop || closing_)
        return stop;
    // Restarted before the replay, so that a StopReplyTimer caused by the kept bytes still stops
    // it.
    if (remaining >= 0)
        tmrOvertime_->start(remaining);
    if (!held.isEmpty())
        MSComm1_OnComm(held);
    return false;
}

// Drains the session's command queue. The running_ guard keeps one loop at work, so commands
// raised during a message box run in order after it and not inside it.
void frmClone::RunCommands()
{
    if (running_ || !session_)
        return;
    running_ = true;
    using Kind = CloneSession::Command::Kind;
    while (auto command = session_->nextCommand()) {
        switch (command->kind) {
        case Kind::Send:
            // A failed send gets no reply, and the reply timer asks; but the
            // last block of a write is not answered, so the session is told.
            if (!MSComm1_->send(command->bytes))
                session_->sendFailed();
            break;
        case Kind::StartReplyTimer:
            tmrOvertime_->start(command->interval);
            break;
        case Kind::StopReplyTimer:
            tmrOvertime_->stop();
            break;
        case Kind::AskRetry:
            // Brought up to date first, since the box holds up this loop until it is answered.
            ShowProgress();
            AskRetry();
            break;
        case Kind::ShowModelWrong: {
            Message m;
            m.text = QStringLiteral("Model type is wrong.");
            m.caption = QStringLiteral("Warning");
            m.icon = MsgIcon::Critical;
            dialogs_.message(this, m);
            break;
        }
        case Kind::ShowCompleted:
            ShowProgress();
            Completion();
            break;
        case Kind::Close:
            // Only shuts down the timers and the port; done() waits until the loop has ended and
            // running_ is cleared.
            Unload();
            break;
        }
    }
    ShowProgress();
    running_ = false;
    if (closing_ && isVisible())
        QDialog::done(completed() ? Accepted : Rejected);
}

// The session may move on while the box is open, so its phase is checked before the answer is
// used. Any answer but Retry cancels.
void frmClone::AskRetry()
{
    Message m;
    m.text = QStringLiteral("Check Connection.Retry or Cancel.");
    m.caption = QStringLiteral("Error");
    m.icon = MsgIcon::Critical;
    m.buttons = {MsgButton::Retry, MsgButton::Cancel};
    m.defaultButton = MsgButton::Retry;
    m.detail = FailureDetail();
    const MsgButton answer = dialogs_.message(this, m);
    if (session_->phase() != CloneSession::Phase::AskingRetry)
        return; // the window was closed meanwhile
    if (answer != MsgButton::Retry) {
        session_->cancel();
        return;
    }
    // A port that will not reopen gets no message of its own: nothing
    // answers, the next 500 ms ask again, and the window says why.
    if (!MSComm1_->isOpen()) {
        if (OpenPort()) {
            linkLost_.clear();
            reopenError_.clear();
        } else {
            reopenError_ = portError_;
        }
        ShowLinkState();
    }
    MSComm1_->clear();
    session_->retry();
}

// A lost link explains the failure better than a missing reply, so its text wins. Otherwise the
// session's text becomes a sentence: "no reply" would turn into "No reply." The empty check
// protects the access to text[0].
QString frmClone::FailureDetail() const
{
    if (!linkLost_.isEmpty())
        return lblStatus_->text();
    QString text = QString::fromStdString(CloneFailureText(session_->failure()));
    if (text.isEmpty())
        return text;
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

void frmClone::MSComm1_Failed(const QString& error)
{
    linkLost_ = error;
    // A reopen error left from an earlier loss does not belong to this one.
    reopenError_.clear();
    ShowLinkState();
}

// Builds the label from both errors: "A" and "B" give "A." and, on a second line, "B." With both
// empty the label is hidden.
void frmClone::ShowLinkState()
{
    QString text = linkLost_;
    if (!text.isEmpty())
        text += QLatin1Char('.');
    if (!reopenError_.isEmpty())
        text += QLatin1Char('\n') + reopenError_ + QLatin1Char('.');
    lblStatus_->setText(text);
    lblStatus_->setVisible(!text.isEmpty());
}

void frmClone::Completion()
{
    if (verifying())
        return; // the command reports what it found
    Message m;
    m.icon = MsgIcon::Information;
    if (direction_ == CloneDirection::Read) {
        // The order matters: readCompleted hands out the data as read, for the backup, before
        // ApplyModelCode works on the program's image. imageRead follows last, so the main view
        // refreshes from the final image.
        emit readCompleted(readImage_);
        app_.image() = readImage_;
        app_.ApplyModelCode();
        emit imageRead();
        m.text = QStringLiteral("Reading completed!");
    } else {
        m.text = QStringLiteral("Writing completed!");
    }
    // The port stays open until the message has been dismissed.
    dialogs_.message(this, m);
}

void frmClone::ShowProgress()
{
    if (!session_)
        return;
    prgPercent_->setValue(session_->progressValue());
    lblPercent_->setText(QString::fromStdString(session_->progressLabel()));
}

// Sets closing_ first, which makes Form_Load and reject return early from now on. It does not end
// the dialog; callers see to done() themselves.
void frmClone::Unload()
{
    closing_ = true;
    tmrSend_->stop();
    tmrOvertime_->stop();
    if (MSComm1_->isOpen())
        MSComm1_->close();
}

} // namespace ostrilo
