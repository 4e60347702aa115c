#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

struct FileWriteOptions {
    ExistingFile existing = ExistingFile::Replace;
    // Off only to exercise the named temporary file where the system would
    // offer an unnamed one.
    bool unnamedTemporary = true;
};

// Writes a user's file so that it holds bytes and is otherwise what it was.
// A symbolic link is followed to its final target, which is replaced while
// the link stays a link. The target keeps its permission bits and group (and
// owner where allowed). A target the user may not write is refused before
// anything is written. The old file stays whole until the new bytes are
// complete and flushed, and a crash at any moment leaves no more than a
// short hidden temporary file, which the next completed write of the same
// target removes.
std::error_code WriteFileSafely(std::string_view utf8Path, std::span<const std::uint8_t> bytes,
                                const FileWriteOptions& options = {});

// WriteFileSafely replacing an existing file: an empty string on success,
// otherwise the system's description of the error.
std::string WriteFileAtomically(std::string_view utf8Path, const std::vector<std::uint8_t>& bytes);

} // namespace ostrilo
