#include "channels/ChannelClipboard.h"

#include "channels/ChannelCsv.h"
#include "channels/CsvReader.h"
#include "channels/CsvText.h"
#include "channels/RowOperations.h"

#include <algorithm>
#include <vector>

namespace ostrilo {

namespace {

bool isBlankField(const std::string& field) { return csv::trim(field).empty(); }

// One line of the text as written back: a record's fields, or a comment or
// blank line kept as it was.
struct Line {
    bool record = false;
    std::vector<std::string> fields;
    std::string verbatim;
};

// Splits the text into lines and records; a quoted field may hold the
// separator, quotes ("") and line breaks.
std::vector<Line> splitLines(std::string_view text, char separator)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '#') {
            const std::size_t end = text.find_first_of("\r\n", pos);
            lines.push_back({false, {}, std::string(text.substr(pos, end == std::string_view::npos ? end : end - pos))});
            pos = end == std::string_view::npos ? text.size() : end;
        } else {
            Line line{true, {}, {}};
            std::string field;
            bool inQuotes = false;
            while (pos < text.size()) {
                const char c = text[pos];
                if (inQuotes) {
                    // Inside quotes a doubled quote stands for one: "A""B" gives A"B. A single
                    // quote ends the quoted part, and line breaks before it belong to the field.
                    if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
                        field.push_back('"');
                        pos += 2;
                        continue;
                    }
                    if (c == '"')
                        inQuotes = false;
                    else
                        field.push_back(c);
                    ++pos;
                } else if (c == separator) {
                    line.fields.push_back(std::move(field));
                    field.clear();
                    ++pos;
                } else if (c == '\r' || c == '\n') {
                    break;
                } else if (c == '"' && isBlankField(field)) {
                    field.clear();
                    inQuotes = true;
                    ++pos;
                } else {
                    field.push_back(c);
                    ++pos;
                }
            }
            line.fields.push_back(std::move(field));
            // A line whose cells are all blank, such as one of bare separators, becomes a
            // non-record, so it is neither taken for the header nor given a channel number.
            if (std::all_of(line.fields.begin(), line.fields.end(), isBlankField))
                line = Line{};
            lines.push_back(std::move(line));
        }
        // One line end: CRLF, LF or CR.
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

} // namespace

std::string ChannelsCsvText(const RadioImage& image, const ChannelSelection& channels)
{
    // The export writes every channel in use of an image: give it one that
    // holds only these.
    RadioImage scratch = image;
    for (int k = 1; k <= kChannelCount; ++k)
        ClearChannel(scratch, k);
    for (int c : channels)
        WriteChannel(scratch, c, ReadChannel(image, c));
    return ExportChannelsCsv(scratch);
}
RenumberedRows RenumberCsvRows(std::string_view text, int first)
{
    // A spreadsheet puts tab-separated cells on the clipboard, or
    // semicolons where the comma is the decimal mark: the rows go back to
    // the import with the separator they came with.
    const csv::CsvText prepared = csv::PrepareCsvText(text);
    const char separator = prepared.separator;
    std::vector<Line> lines = splitLines(prepared.utf8, separator);

    RenumberedRows result;
    int location = -1;
    bool header = true;
    std::string out;
    for (Line& line : lines) {
        if (!line.record || line.fields.empty()) {
            out += line.verbatim;
            out += '\n';
            continue;
        }
        if (header) {
            header = false;
            for (std::size_t i = 0; i < line.fields.size() && location < 0; ++i)
                if (csv::lower(csv::trim(line.fields[i])) == "location")
                    location = static_cast<int>(i);
            if (location < 0) {
                line.fields.insert(line.fields.begin(), "Location");
                location = -2; // added in front of every row
            }
        } else {
            ++result.rows;
            const int channel = first + result.rows - 1;
            if (channel > kChannelCount) {
                ++result.left;
                continue;
            }
            if (location == -2) {
                line.fields.insert(line.fields.begin(), std::to_string(channel));
            } else {
                if (line.fields.size() <= static_cast<std::size_t>(location))
                    line.fields.resize(static_cast<std::size_t>(location) + 1);
                line.fields[static_cast<std::size_t>(location)] = std::to_string(channel);
            }
        }
        for (std::size_t i = 0; i < line.fields.size(); ++i) {
            if (i > 0)
                out += separator;
            out += csv::quotedField(line.fields[i], separator);
        }
        out += '\n';
    }
    result.csv = std::move(out);
    return result;
}

} // namespace ostrilo
