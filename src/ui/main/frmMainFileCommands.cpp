// The File menu: New, Open, Save and Save As with the data file, the
// channel lists, printing and the backup folder.
#include "ui/main/frmMain.h"

#include "channels/ChannelCsv.h"
#include "image/modMain.h"
#include "platform/BackupStore.h"
#include "platform/Printing.h"
#include "ui/dialogs/UserDialogs.h"
#include "storage/DataFile.h"
#include "storage/FileAccess.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/ChannelListPrinter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ostrilo {

namespace {

// FileName holding this value means that no data file has been chosen yet. Three places below test
// for it: FileSave asks for a name, IsOpenDataFile has nothing to protect, and AskExportPath
// offers a bare name without a folder.
const QString kUntitled = QString::fromLatin1(modMain::kUntitled);
const QString kDataFileFilter = QStringLiteral("KVD Data Files (*.dat)");
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");
const QString kPdfFilter = QStringLiteral("PDF Files (*.pdf)");

// The groups keep their order, each one a section with its heading and lines. A result with only a
// summary gives a report without sections, which FileImportCsv uses for a list it refuses.
Report importReport(const CsvImportResult& result, const QString& caption)
{
    Report report;
    report.caption = caption;
    report.summary = QString::fromStdString(result.summary);
    for (const CsvReportGroup& group : result.groups) {
        ReportSection section{QString::fromStdString(group.heading), {}};
        for (const std::string& line : group.lines)
            section.lines << QString::fromStdString(line);
        report.sections << section;
    }
    return report;
}

// For text shown to the user only; the storage functions are given the path as it is kept, in
// UTF-8.
QString NativePath(const std::string& utf8Path) { return QDir::toNativeSeparators(QString::fromStdString(utf8Path)); }

// The detail of a failed write: the file and the system's reason, or the
// folder when it was the folder that would not take the file.
QString WriteFailureDetail(const std::string& utf8Path, const std::error_code& ec)
{
    const QString reason = QString::fromStdString(ec.message());
    if (RefusedByFolder(ec))
        return QStringLiteral("The folder %1 cannot be written: %2").arg(NativePath(TargetFolder(utf8Path)), reason);
    return NativePath(utf8Path) + QStringLiteral(": ") + reason;
}

} // namespace

// ---------------------------------------------------------------- File menu

void frmMain::FileNew()
{
    // An edit still open in the grid is finished while the old image is there, so it cannot end up
    // in the blank one.
    CommitCellEditor();
    Message question;
    question.text = QStringLiteral("All data will be cleared.");
    question.caption = QStringLiteral("alert");
    question.icon = MsgIcon::Exclamation;
    question.buttons = {MsgButton::Ok, MsgButton::Cancel};
    // Cancel is the default because OK drops unsaved changes: New does not go through
    // SaveChangesFirst, so this is the only question asked.
    question.defaultButton = MsgButton::Cancel;
    if (dialogs_.message(this, question) != MsgButton::Ok)
        return;

    // The snapshot is taken after the reset, so the blank image is what later changes are measured
    // against. The history goes too, since an Undo would otherwise bring the former image back
    // under the untitled name; the Undo items are updated only once it is empty.
    ResetImage();
    app_.TakeSnapshot();
    app_.clearHistory();
    updateUndoActions();
    grid_->ClearAll();
    app_.FileName = modMain::kUntitled;
    UpdateTitle();
    SetPasteEnabled(false);
}

void frmMain::FileOpen()
{
    CommitCellEditor();
    // Asked before the file dialog, so cancelling here leaves image, name and history as they
    // were.
    if (!SaveChangesFirst(QStringLiteral("File has been modified,save it now?")))
        return;

    FileDialogRequest request;
    request.caption = tr("Open");
    request.filter = kDataFileFilter;
    request.mustExist = true;
    const QString path = dialogs_.openFile(this, request);
    if (path.isEmpty())
        return;
    OpenDataFile(path);
}

// Replaces the image without asking about unsaved changes, so a caller must have run
// SaveChangesFirst, as FileOpen does. False covers two cases: an unreadable file, whose reason
// goes to the caller, and a wrong file type, which is reported here and leaves the caller's string
// untouched.
bool frmMain::OpenDataFile(const QString& path, QString* unreadable)
{
    // Nothing is touched until the whole file has been read and checked.
    const DataFileResult loaded = ReadDataFile(path.toStdString());
    if (loaded.status == DataFileStatus::Unreadable) {
        if (unreadable != nullptr)
            *unreadable = QString::fromStdString(loaded.error);
        return false;
    }
    if (!loaded.ok()) {
        Message error;
        error.text = QString::fromLatin1(kIncorrectFileTypeText.data(), qsizetype(kIncorrectFileTypeText.size()));
        error.caption = QStringLiteral("Error");
        error.icon = MsgIcon::Critical;
        error.detail = QDir::toNativeSeparators(path);
        dialogs_.message(this, error);
        return false;
    }

    // ApplyModelCode needs the new image in place, because the limits follow its band character,
    // and the view is drawn after that. It may also repair an invalid band character, so the
    // snapshot comes later still; taken earlier, a file just opened could count as modified.
    app_.image() = loaded.image;
    app_.ApplyModelCode();
    RefreshMainView();
    app_.TakeSnapshot();
    // The recorded steps belong to the image just replaced; undoing one would show the former
    // file's data under the new file's name.
    app_.clearHistory();
    updateUndoActions();
    // Set only once the file is accepted, so after a failed open the title and the next Save still
    // point to the former file.
    app_.FileName = path.toStdString();
    UpdateTitle();
    SetPasteEnabled(false);
    return true;
}

// Asks for a name only while the image is untitled. With a name the file is written without a
// question, the overwrite having been confirmed when the name was picked in the dialog.
bool frmMain::FileSave()
{
    CommitCellEditor();
    if (QString::fromStdString(app_.FileName) == kUntitled) {
        FileDialogRequest request;
        request.caption = tr("Save As");
        request.filter = kDataFileFilter;
        request.initialName = QStringLiteral("Untitled.dat");
        request.confirmOverwrite = true;
        const QString path = dialogs_.saveFile(this, request);
        if (path.isEmpty())
            return false;
        app_.FileName = path.toStdString();
    }
    return WriteFile();
}

bool frmMain::SaveChangesFirst(const QString& questionText)
{
    // A cell edit still being typed is not seen by this test. The caller must run CommitCellEditor
    // first; the one in FileSave comes too late to have the question asked.
    if (!app_.IsImageModified())
        return true;
    Message question;
    question.text = questionText;
    question.caption = kAppTitle;
    question.icon = MsgIcon::Exclamation;
    question.buttons = {MsgButton::Yes, MsgButton::No, MsgButton::Cancel};
    question.defaultButton = MsgButton::Yes;
    switch (dialogs_.message(this, question)) {
    case MsgButton::Yes:
        return FileSave();
    case MsgButton::No:
        return true;
    // Any answer other than Yes or No stops the command, which keeps the changes.
    default:
        return false;
    }
}

bool frmMain::FileSaveAs()
{
    CommitCellEditor();
    FileDialogRequest request;
    request.caption = tr("Save As");
    request.filter = kDataFileFilter;
    request.initialName = QString::fromStdString(app_.FileName);
    request.confirmOverwrite = true;
    const QString path = dialogs_.saveFile(this, request);
    if (path.isEmpty())
        return false;
    app_.FileName = path.toStdString();
    return WriteFile();
}

bool frmMain::WriteFile()
{
    // FileName already names the chosen file, failed write or not, so the
    // title does too: the next Save goes where the title says.
    UpdateTitle();
    // The whole image is encoded in memory first, so one that cannot be encoded is reported before
    // the file on disk is touched.
    const EncodedDataFile encoded = EncodeDataFile(app_.image());
    if (!encoded.ok()) {
        ShowWriteFailure(QString::fromStdString(std::string(CodecStatusText(encoded.status))),
                         NativePath(app_.FileName));
        return false;
    }
    const std::error_code ec = WriteFileSafely(app_.FileName, encoded.bytes);
    if (ec) {
        ShowWriteFailure(QString::fromStdString(ec.message()), WriteFailureDetail(app_.FileName, ec));
        return false;
    }
    // Only a completed write moves the snapshot. After a failed one the image still counts as
    // modified, and SaveChangesFirst asks again.
    app_.TakeSnapshot();
    return true;
}

void frmMain::ShowWriteFailure(const QString& text, const QString& detail)
{
    Message m;
    m.text = text;
    m.icon = MsgIcon::Exclamation;
    m.detail = detail;
    dialogs_.message(this, m);
}

// True means the refusal has already been shown, so the exports simply return. The untitled test
// comes first because that name stands for no file to compare with.
bool frmMain::IsOpenDataFile(const QString& path)
{
    if (QString::fromStdString(app_.FileName) == kUntitled || !IsSameFile(path.toStdString(), app_.FileName))
        return false;
    // The data file on disk is all that is kept of the image between runs.
    ShowWriteFailure(tr("This is the open data file; nothing was written."), QDir::toNativeSeparators(path));
    return true;
}

// ---------------------------------------------------------------- channel lists and backups

// Where to export to, offering the current file's name with the export's
// extension ("Untitled" with it before a first save); empty when cancelled.
QString frmMain::AskExportPath(const QString& caption, const QString& filter, const QString& extension)
{
    const QString fileName = QString::fromStdString(app_.FileName);
    const QFileInfo info(fileName);
    FileDialogRequest request;
    request.caption = caption;
    request.filter = filter;
    // Only the last extension is replaced and the folder is kept: with ".csv",
    // /data/club.north.dat is offered as /data/club.north.csv.
    request.initialName = fileName == kUntitled ? kUntitled + extension
                                                : info.dir().filePath(info.completeBaseName() + extension);
    request.confirmOverwrite = true;
    return dialogs_.saveFile(this, request);
}

void frmMain::FileImportCsv()
{
    CommitCellEditor();
    FileDialogRequest request;
    request.caption = tr("Import CSV");
    request.filter = kCsvFilter;
    request.mustExist = true;
    const QString path = dialogs_.openFile(this, request);
    if (path.isEmpty())
        return;

    const FileReadResult read = ReadWholeFile(path.toStdString(), kMaxCsvBytes);
    if (read.status != FileReadStatus::Ok) {
        Message m;
        m.text = read.status == FileReadStatus::TooLarge
                     ? tr("The file is too large to be a channel list.")
                     : tr("The file could not be read.");
        m.detail = QDir::toNativeSeparators(path);
        // The system's reason follows the path when there is one, as "path: reason".
        if (!read.error.empty())
            m.detail += QStringLiteral(": ") + QString::fromStdString(read.error);
        m.icon = MsgIcon::Exclamation;
        dialogs_.message(this, m);
        return;
    }

    // The view points into read.bytes without copying, so read must stay alive and unchanged until
    // ImportCsvText has returned.
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    // A file that is no list at all is told so before anything is asked.
    if (const std::string refusal = CsvRefusal(text); !refusal.empty()) {
        CsvImportResult refused;
        refused.summary = refusal;
        dialogs_.report(this, importReport(refused, tr("Import CSV")));
        return;
    }
    // A list numbered from 0 has no place of its own for its first row.
    const auto smallest = CsvSmallestLocation(text);
    const bool fromZero = smallest && *smallest == 0;
    // A list numbered 0, 1, 2 is proposed as {true, 1}. One that starts at 1, or has no smallest
    // location, is proposed as {false, current channel}, for example {false, 12} with the cursor
    // on channel 12. This only fills the dialog; the placement it returns is the one imported.
    const CsvPlacement proposed = fromZero ? CsvPlacement{true, 1} : CsvPlacement{false, grid_->currentChannel()};
    const auto placement = dialogs_.importPlacement(
        this, proposed,
        fromZero ? tr("The list is numbered from 0, so its first row has no channel of its own.") : QString());
    if (!placement)
        return;
    ImportCsvText(text, *placement, tr("Import CSV"));
}

CsvImportResult frmMain::ImportCsvText(std::string_view text, const CsvPlacement& placement, const QString& stepName)
{
    // Needed before apply, so that a pending cell edit becomes a step of its own and is not taken
    // back together with the import.
    CommitCellEditor();
    // The whole import is one step, so one Undo takes all of it back.
    CsvImportResult result;
    // The lambda fills result through its reference while apply runs, so the report below has its
    // content even when the image did not change. In that case only the refresh is skipped.
    const bool changed = app_.apply(stepName.toStdString(), [&](RadioImage& img) {
        result = ImportChannelsCsv(img, text, app_.band(), placement);
    });
    if (changed)
        RefreshMainView();
    updateUndoActions();
    dialogs_.report(this, importReport(result, stepName));
    return result;
}

void frmMain::FileExportCsv()
{
    CommitCellEditor();
    const QString path = AskExportPath(tr("Export CSV"), kCsvFilter, QStringLiteral(".csv"));
    // Checked before anything is written. The export neither changes FileName nor takes a
    // snapshot, so it does not count as saving the image.
    if (path.isEmpty() || IsOpenDataFile(path))
        return;

    const std::string text = ExportChannelsCsv(app_.image());
    const std::error_code ec = WriteFileSafely(path.toStdString(), std::vector<std::uint8_t>(text.begin(), text.end()));
    if (ec)
        ShowWriteFailure(QString::fromStdString(ec.message()), WriteFailureDetail(path.toStdString(), ec));
}

void frmMain::FilePrint()
{
    CommitCellEditor();
    const QString title = channelListFileTitle(app_);
    QString error;
    // The lambda holds title by reference, which works because the printing is over when
    // PrintWithDialog returns its outcome.
    const PrintOutcome outcome = PrintWithDialog(
        this, title, [this, &title](QPagedPaintDevice& device) { return printChannelList(device, app_, title); },
        &error);
    // Only a failure is told; any other outcome, such as a cancelled dialog, ends quietly.
    if (outcome == PrintOutcome::Failed)
        dialogs_.warn(this, error.isEmpty() ? tr("The channel list could not be printed.") : error);
}

void frmMain::FileExportPdf()
{
    CommitCellEditor();
    const QString path = AskExportPath(tr("Export PDF"), kPdfFilter, QStringLiteral(".pdf"));
    if (path.isEmpty() || IsOpenDataFile(path))
        return;
    QString error;
    if (!exportChannelListPdf(path, app_, &error))
        dialogs_.warn(this, error.isEmpty() ? tr("The PDF file could not be written.") : error);
}

void frmMain::FileBackupFolder()
{
    CommitCellEditor();
    const BackupStore store;
    QString error;
    // Before the first read there is nothing there yet; show the empty folder all the same.
    if (!store.ensureFolder(&error)) {
        dialogs_.warn(this, error);
        return;
    }
    // A true result means only that the desktop accepted the request, not that a window has
    // opened.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(store.folder())))
        dialogs_.warn(this, tr("The backup folder %1 could not be shown.").arg(QDir::toNativeSeparators(store.folder())));
}

} // namespace ostrilo
