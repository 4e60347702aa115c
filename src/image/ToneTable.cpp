/*
 * Converts between the two stored tone bytes and the text shown for them. The table is built once
 * from the two lists below, and their order fixes the index of each tone. Decoding assembles a
 * candidate text from the bytes and accepts it only if the table holds it, so damaged bytes end as
 * "None". Encoding picks digits by position without consulting the table, so it expects a text
 * that came from there.
 */
#include "image/ToneTable.h"

#include <algorithm>

namespace ostrilo {

namespace {
constexpr int kCtcssTenths[50] = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};

constexpr const char* kDcsCodes[83] = {
    "023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072", "073", "074",
    "114", "115", "116", "125", "131", "132", "134", "143", "152", "155", "156", "162", "165", "172",
    "174", "205", "223", "226", "243", "244", "245", "251", "261", "263", "265", "271", "306", "311",
    "315", "331", "343", "346", "351", "364", "365", "371", "411", "412", "413", "423", "431", "432",
    "445", "464", "465", "466", "503", "506", "516", "532", "546", "565", "606", "612", "624", "627",
    "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

std::string tenthsText(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

std::array<std::string, kToneCount> buildTable()
{
    // 1 + 50 + 83 + 83 entries fill the array exactly; a longer list needs a larger kToneCount, or
    // the writes run past the end.
    std::array<std::string, kToneCount> table;
    int i = 0;
    table[i++] = "None";
    for (int t : kCtcssTenths)
        table[i++] = tenthsText(t);
    for (const char* code : kDcsCodes)
        table[i++] = std::string("D") + code + "N";
    for (const char* code : kDcsCodes)
        table[i++] = std::string("D") + code + "I";
    return table;
}

// Values above 9 give characters after '9', such as ':' for 10, which no table text contains.
char nibbleChar(unsigned value) { return static_cast<char>('0' + value); }
int digitAt(std::string_view text, std::size_t position) // 1-based; a missing or bad character counts 0
{
    if (position == 0 || position > text.size())
        return 0;
    const char c = text[position - 1];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}
} // namespace

const std::array<std::string, kToneCount>& ToneTable()
{
    static const auto table = buildTable();
    return table;
}

int ToneIndex(std::string_view text)
{
    const auto& table = ToneTable();
    const auto it = std::find(table.begin(), table.end(), text);
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

std::string ToneCodeToText(std::uint8_t lo, std::uint8_t hi)
{
    std::string candidate;
    // The high byte alone decides this; the low byte is ignored. Without this test 0xFF would fall
    // into the inverted DCS case.
    if (hi == 0xFF) {
        candidate = "None";
    } else {
        switch (hi >> 6) {
        case 0: {
            const char chars[4] = {nibbleChar(hi >> 4), nibbleChar(hi & 0x0Fu), nibbleChar(lo >> 4u),
                                   nibbleChar(lo & 0x0Fu)};
            // Bytes hi 0x08 and lo 0x85 give the digits 0, 8, 8, 5, so 885 and "88.5". A nibble
            // above 9 ends the number early, leaving at most 399, which is below the lowest tone
            // and so reads as "None".
            int value = 0;
            for (char c : chars) {
                if (c < '0' || c > '9')
                    break;
                value = value * 10 + (c - '0');
            }
            candidate = tenthsText(value);
            break;
        }
        case 2:
        case 3:
            // The first digit takes the six low bits, so a code with bits 5-4
            // set never matches a table entry.
            candidate = std::string("D") + nibbleChar(hi & 0x3Fu) + nibbleChar(lo >> 4u) + nibbleChar(lo & 0x0Fu)
                        + ((hi >> 6) == 2 ? "N" : "I");
            break;
        // Top bits 01 leave the candidate empty, which the lookup turns into "None".
        default:
            break;
        }
    }
    return ToneIndex(candidate) >= 0 ? candidate : std::string("None");
}

ToneCode ToneTextToCode(std::string_view text)
{
    if (text.empty() || text.front() == 'N')
        return ToneCode{0xFF, 0xFF};
    if (text.front() == 'D') {
        // "D023N" gives hi 0x80 and lo 0x23; "D023I" differs only in hi, 0xC0.
        const int d1 = digitAt(text, 2);
        const bool normal = text.back() == 'N';
        return ToneCode{static_cast<std::uint8_t>(digitAt(text, 3) * 16 + digitAt(text, 4)),
                        static_cast<std::uint8_t>((normal ? 0x80 : 0xC0) + d1)};
    }
    // Padding puts the point at position 4 for every tone: "88.5" becomes "088.5", so positions 1
    // and 2 give hi 0x08, and 3 and 5 give lo 0x85.
    std::string padded(text);
    if (padded.size() == 4)
        padded.insert(0, "0");
    return ToneCode{static_cast<std::uint8_t>(digitAt(padded, 3) * 16 + digitAt(padded, 5)),
                    static_cast<std::uint8_t>(digitAt(padded, 1) * 16 + digitAt(padded, 2))};
}

} // namespace ostrilo
