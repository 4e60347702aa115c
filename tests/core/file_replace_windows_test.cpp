// Writing a user's file on Windows: what Windows itself refuses, a file that
// another program holds, names that are devices, and paths past MAX_PATH.

#include "storage/FileAccess.h"
#include "storage/ReplaceTarget.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace ostrilo {
namespace {

#ifdef _WIN32

using Bytes = std::vector<std::uint8_t>;
using testing::Entries;
using testing::Slurp;
using testing::Spill;
using testing::Utf8;

const Bytes kOld{'o', 'l', 'd'};
const Bytes kNew{'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

class FileReplaceWindows : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::MakeTestFolder("ostrilo-replace-win-"); }
    void TearDown() override
    {
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        testing::RemoveTestFolder(dir_);
    }

    static std::string Write(const fs::path& path, const Bytes& bytes = kNew) { return Write(Utf8(path), bytes); }
    static std::string Write(const std::string& utf8Path, const Bytes& bytes = kNew)
    {
        const std::error_code ec = WriteFileSafely(utf8Path, bytes);
        return ec ? ec.message() : std::string();
    }

    fs::path dir_;
};

std::string SystemText(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

TEST_F(FileReplaceWindows, ReadOnlyAttributeIsRefusedAndTheFileKept)
{
    const fs::path file = dir_ / "radio.dat";
    Spill(file, kOld);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(Write(file), std::make_error_code(std::errc::permission_denied).message());
    EXPECT_EQ(Slurp(file), kOld);
    EXPECT_EQ(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"radio.dat"});
}

// Another program's handle without delete sharing: however much else it
// shares, the file cannot be replaced under it.
TEST_F(FileReplaceWindows, FileHeldOpenWithoutDeleteSharingIsRefusedAndKept)
{
    const struct {
        const char* name;
        DWORD share;
    } holders[] = {
        {"shares nothing", 0},
        {"shares reading", FILE_SHARE_READ},
        {"shares reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    const fs::path file = dir_ / "radio.dat";
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        Spill(file, kOld);
        const HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ, holder.share, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const std::string error = Write(file);
        ::CloseHandle(held);

        EXPECT_EQ(error, SystemText(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(Slurp(file), kOld);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"radio.dat"});
    }
    // Let go, it saves.
    EXPECT_EQ(Write(file), "");
    EXPECT_EQ(Slurp(file), kNew);
}

// A save killed before its move leaves its temporary file; the next
// completed save of the same file takes it away, and only that one's.
TEST_F(FileReplaceWindows, StaleTemporaryOfTheSameFileGoesOthersStay)
{
    const fs::path file = dir_ / "radio.dat";
    Spill(file, kOld);
    const fs::path own = dir_ / replace::TemporaryName(replace::NameKey(file));
    const fs::path other = dir_ / replace::TemporaryName(replace::NameKey(dir_ / "other.dat"));
    const fs::path fresh = dir_ / replace::TemporaryName(replace::NameKey(file));
    for (const fs::path& leftover : {own, other, fresh})
        Spill(leftover, Bytes{'h', 'a', 'l', 'f'});
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(own, longAgo);
    fs::last_write_time(other, longAgo);

    ASSERT_EQ(Write(file), "");
    EXPECT_EQ(Slurp(file), kNew);
    // A temporary file just written may be a live save's.
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"radio.dat", Utf8(other.filename()), Utf8(fresh.filename())}));
}

// Past MAX_PATH the C++ library's own calls fail on Windows, so the test
// makes, reads and lists the folder through the system's long form.
std::wstring LongForm(const fs::path& path)
{
    return L"\\\\?\\" + fs::absolute(path).lexically_normal().make_preferred().native();
}

Bytes SlurpLong(const fs::path& path)
{
    Bytes bytes;
    const HANDLE file = ::CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    ::CloseHandle(file);
    return bytes;
}

std::set<std::string> EntriesLong(const fs::path& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE find = ::FindFirstFileW((LongForm(folder) + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.insert(Utf8(fs::path(name)));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

TEST_F(FileReplaceWindows, PathLongerThanMaxPathSaves)
{
    std::vector<fs::path> folders{dir_};
    while (folders.back().native().size() < MAX_PATH + 20) {
        folders.push_back(folders.back() / std::string(40, 'd'));
        ASSERT_TRUE(::CreateDirectoryW(LongForm(folders.back()).c_str(), nullptr));
    }
    const fs::path file = folders.back() / "radio.dat";
    ASSERT_GT(file.native().size(), std::size_t{MAX_PATH});

    for (const Bytes& bytes : {kOld, kNew}) {
        ASSERT_EQ(Write(file, bytes), "");
        EXPECT_EQ(SlurpLong(file), bytes);
    }
    EXPECT_EQ(EntriesLong(folders.back()), std::set<std::string>{"radio.dat"});

    ::DeleteFileW(LongForm(file).c_str());
    for (auto it = folders.rbegin(); it + 1 != folders.rend(); ++it)
        ::RemoveDirectoryW(LongForm(*it).c_str());
}

TEST_F(FileReplaceWindows, ReservedNamesAreRefusedWithTheirReason)
{
    const std::string device =
        "Reserved for a device on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), not a file name";
    const std::string character =
        "Not a file name on Windows: it contains one of < > : \" / \\ | ? * or ends in a dot or a space";
    const struct {
        const char* name;
        const std::string& reason;
    } cases[] = {
        {"CON", device},     {"nul", device},       {"NUL.dat", device},  {"com1.dat", device},
        {"LPT9", device},    {"aux .txt", device},  {"a:b.dat", character}, {"what?.dat", character},
        {"radio.", character}, {"radio ", character},
    };
    Spill(dir_ / "a", kOld);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As typed: a path would take "a:b.dat" for b.dat on drive A.
        EXPECT_EQ(Write(Utf8(dir_) + "\\" + c.name), c.reason);
    }
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"a"});
    EXPECT_EQ(Slurp(dir_ / "a"), kOld);
    // Names that only look like them are files.
    for (const char* name : {"CONSOLE.dat", "com10.dat", "nul-list.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Write(dir_ / name), "");
    }
}

// An output is refused when it is its input by another name: another
// spelling of the path, or a hard link; a copy is another file.
TEST_F(FileReplaceWindows, OneFileByAnyNameIsTheSameFile)
{
    const fs::path file = dir_ / "Radio.dat";
    Spill(file, kOld);
    Spill(dir_ / "copy.dat", kOld);
    ASSERT_TRUE(::CreateHardLinkW((dir_ / "hard.dat").c_str(), file.c_str(), nullptr));
    std::string other = Utf8(file);
    std::replace(other.begin(), other.end(), '\\', '/');
    const struct {
        std::string path;
        bool same;
    } cases[] = {
        {Utf8(file), true},
        {other, true},
        {Utf8(dir_) + "\\RADIO.DAT", true},
        {Utf8(dir_ / "hard.dat"), true},
        {Utf8(dir_ / "copy.dat"), false},
        {Utf8(dir_ / "missing.dat"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsSameFile(c.path, Utf8(file)), c.same);
    }
}

bool IsLink(const fs::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Windows lets a user make symbolic links only with developer mode or the
// privilege to; where it does, a link stays a link and its target saves.
TEST_F(FileReplaceWindows, LinkWhereTheSystemAllowsIt)
{
    fs::create_directories(dir_ / "real");
    Spill(dir_ / "real" / "target.dat", kOld);
    const fs::path link = dir_ / "link.dat";
    if (!::CreateSymbolicLinkW(link.c_str(), L"real\\target.dat", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this system allows no symbolic link here: " << SystemText(::GetLastError());
    // Wine says yes and makes none.
    if (!IsLink(link))
        GTEST_SKIP() << "this system reported a symbolic link made, but there is none";
    ASSERT_EQ(Write(link), "");
    EXPECT_EQ(Slurp(dir_ / "real" / "target.dat"), kNew);
    // The C++ library here may not tell a link from a file; the system can.
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Entries(dir_ / "real"), std::set<std::string>{"target.dat"});
}

#else

TEST(FileReplaceWindows, OnlyOnWindows)
{
    GTEST_SKIP() << "read-only attributes, sharing modes and device names are Windows' own";
}

#endif

} // namespace
} // namespace ostrilo
