/*
 * Makes scripted dialogs show real message boxes and answers them with a mouse click. The
 * installed handler picks the answer, starts a polling timer and then opens the box; the timer
 * fires while the box is up, finds it as the active modal widget and clicks the matching button.
 */
#include "RealMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace ostrilo::test {

namespace {

QMessageBox::StandardButton toQt(MsgButton button)
{
    switch (button) {
    case MsgButton::Ok: return QMessageBox::Ok;
    case MsgButton::Cancel: return QMessageBox::Cancel;
    case MsgButton::Yes: return QMessageBox::Yes;
    case MsgButton::No: return QMessageBox::No;
    case MsgButton::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

// Clicks `answer` in the message box once it is up and has been shown for
// a turn of the event loop; gives up after a few seconds.
void clickWhenUp(MsgButton answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto seen = std::make_shared<QPointer<QMessageBox>>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, clock, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The tick that first sees a box only notes it; the click follows on a later tick.
        if (box && box != *seen) {
            *seen = box;
            return;
        }
        if (!box) {
            if (clock->elapsed() < 5000)
                return;
            qWarning("no message box came up");
        } else if (QAbstractButton* button = box->button(toQt(answer))) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            qWarning("the message box has no such button");
            // Closes the box all the same, so that the call that opened it can return.
            box->reject();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

} // namespace

void showRealMessageBoxes(ScriptedDialogs& dialogs, std::function<void(const Message&)> first)
{
    // Holds dialogs by reference, so the handler must not be run after that object is gone.
    dialogs.onMessage = [&dialogs, first](const Message& message) {
        if (first)
            first(message);
        // head() reads the next scripted answer and leaves it in the queue.
        const MsgButton answer = dialogs.answers.isEmpty() ? message.defaultButton : dialogs.answers.head();
        const QPointer<QWidget> owner = QApplication::activeWindow();
        // Has to be armed before the box opens, because the code after message() runs only once
        // the box is closed.
        clickWhenUp(answer);
        QtUserDialogs().message(owner, message);
        if (owner)
            QTimer::singleShot(0, owner, [owner] { owner->activateWindow(); });
    };
}

} // namespace ostrilo::test
