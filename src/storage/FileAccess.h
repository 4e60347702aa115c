#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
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

// Replaces the file at utf8Path by bytes, atomically: the data goes into a
// temporary file beside the target, is flushed to disk and then renamed over
// the target. Any failure leaves an existing target whole and removes the
// temporary file. Returns an empty string on success, otherwise the system's
// description of the error.
std::string WriteFileAtomically(std::string_view utf8Path, const std::vector<std::uint8_t>& bytes);

} // namespace ostrilo
