#pragma once

#include "ui/dialogs/UserDialogs.h"

#include <QElapsedTimer>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <chrono>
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
    //
    // A message asked again and again with no scripted answer (a retry
    // question that a fault keeps raising) gets its default button only so
    // often and for so long; then the test fails and the message gets its
    // way out (Cancel, else No), so the command ends within seconds.
    static constexpr int kMaxRepeats = 50;
    static constexpr std::chrono::seconds kMaxRepeatTime{15};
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
    QStringList placementReasons;      // and why each was proposed

    MsgButton message(QWidget* parent, const Message& message) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
    void report(QWidget* parent, const Report& report) override;
    std::optional<CsvPlacement> importPlacement(QWidget* parent, const CsvPlacement& proposed,
                                                const QString& why) override;

    QStringList texts() const;
    // True once a repeated message was refused for going on too long.
    bool overran() const { return overran_; }
    const Message& last() const { return messages.last(); }
    void clear()
    {
        messages.clear();
        fileAsks.clear();
        reports.clear();
        placementAsks.clear();
        placementReasons.clear();
        repeatedText_.clear();
        repeats_ = 0;
    }

private:
    MsgButton defaultAnswer(const Message& message);

    QString repeatedText_;
    int repeats_ = 0;
    QElapsedTimer repeatClock_;
    bool overran_ = false;
};

} // namespace ostrilo::test
