#include "storage/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

// A name nobody else is likely to pick; creation is exclusive anyway.
fs::path TemporarySibling(const fs::path& target, unsigned attempt)
{
    static std::mt19937_64 generator = [] {
        std::seed_seq seed{static_cast<std::uint64_t>(std::random_device{}()),
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08llx%u.tmp",
                  static_cast<unsigned long long>(generator() & 0xFFFFFFFFull), attempt);
    fs::path name = fs::path(u8".") += target.filename();
    name += suffix;
    return target.parent_path() / name;
}

// One open file descriptor, closed on every path out.
class TemporaryFile {
public:
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            closeFd();
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }

    // Returns 0 or an errno value.
    int create(const fs::path& path)
    {
#ifdef _WIN32
        const int error = _wsopen_s(&fd_, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW,
                                    _S_IREAD | _S_IWRITE);
        if (error != 0) {
            fd_ = -1;
            return error;
        }
#else
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0)
            return errno;
#endif
        path_ = path;
        return 0;
    }

    int writeAll(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
#ifdef _WIN32
            const int written = _write(fd_, bytes.data() + done, static_cast<unsigned>(chunk));
#else
            const ssize_t written = ::write(fd_, bytes.data() + done, chunk);
#endif
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (written == 0)
                return EIO;
            done += static_cast<std::size_t>(written);
        }
        return 0;
    }

    int flushAndClose()
    {
#ifdef _WIN32
        if (_commit(fd_) != 0)
            return errno;
#else
        if (::fsync(fd_) != 0)
            return errno;
#endif
        return closeFd();
    }

    // After a successful rename the file is the target: nothing to remove.
    void release() { path_.clear(); }

private:
    int closeFd()
    {
#ifdef _WIN32
        const int result = _close(fd_);
#else
        const int result = ::close(fd_);
#endif
        fd_ = -1;
        return result != 0 ? errno : 0;
    }

    int fd_ = -1;
    fs::path path_;
};

// The rename itself must survive a crash too.
void SyncDirectory([[maybe_unused]] const fs::path& directory)
{
#ifndef _WIN32
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace

fs::path PathFromUtf8(std::string_view utf8)
{
    std::u8string text(utf8.size(), u8'\0');
    for (std::size_t i = 0; i < utf8.size(); ++i)
        text[i] = static_cast<char8_t>(utf8[i]);
    return fs::path(text);
}

FileReadResult ReadWholeFile(std::string_view utf8Path, std::size_t maxLength)
{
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

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = ErrnoText(errno != 0 ? errno : EACCES);
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(result.bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        result.bytes.clear();
        result.error = ErrnoText(errno != 0 ? errno : EIO);
        return result;
    }
    result.status = FileReadStatus::Ok;
    return result;
}

std::string WriteFileAtomically(std::string_view utf8Path, const std::vector<std::uint8_t>& bytes)
{
    const fs::path target = PathFromUtf8(utf8Path);
    if (target.filename().empty())
        return ErrcText(std::errc::invalid_argument);

    TemporaryFile temporary;
    fs::path temporaryPath;
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        temporaryPath = TemporarySibling(target, attempt);
        error = temporary.create(temporaryPath);
    }
    if (error != 0)
        return ErrnoText(error);
    if ((error = temporary.writeAll(bytes)) != 0 || (error = temporary.flushAndClose()) != 0)
        return ErrnoText(error);

    std::error_code ec;
    fs::rename(temporaryPath, target, ec);
    if (ec)
        return ec.message();
    temporary.release();
    SyncDirectory(target.parent_path());
    return {};
}

} // namespace ostrilo
