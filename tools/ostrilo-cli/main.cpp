// ostrilo-cli: data files from the command line, without the windows.
//
// Each verb is one entry of kVerbs and one Run* function taking its
// arguments; add a verb by adding both.

#include "channels/ChannelRecord.h"
#include "image/ChannelMaps.h"
#include "image/RadioImage.h"
#include "storage/DataFile.h"
#include "storage/FileAccess.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kProgram = "ostrilo-cli";

using Arguments = std::span<const std::string>;

struct Verb {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    std::size_t argumentCount;
    int (*run)(Arguments);
};

int RunDecode(Arguments args);
int RunEncode(Arguments args);
int RunInfo(Arguments args);

constexpr Verb kVerbs[] = {
    {"decode", "FILE.dat IMAGE.bin", "write the 4096 image bytes of a data file", 2, RunDecode},
    {"encode", "IMAGE.bin FILE.dat", "write a data file from a raw 4096-byte image", 2, RunEncode},
    {"info", "FILE.dat", "show the band and the channels in use", 1, RunInfo},
};

// ---- messages --------------------------------------------------------------

void PrintUsageRow(std::ostream& out, std::string left, std::string_view right)
{
    left.resize(std::max<std::size_t>(left.size() + 2, 30), ' ');
    out << left << right << '\n';
}

void PrintUsage(std::ostream& out)
{
    out << "Usage: " << kProgram << " COMMAND ARGUMENTS...\n\nCommands:\n";
    for (const Verb& verb : kVerbs)
        PrintUsageRow(out, "  " + std::string(verb.name) + " " + std::string(verb.arguments), verb.summary);
    out << "\nOptions:\n";
    PrintUsageRow(out, "  -h, --help", "show this help (also after a command)");
}

void PrintVerbUsage(std::ostream& out, const Verb& verb)
{
    out << "Usage: " << kProgram << " " << verb.name << " " << verb.arguments << "\n  " << verb.summary << '\n';
}

int Fail(std::string_view message)
{
    std::cerr << kProgram << ": " << message << '\n';
    return kExitFailure;
}

int FailUsage(std::string_view message)
{
    std::cerr << kProgram << ": " << message << "\n\n";
    PrintUsage(std::cerr);
    return kExitUsage;
}

bool IsHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }

// ---- files -----------------------------------------------------------------

// Loads a data file or says why not; a file that is no data file is reported
// with the program's own message.
bool LoadDataFile(const std::string& path, RadioImage& image, int& exitCode)
{
    const DataFileResult result = ReadDataFile(path);
    switch (result.status) {
    case DataFileStatus::Ok:
        image = result.image;
        return true;
    case DataFileStatus::Unreadable:
        exitCode = Fail("cannot read " + path + ": " + result.error);
        return false;
    case DataFileStatus::IncorrectFileType:
        std::cerr << kIncorrectFileTypeText << '\n';
        exitCode = kExitFailure;
        return false;
    }
    return false;
}

bool LoadRawImage(const std::string& path, RadioImage& image, int& exitCode)
{
    const FileReadResult file = ReadWholeFile(path, RadioImage::kSize);
    if (file.status == FileReadStatus::Unreadable) {
        exitCode = Fail("cannot read " + path + ": " + file.error);
        return false;
    }
    if (file.status == FileReadStatus::TooLarge || file.bytes.size() != RadioImage::kSize) {
        exitCode = Fail(path + " is not a raw image: an image is exactly 4096 bytes");
        return false;
    }
    std::copy(file.bytes.begin(), file.bytes.end(), image.bytes().begin());
    return true;
}

int Store(const std::string& path, const ByteBuffer& bytes)
{
    const std::string error = WriteFileAtomically(path, bytes);
    return error.empty() ? kExitOk : Fail("cannot write " + path + ": " + error);
}

// ---- info ------------------------------------------------------------------

std::string BandText(std::uint8_t band)
{
    if (band == kBandVhf)
        return "VHF 136-174 MHz";
    if (band == kBandUhf)
        return "UHF 400-470 MHz";
    char text[32];
    std::snprintf(text, sizeof text, "invalid (0x%02X)", band);
    return text;
}

// Names come straight from the file; keep stray bytes off the terminal.
std::string PrintableName(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F)
            c = '.';
    }
    return out;
}

std::vector<int> ChannelsInUse(const RadioImage& image)
{
    std::vector<int> channels;
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (ReadChannelInUse(image, channel))
            channels.push_back(channel);
    }
    return channels;
}

void PrintChannelLine(std::ostream& out, const RadioImage& image, int channel)
{
    const ChannelRowTexts row = ChannelRowFromImage(image, channel);
    char line[160];
    std::snprintf(line, sizeof line, "%3d  %-10s %-10s %-7s %-7s %-5s %-4s %s", channel, row.cells[0].c_str(),
                  row.cells[1].c_str(), row.cells[2].c_str(), row.cells[3].c_str(), row.cells[4].c_str(),
                  row.cells[5].c_str(), PrintableName(LoadChannelName(image, channel)).c_str());
    out << line << '\n';
}

void PrintInfo(std::ostream& out, const RadioImage& image)
{
    out << "Band: " << BandText(image.at(Addr::BandCharacter)) << '\n';
    const std::vector<int> channels = ChannelsInUse(image);
    out << "Channels in use: " << channels.size() << '\n';
    if (channels.empty())
        return;
    out << " CH  RX         TX         Decode  Encode  Power Scan Name\n";
    for (int channel : channels)
        PrintChannelLine(out, image, channel);
}

// ---- verbs -----------------------------------------------------------------

int RunDecode(Arguments args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (!LoadDataFile(args[0], image, exitCode))
        return exitCode;
    return Store(args[1], ByteBuffer(image.bytes().begin(), image.bytes().end()));
}

int RunEncode(Arguments args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (!LoadRawImage(args[0], image, exitCode))
        return exitCode;
    const EncodedDataFile encoded = EncodeDataFile(image);
    if (!encoded.ok())
        return Fail("cannot encode " + args[0] + ": " + std::string(CodecStatusText(encoded.status)));
    return Store(args[1], encoded.bytes);
}

int RunInfo(Arguments args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (!LoadDataFile(args[0], image, exitCode))
        return exitCode;
    PrintInfo(std::cout, image);
    return kExitOk;
}

const Verb* FindVerb(std::string_view name)
{
    for (const Verb& verb : kVerbs) {
        if (verb.name == name)
            return &verb;
    }
    return nullptr;
}

int Run(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return FailUsage("no command given");
    if (IsHelp(argv[0])) {
        PrintUsage(std::cout);
        return kExitOk;
    }
    const Verb* verb = FindVerb(argv[0]);
    if (verb == nullptr)
        return FailUsage("unknown command '" + argv[0] + "'");
    const Arguments args = Arguments(argv).subspan(1);
    if (args.size() == 1 && IsHelp(args[0])) {
        PrintVerbUsage(std::cout, *verb);
        return kExitOk;
    }
    if (args.size() != verb->argumentCount) {
        std::cerr << kProgram << ": wrong number of arguments for " << verb->name << "\n";
        PrintVerbUsage(std::cerr, *verb);
        return kExitUsage;
    }
    return verb->run(args);
}

} // namespace
} // namespace ostrilo

#ifdef _WIN32
// The narrow argv of Windows is in the ANSI code page; our paths are UTF-8.
int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(text.begin(), text.end());
    }
    return ostrilo::Run(args);
}
#else
int main(int argc, char* argv[])
{
    return ostrilo::Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
