/*
 * Joins the program and its arguments into one quoted command line, starts the process on three
 * inheritable file handles and waits for it without a time limit.
 */
#include "ChildProcess.h"

#include <windows.h>

#include <string_view>

namespace ostrilo::testing {
namespace {

// One argument as CommandLineToArgvW and the C runtime split it again:
// backslashes count only before a quote.
void AppendQuoted(std::wstring& line, std::wstring_view arg)
{
    // Quoting even plain arguments keeps an empty one, as "", and those with spaces whole.
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: a\"b becomes
        // a\\\"b. Before any other character they stand as they are.
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE OpenInheritable(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    // TRUE makes the handle inheritable; without it the child could not use it as a standard
    // stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

int RunChild(const std::filesystem::path& program, const std::vector<std::string>& utf8Arguments,
             const std::filesystem::path& stdoutPath, const std::filesystem::path& stderrPath)
{
    std::wstring line;
    AppendQuoted(line, program.wstring());
    for (const std::string& arg : utf8Arguments) {
        line += L' ';
        // The detour through a u8string path converts UTF-8 to UTF-16, whatever the system code
        // page.
        AppendQuoted(line, std::filesystem::path(std::u8string(arg.begin(), arg.end())).wstring());
    }

    const HANDLE in = OpenInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = OpenInheritable(stdoutPath, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = OpenInheritable(stderrPath, GENERIC_WRITE, CREATE_ALWAYS);
    int exitCode = -1;
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line, so it gets the string's own buffer. The
        // TRUE passes the inheritable handles on.
        if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process)) {
            ::WaitForSingleObject(process.hProcess, INFINITE);
            DWORD code = 0;
            if (::GetExitCodeProcess(process.hProcess, &code))
                exitCode = static_cast<int>(code);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }
    // The child has its own copies, so these are closed whether or not it started.
    for (const HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    return exitCode;
}

} // namespace ostrilo::testing
