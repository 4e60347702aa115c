/*
 * Turns the raw bytes of a channel list into UTF-8 and finds the separator of its header.
 * PrepareCsvText first has Utf8Of settle the encoding: by byte-order mark, then by whether the
 * bytes are valid UTF-8, with Windows-1252 as the last resort. It then picks the header line out
 * of the converted text and counts the ASCII characters outside quotes to choose the separator.
 */
#include "channels/CsvText.h"

#include <array>
#include <cstdint>

namespace ostrilo::csv {

namespace {

// Does not check its input: callers must replace surrogates and stay within 0x10FFFF. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// Expects the byte-order mark already removed. An odd last byte is dropped.
std::string fromUtf16(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<std::uint8_t>(bytes[i]);
        const auto b = static_cast<std::uint8_t>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        // A high surrogate needs a whole second unit after it, hence i + 3.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low half; the loop's own step skips the high one.
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner becomes the replacement character, and the unit after it
        // is then read on its own.
        appendUtf8(out, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
    }
    return out;
}

bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b < 0xE0) {
            n = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            n = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF5) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the text is invalid.
            if (i + k >= s.size())
                return false;
            const auto c = static_cast<std::uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are no UTF-8.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000))
            return false;
        i += n + 1;
    }
    return true;
}

// Windows-1252's characters at 0x80..0x9F; 0 where it has none.
constexpr std::array<std::uint16_t, 32> kCp1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string fromCp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        // Outside this range a Windows-1252 byte equals its code point: E9 is U+00E9 and becomes
        // C3 A9.
        if (b >= 0x80 && b < 0xA0)
            appendUtf8(out, kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : kReplacement);
        else
            appendUtf8(out, b);
    }
    return out;
}

// Returns a view into text, or an empty one if no line qualifies. The empty piece between "\r" and
// "\n" is skipped like a blank line, and so is a line of nothing but separators.
std::string_view headerLine(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.front() != '#' && line.find_first_not_of(" \t,;") != std::string_view::npos)
            return line;
        pos = end + 1;
    }
    return {};
}

} // namespace

std::string Utf8Of(std::string_view bytes)
{
    // Text after this mark still goes through the validity check below.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    else if (bytes.substr(0, 2) == "\xFF\xFE")
        return fromUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return fromUtf16(bytes.substr(2), true);
    // Has to come before Windows-1252, which accepts any bytes and would garble real UTF-8.
    if (validUtf8(bytes))
        return std::string(bytes);
    return fromCp1252(bytes);
}

CsvText PrepareCsvText(std::string_view bytes)
{
    CsvText t;
    t.utf8 = Utf8Of(bytes);
    // A view into t.utf8, which must stay unchanged while the header is being counted.
    const std::string_view header = headerLine(t.utf8);
    // Only what lies outside quotes separates.
    std::array<int, 128> counts{};
    bool inQuotes = false;
    for (char c : header) {
        // A doubled quote inside a quoted cell toggles twice and so leaves the state as it was.
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && static_cast<unsigned char>(c) < 128)
            ++counts[static_cast<unsigned char>(c)];
    }
    // The order decides, not the count: a single comma outside quotes wins over several
    // semicolons.
    for (char s : {',', ';', '\t'}) {
        if (counts[static_cast<unsigned char>(s)] > 0) {
            t.separator = s;
            return t;
        }
    }
    // None of ours: the punctuation the header has most of may be meant as one.
    constexpr std::string_view kCandidates = "|:!^~/\\+*=&@$%";
    int most = 0;
    for (char c : kCandidates) {
        // On a tie the earlier candidate stays. "Location|Name|Mode" reports '|', while a header
        // with none of these leaves 0; separator stays a comma either way.
        if (counts[static_cast<unsigned char>(c)] > most) {
            most = counts[static_cast<unsigned char>(c)];
            t.unreadSeparator = c;
        }
    }
    return t;
}

} // namespace ostrilo::csv
