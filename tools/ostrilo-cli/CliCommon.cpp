/*
 * Turns a verb's arguments into options and positionals, and gives the verbs common ways to load,
 * check and store files. ParseArguments only hands back its error text, whereas the file helpers
 * print theirs through Fail and pass on an exit code the verb can return directly. A verb should
 * call IsAnInput before it stores anything, since the store functions do not compare paths
 * themselves. No state is kept between calls.
 */
#include "CliCommon.h"

#include "storage/DataFile.h"
#include "storage/FileAccess.h"

#include <algorithm>
#include <iostream>

namespace ostrilo::cli {

std::optional<std::string> ParsedArguments::value(std::string_view name) const
{
    const auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::optional<ParsedArguments> ParseArguments(std::span<const std::string> args, std::span<const OptionSpec> options,
                                              std::string& error)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters and so counts as a positional, as does
        // everything after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after a help request, so a later bad option still makes the whole call
        // fail.
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        if (name.starts_with("--")) {
            if (const auto eq = name.find('='); eq != std::string_view::npos) {
                // "--port=COM1" splits at the first '=', so the value may contain further ones.
                // "--port=" gives an empty value, which still counts as given.
                inlineValue = std::string(name.substr(eq + 1));
                name = name.substr(0, eq);
            }
        } else if (name.size() > 2) {
            // -oFILE: a short option with its value attached
            inlineValue = std::string(name.substr(2));
            name = name.substr(0, 2);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& option : options) {
            if (option.name == name || (!option.shortName.empty() && option.shortName == name))
                spec = &option;
        }
        if (spec == nullptr) {
            // A long option is named without its value, a short one as typed: "--x=1" reports
            // "--x", but "-xFILE" reports "-xFILE".
            error = "unknown option " + (name.starts_with("--") ? std::string(name) : arg);
            return std::nullopt;
        }
        // Both spellings are stored under the long name, so giving the short and the long form
        // together is also caught as a repeat.
        const std::string key(spec->name);
        if (parsed.has(key)) {
            error = key + " given twice";
            return std::nullopt;
        }
        if (spec->valueName.empty()) {
            if (inlineValue) {
                error = key + " takes no value";
                return std::nullopt;
            }
            parsed.values.emplace(key, std::string());
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = key + " needs a value (" + std::string(spec->valueName) + ")";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, even with a leading '-', and the
            // loop skips it.
            inlineValue = args[++i];
        }
        parsed.values.emplace(key, *inlineValue);
    }
    return parsed;
}

int ProgramPortNumber(std::string_view value)
{
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // Leading zeros are dropped without converting, so no length of number can overflow: "03"
    // gives 3, "12" gives -1. For "0" nothing remains, find_first_not_of returns npos, min()
    // limits it to the size, and the result is -1.
    const std::string_view digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
    return digits.size() == 1 && digits[0] >= '1' && digits[0] <= '4' ? digits[0] - '0' : -1;
}

int Fail(std::string_view message, int code)
{
    std::cerr << kProgram << ": " << message << '\n';
    return code;
}

bool LoadDataFile(const std::string& path, RadioImage& image, int& exitCode)
{
    const DataFileResult result = ReadDataFile(path);
    switch (result.status) {
    case DataFileStatus::Ok:
        // Only a successful read touches image; after a failure the caller's image is unchanged.
        image = result.image;
        return true;
    case DataFileStatus::Unreadable:
        exitCode = Fail("cannot read " + path + ": " + result.error);
        return false;
    case DataFileStatus::IncorrectFileType:
        // The program's own words, so that a script can look for them.
        exitCode = Fail(path + ": " + std::string(kIncorrectFileTypeText));
        return false;
    }
    // Reached only by a status outside the cases above, so exitCode is set on every failing path.
    exitCode = kExitFailure;
    return false;
}

bool IsAnInput(const std::string& output, std::initializer_list<std::string> inputs, int& exitCode)
{
    for (const std::string& input : inputs) {
        if (IsSameFile(output, input)) {
            exitCode = Fail(output + ": is the input file; nothing was written");
            return true;
        }
    }
    return false;
}

int StoreFile(const std::string& path, const ByteBuffer& bytes)
{
    // An empty error text means success here and in StoreDataFile.
    const std::string error = WriteFileAtomically(path, bytes);
    return error.empty() ? kExitOk : Fail("cannot write " + path + ": " + error);
}

int StoreDataFile(const std::string& path, const RadioImage& image)
{
    const std::string error = WriteDataFile(path, image);
    return error.empty() ? kExitOk : Fail("cannot write " + path + ": " + error);
}

} // namespace ostrilo::cli
