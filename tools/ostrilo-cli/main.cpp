// ostrilo-cli: data files and the radio from the command line, without the
// windows.
//
// Each verb is one entry of kVerbs and one Run* function taking its parsed
// arguments; add a verb by adding both.

#include "CliCommon.h"
#include "FileVerbs.h"
#include "OstriloVersion.h"
#include "StandardStreams.h"
#ifdef OSTRILO_CLI_SERIAL
#include "SerialVerbs.h"
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <streambuf>
#include <string_view>
#include <system_error>
#include <vector>

namespace ostrilo::cli {
namespace {

// One command as both the help and the dispatcher see it: the texts are printed, while positionals
// and options decide what Run accepts before it calls run. The views and the span own nothing, so
// they must point at literals and arrays that live as long as the program.
struct Verb {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    // The exact count, not a minimum.
    std::size_t positionals;
    std::span<const OptionSpec> options;
    std::string_view details; // further help, may be empty
    int (*run)(const ParsedArguments&);
    // Used by the help alone, to mark the command in a build without serial support; it does not
    // choose the function.
    bool serial = false;
};

// Each entry gives the long name, the short name, the value's name and the help text; an empty
// string leaves that part out of the help. The default of 2 retries is typed into the text, so it
// must change together with kDefaultRetries.
constexpr OptionSpec kReadOptions[] = {
    {"--port", "", "DEVICE", "the serial port: a device (/dev/ttyUSB0, COM3) or 1 to 4 for the program's COM1 to COM4"},
    {"--output", "-o", "FILE.dat", "the data file to write"},
    {"--retries", "", "N", "retries of the whole transfer when the radio stops answering (default 2)"},
    {"--backup-dir", "", "DIR", "keep the backup of the read in DIR instead of the program's backup folder; nothing in DIR is removed"},
    {"--no-backup", "", "", "keep no backup of this read"},
};

constexpr OptionSpec kWriteOptions[] = {
    {"--port", "", "DEVICE", "the serial port: a device (/dev/ttyUSB0, COM3) or 1 to 4 for the program's COM1 to COM4"},
    {"--verify", "", "", "read the radio back and compare rows 00_ to FE_ with the file"},
    {"--backup-first", "", "", "read the radio first and keep what it held as a backup"},
    {"--backup-dir", "", "DIR", "keep that backup in DIR instead of the program's backup folder; nothing in DIR is removed"},
    {"--retries", "", "N", "retries of the whole transfer when the radio stops answering (default 2)"},
};

constexpr OptionSpec kImportOptions[] = {
    {"--output", "-o", "OUT.dat", "the data file to write"},
    {"--start", "", "N", "put the rows in list order into channels N, N+1, ... instead of at their Locations"},
    {"--verbose", "-v", "", "after the summary, list what was skipped or changed, by kind"},
};

#ifndef OSTRILO_CLI_SERIAL
// Stands in for both radio verbs, so that they stay in the table and in the help. Run calls it
// after the usual argument checks, so a wrong command line is still reported as one.
int RunWithoutSerial(const ParsedArguments&)
{
    return Fail("this build of ostrilo-cli cannot reach a radio: it was built without Qt's serial port module");
}
// Constants with the names of the real functions let the table below compile unchanged in either
// build.
int (*const RunRead)(const ParsedArguments&) = RunWithoutSerial;
int (*const RunWrite)(const ParsedArguments&) = RunWithoutSerial;
#endif

// The help lists the commands in this order. "help" has no entry, since Run handles it before it
// searches the table. An empty {} means no options or no further details.
const Verb kVerbs[] = {
    {"read", "--port DEVICE -o FILE.dat", "read the radio into a data file", 0, kReadOptions,
     "Every completed read also leaves a copy in the program's backup folder\n"
     "(the newest 50 are kept); a backup that cannot be saved is reported as a\n"
     "warning and does not fail the read.",
     RunRead, true},
    {"write", "--port DEVICE FILE.dat [--verify]", "write a data file into the radio", 1, kWriteOptions,
     "The VFO record is checked first, as the program does, and the radio must\n"
     "be of the data file's model (band). Row FF_ is never written. With\n"
     "--backup-first nothing is written unless the backup was saved.",
     RunWrite, true},
    {"dump", "FILE.dat", "show the VFO, the channels in use, the options, presets and message", 1, {}, {}, RunDump},
    {"hexdump", "FILE.dat", "show the 256 rows of the image as the memory map does", 1, {}, {}, RunHexdump},
    {"diff", "A.dat B.dat", "list what differs, field by field, then the other bytes by address", 2, {},
     "Exits with 0 when the files hold the same image and 3 when they differ.", RunDiff},
    {"export-csv", "FILE.dat OUT.csv", "write the channels in use as a CSV channel list (OUT.csv - writes to stdout)", 2,
     {}, {}, RunExportCsv},
    {"import-csv", "FILE.dat IN.csv -o OUT.dat [--start N] [-v]",
     "put the channels of a CSV channel list into a copy of a data file", 2,
     kImportOptions,
     "Each row goes into the channel of its Location (1 to 128) as typing it into\n"
     "the grid would, or with --start N into N, N+1, ... in list order; rows\n"
     "outside the file's band, and rows that would run past channel 128, are\n"
     "skipped. Duplex \"off\" makes a receive-only channel. A list with no\n"
     "usable row writes nothing and exits with 1.",
     RunImportCsv},
    {"info", "FILE.dat", "show the band and the channels in use", 1, {}, {}, RunInfo},
    {"decode", "FILE.dat IMAGE.bin", "write the 4096 image bytes of a data file", 2, {}, {}, RunDecode},
    {"encode", "IMAGE.bin FILE.dat", "write a data file from a raw 4096-byte image", 2, {}, {}, RunEncode},
};

// The numbers are typed by hand: a changed exit code constant needs its line here changed as well.
constexpr std::string_view kExitCodes =
    "Exit codes:\n"
    "  0  success (diff: the files are the same)\n"
    "  1  a file cannot be read or written, is no data file, or its data is refused\n"
    "  2  the command line is wrong\n"
    "  3  diff: the files differ; write --verify: the radio does not hold the file\n"
    "  4  the serial port cannot be opened\n"
    "  5  the radio did not answer or answered wrongly, the port refused the data, or the connection was lost, after every retry\n"
    "  6  the radio is of another model than the data file\n"
    "  130  interrupted (Ctrl+C)\n";

// ---- help ------------------------------------------------------------------

void PrintRow(std::ostream& out, std::string left, std::string_view right, std::size_t width)
{
    // Pads to the column where the help text starts, but keeps at least two spaces. With a width
    // of 44, a left part of 30 characters is padded to 44, and one of 50 grows to 52 and pushes
    // its help text to the right.
    left.resize(std::max(left.size() + 2, width), ' ');
    out << left << right << '\n';
}

// Gives "  -o, --output FILE.dat" for an option with all parts and "  --no-backup" for one with
// neither a short name nor a value.
std::string OptionText(const OptionSpec& option)
{
    std::string text = "  ";
    if (!option.shortName.empty())
        text += std::string(option.shortName) + ", ";
    text += option.name;
    if (!option.valueName.empty())
        text += " " + std::string(option.valueName);
    return text;
}

// The caller picks the stream: standard output when help was asked for, standard error after a
// mistake.
void PrintUsage(std::ostream& out)
{
    out << "Usage: " << kProgram << " COMMAND ARGUMENTS...\n\nCommands:\n";
    for (const Verb& verb : kVerbs)
        PrintRow(out, "  " + std::string(verb.name) + " " + std::string(verb.synopsis), verb.summary, 44);
    PrintRow(out, "  help [COMMAND]", "show this help, or that command's help", 44);
    out << "\nOptions:\n";
    PrintRow(out, "  -h, --help", "show this help; after a command, that command's help", 44);
    PrintRow(out, "  --version", "show the version", 44);
    out << "\n" << kExitCodes;
}

void PrintHelpVerbUsage(std::ostream& out)
{
    out << "Usage: " << kProgram << " help [COMMAND]\n  show the list of commands, or that command's help\n";
}

void PrintVerbUsage(std::ostream& out, const Verb& verb)
{
    out << "Usage: " << kProgram << " " << verb.name << " " << verb.synopsis << "\n  " << verb.summary << '\n';
#ifndef OSTRILO_CLI_SERIAL
    if (verb.serial)
        out << "  (not available in this build: it has no serial port support)\n";
#endif
    if (!verb.options.empty()) {
        out << "\nOptions:\n";
        for (const OptionSpec& option : verb.options)
            PrintRow(out, OptionText(option), option.help, 26);
    }
    if (!verb.details.empty())
        out << '\n' << verb.details << '\n';
}

// For mistakes made before a command is known, hence the full list. Once the verb is found, Run
// prints that verb's usage instead.
int FailUsage(std::string_view message)
{
    std::cerr << kProgram << ": " << message << "\n\n";
    PrintUsage(std::cerr);
    return kExitUsage;
}

bool IsHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }

// An exact, case-sensitive match. The result points into the static table, so it stays valid; null
// means no such command.
const Verb* FindVerb(std::string_view name)
{
    for (const Verb& verb : kVerbs) {
        if (verb.name == name)
            return &verb;
    }
    return nullptr;
}

// Takes the arguments without the program name, so argv[0] is the command. The words that are not
// verbs are tried first, then the table; a verb runs only after its options and its argument count
// have been accepted.
int Run(const std::vector<std::string>& argv)
{
    // Must come first, because every test below reads argv[0].
    if (argv.empty())
        return FailUsage("no command given");
    if (IsHelp(argv[0])) {
        PrintUsage(std::cout);
        return kExitOk;
    }
    if (argv[0] == "--version") {
        std::cout << kProgram << ' ' << kProgramVersion << '\n';
        return kExitOk;
    }
    if (argv[0] == "help") {
        // "help VERB" is "VERB --help"
        if (argv.size() == 1) {
            PrintUsage(std::cout);
            return kExitOk;
        }
        if (argv.size() == 2 && (argv[1] == "help" || IsHelp(argv[1]))) {
            PrintHelpVerbUsage(std::cout);
            return kExitOk;
        }
        // With more than one word after "help" no lookup is made, and the null pointer leads to
        // the "takes one command" message below.
        const Verb* verb = argv.size() == 2 ? FindVerb(argv[1]) : nullptr;
        if (verb == nullptr)
            return FailUsage(argv.size() == 2 ? "unknown command '" + argv[1] + "'" : "help takes one command");
        PrintVerbUsage(std::cout, *verb);
        return kExitOk;
    }
    const Verb* verb = FindVerb(argv[0]);
    if (verb == nullptr)
        return FailUsage("unknown command '" + argv[0] + "'");

    std::string error;
    // The verb itself is cut off; at least one element is certain here, so subspan(1) is valid
    // even when nothing follows. An empty result means that error holds the reason.
    const auto args = ParseArguments(std::span<const std::string>(argv).subspan(1), verb->options, error);
    // Asked before the count is compared, so "diff --help" shows the help although its two files
    // are absent.
    if (args && args->help) {
        PrintVerbUsage(std::cout, *verb);
        return kExitOk;
    }
    if (!args) {
        std::cerr << kProgram << ": " << error << '\n';
        PrintVerbUsage(std::cerr, *verb);
        return kExitUsage;
    }
    // This is what lets the verbs index their positionals directly: "diff A.dat" has one where the
    // table asks for two, so it ends here and RunDiff never starts.
    if (args->positionals.size() != verb->positionals) {
        std::cerr << kProgram << ": wrong number of arguments for " << verb->name << '\n';
        PrintVerbUsage(std::cerr, *verb);
        return kExitUsage;
    }
    return verb->run(*args);
}

// Standard output without a buffer of its own, so that text shows as soon
// as it is printed, keeping why a write failed: a verb's output is its
// result, and output cut short (a full disk, a closed descriptor) must fail
// the run with the system's reason.
class CheckedStdout : public std::streambuf {
public:
    // Zero until a write fails, then the errno of that failure for good.
    int error() const { return error_; }

protected:
    // No put area is ever set, so every single character put into the stream arrives here and is
    // written at once.
    int_type overflow(int_type c) override
    {
        // An eof argument carries no character to write, and the reply must be something other
        // than eof to count as success.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return put(&byte, 1) ? c : traits_type::eof();
    }
    // A failure reports 0 even when part of the text went out; the stream sees a count short of
    // what it asked for and goes bad.
    std::streamsize xsputn(const char* text, std::streamsize count) override { return put(text, count) ? count : 0; }

private:
    // Writes everything or returns false. After the first failure the loop no longer runs, so
    // later output is dropped and the first reason is kept.
    bool put(const char* text, std::streamsize count)
    {
        while (count > 0 && error_ == 0) {
            // One call gets at most 1 MiB, which also fits the narrower count on Windows. If each
            // call takes all it is given, 2621440 bytes go out as 1048576, 1048576 and 524288.
            const long written =
                WriteStandardOutput(text, static_cast<std::size_t>(std::min<std::streamsize>(count, 1 << 20)));
            if (written < 0) {
                // An interrupted call leaves error_ at 0, so the loop tries the same bytes again;
                // any other errno ends it through the loop condition.
                if (errno != EINTR)
                    error_ = errno;
                continue;
            }
            // A write may take fewer bytes than offered, so only the accepted part is skipped.
            text += written;
            count -= written;
        }
        return error_ == 0;
    }

    int error_ = 0;
};

// Wraps a whole run: the streams become binary before the first byte is printed, std::cout writes
// through the checking buffer while the verb works, and a write error found afterwards overrides
// the verb's own exit code.
int RunChecked(const std::vector<std::string>& argv)
{
    MakeStandardStreamsBinary();
    CheckedStdout out;
    std::streambuf* const previous = std::cout.rdbuf(&out);
    int exitCode = Run(argv);
    // The buffer is a local object, while std::cout outlives this function and must not be left
    // pointing at it.
    std::cout.rdbuf(previous);
    // A verb may have returned success with its output cut short; this turns that into a failure
    // carrying the system's text.
    if (out.error() != 0)
        exitCode = Fail("standard output: " + std::generic_category().message(out.error()));
    return exitCode;
}

} // namespace
} // namespace ostrilo::cli

#ifdef _WIN32
// The narrow argv of Windows is in the ANSI code page; our paths are UTF-8.
int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // path converts the wide argument to UTF-8. The result is made of char8_t, so it is copied
        // byte by byte into an ordinary string.
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(text.begin(), text.end());
    }
    return ostrilo::cli::RunChecked(args);
}
#else
int main(int argc, char* argv[])
{
    // Skips the program name, as the Windows entry point does, so Run sees the same list on both
    // platforms.
    return ostrilo::cli::RunChecked(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
