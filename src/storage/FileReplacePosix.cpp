#ifndef _WIN32

#include "storage/FileAccess.h"
#include "storage/ReplaceTarget.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __APPLE__
#include <copyfile.h>
#endif
#ifdef __linux__
#include <cstring>
#include <sys/xattr.h>
#include <vector>
#endif

namespace fs = std::filesystem;

namespace ostrilo {

namespace {

std::error_code Errno(int error) { return {error, std::generic_category()}; }
std::error_code LastError() { return Errno(errno); }

// A name the folder would not let us create, link or rename: the user is
// told it is the folder that refused, not the file.
std::error_code FolderError()
{
    if (errno == EACCES || errno == EPERM)
        return replace::FolderRefusal(errno);
    return LastError();
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Where the bytes go, and what the file there was before.
struct Site {
    int folder = -1;
    std::string path; // the final target
    std::string name;
    std::uint32_t key = 0;
    ExistingFile existing = ExistingFile::Replace;
    bool exists = false;
    struct stat old {};

    // No one the old file kept out may read the new bytes, not even for the
    // moment before the old file's mode is copied; a new file takes what the
    // umask gives, as it would from any program.
    mode_t CreationMode() const { return exists ? (old.st_mode & 0600) : 0666; }
};

std::error_code Inspect(Site& site)
{
    if (::fstatat(site.folder, site.name.c_str(), &site.old, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::error_code{} : LastError();
    site.exists = true;
    if (S_ISDIR(site.old.st_mode))
        return Errno(EISDIR);
    if (!S_ISREG(site.old.st_mode))
        return replace::NotARegularFile();
    if (site.existing == ExistingFile::Keep)
        return Errno(EEXIST);
    // Renaming over the file needs only the folder; the user's say on the
    // file itself is its own write permission.
    if (::faccessat(site.folder, site.name.c_str(), W_OK, AT_EACCESS) != 0)
        return LastError();
    return {};
}

// The lock tells a later save that this temporary file is still being
// written. Where the file system has no locks we go on without one; the
// tidy-up then leaves the file alone, as it cannot lock it either.
void Lock(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// A named temporary file; its name goes with it unless it was renamed.
struct Temporary {
    explicit Temporary(int folderFd) : folder(folderFd) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary()
    {
        if (!name.empty())
            ::unlinkat(folder, name.c_str(), 0);
    }

    int folder;
    std::string name;
    Fd fd; // closed after the name is gone, so the lock covers the unlink
};

std::error_code OpenNamed(Temporary& temporary, const Site& site, const FileWriteOptions& options)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = replace::TemporaryName(site.key);
        const int fd =
            ::openat(temporary.folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, site.CreationMode());
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return FolderError();
        }
        temporary.fd.reset(fd);
        Lock(fd);
        // Another save tidying up may have removed the name before we held
        // the lock; then the file we hold is nobody's.
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 &&
            ::fstatat(temporary.folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named)) {
            temporary.name = name;
            if (options.onTemporary)
                options.onTemporary(TemporaryStage::Created, fd);
            return {};
        }
        temporary.fd.reset();
    }
    return Errno(EEXIST);
}

std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
        const ssize_t written = ::write(fd, bytes.data() + done, chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (written == 0)
            return Errno(EIO);
        done += static_cast<std::size_t>(written);
    }
    return {};
}

#ifdef __linux__
// Access lists and the other extended attributes go with the file; one the
// user may not set (a security label, say) stays behind.
void CopyExtendedAttributes(const std::string& from, int to)
{
    ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::llistxattr(from.c_str(), names.data(), names.size());
    std::vector<char> value;
    for (const char* name = names.data(); size > 0 && name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(static_cast<std::size_t>(length));
        const ssize_t got = ::lgetxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0 && ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
        }
    }
}
#endif

void KeepAttributes(int fd, const Site& site)
{
#ifdef __linux__
    CopyExtendedAttributes(site.path, fd);
#endif
    // Only root may give a file away; the group is kept where the user
    // belongs to it. Neither refusal is worth failing the save for, and a
    // file system without modes (a FAT stick) refuses the chmod.
    if (::fchown(fd, site.old.st_uid, site.old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), site.old.st_gid) != 0) {
    }
    if (::fchmod(fd, site.old.st_mode & 07777) != 0) {
    }
#ifdef __APPLE__
    const Fd old(::openat(site.folder, site.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (old)
        ::fcopyfile(old.get(), fd, nullptr, COPYFILE_ACL | COPYFILE_XATTR);
#endif
}

std::error_code Fill(int fd, std::span<const std::uint8_t> bytes, const Site& site, const FileWriteOptions& options)
{
    if (site.exists)
        KeepAttributes(fd, site);
    if (options.onTemporary)
        options.onTemporary(TemporaryStage::BeforeFirstByte, fd);
    if (const std::error_code ec = WriteAll(fd, bytes))
        return ec;
    // Writing clears set-user-ID and set-group-ID bits; a file that had them keeps them.
    if (site.exists && (site.old.st_mode & (S_ISUID | S_ISGID)) != 0 && ::fchmod(fd, site.old.st_mode & 07777) != 0) {
    }
    if (::fsync(fd) != 0)
        return LastError();
    return {};
}

// Puts the complete temporary file in the target's place.
std::error_code Commit(Temporary& temporary, const Site& site)
{
    if (site.existing == ExistingFile::Keep) {
        // A link refuses a taken name, where a rename would replace it.
        if (::linkat(site.folder, temporary.name.c_str(), site.folder, site.name.c_str(), 0) == 0)
            return {};
        if (errno == EEXIST)
            return Errno(EEXIST);
        // No hard links on this file system (FAT says EPERM): look, then
        // rename, which tells a folder that refuses.
        struct stat taken {};
        if (::fstatat(site.folder, site.name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            return Errno(EEXIST);
        if (errno != ENOENT)
            return LastError();
    }
    if (::renameat(site.folder, temporary.name.c_str(), site.folder, site.name.c_str()) != 0)
        return FolderError();
    temporary.name.clear();
    return {};
}

enum class Outcome { Done, Failed, Unavailable };

Outcome WriteNamed(const Site& site, std::span<const std::uint8_t> bytes, const FileWriteOptions& options,
                   std::error_code& ec)
{
    Temporary temporary(site.folder);
    if ((ec = OpenNamed(temporary, site, options)) || (ec = Fill(temporary.fd.get(), bytes, site, options)) ||
        (ec = Commit(temporary, site)))
        return Outcome::Failed;
    return Outcome::Done;
}

// A file that has no name until it is complete: a save killed before then
// leaves nothing behind. Linux only, and not on every file system.
Outcome WriteUnnamed([[maybe_unused]] const Site& site, [[maybe_unused]] std::span<const std::uint8_t> bytes,
                     [[maybe_unused]] const FileWriteOptions& options, [[maybe_unused]] std::error_code& ec)
{
#ifndef O_TMPFILE
    return Outcome::Unavailable;
#else
    const Fd fd(::openat(site.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, site.CreationMode()));
    if (!fd) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return Outcome::Unavailable;
        ec = FolderError();
        return Outcome::Failed;
    }
    Lock(fd.get());
    if (options.onTemporary)
        options.onTemporary(TemporaryStage::Created, fd.get());
    if ((ec = Fill(fd.get(), bytes, site, options)))
        return Outcome::Failed;

    // Naming an open file goes through /proc; without it, write a named one.
    char self[48];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd.get());
    auto link = [&](const std::string& name) {
        return ::linkat(AT_FDCWD, self, site.folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (site.existing == ExistingFile::Keep) {
        if (link(site.name))
            return Outcome::Done;
        if (errno != EEXIST)
            return Outcome::Unavailable;
        ec = Errno(EEXIST);
        return Outcome::Failed;
    }
    // A link cannot replace, so the name is a temporary one for the moment
    // of the rename.
    Temporary named(site.folder);
    for (int attempt = 0; attempt < 16 && named.name.empty(); ++attempt) {
        const std::string name = replace::TemporaryName(site.key);
        if (link(name))
            named.name = name;
        else if (errno != EEXIST)
            return Outcome::Unavailable;
    }
    if (named.name.empty()) {
        ec = Errno(EEXIST);
        return Outcome::Failed;
    }
    if (::renameat(site.folder, named.name.c_str(), site.folder, site.name.c_str()) != 0) {
        ec = FolderError();
        return Outcome::Failed;
    }
    named.name.clear();
    return Outcome::Done;
#endif
}

// Temporary files of earlier saves of this target that were killed before
// they finished. One whose lock we get has no living writer.
void RemoveStaleTemporaries(const fs::path& folder, const Site& site)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (!replace::IsTemporaryNameOf(name, site.key))
            continue;
        const Fd fd(::openat(site.folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat opened {}, named {};
        if (::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::fstatat(site.folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            ::unlinkat(site.folder, name.c_str(), 0);
    }
}

} // namespace

bool IsSameFile(std::string_view utf8PathA, std::string_view utf8PathB)
{
    struct stat a {};
    struct stat b {};
    return ::stat(PathFromUtf8(utf8PathA).c_str(), &a) == 0 && ::stat(PathFromUtf8(utf8PathB).c_str(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::error_code WriteFileSafely(std::string_view utf8Path, std::span<const std::uint8_t> bytes,
                                const FileWriteOptions& options)
{
    std::error_code ec;
    const fs::path target = replace::FinalTarget(utf8Path, ec);
    if (ec)
        return ec;
    const fs::path folder = target.parent_path();
    const Fd folderFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd)
        return FolderError();

    Site site;
    site.folder = folderFd.get();
    site.path = target.native();
    site.name = target.filename().native();
    site.key = replace::NameKey(target);
    site.existing = options.existing;
    if ((ec = Inspect(site)))
        return ec;

    Outcome outcome = options.unnamedTemporary ? WriteUnnamed(site, bytes, options, ec) : Outcome::Unavailable;
    if (outcome == Outcome::Unavailable)
        outcome = WriteNamed(site, bytes, options, ec);
    if (outcome == Outcome::Failed)
        return ec;
    // The rename itself must survive a crash too.
    ::fsync(site.folder);
    RemoveStaleTemporaries(folder, site);
    return {};
}

} // namespace ostrilo

#endif
