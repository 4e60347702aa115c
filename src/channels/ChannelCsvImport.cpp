/*
 * Reads channel list text into an image and words the outcome for the user. The text is first
 * prepared, which settles its encoding and separator, then read record by record; the first record
 * names the columns. ImportChannelsCsv has PlanRow judge each later row and passes only accepted
 * ones to writeChannel, so a skipped row leaves the image alone. What happens to a row goes into
 * the counters and the report groups, from which the summary is made once the rows are done.
 * CsvRefusal and CsvSmallestLocation read the same text without an image, for questions that come
 * before an import.
 */
#include "channels/ChannelCsv.h"

#include "channels/ChannelRecord.h"
#include "channels/CsvReader.h"
#include "channels/CsvRowPlan.h"
#include "channels/CsvText.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ostrilo {

namespace {

using namespace csv;

// How a row met the channel it went into.
enum class Replaced { Empty, New, SameFrequencies };

// The row becomes the whole channel, as the grid creates one from its RX
// and TX texts, then the row's own settings; what the layout has no column
// for (beat shift, scrambler, BCL, VOX, the two uninterpreted bytes) is a
// new channel's. Only over a channel with the same RX and TX - a list
// brought back from a spreadsheet - those, and the name when the list has
// no Name column, stay as they were.
Replaced writeChannel(RadioImage& image, int ch, const ChannelPlan& p)
{
    // Everything that is compared or put back at the end has to be read here, before the fill
    // below wipes the record.
    const int base = Addr::channelBase(ch);
    const bool wasInUse = ReadChannelInUse(image, ch);
    std::array<std::uint8_t, 16> oldRecord{};
    const auto row = image.row(ch);
    std::copy(row.begin(), row.end(), oldRecord.begin());
    const std::string oldName = LoadChannelName(image, ch);
    const std::int64_t oldRx = BcdValue(image, base + ChannelRecord::RxFreq);
    const std::int64_t oldTx = TxFrequencyUnits(image, ch);
    const unsigned oldDuplex = ChannelRecord::Duplex.get(image, base);
    const bool oldTxStop = ChannelRecord::TxStop.get(image, base) != 0;
    const std::int64_t oldOffset = BcdValue(image, base + ChannelRecord::TxOffset);

    // Starts from a blank record, so nothing of the old channel is left unless it is put back at
    // the end.
    image.fill(base, base + Addr::ChannelRecordSize - 1, 0xFF);
    StoreFrequencyText(image, base + ChannelRecord::RxFreq, p.rxText);
    StoreFrequencyText(image, base + ChannelRecord::TxOffset, FormatMHz3(0));
    // These whole bytes come before the single fields: the raster bits, for one, lie in the flag
    // byte and would be lost if it were written after them.
    image.set(base + ChannelRecord::ModeByte, 0x02);
    image.set(base + ChannelRecord::FlagByte, 0x00);
    SetChannelInUse(image, ch, true);
    SetChannelScan(image, ch, true);
    StoreTxFrequency(image, ch, p.rxText, p.txText);
    // Comes after StoreTxFrequency so that the direction the plan asks for is the one that stays.
    if (p.zeroOffsetDuplex != 0)
        ChannelRecord::Duplex.set(image, base, p.zeroOffsetDuplex);

    ChannelRecord::TxPower.set(image, base, p.power);
    ChannelRecord::Narrow.set(image, base, p.narrow ? 1u : 0u);
    ChannelRecord::TxStop.set(image, base, p.txStop ? 1u : 0u);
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
    StoreChannelName(image, ch, p.name);

    if (!wasInUse)
        return Replaced::Empty;
    // Read back from the image rather than taken from the text, so that old and new are compared
    // in the same stored form.
    const std::int64_t rx = BcdValue(image, base + ChannelRecord::RxFreq);
    // Our own export of a receive-only channel that keeps an offset says
    // "off" with that offset; the direction only the channel knows.
    const bool sameOffOffset = p.txStop && oldTxStop && oldDuplex != 0 && p.offOffsetUnits == oldOffset;
    // A differing TX is let through only for a receive-only channel whose row gives the same
    // offset. If the channel held a direction and 5 MHz, 500000 units, a transmit-inhibited row
    // with that offset still counts as the same frequencies.
    if (rx != oldRx || (TxFrequencyUnits(image, ch) != oldTx && !sameOffOffset))
        return Replaced::New;

    // In the mode byte only bits 2 to 5 are the old channel's; the other bits stay as the row set
    // them. The flag mask leaves out bits 4 and 5 in the same way.
    constexpr std::uint8_t kRadioOnlyMode = 0x3C; // beat shift, scrambler
    constexpr std::uint8_t kRadioOnlyFlags = 0xCF; // BCL, VOX, raster bits
    const auto keep = [&](int offset, std::uint8_t mask) {
        // Takes the masked bits from the old record and the rest from the new one. With mask 0x3C,
        // old 0x15 and new 0x02, this gives 0x02 | 0x14 = 0x16.
        image.set(base + offset, static_cast<std::uint8_t>((image.at(base + offset) & ~mask) | (oldRecord[offset] & mask)));
    };
    keep(ChannelRecord::ModeByte, kRadioOnlyMode);
    // This also replaces the raster bits worked out above with the old ones, which belong to the
    // same RX.
    keep(ChannelRecord::FlagByte, kRadioOnlyFlags);
    image.set(base + 0xE, oldRecord[0xE]);
    image.set(base + 0xF, oldRecord[0xF]);
    // The row could not tell the direction, so it returns together with the four offset bytes;
    // otherwise a spreadsheet round trip would lose the offset kept for later.
    if (sameOffOffset) {
        ChannelRecord::Duplex.set(image, base, oldDuplex);
        for (int i = 0; i < 4; ++i)
            image.set(base + ChannelRecord::TxOffset + i, oldRecord[ChannelRecord::TxOffset + i]);
    }
    // The plan's name was already stored above, so a list without a Name column needs the old one
    // written back.
    if (!p.hasName)
        StoreChannelName(image, ch, oldName);
    return Replaced::SameFrequencies;
}

// The row as the report names it: its name and frequency as the file has them.
std::string rowLabel(const Row& row)
{
    // A missing part leaves no stray blank: name and frequency give "Relay 145.600000", the
    // frequency alone "145.600000", and neither gives an empty label.
    std::string label;
    for (Column c : {ColName, ColFrequency}) {
        const std::string text = printable(row.get(c));
        if (text.empty())
            continue;
        if (!label.empty())
            label += ' ';
        label += text;
    }
    return label;
}

// In a file separated by semicolons or tabs the numbers may carry a decimal comma.
void takeDecimalCommas(std::vector<std::string>& fields, const ColumnIndex& index)
{
    // Changes the fields in place, "145,600" to "145.600", so it must run before the row is
    // planned. A column the header lacks has a negative index, and a short row may end before the
    // column; both are passed over.
    for (Column c : {ColFrequency, ColOffset, ColRToneFreq, ColCToneFreq, ColPower}) {
        const int i = index[c];
        if (i >= 0 && static_cast<std::size_t>(i) < fields.size())
            std::replace(fields[static_cast<std::size_t>(i)].begin(), fields[static_cast<std::size_t>(i)].end(), ',',
                         '.');
    }
}

// Why a text cannot be read as a channel list at all, or "".
std::string refusalOf(const CsvText& prepared, const std::vector<std::string>* header, bool needLocation)
{
    // The columns are looked for before the separator is blamed, so an unread separator is named
    // only when a needed column was not found.
    if (!header)
        return "No channel was imported: the file holds no lines.";
    const ColumnIndex index = ColumnsOf(*header);
    if (index[ColFrequency] >= 0 && (!needLocation || index[ColLocation] >= 0))
        return {};
    if (prepared.unreadSeparator != 0)
        return std::string("No channel was imported: the columns are separated by '") + prepared.unreadSeparator +
               "', which is not read.";
    return needLocation ? "No channel was imported: the first line does not name the columns Location and Frequency."
                        : "No channel was imported: the first line does not name the column Frequency.";
}

std::string summaryOf(const CsvImportResult& r)
{
    // Counts of zero are left out. Three imported, one skipped and two replaced, one of these with
    // unchanged frequencies, reads "3 channels imported, 1 row skipped; 2 channels in use
    // replaced, 1 of them kept their settings".
    std::string s = plural(r.imported, "channel", "channels") + " imported";
    if (r.receiveOnly > 0)
        s += ", " + std::to_string(r.receiveOnly) + " receive-only";
    if (r.skipped > 0)
        s += ", " + plural(r.skipped, "row", "rows") + " skipped";
    if (r.replaced > 0)
        s += "; " + plural(r.replaced, "channel in use", "channels in use") + " replaced, " +
             std::to_string(r.keptSettings) + " of them kept their settings";
    return s;
}

} // namespace

std::string CsvRefusal(std::string_view bytes)
{
    const CsvText prepared = PrepareCsvText(bytes);
    CsvReader reader(prepared.utf8, prepared.separator);
    std::vector<std::string> fields;
    int line = 0;
    const bool any = reader.next(fields, line);
    // The placement is not known yet, so Location is not asked for. A list without that column
    // passes here and is still refused by ImportChannelsCsv when rows go by their Location.
    return refusalOf(prepared, any ? &fields : nullptr, false);
}

CsvImportResult ImportChannelsCsv(RadioImage& image, std::string_view bytes, const BandLimits& band,
                                  const CsvPlacement& placement)
{
    CsvImportResult result;
    // Kept whole for the comparison at the end: a list that writes back exactly what was there
    // counts as imported but not as a change.
    const RadioImage before = image;

    const CsvText prepared = PrepareCsvText(bytes);
    CsvReader reader(prepared.utf8, prepared.separator);
    std::vector<std::string> fields;
    int line = 0;
    const bool any = reader.next(fields, line);
    result.summary = refusalOf(prepared, any ? &fields : nullptr, !placement.inOrder);
    if (!result.summary.empty())
        return result;
    // Has to be built before the loop, which reads each row into the same `fields`.
    const ColumnIndex index = ColumnsOf(fields);

    CsvReportBuilder report;
    // The line that filled each channel, with 0 for none. The channel number is the index, so
    // place 0 stays unused.
    std::array<int, kChannelCount + 1> importedFrom{};
    // A start below 1 is raised to 1; with a start above 128 no row finds a place.
    int next = std::max(1, placement.start);
    int rows = 0;
    while (reader.next(fields, line)) {
        // Counts skipped rows too, so that a file with no rows can be told from one whose rows
        // were all unusable.
        ++rows;
        if (prepared.decimalComma())
            takeDecimalCommas(fields, index);
        const Row row{index, fields};
        std::string reason;
        int channel = 0;
        if (!placement.inOrder) {
            const auto location = ParseLocation(row.get(ColLocation));
            if (location && *location >= 1 && *location <= kChannelCount)
                channel = *location;
            else
                reason = "location is not a channel 1 to 128";
        }
        ChannelPlan plan;
        std::vector<std::string> notes;
        if (reason.empty())
            PlanRow(row, band, plan, reason, notes);
        // A number is handed out only after PlanRow has accepted the row, so unusable rows leave
        // no gap: from start 10, a good, a bad and a good row fill 10 and 11.
        if (reason.empty() && placement.inOrder) {
            if (next <= kChannelCount)
                channel = next++;
            else
                reason = "past channel 128";
        }
        // The first usable row for a channel wins. A row refused earlier did not mark its channel,
        // so a later row may still take it.
        if (reason.empty() && importedFrom[static_cast<std::size_t>(channel)] != 0)
            reason = "channel already taken by an earlier line";
        // Nothing has been written for this row yet, and the notes PlanRow may have made for it
        // are dropped.
        if (!reason.empty()) {
            ++result.skipped;
            report.skipped(reason, line, rowLabel(row));
            continue;
        }
        importedFrom[static_cast<std::size_t>(channel)] = line;
        const Replaced replaced = writeChannel(image, channel, plan);
        ++result.imported;
        if (plan.txStop)
            ++result.receiveOnly;
        // Counts both kinds of replaced channel; `keptSettings` below is the part of them whose
        // frequencies stayed the same.
        if (replaced != Replaced::Empty)
            ++result.replaced;
        if (replaced == Replaced::SameFrequencies)
            ++result.keptSettings;
        for (const auto& n : notes)
            report.note(n, channel);
        if (replaced == Replaced::New)
            report.note("Channels in use replaced, with a new channel's beat shift, option, BCL and VOX:", channel);
        else if (replaced == Replaced::SameFrequencies)
            report.note("Channels in use with the same frequencies, their beat shift, option, BCL and VOX kept:",
                        channel);
    }

    result.changed = image != before;
    result.groups = report.groups();
    if (result.imported > 0)
        result.summary = summaryOf(result);
    else if (rows == 0)
        result.summary = "No channel was imported: the file has no channel rows.";
    else
        result.summary = "No channel was imported: no row of the file could be used.";
    if (const auto& open = reader.openQuote()) {
        // Whatever followed the quote went into one field: say so first, in the summary too.
        const std::string first = std::to_string(open->firstLine);
        const std::string what =
            "line " + first + ": a quote is not closed; " +
            (open->lastLine > open->firstLine ? "lines " + first + "-" + std::to_string(open->lastLine) + " were"
                                              : "the rest of line " + first + " was") +
            " read as one field";
        result.summary += "; " + what;
        std::vector<std::string> lines;
        if (open->lastLine > open->firstLine)
            lines.push_back("no row after line " + first + " was read");
        // Put in front so that it comes before the skipped rows, which may only be a result of the
        // quote.
        result.groups.insert(result.groups.begin(), CsvReportGroup{what + ":", lines});
    } else if (const auto& stray = reader.strayQuote()) {
        // The lines the quoted field took in are rows nobody would miss otherwise.
        const std::string first = std::to_string(stray->firstLine);
        const std::string closing = std::to_string(stray->closingLine);
        const std::string what = "line " + first + ": a quote is closed only on line " + closing + "; lines " +
                                 first + "-" + closing + " were read as one row";
        result.summary += "; " + what;
        const std::string taken = stray->closingLine == stray->firstLine + 1
                                      ? "line " + closing + " was"
                                      : "lines " + std::to_string(stray->firstLine + 1) + "-" + closing + " were";
        result.groups.insert(result.groups.begin(),
                             CsvReportGroup{what + ":", {taken + " not read as a row of its own"}});
    }
    return result;
}

std::optional<int> CsvSmallestLocation(std::string_view bytes)
{
    const CsvText prepared = PrepareCsvText(bytes);
    CsvReader reader(prepared.utf8, prepared.separator);
    std::vector<std::string> fields;
    int line = 0;
    if (!reader.next(fields, line))
        return std::nullopt;
    const ColumnIndex index = ColumnsOf(fields);
    std::optional<int> smallest;
    while (reader.next(fields, line)) {
        const auto location = ParseLocation(Row{index, fields}.get(ColLocation));
        // No range is checked here, unlike in the import, so the result may lie outside 1 to 128
        // and the caller must allow for that.
        if (location && (!smallest || *location < *smallest))
            smallest = location;
    }
    return smallest;
}

std::string CsvImportReportText(const CsvImportResult& result, bool details)
{
    std::string text = result.summary;
    if (!details)
        return text;
    for (const auto& group : result.groups) {
        // The break goes before each heading and line, so the text ends without one, and with no
        // groups it is the summary alone.
        text += "\n\n" + group.heading;
        for (const auto& line : group.lines)
            text += "\n  " + line;
    }
    return text;
}

} // namespace ostrilo
