#pragma once

#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {

// The 21 columns that radio programming tools commonly exchange channels
// in. Older files leave out Power, CrossMode, RxDtcsCode and DVCODE (17).
inline constexpr std::string_view kCsvHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
    "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// The header line and one line per channel in use (Location = channel
// number), LF line ends, UTF-8.
std::string ExportChannelsCsv(const RadioImage& image);

struct CsvImportResult {
    // What the import did, in file order: "Channel 12: imported",
    // "Channel 12: <what was changed on the way>", "Line 7: skipped, <why>".
    // Long reports are cut, the last line saying how many were left out.
    std::vector<std::string> report;
    // One sentence: how many channels were imported and rows skipped, or
    // why nothing was imported.
    std::string summary;
    int imported = 0; // channels written
    int skipped = 0;  // rows not used
    bool changed = false; // the image differs from before
};

// Puts each row into the channel of its Location (1..128) as typing its
// frequencies into the grid would for a new channel, then sets power,
// bandwidth, tones and scan from the row and stores its name. Rows that
// cannot be used change nothing; a text with no usable row leaves the image
// as it was. Accepts LF or CRLF, a byte-order mark, "#" comment lines,
// quoted fields and columns in any order.
CsvImportResult ImportChannelsCsv(RadioImage& image, std::string_view text, const BandLimits& band);

// The summary, a blank line and the report lines, for a message box.
std::string CsvImportReportText(const CsvImportResult& result);

} // namespace ostrilo
