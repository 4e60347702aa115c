#pragma once

// The record reader and the small text rules shared by the channel list's
// import, export, clipboard and find.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrilo::csv {

inline constexpr std::int64_t kHertzPerUnit = 10;
inline constexpr std::int64_t kHertzPerMHz = 1000000;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s);
std::string lower(std::string_view s);
std::string upper(std::string_view s);

// A field as a report may show it: printable, not too long. UTF-8 in.
std::string printable(std::string_view s);
// The same in quotes.
std::string shown(std::string_view s);

// A field as a CSV line holds it: quoted when it has the separator, a
// quote or a line break, blanks at either end or a leading "#", which a
// reader would otherwise split, trim or take for a comment.
std::string quotedField(std::string_view s, char separator = ',');

// Drops a UTF-8 byte-order mark in front of the text.
std::string_view withoutBom(std::string_view text);

// "1 channel", "2 channels".
std::string plural(int n, const char* one, const char* many);

enum class ToneKind { None, Ctcss, Dcs };

// A frequency in MHz with up to six decimals, in hertz. No sign, no exponent.
std::optional<std::int64_t> parseMHz(std::string_view text);
// Hertz as MHz with six decimals ("145.125000").
std::string mhz6FromHertz(std::int64_t hertz);

// Records of a CSV text. Each field keeps at most kMaxFieldLength bytes and
// each record at most kMaxFields fields, so no input can make it allocate
// much; the rest of an overlong field or record is read and dropped.
// Accepts LF, CRLF or CR, a byte-order mark, quoted fields.
class CsvReader {
public:
    static constexpr std::size_t kMaxFields = 64;
    static constexpr std::size_t kMaxFieldLength = 256;

    explicit CsvReader(std::string_view text, char separator = ',');

    // The next record that is neither a "#" comment nor blank; `line` is
    // the line it starts on.
    bool next(std::vector<std::string>& fields, int& line);

    // A quote that the text never closes takes the rest of the text into
    // its field: the line it opened on and the last line, once read.
    struct OpenQuote {
        int firstLine = 0;
        int lastLine = 0;
    };
    const std::optional<OpenQuote>& openQuote() const { return openQuote_; }

    // A quote that runs past its line and is closed inside a field, not at
    // its end: a stray quote whose field took in whole lines that were
    // meant as rows. The first such quote: where it opened and closed.
    struct StrayQuote {
        int firstLine = 0;
        int closingLine = 0;
    };
    const std::optional<StrayQuote>& strayQuote() const { return strayQuote_; }

private:
    bool consumeLineEnd();
    void skipLine();
    void readRecord(std::vector<std::string>& fields);
    // Whether only blanks stand between the position and the field's end.
    bool closesField() const;

    std::string_view text_;
    char separator_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::optional<OpenQuote> openQuote_;
    std::optional<StrayQuote> strayQuote_;
};

} // namespace ostrilo::csv
