#pragma once

#include "channels/CsvImportReport.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {

// The 21 columns that radio programming tools commonly exchange channels
// in. Older files leave out Power, CrossMode, RxDtcsCode and DVCODE (17).
inline constexpr std::string_view kCsvHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
    "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// A channel list larger than this is no channel list (128 rows are a few
// kilobytes); the program and the command line refuse it alike.
inline constexpr std::size_t kMaxCsvBytes = std::size_t{16} << 20;

// The header line and one line per channel in use (Location = channel
// number), LF line ends, UTF-8.
std::string ExportChannelsCsv(const RadioImage& image);

// Where the rows of a list go.
struct CsvPlacement {
    // false: each row into the channel of its Location (1..128); true: the
    // usable rows one after another, from channel `start` on.
    bool inOrder = false;
    int start = 1;
    friend bool operator==(const CsvPlacement&, const CsvPlacement&) = default;
};

struct CsvImportResult {
    // "41 channels imported, 11 receive-only, 2 rows skipped", or why
    // nothing was imported.
    std::string summary;
    // The details by kind, skipped rows first.
    std::vector<CsvReportGroup> groups;
    int imported = 0;    // channels written
    int receiveOnly = 0; // of those, with transmit inhibited
    int skipped = 0;     // rows not used
    int replaced = 0;    // of the channels written, those that were in use
    int keptSettings = 0; // of those, with the same frequencies: radio-only settings kept
    bool changed = false; // the image differs from before
};

// Puts each usable row into its channel as typing its frequencies into the
// grid would for a new channel, then sets power, bandwidth, tones, scan and
// transmit inhibit from the row and stores its name. Rows that cannot be
// used change nothing; a text with no usable row leaves the image as it
// was. Accepts LF, CRLF or CR, "#" comment lines, quoted fields, columns in
// any order separated by commas, semicolons or tabs, in UTF-8 (with or
// without a byte-order mark), UTF-16 with one, or Windows-1252. This is the
// one way a channel list text gets into the image, whether it came from a
// file or elsewhere.
CsvImportResult ImportChannelsCsv(RadioImage& image, std::string_view bytes, const BandLimits& band,
                                  const CsvPlacement& placement = {});

// Why these bytes are no channel list whatever the placement ("No channel
// was imported: the columns are separated by '|', which is not read."), or
// "" when they may be one. Asked before the user is asked anything.
std::string CsvRefusal(std::string_view bytes);

// The smallest Location the list's rows give, if any row gives one.
std::optional<int> CsvSmallestLocation(std::string_view bytes);

// The summary, and with `details` a blank line and each group: its heading,
// then its lines indented by two blanks. The same text as the report
// window copies.
std::string CsvImportReportText(const CsvImportResult& result, bool details = true);

} // namespace ostrilo
