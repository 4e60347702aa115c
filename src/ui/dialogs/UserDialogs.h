#pragma once

#include "channels/ChannelCsv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ostrilo {

// The caption of messages that name no caption of their own.
inline const QString kAppTitle = QStringLiteral("Ostrilo");

enum class MsgIcon { NoIcon, Information, Question, Exclamation, Critical };
enum class MsgButton { Ok, Cancel, Yes, No, Retry };

struct Message {
    QString text;
    QString caption = kAppTitle;
    MsgIcon icon = MsgIcon::NoIcon;
    QList<MsgButton> buttons{MsgButton::Ok};
    MsgButton defaultButton = MsgButton::Ok;
    QString detail; // optional extra text (the operating system's reason)
};

// A result too long for a message box: a summary first, then the details
// grouped under headings. Shown in a scrollable window with a Copy button.
struct ReportSection {
    QString heading;
    QStringList lines;
};

struct Report {
    QString caption = kAppTitle;
    QString summary;
    QList<ReportSection> sections;

    // The sections as plain text, a blank line between them.
    QString details() const;
    // The whole report as plain text, as Copy puts it on the clipboard.
    QString text() const;
};

struct FileDialogRequest {
    QString caption;
    QString filter = QStringLiteral("KVD Data Files (*.dat)");
    QString initialName; // file name or full path offered first
    bool confirmOverwrite = false;
    bool mustExist = false;
};

// Every message box and file dialog of the program goes through here, so
// that a test can answer them and read what was asked.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual MsgButton message(QWidget* parent, const Message& message) = 0;
    // Empty when cancelled. The path is used exactly as chosen: no extension is added.
    virtual QString openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // Modal; returns when the user closes it.
    virtual void report(QWidget* parent, const Report& report) = 0;
    // Where the rows of a channel list go, `proposed` pre-selected (`why`, when
    // not empty, says why it was); nothing when cancelled.
    virtual std::optional<CsvPlacement> importPlacement(QWidget* parent, const CsvPlacement& proposed,
                                                        const QString& why) = 0;

    // "Frequency is out of range." and the like: exclamation, OK, the application's title.
    void warn(QWidget* parent, const QString& text);
};

// The real thing: QMessageBox and QFileDialog.
class QtUserDialogs final : public UserDialogs {
public:
    MsgButton message(QWidget* parent, const Message& message) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
    void report(QWidget* parent, const Report& report) override;
    std::optional<CsvPlacement> importPlacement(QWidget* parent, const CsvPlacement& proposed,
                                                const QString& why) override;
};

} // namespace ostrilo
