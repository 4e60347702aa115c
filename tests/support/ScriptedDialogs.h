#pragma once

#include "platform/UserDialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace ostrilo::test {

// Answers every message box and file dialog from a script and records what was asked.
class ScriptedDialogs final : public UserDialogs {
public:
    struct FileAsk {
        bool save = false;
        FileDialogRequest request;
    };

    // Answers used in order; when none is left, a message gets its default
    // button and a file dialog is cancelled.
    QQueue<MsgButton> answers;
    QQueue<QString> files;
    // Runs for every message before it is answered (to look at the windows
    // while the box would be up, or to answer by condition).
    std::function<void(const Message&)> onMessage;

    QList<Message> messages;
    QList<FileAsk> fileAsks;

    MsgButton message(QWidget* parent, const Message& message) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;

    QStringList texts() const;
    const Message& last() const { return messages.last(); }
    void clear()
    {
        messages.clear();
        fileAsks.clear();
    }
};

} // namespace ostrilo::test
