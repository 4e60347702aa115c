#pragma once

#include "image/RadioImage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ostrilo {

// Every completed Read from Radio leaves a copy of what was read in a
// per-user folder, so that a radio's original contents survive whatever is
// written into it later. Files are data files named after the local date and
// time of the read ("read-2026-12-22_01-54-30.dat", then "-2", "-3" within
// the same second); only the newest kKeep are kept, newest by when they
// were written, the one just made always among them.
//
// Needs Qt Core only: the program and ostrilo-cli share it, and both run as
// organisation "Pellanor", application "Ostrilo", so they share the folder.
class BackupStore {
public:
    static constexpr int kKeep = 50;

    // The user's folder: QStandardPaths::AppLocalDataLocation + "/backups".
    BackupStore();
    // Another folder (tests, or a folder given on the command line). A
    // folder the user named is theirs: without keep, no backup in it is
    // ever removed.
    explicit BackupStore(const QString& folder, std::optional<int> keep = kKeep);

    static QString DefaultFolder();

    const QString& folder() const { return folder_; }

    // Creates the folder if it is missing (before showing it to the user).
    bool ensureFolder(QString* error = nullptr) const;

    // Saves the image as a new backup and prunes the folder to the newest
    // keep backups, if the store has a keep. Returns the new file's path (a
    // file that is there), or nothing with *error set to one sentence saying
    // what failed. Never touches files that are not backups by their name.
    std::optional<QString> save(const RadioImage& image, QString* error = nullptr);

    // The backups in the folder, newest first: by modification time, then
    // by the moment and sequence number in the name.
    QStringList backups() const;

    // Removes all but the newest `keep` backups; returns how many went. The
    // backup at path `spare` stays and counts as one of the kept.
    int prune(int keep = kKeep, const QString& spare = {});

    // The moment a backup is named after; tests set a fixed one.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // The file name for a moment and a sequence number (1: no suffix).
    static QString FileNameFor(const QDateTime& moment, int sequence = 1);

private:
    QString folder_;
    std::optional<int> keep_;
    std::function<QDateTime()> clock_;
};

} // namespace ostrilo
