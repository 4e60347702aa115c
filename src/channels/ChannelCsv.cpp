/*
 * Writes the channels in use of a radio image as CSV and reads such text back into an image.
 * ExportChannelsCsv turns each record into one row of text. ImportChannelsCsv lets CsvReader cut
 * the text into records, maps the header's names to column indices, and has RowImporter turn each
 * row into a ChannelPlan; writeChannel touches the image only once a plan is complete. What was
 * adjusted or refused on the way is collected as notes and reasons in Report. Frequencies are
 * compared in hertz, while the image and the normalizing rules count in units of 10 Hz.
 */
#include "channels/ChannelCsv.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace ostrilo {

namespace {

// ---------------------------------------------------------------- texts

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's text, so that text must outlive the result. Line breaks are not
// blanks here and stay.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A field as it may be quoted in a report line: printable ASCII, not too long.
std::string shown(std::string_view s)
{
    constexpr std::size_t kMax = 24;
    std::string out;
    // Works byte by byte, so a two-byte UTF-8 character shows as two question marks. A 30-byte
    // field shows 24 characters and then three dots.
    for (char c : s.substr(0, kMax)) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(b >= 0x20 && b < 0x7F ? c : '?');
    }
    if (s.size() > kMax)
        out += "...";
    return "\"" + out + "\"";
}

std::string plural(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// ---------------------------------------------------------------- numbers

constexpr std::int64_t kHertzPerUnit = 10;
constexpr std::int64_t kHertzPerMHz = 1000000;

// A frequency in MHz with up to six decimals, in hertz. No sign, no exponent.
std::optional<std::int64_t> parseMHz(std::string_view text)
{
    // The digit limits keep the result below 10^12 Hz, far inside 64 bits. A seventh decimal is
    // refused even when it is a zero.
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
    // Anything left over, such as a sign, a blank or a unit, refuses the text. 145. and .5 pass, a
    // lone point does not.
    if (i != text.size() || wholeDigits + fracDigits == 0)
        return std::nullopt;
    // Scales the decimals to hertz: 145.5 has frac 5 and one digit, so five multiplications give
    // 500000 and the sum is 145500000.
    for (std::size_t d = fracDigits; d < kMaxDecimals; ++d)
        frac *= 10;
    return whole * kHertzPerMHz + frac;
}

// A negative value can come from a minus offset larger than the receive frequency; the sign is set
// apart so that -600000 gives -0.600000.
std::string mhz6FromHertz(std::int64_t hertz)
{
    const bool negative = hertz < 0;
    const std::int64_t a = negative ? -hertz : hertz;
    std::string frac = std::to_string(a % kHertzPerMHz);
    // The remainder loses its leading zeros as a number: 145012500 Hz leaves 12500, padded to
    // 012500. It has at most six digits, so the padding count cannot wrap.
    frac.insert(0, 6 - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(a / kHertzPerMHz) + "." + frac;
}

std::string mhz6(std::int64_t units) { return mhz6FromHertz(units * kHertzPerUnit); }

// A channel number 1..128, or 0.
int parseLocation(std::string_view text)
{
    // Six digits at most keep n from overflowing. 007 is channel 7; 0, 129, +5 and 5.0 all give 0.
    if (text.empty() || text.size() > 6)
        return 0;
    int n = 0;
    for (char c : text) {
        if (!isDigit(c))
            return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= kChannelCount ? n : 0;
}

// ---------------------------------------------------------------- tones

// The table text of a CTCSS tone written as a number ("88.5", "100", "67.00"), or "".
std::string ctcssText(std::string_view text)
{
    std::size_t i = 0;
    int whole = 0;
    std::size_t wholeDigits = 0;
    while (i < text.size() && isDigit(text[i]) && wholeDigits < 4) {
        whole = whole * 10 + (text[i++] - '0');
        ++wholeDigits;
    }
    int tenth = 0;
    // After the point one digit counts and only zeros may follow: 67.00 becomes 67.0, while 88.55
    // leaves a 5 unread and is refused below.
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && isDigit(text[i]))
            tenth = text[i++] - '0';
        while (i < text.size() && text[i] == '0')
            ++i;
    }
    if (wholeDigits == 0 || i != text.size())
        return {};
    const std::string candidate = std::to_string(whole) + "." + std::to_string(tenth);
    // ToneIndex looks up CTCSS and DCS texts alike; the range 1 to 50 accepts only the CTCSS part,
    // and dcsText takes what lies above it.
    const int index = ToneIndex(candidate);
    return index >= 1 && index <= 50 ? candidate : std::string();
}

// The table text of a DCS code ("23", "023") with polarity 'N' or 'R', or "".
std::string dcsText(std::string_view code, char polarity)
{
    if (code.empty() || code.size() > 3 || !std::all_of(code.begin(), code.end(), isDigit))
        return {};
    // Codes are padded to three digits: 23 with polarity R becomes D023I. The length test above
    // keeps 3 - code.size() from wrapping.
    std::string digits(3 - code.size(), '0');
    digits += code;
    const std::string candidate = "D" + digits + (polarity == 'R' ? "I" : "N");
    return ToneIndex(candidate) > 50 ? candidate : std::string();
}

enum class ToneKind { None, Ctcss, Dcs };

struct ToneParts {
    ToneKind kind = ToneKind::None;
    std::string value;   // "88.5" or "023"
    char polarity = 'N'; // 'N' normal, 'R' inverted
};

ToneParts toneParts(const std::string& text)
{
    ToneParts p;
    // The D is what tells the two kinds apart, as 100.0 has five characters too. D023I gives value
    // 023 and polarity R.
    if (text.size() == 5 && text[0] == 'D') {
        p.kind = ToneKind::Dcs;
        p.value = text.substr(1, 3);
        p.polarity = text[4] == 'I' ? 'R' : 'N';
    } else if (text != "None" && !text.empty()) {
        p.kind = ToneKind::Ctcss;
        p.value = text;
    }
    return p;
}

// ---------------------------------------------------------------- names

bool isNameCharacter(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return true;
    constexpr std::string_view kOthers = " *+-[\\]^_`";
    return kOthers.find(c) != std::string_view::npos;
}

// Lower case to upper, other characters outside the radio's set dropped, then five kept.
std::string radioName(std::string_view text)
{
    std::string name;
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        // Dropped characters do not use up a place: DB0.XY gives DB0XY. Bytes of non-ASCII
        // characters all fall outside the set, and blanks are kept.
        if (isNameCharacter(c) && name.size() < static_cast<std::size_t>(Addr::ChannelNameLength))
            name.push_back(c);
    }
    return name;
}

// Name bytes as UTF-8 text: the radio's bytes are single characters (Latin-1);
// control characters have no place in a CSV cell and are left out.
std::string nameForCsv(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || (b >= 0x7F && b < 0xA0))
            continue;
        if (b < 0x80) {
            out.push_back(c);
        } else {
            // Two-byte UTF-8 for 0xA0 to 0xFF: 0xE9 gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string csvField(const std::string& s)
{
    // Blanks at either end are quoted so that a reader which trims cells keeps them, and a leading
    // # so that it cannot pass for a comment. Quotes inside are doubled: A"B becomes "A""B".
    const bool quote = s.find_first_of(",\"\r\n") != std::string::npos ||
                       (!s.empty() && (isBlank(s.front()) || isBlank(s.back()) || s.front() == '#'));
    if (!quote)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// ---------------------------------------------------------------- reader

// Records of a CSV text. Each field keeps at most kMaxFieldLength bytes and
// each record at most kMaxFields fields, so no input can make it allocate
// much; the rest of an overlong field or record is read and dropped.
class CsvReader {
public:
    static constexpr std::size_t kMaxFields = 64;
    static constexpr std::size_t kMaxFieldLength = 256;

    // Keeps only a view, so the text must outlive the reader. The byte order mark has to go, or
    // the first header name would not match its column.
    explicit CsvReader(std::string_view text) : text_(text)
    {
        if (text_.substr(0, kBom.size()) == kBom)
            text_.remove_prefix(kBom.size());
    }

    // The next record that is neither a "#" comment nor blank; its line is
    // the line it starts on.
    bool next(std::vector<std::string>& fields, int& line)
    {
        while (pos_ < text_.size()) {
            // Taken before reading, because line breaks inside quoted fields move line_ on while
            // the record is read.
            line = line_;
            fields.clear();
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

private:
    // CRLF counts as one line end, not two, and only here does line_ advance for line ends outside
    // quotes.
    bool consumeLineEnd()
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

    // Quotes mean nothing in a comment, so the line is skipped raw; an odd quote there cannot
    // swallow the rows after it.
    void skipLine()
    {
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n')
            ++pos_;
        consumeLineEnd();
    }

    void readRecord(std::vector<std::string>& fields)
    {
        std::string field;
        bool inQuotes = false;
        bool quoted = false;
        // The separator, the line end and the end of the text all close a field through push. A
        // moved-from string has no certain content, hence the clear; resetting quoted lets the
        // next field open with a quote.
        const auto push = [&] {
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
                    }
                    continue;
                }
                // Keeps line numbers right inside quotes: a lone CR or an LF counts, while the CR
                // of a CRLF is left to its LF.
                if (c == '\n' || (c == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')))
                    ++line_;
                append(c);
                ++pos_;
                continue;
            }
            if (c == ',') {
                push();
                ++pos_;
            } else if (c == '\r' || c == '\n') {
                push();
                consumeLineEnd();
                return;
            } else if (c == '"' && !quoted && trim(field).empty()) {
                // Blanks before an opening quote are not part of the field.
                field.clear();
                // quoted stays set until the field is pushed, so in "" "x" the later quotes are
                // plain text and do not open the field again.
                inQuotes = true;
                quoted = true;
                ++pos_;
            } else {
                append(c);
                ++pos_;
            }
        }
        push(); // the last record may lack its line end, or its closing quote
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// ---------------------------------------------------------------- import

enum Column {
    // The values index Row::index and kColumnNames, so both follow this order and ColumnCount
    // stays last.
    ColLocation,
    ColName,
    ColFrequency,
    ColDuplex,
    ColOffset,
    ColTone,
    ColRToneFreq,
    ColCToneFreq,
    ColDtcsCode,
    ColDtcsPolarity,
    ColRxDtcsCode,
    ColCrossMode,
    ColMode,
    ColSkip,
    ColPower,
    ColumnCount
};

// In lower case, because header cells are lowered before the comparison. A header name that is not
// listed is ignored, so other columns may be present.
constexpr std::array<std::string_view, ColumnCount> kColumnNames{
    "location", "name",   "frequency",  "duplex",    "offset", "tone", "rtonefreq", "ctonefreq",
    "dtcscode", "dtcspolarity", "rxdtcscode", "crossmode", "mode", "skip", "power"};

// Joins the header's column indices with one record's fields. It holds references and hands out
// views, so it is valid only until the reader refills fields.
struct Row {
    const std::array<int, ColumnCount>& index;
    const std::vector<std::string>& fields;

    // Tells a column the header lacks from an empty cell, which raw cannot; writeChannel keeps the
    // old name on that ground.
    bool has(Column c) const { return index[c] >= 0; }
    // A missing column and a missing field both read as empty.
    std::string_view raw(Column c) const
    {
        const int i = index[c];
        if (i < 0 || static_cast<std::size_t>(i) >= fields.size())
            return {};
        return fields[static_cast<std::size_t>(i)];
    }
    std::string_view get(Column c) const { return trim(raw(c)); }
};

// Collects report lines up to a cap and counts the rest, so a long file cannot grow the report
// without end. With 450 lines, 400 are kept and take adds a last one saying 50 more are not shown.
class Report {
public:
    static constexpr std::size_t kMaxLines = 400;

    void add(std::string line)
    {
        if (lines_.size() < kMaxLines)
            lines_.push_back(std::move(line));
        else
            ++dropped_;
    }
    std::vector<std::string> take()
    {
        if (dropped_ > 0)
            lines_.push_back("... and " + plural(dropped_, "more line", "more lines") + " not shown");
        return std::move(lines_);
    }

private:
    std::vector<std::string> lines_;
    int dropped_ = 0;
};

// What a row asks for, checked and normalized before the image is touched. decode is the receive
// tone and encode the transmit tone, both as table texts; power runs from 0 for low to 2 for high.
struct ChannelPlan {
    int channel = 0;
    std::string rxText;
    std::string txText;
    std::string decode = "None";
    std::string encode = "None";
    unsigned power = 2;
    bool narrow = false;
    bool scan = true;
    std::string name;
    bool hasName = false; // the file has a Name column
};

class RowImporter {
public:
    explicit RowImporter(const BandLimits& band) : band_(band) {}

    // The plan for the row, or false and the reason it cannot be used. Notes about what
    // was changed on the way go to `notes`.
    bool plan(const Row& row, ChannelPlan& p, std::string& reason, std::vector<std::string>& notes)
    {
        // Set first, because note writes through this pointer and the steps below use it.
        notes_ = &notes;
        p.channel = parseLocation(row.get(ColLocation));
        if (p.channel == 0) {
            reason = "location " + shown(row.get(ColLocation)) + " is not a channel 1 to 128";
            return false;
        }
        // A bad location, frequency, duplex or mode refuses the row. The steps after this cannot
        // fail: they fall back to a default and leave a note.
        if (!frequencies(row, p, reason) || !mode(row, p, reason))
            return false;
        tones(row, p);
        power(row, p);
        scan(row, p);
        name(row, p);
        return true;
    }

private:
    std::string bandText() const
    {
        return std::to_string(band_.BandLowerMHz) + "-" + std::to_string(band_.BandUpperMHz) + " MHz";
    }

    void note(std::string text) { notes_->push_back(std::move(text)); }

    bool frequencies(const Row& row, ChannelPlan& p, std::string& reason)
    {
        const std::string_view rxField = row.get(ColFrequency);
        if (rxField.empty()) {
            reason = "no frequency";
            return false;
        }
        const auto rxHertz = parseMHz(rxField);
        if (!rxHertz) {
            reason = "frequency " + shown(rxField) + " is not a number of MHz with up to six decimals";
            return false;
        }
        // The grid would clamp an out-of-band value to the edge; for an
        // import that only makes a wrong channel.
        const auto rx = NormalizeChannelFrequency(rxField, band_.BandLowerMHz, band_.BandUpperMHz);
        if (rx.outOfRange) {
            reason = mhz6FromHertz(*rxHertz) + " MHz is outside " + bandText();
            return false;
        }
        if (rx.units * kHertzPerUnit != *rxHertz)
            note("frequency " + mhz6FromHertz(*rxHertz) + " MHz rounded to " + rx.text + " MHz");
        p.rxText = rx.text;

        const std::string duplex = lower(row.get(ColDuplex));
        const std::string_view offsetField = row.get(ColOffset);
        std::int64_t offset = 0;
        // For + and - the Offset column is a distance, for split it is the transmit frequency
        // itself. With an empty duplex the column is ignored, whatever it holds.
        if (duplex == "+" || duplex == "-" || duplex == "split") {
            if (!offsetField.empty()) {
                const auto parsed = parseMHz(offsetField);
                if (!parsed) {
                    reason = "offset " + shown(offsetField) + " is not a number of MHz with up to six decimals";
                    return false;
                }
                offset = *parsed;
            } else if (duplex == "split") {
                reason = "split channel without a transmit frequency";
                return false;
            }
        } else if (!duplex.empty()) {
            reason = "duplex " + shown(row.get(ColDuplex)) + " is not supported";
            return false;
        }

        // No offset means simplex, also with + or -. A split value of 0 goes on to the band test
        // instead.
        if (duplex.empty() || (duplex != "split" && offset == 0)) {
            p.txText = p.rxText;
            return true;
        }
        // The offset applies to the rounded receive frequency, so the spacing stays as given:
        // 145.600 with - and 0.6 gives 145.000000.
        const std::int64_t rxNormal = rx.units * kHertzPerUnit;
        const std::int64_t txHertz = duplex == "split" ? offset : duplex == "+" ? rxNormal + offset : rxNormal - offset;
        const std::string txField = mhz6FromHertz(txHertz);
        // A negative result goes in as 0, but the reason quotes the true figure: 145 minus 200
        // reads -55.000000.
        const auto tx = NormalizeChannelFrequency(txHertz < 0 ? std::string_view("0") : std::string_view(txField),
                                                  band_.BandLowerMHz, band_.BandUpperMHz);
        if (tx.outOfRange) {
            reason = "transmit frequency " + txField + " MHz is outside " + bandText();
            return false;
        }
        if (tx.units * kHertzPerUnit != txHertz)
            note("transmit frequency " + txField + " MHz rounded to " + tx.text + " MHz");
        p.txText = tx.text;
        return true;
    }

    bool mode(const Row& row, ChannelPlan& p, std::string& reason)
    {
        const std::string m = lower(row.get(ColMode));
        if (m.empty() || m == "fm") {
            p.narrow = false;
        } else if (m == "nfm") {
            p.narrow = true;
        } else {
            reason = "mode " + shown(row.get(ColMode)) + " is not supported";
            return false;
        }
        return true;
    }

    // One side of the squelch: its kind and the fields that carry it.
    struct Side {
        ToneKind kind = ToneKind::None;
        // A view into the row's fields, so a Side must not outlive the row.
        std::string_view value;
        char polarity = 'N';
    };

    void tones(const Row& row, ChannelPlan& p)
    {
        // tx becomes encode and rx becomes decode. The early returns below leave both at the
        // plan's default of None.
        const std::string mode = lower(row.get(ColTone));
        const std::string_view rTone = row.get(ColRToneFreq);
        const std::string_view cTone = row.get(ColCToneFreq);
        const std::string_view txCode = row.get(ColDtcsCode);
        // Files from before RxDtcsCode existed carry one code for both ways.
        const std::string_view rxCode = row.get(ColRxDtcsCode).empty() ? txCode : row.get(ColRxDtcsCode);

        Side tx;
        Side rx;
        // Without a tone mode the tone columns are ignored; the export fills them with 88.5 and
        // 023 even when they are unused.
        if (mode.empty()) {
        } else if (mode == "tone") {
            tx = {ToneKind::Ctcss, rTone};
        } else if (mode == "tsql") {
            // TSQL has one tone for both ways, and it is in the CToneFreq column.
            tx = {ToneKind::Ctcss, cTone};
            rx = {ToneKind::Ctcss, cTone};
        } else if (mode == "dtcs") {
            tx = {ToneKind::Dcs, txCode};
            rx = {ToneKind::Dcs, rxCode};
        } else if (mode == "cross") {
            const std::string cross = lower(row.get(ColCrossMode));
            const auto arrow = cross.find("->");
            const auto kindOf = [](std::string_view s) -> std::optional<ToneKind> {
                s = trim(s);
                if (s.empty())
                    return ToneKind::None;
                if (s == "tone")
                    return ToneKind::Ctcss;
                if (s == "dtcs")
                    return ToneKind::Dcs;
                return std::nullopt;
            };
            std::optional<ToneKind> left;
            std::optional<ToneKind> right;
            // Splits at the arrow, transmit side first: DTCS-> has a code to send and none to
            // receive. Without an arrow both sides stay unset and the mode counts as unknown, as
            // does an arrow with nothing on either side.
            if (arrow != std::string::npos) {
                left = kindOf(std::string_view(cross).substr(0, arrow));
                right = kindOf(std::string_view(cross).substr(arrow + 2));
            }
            if (!left || !right || (*left == ToneKind::None && *right == ToneKind::None)) {
                note("cross mode " + shown(row.get(ColCrossMode)) + " is unknown, imported without tones");
                return;
            }
            if (*left != ToneKind::None)
                tx = {*left, *left == ToneKind::Ctcss ? rTone : txCode};
            if (*right != ToneKind::None)
                rx = {*right, *right == ToneKind::Ctcss ? cTone : rxCode};
        } else {
            note("tone mode " + shown(row.get(ColTone)) + " is unknown, imported without tones");
            return;
        }

        // Polarity is looked at only when a side uses DCS, so an odd value in a plain tone row
        // draws no note. The first letter is for transmit, the second for receive; NR sends normal
        // and receives inverted. An empty cell means NN without a note.
        if (tx.kind == ToneKind::Dcs || rx.kind == ToneKind::Dcs) {
            std::string polarity(row.get(ColDtcsPolarity));
            for (char& c : polarity)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            const bool valid = polarity.size() == 2 && (polarity[0] == 'N' || polarity[0] == 'R') &&
                               (polarity[1] == 'N' || polarity[1] == 'R');
            if (!valid) {
                if (!polarity.empty())
                    note("DCS polarity " + shown(row.get(ColDtcsPolarity)) + " is unknown, taken as NN");
                polarity = "NN";
            }
            tx.polarity = polarity[0];
            rx.polarity = polarity[1];
        }
        p.encode = toneText(tx, "transmit");
        p.decode = toneText(rx, "receive");
    }

    // A tone the table lacks becomes None with a note, and the row is still imported. way names
    // the side in that note.
    std::string toneText(const Side& side, const char* way)
    {
        switch (side.kind) {
        case ToneKind::None:
            return "None";
        case ToneKind::Ctcss:
            if (auto t = ctcssText(side.value); !t.empty())
                return t;
            note(std::string(way) + " tone " + shown(side.value) + " is not in the radio's list, set to None");
            return "None";
        case ToneKind::Dcs:
            if (auto t = dcsText(side.value, side.polarity); !t.empty())
                return t;
            note(std::string(way) + " DCS code " + shown(side.value) + " is not in the radio's list, set to None");
            return "None";
        }
        return "None";
    }

    void power(const Row& row, ChannelPlan& p)
    {
        const std::string power = lower(row.get(ColPower));
        if (power.empty() || power == "high") {
            p.power = 2;
        } else if (power == "mid") {
            p.power = 1;
        } else if (power == "low") {
            p.power = 0;
        } else {
            p.power = 2;
            note("power " + shown(row.get(ColPower)) + " is unknown, set to High");
        }
    }

    void scan(const Row& row, ChannelPlan& p)
    {
        const std::string skip = lower(row.get(ColSkip));
        // Only S takes the channel out of the scan; any other text is noted and the channel is
        // scanned.
        p.scan = skip != "s";
        if (!skip.empty() && skip != "s")
            note("skip " + shown(row.get(ColSkip)) + " is unknown, channel scanned");
    }

    void name(const Row& row, ChannelPlan& p)
    {
        p.hasName = row.has(ColName);
        const std::string_view raw = row.raw(ColName);
        p.name = radioName(raw);
        // The comparison ignores case, so relay stored as RELAY draws no note, while Relay1 cut to
        // RELAY does.
        std::string upper(raw);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        if (upper != p.name)
            note("name " + shown(raw) + " stored as \"" + p.name + "\"");
    }

    const BandLimits& band_;
    std::vector<std::string>* notes_ = nullptr;
};

// Writes a channel as the grid creates one from its RX and TX texts, then
// the row's own settings. Over a channel in use, what the layout has no
// column for (beat shift, scrambler, BCL, VOX, TX stop, the two uninterpreted
// bytes, and the name when the file has no Name column) stays as it was, so
// importing a list exported from the same image changes nothing.
void writeChannel(RadioImage& image, const ChannelPlan& p)
{
    const int ch = p.channel;
    const int base = Addr::channelBase(ch);
    // What has to be kept is read from here on, before the fill overwrites the record.
    const bool wasInUse = ReadChannelInUse(image, ch);
    const std::array<std::uint8_t, 2> spare{image.at(base + 0xE), image.at(base + 0xF)};
    const unsigned kept[] = {ChannelRecord::BeatShift.get(image, base), ChannelRecord::ScrambleMode.get(image, base),
                             ChannelRecord::Bcl.get(image, base), ChannelRecord::Vox.get(image, base),
                             ChannelRecord::TxStop.get(image, base)};
    const std::string oldName = LoadChannelName(image, ch);
    // The old raster bits are put back only when the receive frequency is unchanged; for another
    // frequency the value worked out below stands.
    const bool sameRx = wasInUse && BcdFrequencyText(image, base + ChannelRecord::RxFreq) == p.rxText;
    const unsigned oldRaster = ChannelRecord::RasterBits.get(image, base);

    image.fill(base, base + Addr::ChannelRecordSize - 1, 0xFF);
    StoreFrequencyText(image, base + ChannelRecord::RxFreq, p.rxText);
    StoreFrequencyText(image, base + ChannelRecord::TxOffset, FormatMHz3(0));
    // Whole bytes are written before the single fields, or they would wipe any field already set
    // in them.
    image.set(base + ChannelRecord::ModeByte, 0x02);
    image.set(base + ChannelRecord::FlagByte, 0x00);
    SetChannelInUse(image, ch, true);
    SetChannelScan(image, ch, true);
    StoreTxFrequency(image, ch, p.rxText, p.txText);

    ChannelRecord::TxPower.set(image, base, p.power);
    ChannelRecord::Narrow.set(image, base, p.narrow ? 1u : 0u);
    // As the channel dialog does: 1 when the 100 Hz digit is 0, which on
    // the two rasters means a multiple of 5 kHz.
    ChannelRecord::RasterBits.set(image, base, p.rxText.size() > 7 && p.rxText[7] == '0' ? 1u : 0u);
    const ToneCode decode = ToneTextToCode(p.decode);
    const ToneCode encode = ToneTextToCode(p.encode);
    image.set(base + ChannelRecord::DecodeTone, decode.lo);
    image.set(base + ChannelRecord::DecodeTone + 1, decode.hi);
    image.set(base + ChannelRecord::EncodeTone, encode.lo);
    image.set(base + ChannelRecord::EncodeTone + 1, encode.hi);
    SetChannelScan(image, ch, p.scan);
    // A channel not in use before gets the plan's name even without a Name column; that name is
    // then empty, so no old one shows up again.
    StoreChannelName(image, ch, (p.hasName || !wasInUse) ? p.name : oldName);

    if (wasInUse) {
        ChannelRecord::BeatShift.set(image, base, kept[0]);
        ChannelRecord::ScrambleMode.set(image, base, kept[1]);
        ChannelRecord::Bcl.set(image, base, kept[2]);
        ChannelRecord::Vox.set(image, base, kept[3]);
        ChannelRecord::TxStop.set(image, base, kept[4]);
        image.set(base + 0xE, spare[0]);
        image.set(base + 0xF, spare[1]);
        if (sameRx)
            ChannelRecord::RasterBits.set(image, base, oldRaster);
    }
}

} // namespace

// One row for each channel in use, in channel order; an image without them gives the header alone.
std::string ExportChannelsCsv(const RadioImage& image)
{
    std::string out(kCsvHeader);
    out += '\n';
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        if (!ReadChannelInUse(image, ch))
            continue;
        const int base = Addr::channelBase(ch);
        const std::int64_t rx = BcdValue(image, base + ChannelRecord::RxFreq);
        const std::int64_t offset = BcdValue(image, base + ChannelRecord::TxOffset);
        const int duplex = ChannelRecord::Duplex.get(image, base);

        const ToneParts encode = toneParts(ToneCodeToText(image.at(base + ChannelRecord::EncodeTone),
                                                          image.at(base + ChannelRecord::EncodeTone + 1)));
        const ToneParts decode = toneParts(ToneCodeToText(image.at(base + ChannelRecord::DecodeTone),
                                                          image.at(base + ChannelRecord::DecodeTone + 1)));
        std::string tone;
        // Columns the tone mode does not use still get a valid value, 88.5 or 023.
        std::string rTone = "88.5";
        std::string cTone = "88.5";
        std::string txCode = "023";
        std::string rxCode = "023";
        std::string polarity = "NN";
        std::string cross = "Tone->Tone";
        if (encode.kind == ToneKind::Dcs) {
            txCode = encode.value;
            polarity[0] = encode.polarity;
        }
        if (decode.kind == ToneKind::Dcs) {
            rxCode = decode.value;
            polarity[1] = decode.polarity;
        }
        if (encode.kind == ToneKind::Ctcss)
            rTone = encode.value;
        if (decode.kind == ToneKind::Ctcss)
            cTone = decode.value;

        if (encode.kind == ToneKind::None && decode.kind == ToneKind::None) {
        } else if (encode.kind == ToneKind::Ctcss && decode.kind == ToneKind::None) {
            tone = "Tone";
        } else if (encode.kind == ToneKind::Ctcss && decode.kind == ToneKind::Ctcss && encode.value == decode.value) {
            tone = "TSQL";
            // Both ways share the tone, which TSQL carries in cTone, so rTone goes back to its
            // filler value.
            rTone = "88.5";
        } else if (encode.kind == ToneKind::Dcs && decode.kind == ToneKind::Dcs && encode.value == decode.value) {
            // Only the code must agree, as the polarity has two letters of its own: D023N sent and
            // D023I received is DTCS, 023, NR.
            tone = "DTCS";
        } else {
            // Two different DCS codes go as Cross too: many readers take
            // DTCS as one code both ways and would lose the receive code.
            tone = "Cross";
            const auto side = [](ToneKind k) { return k == ToneKind::Ctcss ? "Tone" : k == ToneKind::Dcs ? "DTCS" : ""; };
            // A side without a tone is left empty, so a receive-only CTCSS tone gives ->Tone.
            cross = std::string(side(encode.kind)) + "->" + side(decode.kind);
        }

        const bool fiveKHz = rx % kRaster5k == 0;
        // The order must match the columns of kCsvHeader. Offset is written as 0 for simplex,
        // whatever the record holds. Fewer values than 21 would still compile and leave empty
        // cells at the end.
        const std::array<std::string, 21> fields{
            std::to_string(ch),
            nameForCsv(LoadChannelName(image, ch)),
            mhz6(rx),
            duplex == 0 ? "" : duplex == 1 ? "+" : "-",
            mhz6(duplex == 0 ? 0 : offset),
            tone,
            rTone,
            cTone,
            txCode,
            polarity,
            rxCode,
            cross,
            ChannelRecord::Narrow.get(image, base) ? "NFM" : "FM",
            fiveKHz ? "5.00" : "6.25",
            ReadChannelInScan(image, ch) ? "" : "S",
            PowerText(ChannelRecord::TxPower.get(image, base)),
            "", "", "", "", ""};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            out += csvField(fields[i]);
        }
        out += '\n';
    }
    return out;
}

// Changes the image row by row: a refused row leaves its channel alone, and channels the text does
// not name stay as they are.
CsvImportResult ImportChannelsCsv(RadioImage& image, std::string_view text, const BandLimits& band)
{
    CsvImportResult result;
    Report report;
    // Kept to tell at the end whether anything differs; channels can be imported and changed still
    // be false when they held the same values.
    const RadioImage before = image;

    CsvReader reader(text);
    std::vector<std::string> fields;
    int line = 0;
    std::array<int, ColumnCount> index;
    index.fill(-1);

    if (!reader.next(fields, line)) {
        result.summary = "No channel was imported: the file holds no lines.";
        result.report = report.take();
        return result;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = lower(trim(fields[i]));
        // The first of two equal header names wins, as an index already set is not replaced.
        for (int c = 0; c < ColumnCount; ++c)
            if (index[c] < 0 && name == kColumnNames[static_cast<std::size_t>(c)])
                index[c] = static_cast<int>(i);
    }
    if (index[ColLocation] < 0 || index[ColFrequency] < 0) {
        // The summary says why; a report line would only say it again.
        result.summary = "No channel was imported: the first line does not name the columns Location and Frequency.";
        result.report = report.take();
        return result;
    }

    // Indexed by channel number, so slot 0 is spare; holds the line that filled the channel, and 0
    // means none since lines count from 1.
    std::array<int, kChannelCount + 1> importedFrom{};
    RowImporter importer(band);
    int rows = 0;
    while (reader.next(fields, line)) {
        ++rows;
        const Row row{index, fields};
        std::string reason;
        std::vector<std::string> notes;
        ChannelPlan plan;
        bool usable = importer.plan(row, plan, reason, notes);
        // plan sets the channel even for a row it refuses, to 0 if the location is bad, so the
        // slot is always in range.
        const auto slot = static_cast<std::size_t>(plan.channel);
        // The first usable row for a channel wins. A refused row claims nothing, so a later one
        // may still fill the channel.
        if (usable && importedFrom[slot] != 0) {
            reason = "channel " + std::to_string(plan.channel) + " was already imported from line " +
                     std::to_string(importedFrom[slot]);
            usable = false;
        }
        if (!usable) {
            ++result.skipped;
            report.add("Line " + std::to_string(line) + ": skipped, " + reason);
            continue;
        }
        importedFrom[slot] = line;
        writeChannel(image, plan);
        ++result.imported;
        const std::string prefix = "Channel " + std::to_string(plan.channel) + ": ";
        report.add(prefix + "imported");
        for (auto& n : notes)
            report.add(prefix + n);
    }

    result.changed = image != before;
    if (result.imported > 0) {
        result.summary = plural(result.imported, "channel", "channels") + " imported";
        if (result.skipped > 0)
            result.summary += ", " + plural(result.skipped, "row", "rows") + " skipped";
        result.summary += ".";
    } else if (rows == 0) {
        result.summary = "No channel was imported: the file has no channel rows.";
    } else {
        result.summary = "No channel was imported: no row of the file could be used.";
    }
    result.report = report.take();
    return result;
}

std::string CsvImportReportText(const CsvImportResult& result)
{
    // Summary, an empty line, then the report lines, with no line break at the end; without lines
    // the summary stands alone.
    std::string text = result.summary;
    if (!result.report.empty())
        text += "\n";
    for (const auto& line : result.report)
        text += "\n" + line;
    return text;
}

} // namespace ostrilo
