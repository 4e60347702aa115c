#pragma once

#include "clone/CloneSession.h"
#include "image/RadioImage.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <chrono>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ostrilo {

class modMain;
class SerialLink;
class SettingsStore;
class UserDialogs;

// The transfer window: one complete read or write of the radio's memory,
// in the direction of app.TransferDirection, over port app.ComPortNumber.
// It wires a CloneSession to the serial port and the reply timer, shows the
// progress and the session's questions, and closes itself when the transfer
// has completed or been abandoned. exec() returns Accepted only for a
// transfer that completed.
//
// A read fills an image of the window's own and replaces the program's image
// only once all 256 rows have arrived, so an abandoned read leaves the image,
// and the main window showing it, as they were.
//
// Stopping a write that has sent a block is asked first, and the transfer
// waits for the answer. A line that goes down is named in the window and in
// the retry question's details; Retry opens the port again.
class frmClone : public QDialog {
    Q_OBJECT

public:
    frmClone(modMain& app, UserDialogs& dialogs, SettingsStore& settings, QWidget* parent = nullptr);
    ~frmClone() override;

    // Before the window opens: read the radio into `target` and leave the
    // program's image alone, with no completion message (Verify Radio).
    void VerifyInto(RadioImage& target);
    // Before the window opens: wait this long before the handshake, so that
    // a radio still busy with the transfer before is quiet again.
    void setStartDelay(std::chrono::milliseconds delay);

    // Opens the port of ComPortNumber unless it is open already. The window
    // does this itself when it opens; a command calls it first so that it
    // can report a port that will not open before the window appears.
    bool OpenPort();
    // Why the port would not open, as the operating system tells it.
    QString portError() const { return portError_; }
    // The port could not be opened when the window opened (it has closed).
    bool portFailed() const { return portFailed_; }

    bool completed() const;
    bool modelWrong() const;
    bool verifying() const { return verifyTarget_ != nullptr; }
    // A write that stopped after sending a block: the radio holds some new
    // rows and its old data after them.
    bool partlyWritten() const;

    QProgressBar* prgPercent() const { return prgPercent_; }
    QLabel* lblPercent() const { return lblPercent_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    // Why the line is down, while it is ("The connection to ... was lost").
    QLabel* lblStatus() const { return lblStatus_; }
    QTimer* tmrSend() const { return tmrSend_; }
    QTimer* tmrOvertime() const { return tmrOvertime_; }
    SerialLink* MSComm1() const { return MSComm1_; }

signals:
    // A read has all 256 rows, exactly as the radio sent them; the program's
    // image has not been touched yet.
    void readCompleted(const RadioImage& asRead);
    // A read has replaced the program's image and repaired its model code;
    // the main window refreshes itself now, before "Reading completed!".
    void imageRead();

public slots:
    // The Cancel button, Escape and the close box: the transfer ends as the
    // Cancel answer of the retry question ends it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void tmrOvertime_Timer();
    void MSComm1_OnComm(const QByteArray& bytes);
    void RunCommands();
    void AskRetry();
    QString FailureDetail() const;
    void MSComm1_Failed(const QString& error);
    void ShowLinkState();
    bool ConfirmStopWriting();
    void Completion();
    void ShowProgress();
    void Unload();

    modMain& app_;
    UserDialogs& dialogs_;
    SettingsStore& settings_;
    CloneDirection direction_;
    RadioImage readImage_;
    RadioImage* verifyTarget_ = nullptr;
    std::optional<CloneSession> session_;

    QProgressBar* prgPercent_ = nullptr;
    QLabel* lblPercent_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QTimer* tmrSend_ = nullptr;
    QTimer* tmrOvertime_ = nullptr;
    SerialLink* MSComm1_ = nullptr;

    QString portError_;
    // The line went down (the port's own sentence), and why a retry could
    // not open it again.
    QString linkLost_;
    QString reopenError_;
    // While the user is asked whether to stop a write, the transfer waits:
    // what the radio sends meanwhile is kept for afterwards.
    bool holding_ = false;
    QByteArray held_;
    bool portFailed_ = false;
    bool loaded_ = false;
    // The command loop shows modal boxes, inside which the port and the
    // timers go on delivering: those turns only queue, the outer loop acts.
    bool running_ = false;
    bool closing_ = false;
};

} // namespace ostrilo
