/*
 * Reads CSV text record by record and holds the text helpers that go with it. The reader walks one
 * position and one line counter forward through the text: the public call skips comments and blank
 * records, and the record parser moves both past one record, across line ends inside quotes.
 * Quotes that look misplaced do not stop the reading; they are noted in two optional members,
 * which are complete once the reader has returned false.
 */
#include "channels/CsvReader.h"

#include <algorithm>

namespace ostrilo::csv {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
} // namespace

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Changes ASCII letters alone, whatever the locale, so the bytes of a multi-byte UTF-8 character
// pass through intact.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string quotedField(std::string_view s, char separator)
{
    const bool quote = s.find_first_of("\"\r\n") != std::string_view::npos ||
                       s.find(separator) != std::string_view::npos ||
                       (!s.empty() && (isBlank(s.front()) || isBlank(s.back()) || s.front() == '#'));
    if (!quote)
        return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        // A quote inside the field is doubled, which readRecord() turns back into one: a"b is
        // written as "a""b".
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string_view withoutBom(std::string_view text)
{
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    return text;
}

std::string printable(std::string_view s)
{
    constexpr std::size_t kMax = 24;
    // Letters beyond ASCII stay (the text is UTF-8 by now), cut only where a character ends.
    std::size_t end = std::min(s.size(), kMax);
    // s[end] is the first byte left out. If it continues a character, the cut moves back to that
    // character's start: a two-byte letter at bytes 23 and 24 is dropped whole, leaving 23 bytes.
    while (end < s.size() && end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    std::string out;
    for (char c : s.substr(0, end)) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(b >= 0x80 || (b >= 0x20 && b < 0x7F) ? c : '?');
    }
    if (s.size() > end)
        out += "...";
    return out;
}

std::string shown(std::string_view s) { return "\"" + printable(s) + "\""; }

std::string plural(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Whole and decimal digits are gathered as two integers, so no floating-point rounding comes in.
// Either side of the point may be missing (".5", "5."), but not both. The digit limits, which
// count leading zeros, keep the result far inside 64 bits.
std::optional<std::int64_t> parseMHz(std::string_view text)
{
    constexpr std::size_t kMaxWhole = 6;
    constexpr std::size_t kMaxDecimals = 6;
    std::size_t i = 0;
    std::int64_t whole = 0;
    std::size_t wholeDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (++wholeDigits > kMaxWhole)
            return std::nullopt;
        whole = whole * 10 + (text[i++] - '0');
    }
    std::int64_t frac = 0;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            if (++fracDigits > kMaxDecimals)
                return std::nullopt;
            frac = frac * 10 + (text[i++] - '0');
        }
    }
    if (i != text.size() || wholeDigits + fracDigits == 0)
        return std::nullopt;
    // Scales the decimals to millionths: "145.6" has frac 6 with one digit, five rounds make it
    // 600000, and the result is 145600000.
    for (std::size_t d = fracDigits; d < kMaxDecimals; ++d)
        frac *= 10;
    return whole * kHertzPerMHz + frac;
}

std::string mhz6FromHertz(std::int64_t hertz)
{
    // The sign is taken off first so that the remainder is not negative and values between -1 and
    // 0 MHz keep their minus: -500000 gives "-0.500000".
    const bool negative = hertz < 0;
    const std::int64_t a = negative ? -hertz : hertz;
    std::string frac = std::to_string(a % kHertzPerMHz);
    // Restores leading zeros lost in the number: 145012500 leaves 12500, which must read "012500".
    frac.insert(0, 6 - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(a / kHertzPerMHz) + "." + frac;
}

// Keeps a view, not a copy, so the text must outlive the reader.
CsvReader::CsvReader(std::string_view text, char separator) : text_(withoutBom(text)), separator_(separator) {}

bool CsvReader::next(std::vector<std::string>& fields, int& line)
{
    while (pos_ < text_.size()) {
        // Taken before reading, since a record with quoted line breaks ends on a later line.
        line = line_;
        fields.clear();
        // Tested at the very start of a record, so a "#" after blanks or inside quotes is ordinary
        // text.
        if (text_[pos_] == '#') {
            skipLine();
            continue;
        }
        readRecord(fields);
        const bool blank = std::all_of(fields.begin(), fields.end(),
                                       [](const std::string& f) { return trim(f).empty(); });
        if (!blank)
            return true;
    }
    return false;
}

// Steps over one line end, counting CRLF as a single line.
bool CsvReader::consumeLineEnd()
{
    if (pos_ >= text_.size())
        return false;
    if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n')
            ++pos_;
    } else if (text_[pos_] == '\n') {
        ++pos_;
    } else {
        return false;
    }
    ++line_;
    return true;
}

void CsvReader::skipLine()
{
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n')
        ++pos_;
    consumeLineEnd();
}

bool CsvReader::closesField() const
{
    std::size_t at = pos_;
    // The separator may itself be a tab, which isBlank() accepts, so it has to end the scan.
    while (at < text_.size() && isBlank(text_[at]) && text_[at] != separator_)
        ++at;
    return at >= text_.size() || text_[at] == separator_ || text_[at] == '\r' || text_[at] == '\n';
}

void CsvReader::readRecord(std::vector<std::string>& fields)
{
    std::string field;
    bool inQuotes = false;
    bool quoted = false;
    int quoteLine = 0;
    const auto push = [&] {
        // Fields past the limit are still parsed, which keeps the position and line count right.
        if (fields.size() < kMaxFields)
            fields.push_back(std::move(field));
        field.clear();
        quoted = false;
    };
    const auto append = [&](char c) {
        if (field.size() < kMaxFieldLength)
            field.push_back(c);
    };
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (inQuotes) {
            if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    append('"');
                    pos_ += 2;
                } else {
                    inQuotes = false;
                    ++pos_;
                    // A quote closed on its own line is not noted, nor is one followed by blanks
                    // and then a separator or line end. Later cases leave the first one in place.
                    if (quoteLine < line_ && !strayQuote_ && !closesField())
                        strayQuote_ = StrayQuote{quoteLine, line_};
                }
                continue;
            }
            // Counts CRLF once, at its "\n"; a "\r" counts when it stands alone.
            if (c == '\n' || (c == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')))
                ++line_;
            append(c);
            ++pos_;
            continue;
        }
        if (c == separator_) {
            push();
            ++pos_;
        } else if (c == '\r' || c == '\n') {
            push();
            consumeLineEnd();
            // A quote opens a quoted part once per field and with nothing but blanks before it;
            // elsewhere it is kept as a character, so 5"x stays 5"x.
            return;
        } else if (c == '"' && !quoted && trim(field).empty()) {
            // Blanks before an opening quote are not part of the field.
            field.clear();
            inQuotes = true;
            quoted = true;
            quoteLine = line_;
            ++pos_;
        } else {
            append(c);
            ++pos_;
        }
    }
    if (inQuotes) {
        // A line end at the very end of the text starts no line of its own.
        const bool endsWithLineEnd = !text_.empty() && (text_.back() == '\n' || text_.back() == '\r');
        // With three lines and a final line end the counter stands at 4, so the last line is 3.
        openQuote_ = OpenQuote{quoteLine, endsWithLineEnd ? line_ - 1 : line_};
    }
    push(); // the last record may lack its line end, or its closing quote
}

} // namespace ostrilo::csv
