#include "ScriptedDialogs.h"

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
            box->reject();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

} // namespace

MsgButton ScriptedDialogs::message(QWidget* parent, const Message& message)
{
    messages.append(message);
    if (onMessage)
        onMessage(message);
    const MsgButton answer = answers.isEmpty() ? message.defaultButton : answers.dequeue();
    if (!realBoxes)
        return answer;
    clickWhenUp(answer);
    const QPointer<QWidget> owner = parent ? parent->window() : nullptr;
    QtUserDialogs real;
    const MsgButton clicked = real.message(parent, message);
    // What a window manager does once the box is gone, a moment later: the
    // window that showed it is active again.
    if (owner)
        QTimer::singleShot(0, owner, [owner] { owner->activateWindow(); });
    return clicked;
}

QString ScriptedDialogs::openFile(QWidget*, const FileDialogRequest& request)
{
    fileAsks.append({false, request});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::saveFile(QWidget*, const FileDialogRequest& request)
{
    fileAsks.append({true, request});
    return files.isEmpty() ? QString() : files.dequeue();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const auto& m : messages)
        list << m.text;
    return list;
}

} // namespace ostrilo::test
