#pragma once

// What an ordinary user may not do cannot be seen as root, who may write
// anything; a test run as root (as CI runs) does those steps in a child
// process that has become `nobody`. A program that child runs must lie
// where nobody can reach it, which the build tree need not (a clone in
// root's home): ReachableCopy puts a copy there.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ostrilo::testing {

#ifndef _WIN32
inline bool RunningAsRoot() { return ::geteuid() == 0; }
#else
inline bool RunningAsRoot() { return false; }
#endif

#ifndef _WIN32

struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Who RunUnprivileged runs as: nobody for root, otherwise the user itself.
// Empty when root finds no nobody to become.
inline std::optional<UserIds> UnprivilegedUser()
{
    if (!RunningAsRoot())
        return UserIds{::geteuid(), ::getegid()};
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr || entry->pw_uid == 0)
        return std::nullopt;
    return UserIds{entry->pw_uid, entry->pw_gid};
}

// Makes a folder the unprivileged user's own, so that it may create files
// there; the folder must already be reachable for it (not under a 0700 one).
inline bool GiveToUnprivilegedUser(const std::filesystem::path& path)
{
    const auto user = UnprivilegedUser();
    return user && (!RunningAsRoot() || ::chown(path.c_str(), user->uid, user->gid) == 0);
}

// Runs body as the unprivileged user and returns what it returned; a body
// that could not run gives "<...>". Root forks a child that drops its groups
// and ids before the body runs; the answer comes back through a pipe.
inline std::string RunUnprivileged(const std::function<std::string()>& body)
{
    if (!RunningAsRoot())
        return body();
    const auto user = UnprivilegedUser();
    int pipeFds[2];
    if (!user || ::pipe(pipeFds) != 0)
        return "<no unprivileged user>";
    const pid_t child = ::fork();
    if (child < 0)
        return "<fork failed>";
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0 || ::geteuid() == 0)
            ::_exit(3);
        const std::string answer = body();
        std::size_t done = 0;
        while (done < answer.size()) {
            const ssize_t written = ::write(pipeFds[1], answer.data() + done, answer.size() - done);
            if (written <= 0)
                ::_exit(4);
            done += static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<the unprivileged child failed>";
    return answer;
}

// A copy of the program at `program` in `folder` (which the unprivileged
// user must reach, as MakeTestFolder's do) that the unprivileged user can
// run; nothing, with *why saying what stood in the way, when there is none.
inline std::optional<std::filesystem::path> ReachableCopy(const std::filesystem::path& program,
                                                          const std::filesystem::path& folder, std::string* why)
{
    namespace fs = std::filesystem;
    const fs::path copy = folder / program.filename();
    std::error_code ec;
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec, ec);
    if (ec) {
        *why = "cannot copy " + program.string() + " to " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    const std::string answer = RunUnprivileged([&] {
        if (::access(copy.c_str(), X_OK) == 0)
            return std::string("yes");
        return std::error_code(errno, std::generic_category()).message();
    });
    if (answer != "yes") {
        *why = "no folder the unprivileged user can reach: " + copy.string() + ": " + answer;
        return std::nullopt;
    }
    return copy;
}

#endif

} // namespace ostrilo::testing
