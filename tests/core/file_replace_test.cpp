// Writing a user's file on a real folder: what the file is besides its bytes
// survives, refusals change nothing, and killed saves leave no litter.

#include "storage/FileAccess.h"
#include "storage/ReplaceTarget.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "Unprivileged.h"

#include <filesystem>
#include <random>
#include <set>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace fs = std::filesystem;

namespace ostrilo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Slurp;
using testing::Spill;
using testing::Utf8;
using testing::Entries;

std::string Text(std::errc error) { return std::make_error_code(error).message(); }

const Bytes kOld{'o', 'l', 'd'};
const Bytes kNew{'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

// Each case runs with the unnamed temporary file the system offers and with
// the named one used where it offers none.
class FileReplace : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { dir_ = testing::MakeTestFolder("ostrilo-replace-"); }
    void TearDown() override { testing::RemoveTestFolder(dir_); }

    FileWriteOptions Options(ExistingFile existing = ExistingFile::Replace) const
    {
        FileWriteOptions options;
        options.existing = existing;
        options.unnamedTemporary = GetParam();
        return options;
    }

    std::string Write(const fs::path& path, const Bytes& bytes = kNew) const
    {
        const std::error_code ec = WriteFileSafely(Utf8(path), bytes, Options());
        return ec ? ec.message() : std::string();
    }

    fs::path dir_;
};

INSTANTIATE_TEST_SUITE_P(Ways, FileReplace, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "UnnamedTemporary" : "NamedTemporary";
                         });

TEST_P(FileReplace, ALinkStaysALinkAndItsTargetGetsTheBytes)
{
    fs::create_directories(dir_ / "real");
    const fs::path target = dir_ / "real" / "target.dat";
    Spill(target, kOld);
    // Windows lets only some users make links, and not every C++ library can.
    std::error_code noLinks;
    fs::create_symlink("real/target.dat", dir_ / "link.dat", noLinks);
    if (noLinks)
        GTEST_SKIP() << "no symbolic links here: " << noLinks.message();
    // A link to a link, by absolute path, from another folder.
    fs::create_directories(dir_ / "elsewhere");
    fs::create_symlink(dir_ / "link.dat", dir_ / "elsewhere" / "chain.dat");

    for (const fs::path& link : {dir_ / "link.dat", dir_ / "elsewhere" / "chain.dat"}) {
        SCOPED_TRACE(link.string());
        Spill(target, kOld);
        ASSERT_EQ(Write(link), "");
        EXPECT_EQ(Slurp(target), kNew);
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
        EXPECT_EQ(fs::read_symlink(dir_ / "link.dat"), "real/target.dat");
        EXPECT_TRUE(fs::is_symlink(dir_ / "elsewhere" / "chain.dat"));
        EXPECT_EQ(Entries(dir_ / "real"), std::set<std::string>{"target.dat"});
        EXPECT_EQ(Entries(dir_ / "elsewhere"), std::set<std::string>{"chain.dat"});
    }

    // A dangling link names the file to create.
    fs::create_symlink("real/new.dat", dir_ / "dangling.dat");
    ASSERT_EQ(Write(dir_ / "dangling.dat"), "");
    EXPECT_EQ(Slurp(dir_ / "real" / "new.dat"), kNew);
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.dat"));

    // A loop has no file at its end.
    fs::create_symlink("loop-b.dat", dir_ / "loop-a.dat");
    fs::create_symlink("loop-a.dat", dir_ / "loop-b.dat");
    EXPECT_EQ(Write(dir_ / "loop-a.dat"), Text(std::errc::too_many_symbolic_link_levels));
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"dangling.dat", "elsewhere", "link.dat", "loop-a.dat",
                                                    "loop-b.dat", "real"}));
}

TEST_P(FileReplace, LongNamesUpToTheSystemLimitSave)
{
    std::string cjk;
    for (int i = 0; i < 85; ++i)
        cjk += "\xE6\x97\xA5"; // 日, three bytes each
    const std::string names[] = {
        std::string(255, 'a'),
        cjk,
        std::string(251, 'b') + ".dat",
        "\xE6\x97\xA5", // short names keep working
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const fs::path path = PathFromUtf8(Utf8(dir_) + "/" + name);
        ASSERT_EQ(Write(path, kOld), "");
        ASSERT_EQ(Write(path, kNew), "");
        EXPECT_EQ(Slurp(path), kNew);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{name});
        fs::remove(path);
    }
}

TEST_P(FileReplace, OnlyPlainFilesAreReplaced)
{
    fs::create_directory(dir_ / "folder.dat");
    EXPECT_EQ(Write(dir_ / "folder.dat"), Text(std::errc::is_a_directory));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.dat"));
#ifndef _WIN32
    // Replacing a pipe or a device would write nothing to it.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.dat").c_str(), 0600), 0);
    EXPECT_EQ(Write(dir_ / "pipe.dat"), "Not a regular file");
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.dat"));
#endif
    EXPECT_EQ(Write(dir_ / "missing" / "radio.dat"), Text(std::errc::no_such_file_or_directory));
    EXPECT_EQ(Write(dir_ / ""), Text(std::errc::invalid_argument));
}

TEST_P(FileReplace, KeepingRefusesATakenNameAndWritesAFreeOne)
{
    Spill(dir_ / "taken.dat", kOld);
    EXPECT_EQ(WriteFileSafely(Utf8(dir_ / "taken.dat"), kNew, Options(ExistingFile::Keep)),
              std::make_error_code(std::errc::file_exists));
    EXPECT_EQ(Slurp(dir_ / "taken.dat"), kOld);
    EXPECT_FALSE(WriteFileSafely(Utf8(dir_ / "free.dat"), kNew, Options(ExistingFile::Keep)));
    EXPECT_EQ(Slurp(dir_ / "free.dat"), kNew);
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"free.dat", "taken.dat"}));
}

#ifndef _WIN32

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_P(FileReplace, TheFileKeepsItsMode)
{
    const fs::path path = dir_ / "private.dat";
    for (const mode_t mode : {0600, 0640, 0664, 0604}) {
        SCOPED_TRACE(mode);
        Spill(path, kOld);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(Write(path), "");
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(Slurp(path), kNew);
    }
    // A file of a new name gets what the user's umask gives.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(Write(dir_ / "fresh.dat"), "");
    EXPECT_EQ(ModeOf(dir_ / "fresh.dat"), 0666 & ~mask);
}

#ifdef __linux__
TEST_P(FileReplace, ExtendedAttributesStayWithTheFile)
{
    const fs::path path = dir_ / "tagged.dat";
    Spill(path, kOld);
    const char note[] = "club repeaters";
    if (::setxattr(path.c_str(), "user.ostrilo.note", note, sizeof note, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    ASSERT_EQ(Write(path), "");
    char got[64] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.ostrilo.note", got, sizeof got), static_cast<ssize_t>(sizeof note));
    EXPECT_STREQ(got, note);
}
#endif

TEST_P(FileReplace, AnotherUsersFileKeepsItsOwnerAndGroup)
{
    const fs::path path = dir_ / "theirs.dat";
    Spill(path, kOld);
    const auto other = testing::UnprivilegedUser();
    if (!testing::RunningAsRoot() || !other)
        GTEST_SKIP() << "only root may save another user's file and keep its owner";
    ASSERT_EQ(::chown(path.c_str(), other->uid, other->gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(Write(path), "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, other->uid);
    EXPECT_EQ(st.st_gid, other->gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// What the user may not write stays as it was, refused in the system's words.
TEST_P(FileReplace, WhatTheUserMayNotWriteIsRefusedAndKept)
{
    if (!testing::UnprivilegedUser())
        GTEST_SKIP() << "no unprivileged user to run as";
    const std::string denied = Text(std::errc::permission_denied);

    // A read-only file in a folder the user may write: as root the file
    // belongs to root, so it is another user's; otherwise it is the user's
    // own, which it has made read-only.
    const fs::path open = dir_ / "open";
    fs::create_directory(open);
    ASSERT_TRUE(testing::GiveToUnprivilegedUser(open));
    Spill(open / "readonly.dat", kOld);
    ASSERT_EQ(::chmod((open / "readonly.dat").c_str(), 0444), 0);
    EXPECT_EQ(testing::RunUnprivileged([&] { return Write(open / "readonly.dat"); }), denied);
    EXPECT_EQ(Slurp(open / "readonly.dat"), kOld);
    EXPECT_EQ(ModeOf(open / "readonly.dat"), 0444u);

    // Through a link the link's own freedom does not count.
    fs::create_symlink("readonly.dat", open / "link.dat");
    EXPECT_EQ(testing::RunUnprivileged([&] { return Write(open / "link.dat"); }), denied);
    EXPECT_EQ(Slurp(open / "readonly.dat"), kOld);
    EXPECT_EQ(Entries(open), (std::set<std::string>{"link.dat", "readonly.dat"}));

    // A file the user may write in a folder it may not.
    const fs::path closed = dir_ / "closed";
    fs::create_directory(closed);
    Spill(closed / "radio.dat", kOld);
    ASSERT_EQ(::chmod((closed / "radio.dat").c_str(), 0666), 0);
    ASSERT_TRUE(testing::GiveToUnprivilegedUser(closed));
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    EXPECT_EQ(testing::RunUnprivileged([&] { return Write(closed / "radio.dat"); }), denied);
    EXPECT_EQ(Slurp(closed / "radio.dat"), kOld);
    EXPECT_EQ(Entries(closed), std::set<std::string>{"radio.dat"});
}

// A tidy-up must never take another save's file in progress, nor anything
// that is not ours.
TEST_P(FileReplace, ACompletedSaveRemovesOnlyStaleTemporariesOfItsOwnFile)
{
    const fs::path target = dir_ / "radio.dat";
    Spill(target, kOld);
    const std::uint32_t key = replace::NameKey(target);
    const std::string stale = replace::TemporaryName(key);
    const std::string busy = replace::TemporaryName(key);
    const std::string otherFiles = replace::TemporaryName(replace::NameKey(dir_ / "other.dat"));
    const std::string notOurs[] = {".radio.dat.1a2b3c4d0.tmp", ".ostrilo-" + std::string(8, 'x') + ".tmp",
                                   stale + ".bak"};
    for (const std::string& name : {stale, busy, otherFiles})
        Spill(dir_ / name, kOld);
    for (const std::string& name : notOurs)
        Spill(dir_ / name, kOld);
    // The save in progress holds its lock.
    const int busyFd = ::open((dir_ / busy).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);

    ASSERT_EQ(Write(target), "");
    ::close(busyFd);
    std::set<std::string> expected{"radio.dat", busy, otherFiles};
    expected.insert(std::begin(notOurs), std::end(notOurs));
    EXPECT_EQ(Entries(dir_), expected);
    EXPECT_EQ(Slurp(target), kNew);

    // Once its writer is gone, it is stale too.
    ASSERT_EQ(Write(target), "");
    expected.erase(busy);
    EXPECT_EQ(Entries(dir_), expected);
}

// Saves killed at random moments: the file is always one whole version, and
// one completed save leaves it alone in its folder.
TEST_P(FileReplace, KilledSavesLeaveTheFileWholeAndNoLitter)
{
    const fs::path target = dir_ / "radio.dat";
    const Bytes small(4112, 0x11);
    const Bytes large(300000, 0x22);
    ASSERT_EQ(Write(target, small), "");
    std::mt19937 random(12);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i)
                WriteFileSafely(Utf8(target), i % 2 ? small : large, Options());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const Bytes now = Slurp(target);
        EXPECT_TRUE(now == small || now == large) << now.size() << " bytes";
        ASSERT_EQ(Write(target, small), "");
        ASSERT_EQ(Entries(dir_), std::set<std::string>{"radio.dat"});
    }
}

#else

TEST(FileReplacePosix, OnlyOnPosixSystems)
{
    GTEST_SKIP() << "modes, owners, extended attributes, an unwritable file and killed saves are POSIX's own; "
                    "file_replace_windows_test has Windows' own";
}

#endif

} // namespace
} // namespace ostrilo
