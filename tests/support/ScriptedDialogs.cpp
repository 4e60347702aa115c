/*
 * Records each request before choosing its answer, and lets open and save dialogs draw from one
 * shared queue, so a script lists its file names in the order the dialogs come up.
 */
#include "ScriptedDialogs.h"

namespace ostrilo::test {

MsgButton ScriptedDialogs::message(QWidget*, const Message& message)
{
    messages.append(message);
    // The hook can still add an answer for this very message, because the queue is read only after
    // it returns.
    if (onMessage)
        onMessage(message);
    return answers.isEmpty() ? message.defaultButton : answers.dequeue();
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
