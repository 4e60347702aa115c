/*
 * Turns UTF-8 paths into native ones, reads whole files under a size limit, and puts thin wrappers
 * around the safe write and its folder lookup. Failures come back as text or a status, with
 * filesystem calls reporting through error codes.
 */
#include "storage/FileAccess.h"

#include "storage/ReplaceTarget.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace ostrilo {

namespace {

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

std::string ErrcText(std::errc error)
{
    return std::make_error_code(error).message();
}

} // namespace

fs::path PathFromUtf8(std::string_view utf8)
{
    // The char8_t element type makes the path constructor read the bytes as UTF-8 on every
    // platform.
    std::u8string text(utf8.size(), u8'\0');
    for (std::size_t i = 0; i < utf8.size(); ++i)
        text[i] = static_cast<char8_t>(utf8[i]);
    return fs::path(text);
}

FileReadResult ReadWholeFile(std::string_view utf8Path, std::size_t maxLength)
{
    // The status starts as Unreadable, so the early returns below need to set only the error text.
    FileReadResult result;
    const fs::path path = PathFromUtf8(utf8Path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        result.error = ec.message();
        return result;
    }
    if (fs::is_directory(status)) {
        result.error = ErrcText(std::errc::is_a_directory);
        return result;
    }
    // A pipe has no meaningful size, and opening one could block.
    if (!fs::is_regular_file(status)) {
        result.error = "Not a regular file";
        return result;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        result.error = ec.message();
        return result;
    }
    if (size > maxLength) {
        result.status = FileReadStatus::TooLarge;
        return result;
    }

    // The stream gives no reason for a failure, so errno is cleared first to keep an older error
    // from being reported.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = ErrnoText(errno != 0 ? errno : EACCES);
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(result.bytes.data()), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken fails here; bytes appended since then are not
    // read.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        result.bytes.clear();
        result.error = ErrnoText(errno != 0 ? errno : EIO);
        return result;
    }
    result.status = FileReadStatus::Ok;
    return result;
}

bool RefusedByFolder(const std::error_code& ec) { return replace::IsFolderRefusal(ec); }

std::string TargetFolder(std::string_view utf8Path)
{
    std::error_code ec;
    fs::path target = replace::FinalTarget(utf8Path, ec);
    if (ec)
        target = PathFromUtf8(utf8Path);
    fs::path folder = target.parent_path();
    // A bare name such as "radio.dat" has no parent, so it belongs to the current directory.
    if (folder.empty())
        folder = fs::current_path(ec);
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

std::string WriteFileAtomically(std::string_view utf8Path, const std::vector<std::uint8_t>& bytes)
{
    const std::error_code ec = WriteFileSafely(utf8Path, bytes);
    return ec ? ec.message() : std::string();
}

} // namespace ostrilo
