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
    // Answers to the import placement question; when none is left, the
    // proposal is taken as it stands (OK).
    QQueue<std::optional<CsvPlacement>> placements;
    // Runs for every message before it is answered (to look at the windows
    // while the box would be up, or to answer by condition).
    std::function<void(const Message&)> onMessage;

    QList<Message> messages;
    QList<FileAsk> fileAsks;
    QList<Report> reports;
    QList<CsvPlacement> placementAsks; // the proposals shown

    MsgButton message(QWidget* parent, const Message& message) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
    void report(QWidget* parent, const Report& report) override;
    std::optional<CsvPlacement> importPlacement(QWidget* parent, const CsvPlacement& proposed) override;

    QStringList texts() const;
    const Message& last() const { return messages.last(); }
    void clear()
    {
        messages.clear();
        fileAsks.clear();
        reports.clear();
        placementAsks.clear();
    }
};

} // namespace ostrilo::test
