#pragma once

// What every verb of ostrilo-cli shares: exit codes, messages, the options
// of a command line and loading a data file.

#include "image/RadioImage.h"
#include "storage/modEnDecode_Eliminator.h"

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo::cli {

// Exit codes; README.md documents them for scripts.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // a file, the data in it, or the program itself
inline constexpr int kExitUsage = 2;       // the command line
inline constexpr int kExitDifferent = 3;   // diff found differences, or write --verify found the radio differs
inline constexpr int kExitPort = 4;        // the serial port cannot be opened
inline constexpr int kExitNoAnswer = 5;    // the transfer failed, after every retry
inline constexpr int kExitWrongModel = 6;  // the radio is of another model than the data file
inline constexpr int kExitInterrupted = 130; // Ctrl+C, as a shell reports for a program it ended

inline constexpr std::string_view kProgram = "ostrilo-cli";

struct OptionSpec {
    std::string_view name;       // "--port"
    std::string_view shortName;  // "-o", or empty
    std::string_view valueName;  // "DEVICE"; empty for a flag
    std::string_view help;
};

// A command line after its verb: positional arguments and the options given.
struct ParsedArguments {
    std::vector<std::string> positionals;
    std::map<std::string, std::string, std::less<>> values; // by long name; flags map to ""
    bool help = false;

    bool has(std::string_view name) const { return values.find(name) != values.end(); }
    std::optional<std::string> value(std::string_view name) const;
};

// Splits args by the options a verb takes. On a bad command line returns
// nothing and sets error ("unknown option --x", "--port needs a value").
std::optional<ParsedArguments> ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> options,
                                              std::string& error);

// A --port value that is a number: 1 to 4 for the program's COM1 to COM4,
// -1 for any other number (no device is named by digits alone), 0 for a device.
int ProgramPortNumber(std::string_view value);

// "ostrilo-cli: message" on stderr; returns code.
int Fail(std::string_view message, int code = kExitFailure);

// Loads a data file, or reports why not ("Incorrect File Type" for a file
// that is no data file) and returns false with exitCode set.
bool LoadDataFile(const std::string& path, RadioImage& image, int& exitCode);

// An output that is one of the verb's input files (the same file, links
// followed) would be lost before it is read to the end: reports it and
// returns true, before anything is read or written.
bool IsAnInput(const std::string& output, std::initializer_list<std::string> inputs, int& exitCode);

// Writes bytes atomically; reports a failure. Returns an exit code.
int StoreFile(const std::string& path, const ByteBuffer& bytes);

// Writes a data file atomically; reports a failure. Returns an exit code.
int StoreDataFile(const std::string& path, const RadioImage& image);

} // namespace ostrilo::cli
