// The simulated radio for a window test under Wine, as a Windows program
// that lives exactly as long as the simulator does.
//
// The simulator is a program of the build machine. Wine starts such a
// program from a Windows one, but signals its end at once and hands it none
// of the Windows program's pipes. So this bridge starts it through
// sim-on-com.sh (which makes its pseudo-terminal a COM port of the prefix)
// and the two meet in a folder: the script writes the simulator's output and
// at last its exit code to "out", which the bridge copies to its own output;
// when the test closes the bridge's input, the bridge leaves "stop", which
// ends the simulator as closing its input would.
//
// Built for the Windows tests only; the paths come from the build.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Quoted for the command-line parsing Wine uses to make the build machine's
// program's arguments.
std::string Quote(const std::string& arg)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string g_folder;

DWORD WINAPI WatchInput(void*)
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    const HANDLE stop = CreateFileA((g_folder + "\\stop").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stop != INVALID_HANDLE_VALUE)
        CloseHandle(stop);
    return 0;
}

// What "out" holds from `offset` on, read afresh: the script replaces the file as it goes.
std::string ReadFrom(const std::string& path, std::size_t offset)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text.size() > offset ? text.substr(offset) : std::string();
}

} // namespace

int main(int argc, char* argv[])
{
    char temp[MAX_PATH];
    if (!GetTempPathA(sizeof temp, temp))
        return 125;
    g_folder = std::string(temp) + "sim-bridge-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(g_folder.c_str(), nullptr);
    const std::string out = g_folder + "\\out";
    DeleteFileA(out.c_str());
    DeleteFileA((g_folder + "\\stop").c_str());

    std::string command = Quote(OSTRILO_HOST_SHELL) + " " + Quote(OSTRILO_SIM_ON_COM) + " " + Quote(OSTRILO_HOST_SIM) +
                          " " + Quote(OSTRILO_WINEPREFIX_UNIX) + " COM1 " + Quote(g_folder);
    for (int i = 1; i < argc; ++i)
        command += " " + Quote(argv[i]);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "sim-bridge: cannot start %s (error %lu)\n", command.c_str(), GetLastError());
        return 125;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CreateThread(nullptr, 0, WatchInput, nullptr, 0, nullptr);

    const HANDLE stdOut = GetStdHandle(STD_OUTPUT_HANDLE);
    const std::string mark = "\x01" "exit ";
    std::size_t offset = 0;
    for (;;) {
        std::string fresh = ReadFrom(out, offset);
        const std::size_t end = fresh.find(mark);
        const std::string shown = fresh.substr(0, end);
        DWORD put = 0;
        if (!shown.empty())
            WriteFile(stdOut, shown.data(), static_cast<DWORD>(shown.size()), &put, nullptr);
        offset += shown.size();
        if (end != std::string::npos) {
            const int code = std::atoi(fresh.c_str() + end + mark.size());
            DeleteFileA(out.c_str());
            DeleteFileA((g_folder + "\\stop").c_str());
            DeleteFileA((g_folder + "\\raw").c_str());
            RemoveDirectoryA(g_folder.c_str());
            return code;
        }
        Sleep(20);
    }
}
