/*
 * Each verb here turns its parsed arguments into an exit code: it fills a RadioImage on its own
 * stack from the input file, then prints it or hands it to a store call. Helpers that can fail
 * return a bool and put the exit code into a reference, so a verb stops at the first failure and
 * returns that code. Positionals are indexed without a size test, because the dispatcher compares
 * their count with the verb table before the call. Where a file is written, the output path is
 * compared with an input before anything is loaded.
 */
#include "FileVerbs.h"

#include "ImageReport.h"

#include "channels/ChannelCsv.h"
#include "channels/ChannelRecord.h"
#include "clone/ImageFields.h"
#include "clone/VerifyReport.h"
#include "image/ModelCode.h"
#include "image/ChannelMaps.h"
#include "storage/DataFile.h"
#include "storage/FileAccess.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

namespace ostrilo::cli {

namespace {

// On false, exitCode holds the reported failure and the image is unchanged; on true, exitCode is
// left as it was.
bool LoadRawImage(const std::string& path, RadioImage& image, int& exitCode)
{
    const FileReadResult file = ReadWholeFile(path, RadioImage::kSize);
    if (file.status == FileReadStatus::Unreadable) {
        exitCode = Fail("cannot read " + path + ": " + file.error);
        return false;
    }
    // Both tests are needed: a file past the limit is told by its status, a shorter one, such as
    // 4095 bytes or none, by its size.
    if (file.status == FileReadStatus::TooLarge || file.bytes.size() != RadioImage::kSize) {
        exitCode = Fail(path + " is not a raw image: an image is exactly 4096 bytes");
        return false;
    }
    // The size test above guarantees that this copy fills the image exactly, with no old bytes
    // left over.
    std::copy(file.bytes.begin(), file.bytes.end(), image.bytes().begin());
    return true;
}

// "1" to "128", nothing else.
std::optional<int> ParseChannelNumber(const std::string& text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The digit test refuses signs and spaces, which stoi would accept in front of a number. The
    // limit of three characters keeps stoi from overflowing and throwing: "007" passes and gives
    // 7, "0128" is refused for its length.
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    const int n = std::stoi(text);
    // Three digits still allow "000" and "129" to "999"; the range test refuses those.
    return n >= 1 && n <= kChannelCount ? std::optional<int>(n) : std::nullopt;
}

// Names come straight from the file; keep stray bytes off the terminal.
std::string PrintableName(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // Control bytes, 0x7F and everything above become one dot each, so the length stays the
        // same and a character stored as two such bytes shows as two dots.
        if (b < 0x20 || b >= 0x7F)
            c = '.';
    }
    return out;
}

// The channels are collected before any row is printed, because their count stands above the
// table. With none in use, the band and "Channels in use: 0" are the whole output.
void PrintInfo(std::ostream& out, const RadioImage& image)
{
    out << "Band: " << BandName(image.at(Addr::BandCharacter)) << '\n';
    std::vector<int> channels;
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (ReadChannelInUse(image, channel))
            channels.push_back(channel);
    }
    out << "Channels in use: " << channels.size() << '\n';
    if (channels.empty())
        return;
    out << " CH  RX         TX         Decode  Encode  Power Scan Name\n";
    for (int channel : channels) {
        const ChannelRowTexts row = ChannelRowFromImage(image, channel);
        char line[160];
        // The widths match the heading: three columns for the number and two spaces put RX at the
        // sixth. They pad but never cut, so a longer cell shifts the rest of its row; snprintf
        // ends the line at 159 characters at most.
        std::snprintf(line, sizeof line, "%3d  %-10s %-10s %-7s %-7s %-5s %-4s %s", channel, row.cells[0].c_str(),
                      row.cells[1].c_str(), row.cells[2].c_str(), row.cells[3].c_str(), row.cells[4].c_str(),
                      row.cells[5].c_str(), PrintableName(LoadChannelName(image, channel)).c_str());
        out << line << '\n';
    }
}

} // namespace

int RunDecode(const ParsedArguments& args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (IsAnInput(args.positionals[1], {args.positionals[0]}, exitCode) || !LoadDataFile(args.positionals[0], image, exitCode))
        return exitCode;
    return StoreFile(args.positionals[1], ByteBuffer(image.bytes().begin(), image.bytes().end()));
}

int RunEncode(const ParsedArguments& args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (IsAnInput(args.positionals[1], {args.positionals[0]}, exitCode) || !LoadRawImage(args.positionals[0], image, exitCode))
        return exitCode;
    const EncodedDataFile encoded = EncodeDataFile(image);
    // Checked before storing, so an image that cannot be encoded leaves the output path untouched.
    if (!encoded.ok())
        return Fail("cannot encode " + args.positionals[0] + ": " + std::string(CodecStatusText(encoded.status)));
    return StoreFile(args.positionals[1], encoded.bytes);
}

int RunInfo(const ParsedArguments& args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (!LoadDataFile(args.positionals[0], image, exitCode))
        return exitCode;
    PrintInfo(std::cout, image);
    return kExitOk;
}

int RunDump(const ParsedArguments& args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (!LoadDataFile(args.positionals[0], image, exitCode))
        return exitCode;
    PrintDump(std::cout, image);
    return kExitOk;
}

int RunHexdump(const ParsedArguments& args)
{
    RadioImage image;
    int exitCode = kExitOk;
    if (!LoadDataFile(args.positionals[0], image, exitCode))
        return exitCode;
    PrintHexdump(std::cout, image);
    return kExitOk;
}

// The files are loaded in order, and a failure in the first ends the run before the second is
// opened. Equal images print nothing.
int RunDiff(const ParsedArguments& args)
{
    RadioImage a;
    RadioImage b;
    int exitCode = kExitOk;
    if (!LoadDataFile(args.positionals[0], a, exitCode) || !LoadDataFile(args.positionals[1], b, exitCode))
        return exitCode;
    const std::vector<std::string> lines = DiffImages(a, b).lines();
    for (const std::string& line : lines)
        std::cout << line << '\n';
    return lines.empty() ? kExitOk : kExitDifferent;
}

int RunExportCsv(const ParsedArguments& args)
{
    RadioImage image;
    int exitCode = kExitOk;
    // Only the exact text "-" means standard output, and then there is no output path to compare
    // with the input.
    const bool toStdout = args.positionals[1] == "-";
    if ((!toStdout && IsAnInput(args.positionals[1], {args.positionals[0]}, exitCode)) ||
        !LoadDataFile(args.positionals[0], image, exitCode))
        return exitCode;
    const std::string text = ExportChannelsCsv(image);
    if (toStdout) {
        std::cout << text << std::flush;
        // Not the last word on success: a failed write to standard output is remembered by the
        // stream's buffer, and RunChecked then replaces this exit code.
        return kExitOk;
    }
    return StoreFile(args.positionals[1], ByteBuffer(text.begin(), text.end()));
}

// The options are checked before any file is opened, so a usage error costs no reading. The import
// changes only the image in memory; the output is stored as the last step, once at least one row
// was taken.
int RunImportCsv(const ParsedArguments& args)
{
    const auto output = args.value("--output");
    if (!output || output->empty())
        return Fail("-o OUT.dat is needed", kExitUsage);
    CsvPlacement placement;
    if (const auto start = args.value("--start")) {
        const auto channel = ParseChannelNumber(*start);
        if (!channel)
            return Fail("--start needs a channel 1 to 128", kExitUsage);
        // With "--start 5" the rows go in list order into channels 5, 6 and so on; without the
        // option the default placement stays and each row goes to its own Location.
        placement = {true, *channel};
    }
    // Writing over the data file read is the verb's job: it gets a complete
    // new image. Writing over the list would lose the list.
    const std::string& csvPath = args.positionals[1];
    RadioImage image;
    int exitCode = kExitOk;
    if (IsAnInput(*output, {csvPath}, exitCode) || !LoadDataFile(args.positionals[0], image, exitCode))
        return exitCode;
    const FileReadResult csv = ReadWholeFile(csvPath, kMaxCsvBytes);
    if (csv.status == FileReadStatus::Unreadable)
        return Fail("cannot read " + csvPath + ": " + csv.error);
    if (csv.status == FileReadStatus::TooLarge)
        return Fail(csvPath + " is too large for a channel list");

    // The band the program would give the file when it opens it; the file
    // itself is left as it is.
    const BandLimits band = BandLimitsFor(image.at(Addr::BandCharacter));
    // A view into csv.bytes, not a copy: csv must stay alive and unchanged until the import is
    // done.
    const std::string_view text(reinterpret_cast<const char*>(csv.bytes.data()), csv.bytes.size());
    // The window offers list order for such a list; here the user can only be told.
    if (!placement.inOrder && CsvSmallestLocation(text) == 0)
        std::cerr << kProgram << ": " << csvPath
                  << ": the list is numbered from 0, so its first row has no channel; --start 1 puts its rows in "
                     "list order from channel 1\n";
    const CsvImportResult result = ImportChannelsCsv(image, text, band, placement);
    // Printed before the count is tested, so that a list from which nothing was imported still
    // gets its report.
    std::cout << CsvImportReportText(result, args.has("--verbose")) << '\n';
    if (result.imported == 0)
        return Fail("nothing imported from " + csvPath + "; " + *output + " was not written");
    exitCode = StoreDataFile(*output, image);
    if (exitCode == kExitOk)
        std::cout << "Saved " << *output << '\n';
    return exitCode;
}

} // namespace ostrilo::cli
