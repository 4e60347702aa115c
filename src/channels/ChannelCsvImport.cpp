/*
 * Turns channel list text into channel records in a radio image and tallies what became of each
 * row. The first line read names the columns, and each later row becomes a ChannelPlan by way of
 * PlanRow. writeChannel then puts that plan into one channel, while the report builder collects
 * skip reasons by line and notes by channel. Rows are written as they are met, so when two usable
 * rows want the same channel the earlier one wins. The two smaller public functions find the
 * lowest Location in a list and lay out a finished result as text.
 */
#include "channels/ChannelCsv.h"

#include "channels/ChannelRecord.h"
#include "channels/CsvReader.h"
#include "channels/CsvRowPlan.h"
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

// Writes a channel as the grid creates one from its RX and TX texts, then
// the row's own settings. Over a channel in use, what the layout has no
// column for (beat shift, scrambler, BCL, VOX, the two uninterpreted bytes,
// and the name when the file has no Name column) stays as it was, so
// importing a list exported from the same image changes nothing.
void writeChannel(RadioImage& image, int ch, const ChannelPlan& p)
{
    const int base = Addr::channelBase(ch);
    const bool wasInUse = ReadChannelInUse(image, ch);
    const auto row = image.row(ch);
    // The record has to be copied before the fill below wipes it. Later only bytes 0xE and 0xF and
    // the four offset bytes are taken back from this copy.
    const std::array<std::uint8_t, 16> oldRecord = [&] {
        std::array<std::uint8_t, 16> r{};
        std::copy(row.begin(), row.end(), r.begin());
        return r;
    }();
    const unsigned kept[] = {ChannelRecord::BeatShift.get(image, base), ChannelRecord::ScrambleMode.get(image, base),
                             ChannelRecord::Bcl.get(image, base), ChannelRecord::Vox.get(image, base)};
    const std::string oldName = LoadChannelName(image, ch);
    // An empty channel never counts as having the same RX frequency, so leftovers in its record
    // cannot influence the raster bits or the direction further down.
    const bool sameRx = wasInUse && BcdFrequencyText(image, base + ChannelRecord::RxFreq) == p.rxText;
    const unsigned oldRaster = ChannelRecord::RasterBits.get(image, base);
    const unsigned oldDuplex = ChannelRecord::Duplex.get(image, base);
    const bool oldTxStop = ChannelRecord::TxStop.get(image, base) != 0;
    const std::int64_t oldOffset = BcdValue(image, base + ChannelRecord::TxOffset);

    // From here on the old record is gone. Anything that must survive has been read above, and
    // every read of old settings has to stay before this line.
    image.fill(base, base + Addr::ChannelRecordSize - 1, 0xFF);
    StoreFrequencyText(image, base + ChannelRecord::RxFreq, p.rxText);
    StoreFrequencyText(image, base + ChannelRecord::TxOffset, FormatMHz3(0));
    image.set(base + ChannelRecord::ModeByte, 0x02);
    image.set(base + ChannelRecord::FlagByte, 0x00);
    SetChannelInUse(image, ch, true);
    SetChannelScan(image, ch, true);
    StoreTxFrequency(image, ch, p.rxText, p.txText);
    // Comes after StoreTxFrequency so that a nonzero direction from the plan has the last word on
    // Duplex.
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
    // Replaces the scan setting of true made above with the one the row asks for.
    SetChannelScan(image, ch, p.scan);
    // The old name is kept only when the list has no Name column and the channel was in use; a
    // channel that was empty takes the plan's name in either case.
    StoreChannelName(image, ch, (p.hasName || !wasInUse) ? p.name : oldName);

    // For a channel that was empty, the defaults written above stand and nothing is carried over.
    if (wasInUse) {
        ChannelRecord::BeatShift.set(image, base, kept[0]);
        ChannelRecord::ScrambleMode.set(image, base, kept[1]);
        ChannelRecord::Bcl.set(image, base, kept[2]);
        ChannelRecord::Vox.set(image, base, kept[3]);
        image.set(base + 0xE, oldRecord[0xE]);
        image.set(base + 0xF, oldRecord[0xF]);
        // With the RX frequency unchanged, the stored raster bits win over the derived ones.
        // Otherwise the digit decides: 145.61250 gives 0 and 145.61000 gives 1.
        if (sameRx)
            ChannelRecord::RasterBits.set(image, base, oldRaster);
        // Our own export of a receive-only channel that keeps an offset
        // says "off" with that offset; the direction only the channel knows.
        if (p.txStop && oldTxStop && sameRx && oldDuplex != 0 && p.offOffsetUnits == oldOffset) {
            // Direction and offset go back together, the offset as its raw bytes, replacing what
            // was stored from the plan's TX text.
            ChannelRecord::Duplex.set(image, base, oldDuplex);
            for (int i = 0; i < 4; ++i)
                image.set(base + ChannelRecord::TxOffset + i, oldRecord[ChannelRecord::TxOffset + i]);
        }
    }
}

std::string summaryOf(const CsvImportResult& r)
{
    std::string s = plural(r.imported, "channel", "channels") + " imported";
    if (r.receiveOnly > 0)
        s += ", " + std::to_string(r.receiveOnly) + " receive-only";
    if (r.skipped > 0)
        s += ", " + plural(r.skipped, "row", "rows") + " skipped";
    return s;
}

} // namespace

CsvImportResult ImportChannelsCsv(RadioImage& image, std::string_view text, const BandLimits& band,
                                  const CsvPlacement& placement)
{
    CsvImportResult result;
    // Kept whole for the comparison at the end, so `changed` is about content: importing rows
    // equal to what the channels already hold reports false.
    const RadioImage before = image;

    CsvReader reader(text);
    std::vector<std::string> fields;
    int line = 0;
    if (!reader.next(fields, line)) {
        result.summary = "No channel was imported: the file holds no lines.";
        return result;
    }
    const ColumnIndex index = ColumnsOf(fields);
    // Location is needed only when rows are placed by it. Returning here leaves the image
    // untouched and the counts at 0.
    if (index[ColFrequency] < 0 || (!placement.inOrder && index[ColLocation] < 0)) {
        result.summary = placement.inOrder
                             ? "No channel was imported: the first line does not name the column Frequency."
                             : "No channel was imported: the first line does not name the columns Location and Frequency.";
        return result;
    }

    CsvReportBuilder report;
    // Indexed by channel number, with 0 meaning not yet taken; entry 0 is unused because channels
    // start at 1.
    std::array<int, kChannelCount + 1> importedFrom{};
    // A start below 1 counts as 1. A start above 128 is let through, and each usable row is then
    // skipped as past the end.
    int next = std::max(1, placement.start);
    int rows = 0;
    while (reader.next(fields, line)) {
        ++rows;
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
        // A channel number is used up only once the row has proved usable, so skipped rows leave
        // no gaps: with start 10 and the second of three rows unusable, the others go to 10 and
        // 11.
        if (reason.empty() && placement.inOrder) {
            if (next <= kChannelCount)
                channel = next++;
            else
                reason = "past channel 128";
        }
        if (reason.empty() && importedFrom[static_cast<std::size_t>(channel)] != 0)
            reason = "channel already taken by an earlier line";
        if (!reason.empty()) {
            ++result.skipped;
            report.skipped(reason, line);
            continue;
        }
        importedFrom[static_cast<std::size_t>(channel)] = line;
        writeChannel(image, channel, plan);
        ++result.imported;
        if (plan.txStop)
            ++result.receiveOnly;
        for (const auto& n : notes)
            report.note(n, channel);
    }

    result.changed = image != before;
    result.groups = report.groups();
    if (result.imported > 0)
        result.summary = summaryOf(result);
    else if (rows == 0)
        result.summary = "No channel was imported: the file has no channel rows.";
    else
        result.summary = "No channel was imported: no row of the file could be used.";
    return result;
}

// Locations are not held to 1 to 128 here, so the caller may get a number that the import itself
// would refuse. Rows whose Location does not parse are passed over.
std::optional<int> CsvSmallestLocation(std::string_view text)
{
    CsvReader reader(text);
    std::vector<std::string> fields;
    int line = 0;
    if (!reader.next(fields, line))
        return std::nullopt;
    const ColumnIndex index = ColumnsOf(fields);
    std::optional<int> smallest;
    while (reader.next(fields, line)) {
        const auto location = ParseLocation(Row{index, fields}.get(ColLocation));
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
        text += "\n\n" + group.heading;
        for (const auto& line : group.lines)
            text += "\n  " + line;
    }
    return text;
}

} // namespace ostrilo
