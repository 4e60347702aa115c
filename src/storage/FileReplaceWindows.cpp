/*
 * Replaces or creates a file on Windows by writing the bytes to a temporary file in the target's
 * folder and then moving that file into place. WriteFileSafely first resolves links and asks
 * Inspect whether the write is allowed, so a refusal comes before anything is created.
 * WriteTemporary and Commit share one Temporary, whose destructor deletes the file on an early
 * return; Commit empties its path once the file is in place or has to be kept. Leftovers of
 * earlier saves are swept last, and only after success.
 */
#ifdef _WIN32

#include "storage/FileAccess.h"
#include "storage/ReplaceTarget.h"

#include <algorithm>
#include <chrono>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace fs = std::filesystem;

namespace ostrilo {

namespace {

// The same words for the same refusals as on the other systems.
std::error_code Error(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    default:
        return {static_cast<int>(error), std::system_category()};
    }
}

// Reads the thread's last error, so it has to run before another system call can overwrite it.
std::error_code LastError() { return Error(::GetLastError()); }

// Sole owner of a file handle. Empty is INVALID_HANDLE_VALUE and not null, because that is what
// CreateFileW returns on failure.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_;
};

// Opened without sharing, which keeps a tidy-up by another save away while
// it is written; removed unless it took the target's place.
struct Temporary {
    ~Temporary()
    {
        // The file was opened without FILE_SHARE_DELETE, so DeleteFileW would fail while our own
        // handle is still open.
        file.reset();
        if (!path.empty())
            ::DeleteFileW(path.c_str());
    }

    fs::path path;
    Handle file;
};

std::error_code Inspect(const fs::path& target, const FileWriteOptions& options, bool& exists)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Only a missing name in an existing folder counts as a new file. A missing folder gives
    // ERROR_PATH_NOT_FOUND and is reported as an error.
    if (!exists)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::error_code{} : LastError();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::make_error_code(std::errc::is_a_directory);
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return replace::NotARegularFile();
    if (options.existing == ExistingFile::Keep)
        return std::make_error_code(std::errc::file_exists);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return std::make_error_code(std::errc::permission_denied);
    // The file's access list has the last word on whether the user may write it.
    const Handle probe(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // OPEN_EXISTING neither creates nor truncates, and the probe's handle closes on return, before
    // ReplaceFileW needs the file.
    return probe ? std::error_code{} : LastError();
}

std::error_code WriteTemporary(Temporary& temporary, const fs::path& folder, std::uint32_t key,
                               std::span<const std::uint8_t> bytes)
{
    // A taken name is retried with a fresh random part, up to 16 times in all; any other error
    // ends the save at once.
    for (int attempt = 0; attempt < 16 && !temporary.file; ++attempt) {
        const fs::path path = folder / replace::TemporaryName(key);
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return LastError();
        }
        temporary.file.reset(file);
        // Set only once CREATE_NEW has succeeded, so the destructor cannot delete a file that
        // another save made.
        temporary.path = path;
    }
    if (!temporary.file)
        return std::make_error_code(std::errc::file_exists);

    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a 32-bit count, so the bytes go out in pieces of at most 1 MiB: 2.5 MiB
        // takes three calls when each is written in full.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(temporary.file.get(), bytes.data() + done, chunk, &written, nullptr))
            return LastError();
        // A successful call that wrote nothing would otherwise repeat forever.
        if (written == 0)
            return Error(ERROR_WRITE_FAULT);
        done += written;
    }
    // Flushed before the move, so that the target's name does not lead to contents still waiting
    // in the cache.
    if (!::FlushFileBuffers(temporary.file.get()))
        return LastError();
    // The moves below open the file themselves.
    temporary.file.reset();
    return {};
}

std::error_code Commit(Temporary& temporary, const fs::path& target, bool exists, ExistingFile existing)
{
    if (exists) {
        // ReplaceFileW keeps the old file's attributes, access list and streams.
        if (::ReplaceFileW(target.c_str(), temporary.path.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
            temporary.path.clear();
            return {};
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            return Error(error);
        // The old file is gone already; the temporary one is all there is.
        if (!::MoveFileExW(temporary.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const std::error_code ec = LastError();
            // Keeps the temporary file on disk although the save failed, since the destructor
            // would otherwise delete the contents.
            temporary.path.clear();
            return ec;
        }
        temporary.path.clear();
        return {};
    }
    // The target did not exist when Inspect looked. If one has appeared since, Keep leaves out the
    // replace flag so that the move fails with file_exists, while Replace overwrites it.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (existing == ExistingFile::Replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(temporary.path.c_str(), target.c_str(), flags))
        return LastError();
    temporary.path.clear();
    return {};
}

// Between its close and its move a live save's file is unlocked for a
// moment, so only files older than that could ever be are taken.
void RemoveStaleTemporaries(const fs::path& folder, std::uint32_t key)
{
    const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(L".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!replace::IsTemporaryNameOf(it->path().filename(), key))
            continue;
        // A separate error code: a file that vanished or cannot be read is skipped, while an error
        // in ec would end the loop.
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        if (!timeError && written < staleBefore)
            ::DeleteFileW(it->path().c_str());
    }
}

} // namespace

std::error_code WriteFileSafely(std::string_view utf8Path, std::span<const std::uint8_t> bytes,
                                const FileWriteOptions& options)
{
    std::error_code ec;
    const fs::path target = replace::FinalTarget(utf8Path, ec);
    if (ec)
        return ec;
    bool exists = false;
    if ((ec = Inspect(target, options, exists)))
        return ec;

    const fs::path folder = target.parent_path();
    const std::uint32_t key = replace::NameKey(target);
    Temporary temporary;
    if ((ec = WriteTemporary(temporary, folder, key, bytes)) || (ec = Commit(temporary, target, exists, options.existing)))
        return ec;
    RemoveStaleTemporaries(folder, key);
    return {};
}

} // namespace ostrilo

#endif
