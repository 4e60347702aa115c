#pragma once

// A channel list as its bytes came (from a file or the clipboard) turned
// into the text the reader takes: UTF-8 whatever the encoding, and the
// separator its header line uses.

#include <string>
#include <string_view>

namespace ostrilo::csv {

struct CsvText {
    std::string utf8;    // no byte-order mark
    char separator = ','; // ',', ';' or '\t'
    // Spreadsheets that separate by ';' write 146,960000 for 146.96, and
    // so do the tab-separated cells they copy where that is the decimal
    // mark. A comma in a number means nothing else in either.
    bool decimalComma() const { return separator == ';' || separator == '\t'; }
    // A separator the header seems to use that is not read ('|'), or 0.
    char unreadSeparator = 0;
};

// UTF-8 with or without a byte-order mark, UTF-16 LE or BE with one, and
// Windows-1252 when the bytes are no valid UTF-8.
std::string Utf8Of(std::string_view bytes);

// The separator of the first line that is neither a comment nor blank:
// a comma where it has one, else a semicolon, else a tab.
CsvText PrepareCsvText(std::string_view bytes);

} // namespace ostrilo::csv
