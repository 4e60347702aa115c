#pragma once

// What every platform's file replacement shares: where the bytes really go
// and the names of our temporary files beside them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ostrilo::replace {

// The file a write of utf8Path goes to: symbolic links are followed to the
// file they finally name, as an editor does, relative links counting from
// the link's own folder. A missing final target is fine (it is about to be
// created); a loop, or a path that names no file, is an error.
std::filesystem::path FinalTarget(std::string_view utf8Path, std::error_code& ec);

// Temporary names are ".ostrilo-KKKKKKKK-RRRRRRRR.tmp": a key of the target's
// file name, so that a save only ever tidies up after saves of its own file,
// and a random part. Their length never depends on the target's name.
std::uint32_t NameKey(const std::filesystem::path& target);
std::string TemporaryName(std::uint32_t key);
bool IsTemporaryNameOf(const std::filesystem::path& name, std::uint32_t key);

// The refusal for a device, a pipe or anything else that is no plain file:
// replacing it would not write to it.
std::error_code NotARegularFile();

// A refusal by the folder the file lives in (creating, linking or renaming
// a name there) rather than by the file: it compares equal to the errno it
// wraps and reads the same, so only those who care tell it apart.
std::error_code FolderRefusal(int error);
bool IsFolderRefusal(const std::error_code& ec);

} // namespace ostrilo::replace
