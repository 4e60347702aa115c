#pragma once

// What an ordinary user may not do cannot be seen as root, who may write
// anything; a test run as root (as CI runs) does those steps in a child
// process that has become `nobody`.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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

#endif

} // namespace ostrilo::testing
