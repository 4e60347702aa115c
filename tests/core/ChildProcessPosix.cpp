/*
 * Runs the program in a forked child whose standard streams are redirected before exec, while the
 * parent waits and turns its status into the result.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrilo::testing {

int RunChild(const std::filesystem::path& program, const std::vector<std::string>& utf8Arguments,
             const std::filesystem::path& stdoutPath, const std::filesystem::path& stderrPath)
{
    // Built before the fork, as allocating in the child is not async-signal-safe. args must not
    // change once argv points into its strings.
    std::vector<std::string> args{program.string()};
    args.insert(args.end(), utf8Arguments.begin(), utf8Arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A signal caught by the parent can interrupt the wait with EINTR; the child still has to be
    // collected, so the wait is repeated.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace ostrilo::testing
