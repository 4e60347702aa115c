#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ostrilo {

// Our paths travel as UTF-8; going through u8string keeps non-ASCII names
// intact on Windows, where a plain std::string would mean the ANSI code page.
std::filesystem::path PathFromUtf8(std::string_view utf8);

enum class FileReadStatus {
    Ok,
    Unreadable,  // missing, not a regular file, no permission, read error
    TooLarge,    // longer than the caller's limit; nothing was read
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Unreadable;
    std::vector<std::uint8_t> bytes;
    std::string error;  // the system's description when Unreadable
};

// Reads a whole regular file of at most maxLength bytes.
FileReadResult ReadWholeFile(std::string_view utf8Path, std::size_t maxLength);

enum class ExistingFile {
    Replace,  // the new bytes take the place of the old
    Keep,     // a taken name fails with std::errc::file_exists
};

enum class TemporaryStage { Created, BeforeFirstByte };

struct FileWriteOptions {
    ExistingFile existing = ExistingFile::Replace;
    // Off only to exercise the named temporary file where the system would
    // offer an unnamed one.
    bool unnamedTemporary = true;
    // Tests: sees the temporary file (POSIX: by its descriptor) the moment it
    // exists, and again once it has everything it keeps of the old file,
    // just before its first byte is written.
    std::function<void(TemporaryStage, int fd)> onTemporary;
};

// Writes a user's file so that it holds bytes and is otherwise what it was.
// A symbolic link is followed to its final target, which is replaced while
// the link stays a link. The target keeps its permission bits and group (and
// owner where allowed). A target the user may not write is refused before
// anything is written. The old file stays whole until the new bytes are
// complete and flushed, and a crash at any moment leaves no more than a
// short hidden temporary file, which the next completed write of the same
// target removes. The temporary file is never more open to others than the
// old file was: it is created 0600 (or stricter, as the old file) and gets
// the old file's owner, group, mode and extended attributes before its
// first byte.
std::error_code WriteFileSafely(std::string_view utf8Path, std::span<const std::uint8_t> bytes,
                                const FileWriteOptions& options = {});

// Whether a failed write was refused by the folder the file goes into
// (creating or renaming a name there) rather than by the file itself.
bool RefusedByFolder(const std::error_code& ec);

// The folder a write of utf8Path goes into, links followed, as UTF-8.
std::string TargetFolder(std::string_view utf8Path);

// Whether two paths name one file (same device and file, links followed).
// False when either cannot be looked at, a missing one included.
bool IsSameFile(std::string_view utf8PathA, std::string_view utf8PathB);

// WriteFileSafely replacing an existing file: an empty string on success,
// otherwise the system's description of the error.
std::string WriteFileAtomically(std::string_view utf8Path, const std::vector<std::uint8_t>& bytes);

} // namespace ostrilo
