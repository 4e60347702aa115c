#include "platform/BackupStore.h"

#include "storage/DataFile.h"
#include "storage/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

namespace ostrilo {

namespace {

// More backups than this within one second means something is wrong with
// the folder, not that the user is that quick.
constexpr int kMaxSequence = 999;

// Group 1 is the stamp and group 2 the optional sequence number. The anchors keep names with
// anything added before or after from counting as backups.
const QRegularExpression& BackupNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^read-(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})(?:-(\d{1,4}))?\.dat$)"));
    return pattern;
}

struct BackupName {
    QString fileName;
    QDateTime modified;
    QString stamp;
    int sequence = 1;
};

// Newest first, by when the file was written: a name's date is local time
// and only as right as the clock was (set ahead once, a time zone or the
// autumn change, a folder copied from another machine). The name breaks
// ties, its sequence as a number: "-10" after "-9", the plain name first.
std::vector<BackupName> ListBackups(const QString& folder)
{
    std::vector<BackupName> names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = BackupNamePattern().match(entry.fileName());
        if (!match.hasMatch())
            continue;
        BackupName name{entry.fileName(), entry.lastModified(), match.captured(1), 1};
        if (match.hasCaptured(2))
            name.sequence = match.captured(2).toInt();
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const BackupName& a, const BackupName& b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        return a.sequence > b.sequence;
    });
    return names;
}

} // namespace

BackupStore::BackupStore() : BackupStore(DefaultFolder()) {}

BackupStore::BackupStore(const QString& folder, std::optional<int> keep) : folder_(folder), keep_(keep) {}

QString BackupStore::DefaultFolder()
{
    // The local, not the roaming, folder on Windows: backups are many and
    // belong to this machine. Elsewhere the two are the same.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/backups");
}

QString BackupStore::FileNameFor(const QDateTime& moment, int sequence)
{
    // The prefix stays outside the format string, where letters such as 'd' and 'a' would be
    // replaced by parts of the date and time.
    QString name = QStringLiteral("read-") + moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (sequence > 1)
        name += QStringLiteral("-%1").arg(sequence);
    return name + QStringLiteral(".dat");
}

bool BackupStore::ensureFolder(QString* error) const
{
    if (folder_.isEmpty()) {
        if (error != nullptr)
            *error = QStringLiteral("There is no folder for backups on this system.");
        return false;
    }
    if (QFileInfo(folder_).isDir() || QDir().mkpath(folder_))
        return true;
    if (error != nullptr)
        *error = QStringLiteral("Cannot create the backup folder %1.").arg(QDir::toNativeSeparators(folder_));
    return false;
}

std::optional<QString> BackupStore::save(const RadioImage& image, QString* error)
{
    auto failed = [error](const QString& why) -> std::optional<QString> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    if (!ensureFolder(error))
        return std::nullopt;

    const EncodedDataFile encoded = EncodeDataFile(image);
    if (!encoded.ok())
        return failed(QStringLiteral("Cannot encode the backup: %1.")
                          .arg(QString::fromStdString(std::string(CodecStatusText(encoded.status)))));

    const QString where = QDir::toNativeSeparators(folder_);
    // Each backup is complete or not there, and an existing one is never
    // replaced: a taken name moves on to the next sequence number.
    FileWriteOptions options;
    options.existing = ExistingFile::Keep;
    const QDateTime moment = clock_ ? clock_() : QDateTime::currentDateTime();
    for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
        const QString target = folder_ + QLatin1Char('/') + FileNameFor(moment, sequence);
        const std::error_code ec = WriteFileSafely(target.toStdString(), encoded.bytes, options);
        if (!ec) {
            if (keep_)
                prune(*keep_, target);
            // Whatever else happened in the folder, only a file that is there is reported as kept.
            if (!QFileInfo::exists(target))
                return failed(QStringLiteral("Cannot save a backup in %1: the file %2 is gone.")
                                  .arg(where, QDir::toNativeSeparators(target)));
            return target;
        }
        if (ec != std::errc::file_exists)
            return failed(QStringLiteral("Cannot save a backup in %1: %2.").arg(where, QString::fromStdString(ec.message())));
    }
    return failed(QStringLiteral("Cannot save a backup in %1: too many backups in one second.").arg(where));
}

QStringList BackupStore::backups() const
{
    QStringList paths;
    for (const BackupName& name : ListBackups(folder_))
        paths << folder_ + QLatin1Char('/') + name.fileName;
    return paths;
}

int BackupStore::prune(int keep, const QString& spare)
{
    std::vector<BackupName> names = ListBackups(folder_);
    const QString spareName = spare.isEmpty() ? QString() : QFileInfo(spare).fileName();
    // The one to spare counts among those kept, whatever its place.
    const auto spared = std::find_if(names.begin(), names.end(),
                                     [&](const BackupName& name) { return name.fileName == spareName; });
    if (spared != names.end())
        std::rotate(names.begin(), spared, spared + 1);
    int removed = 0;
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, spared != names.end() ? 1 : 0)); i < names.size();
         ++i) {
        if (QFile::remove(folder_ + QLatin1Char('/') + names[i].fileName))
            ++removed;
    }
    return removed;
}

} // namespace ostrilo
