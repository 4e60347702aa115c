// What a save shows of itself while it runs: its temporary file is no more
// open to others than the file it replaces, from its first moment; what
// refused a save is told apart; two names of one file are known as one.

#include "storage/FileAccess.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "Unprivileged.h"

#include <filesystem>
#include <set>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace ostrilo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Spill;
using testing::Utf8;

const Bytes kOld{'o', 'l', 'd'};
const Bytes kSecret{'s', 'e', 'c', 'r', 'e', 't'};

#ifndef _WIN32

// Whatever the folder holds besides the target: our temporary files.
std::vector<fs::path> Temporaries(const fs::path& folder, const fs::path& target)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != target)
            found.push_back(entry.path());
    return found;
}

// "open" when the unprivileged user may read the file, else the reason.
std::string WhatAnotherUserReads(const fs::path& path)
{
    return testing::RunUnprivileged([&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::string("refused");
        ::close(fd);
        return std::string("open");
    });
}

// Each case runs with the unnamed temporary file the system offers and with
// the named one used on a file system that has none.
class PrivateWrite : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { dir_ = testing::MakeTestFolder("ostrilo-private-"); }
    void TearDown() override { testing::RemoveTestFolder(dir_); }

    FileWriteOptions Options() const
    {
        FileWriteOptions options;
        options.unnamedTemporary = GetParam();
        return options;
    }

    fs::path dir_;
};

INSTANTIATE_TEST_SUITE_P(Ways, PrivateWrite, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Unnamed" : "Named"; });

struct ModeCase {
    mode_t mode;
    bool theirs; // as root: the file belongs to the unprivileged user
};

TEST_P(PrivateWrite, TheTemporaryIsNoMoreOpenThanTheFileFromItsFirstMoment)
{
    const auto other = testing::UnprivilegedUser();
    for (const ModeCase c : {ModeCase{0600, false}, ModeCase{0400, false}, ModeCase{0640, false},
                             ModeCase{0644, false}, ModeCase{0600, true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.theirs ? " theirs" : ""));
        if (c.theirs && (!testing::RunningAsRoot() || !other))
            continue;
        const fs::path target = dir_ / "radio.dat";
        Spill(target, kOld);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        if (c.theirs)
            ASSERT_EQ(::chown(target.c_str(), other->uid, other->gid), 0);
        struct stat old {};
        ASSERT_EQ(::stat(target.c_str(), &old), 0);

        std::vector<std::string> stages;
        FileWriteOptions options = Options();
        options.onTemporary = [&](TemporaryStage stage, int fd) {
            struct stat now {};
            ASSERT_EQ(::fstat(fd, &now), 0);
            EXPECT_EQ(now.st_size, 0);
            if (stage == TemporaryStage::Created) {
                stages.push_back("created");
                EXPECT_EQ(now.st_mode & 07777, old.st_mode & 0600);
            } else {
                stages.push_back("filled");
                EXPECT_EQ(now.st_mode & 07777, old.st_mode & 07777);
                EXPECT_EQ(now.st_uid, old.st_uid);
                EXPECT_EQ(now.st_gid, old.st_gid);
            }
            // A private file's temporary is closed to others by its name too.
            const std::vector<fs::path> named = Temporaries(dir_, target);
            if (!GetParam())
                EXPECT_EQ(named.size(), 1u);
            if ((c.mode & 0077) == 0 && !c.theirs && other && testing::RunningAsRoot())
                for (const fs::path& path : named)
                    EXPECT_EQ(WhatAnotherUserReads(path), "refused") << path;
        };
        ASSERT_FALSE(WriteFileSafely(Utf8(target), kSecret, options));
        EXPECT_EQ(stages, (std::vector<std::string>{"created", "filled"}));
        EXPECT_EQ(testing::Slurp(target), kSecret);
        fs::remove(target);
    }
}

// A save killed after its first bytes leaves at most a temporary file that
// only the owner may read.
TEST_P(PrivateWrite, AKilledSaveLeavesNothingOthersMayRead)
{
    const fs::path target = dir_ / "private.dat";
    Spill(target, kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileWriteOptions options = Options();
        options.onTemporary = [](TemporaryStage stage, int fd) {
            if (stage == TemporaryStage::BeforeFirstByte) {
                if (::write(fd, "secret", 6) != 6) {
                }
                ::_exit(0);
            }
        };
        WriteFileSafely(Utf8(target), kSecret, options);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(testing::Slurp(target), kOld);
    const std::vector<fs::path> left = Temporaries(dir_, target);
    if (!GetParam())
        EXPECT_EQ(left.size(), 1u);
    for (const fs::path& path : left) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0077, 0u) << path;
        if (testing::RunningAsRoot() && testing::UnprivilegedUser())
            EXPECT_EQ(WhatAnotherUserReads(path), "refused") << path;
    }
}

// The user is told whether the file or its folder said no.
TEST_P(PrivateWrite, AFolderThatRefusesIsToldFromAFileThatRefuses)
{
    if (!testing::UnprivilegedUser())
        GTEST_SKIP() << "no unprivileged user to run as";
    const fs::path closed = dir_ / "closed";
    fs::create_directory(closed);
    Spill(closed / "radio.dat", kOld);
    ASSERT_EQ(::chmod((closed / "radio.dat").c_str(), 0666), 0);
    const fs::path open = dir_ / "open";
    fs::create_directory(open);
    Spill(open / "readonly.dat", kOld);
    ASSERT_EQ(::chmod((open / "readonly.dat").c_str(), 0444), 0);
    ASSERT_TRUE(testing::GiveToUnprivilegedUser(closed));
    ASSERT_TRUE(testing::GiveToUnprivilegedUser(open));
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);

    const auto attempt = [&](const fs::path& path) {
        return testing::RunUnprivileged([&] {
            const std::error_code ec = WriteFileSafely(Utf8(path), kSecret, Options());
            return std::string(RefusedByFolder(ec) ? "folder: " : "file: ") + ec.message();
        });
    };
    const std::string denied = std::make_error_code(std::errc::permission_denied).message();
    EXPECT_EQ(attempt(closed / "radio.dat"), "folder: " + denied);
    EXPECT_EQ(attempt(closed / "new.dat"), "folder: " + denied);
    EXPECT_EQ(attempt(open / "readonly.dat"), "file: " + denied);
}

class FileIdentity : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::MakeTestFolder("ostrilo-same-"); }
    void TearDown() override { testing::RemoveTestFolder(dir_); }
    std::string At(const char* name) const { return Utf8(dir_ / name); }
    fs::path dir_;
};

TEST_F(FileIdentity, NamesOfOneFileAreOneFile)
{
    Spill(dir_ / "r.dat", kOld);
    Spill(dir_ / "other.dat", kOld);
    fs::create_directory(dir_ / "sub");
    fs::create_symlink("../r.dat", dir_ / "sub" / "link.dat");
    fs::create_hard_link(dir_ / "r.dat", dir_ / "hard.dat");

    EXPECT_TRUE(IsSameFile(At("r.dat"), At("r.dat")));
    EXPECT_TRUE(IsSameFile(At("sub/link.dat"), At("r.dat")));
    EXPECT_TRUE(IsSameFile(At("hard.dat"), At("r.dat")));
    EXPECT_TRUE(IsSameFile(At("sub/../r.dat"), At("r.dat")));
    EXPECT_FALSE(IsSameFile(At("other.dat"), At("r.dat")));
    EXPECT_FALSE(IsSameFile(At("missing.dat"), At("r.dat")));
    EXPECT_FALSE(IsSameFile(At("missing.dat"), At("missing.dat")));

    // A write through the link lands in the link's target's folder.
    fs::create_directory(dir_ / "elsewhere");
    Spill(dir_ / "elsewhere" / "t.dat", kOld);
    fs::create_symlink(dir_ / "elsewhere" / "t.dat", dir_ / "sub" / "far.dat");
    EXPECT_EQ(TargetFolder(At("sub/far.dat")), Utf8(dir_ / "elsewhere"));
    EXPECT_EQ(TargetFolder(At("sub/new.dat")), Utf8(dir_ / "sub"));
}

#endif

} // namespace
} // namespace ostrilo
