/*
 * Edits the channel list of a radio image in blocks: copying, pasting, clearing, deleting,
 * inserting, moving, sorting, setting a field and searching. Operations that shift channels first
 * work out an Arrangement, the old number for each new position, and leave the writing to
 * rearrange. Selections are lists of channel numbers counted from 1, while the arrangement arrays
 * count from 0, hence the many k - 1 indexes. Functions that return a selection give the channels'
 * numbers after the edit, so the caller can keep them selected.
 */
#include "channels/ChannelListOperations.h"

#include "channels/ChannelRecord.h"
#include "channels/CsvReader.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ToneTable.h"

#include <algorithm>
#include <array>

namespace ostrilo {

namespace {

// Where every channel comes from: entry k - 1 is the old number of the
// channel that ends up as channel k, or 0 for an empty one.
using Arrangement = std::array<int, kChannelCount>;

// The starting point for edits that touch only some positions: entries left alone map to
// themselves, and rearrange does not write them.
Arrangement unchanged()
{
    Arrangement a{};
    for (int k = 1; k <= kChannelCount; ++k)
        a[static_cast<std::size_t>(k - 1)] = k;
    return a;
}

// Reads all channels before writing the first, because a position may be overwritten before its
// old content is needed elsewhere. An old number missing from `from` is lost, and one listed twice
// is duplicated. The empty channel at the front makes the index into `old` equal the channel
// number.
void rearrange(RadioImage& image, const Arrangement& from)
{
    std::vector<ChannelData> old;
    old.reserve(kChannelCount + 1);
    old.push_back(EmptyChannel());
    for (int k = 1; k <= kChannelCount; ++k)
        old.push_back(ReadChannel(image, k));
    for (int k = 1; k <= kChannelCount; ++k) {
        const int source = from[static_cast<std::size_t>(k - 1)];
        if (source != k)
            WriteChannel(image, k, source == 0 ? EmptyChannel() : old[static_cast<std::size_t>(source)]);
    }
}

// Has a spare entry at each end, 0 and 129, that stays false, so looking at a channel's neighbour
// needs no bounds check. Numbers out of range are dropped and duplicates merge.
std::array<bool, kChannelCount + 2> selectedFlags(const ChannelSelection& channels)
{
    std::array<bool, kChannelCount + 2> flags{};
    for (int c : channels)
        if (c >= 1 && c <= kChannelCount)
            flags[static_cast<std::size_t>(c)] = true;
    return flags;
}

// Fills `from` from a list of old numbers, padding with empty channels.
Arrangement fromList(const std::vector<int>& list)
{
    // Entries beyond the array's size are cut off, which is how an insertion pushes the last
    // channels out.
    Arrangement a{};
    for (std::size_t i = 0; i < list.size() && i < a.size(); ++i)
        a[i] = list[i];
    return a;
}

} // namespace

// Clips to the existing channels: 120 to 140 gives 120 to 128, and a first above last gives an
// empty selection.
ChannelSelection ChannelRange(int first, int last)
{
    ChannelSelection channels;
    for (int k = std::max(first, 1); k <= std::min(last, kChannelCount); ++k)
        channels.push_back(k);
    return channels;
}

std::vector<ChannelData> CopyChannels(const RadioImage& image, const ChannelSelection& channels)
{
    std::vector<ChannelData> block;
    for (int c : channels)
        block.push_back(ReadChannel(image, c));
    return block;
}

// Pasting 5 channels from 126 on needs 126 to 130, so the result is 2.
int ChannelsPastEnd(int first, int count) { return std::max(0, first + count - 1 - kChannelCount); }

// Stops quietly at the last channel and returns how many were written. `first` has no lower check
// here, so it must be at least 1.
int PasteChannels(RadioImage& image, int first, const std::vector<ChannelData>& block)
{
    int written = 0;
    for (const ChannelData& data : block) {
        const int channel = first + written;
        if (channel > kChannelCount)
            break;
        WriteChannel(image, channel, data);
        ++written;
    }
    return written;
}

// The channels are emptied in place and the others keep their numbers, unlike DeleteChannels.
void ClearChannels(RadioImage& image, const ChannelSelection& channels)
{
    for (int c : channels)
        ClearChannel(image, c);
}

// Later channels move up to close the gaps: deleting 2 and 3 turns 4 into 2 and leaves 127 and 128
// empty.
void DeleteChannels(RadioImage& image, const ChannelSelection& channels)
{
    const auto selected = selectedFlags(channels);
    std::vector<int> kept;
    for (int k = 1; k <= kChannelCount; ++k)
        if (!selected[static_cast<std::size_t>(k)])
            kept.push_back(k);
    rearrange(image, fromList(kept));
}

// Counts the channels in use among the last `count`, those an insertion of that many would drop.
// It must be asked before InsertChannels, which does not check for the loss.
int ChannelsPushedOut(const RadioImage& image, int count)
{
    int inUse = 0;
    for (int k = std::max(1, kChannelCount - count + 1); k <= kChannelCount; ++k)
        inUse += ReadChannelInUse(image, k) ? 1 : 0;
    return inUse;
}

// Selecting 3 and 5 builds the list 1, 2, empty, 3, 4, empty, 5 and so on, and returns 3 and 6,
// the new empty positions.
ChannelSelection InsertChannels(RadioImage& image, const ChannelSelection& channels)
{
    const auto selected = selectedFlags(channels);
    std::vector<int> list;
    ChannelSelection inserted;
    for (int k = 1; k <= kChannelCount; ++k) {
        // Before each run of selected channels, as many empty ones as it is long.
        if (selected[static_cast<std::size_t>(k)] && !selected[static_cast<std::size_t>(k - 1)]) {
            for (int r = k; r <= kChannelCount && selected[static_cast<std::size_t>(r)]; ++r) {
                list.push_back(0);
                // Empty channels that land past the end are cut off with the rest, so they are not
                // reported as inserted.
                if (list.size() <= kChannelCount)
                    inserted.push_back(static_cast<int>(list.size()));
            }
        }
        list.push_back(k);
    }
    rearrange(image, fromList(list));
    return inserted;
}

// Moves by one place whatever the size of `step`; its sign gives the direction. The selection must
// be ascending and free of duplicates, since the edge test looks only at its two ends and runs are
// found from neighbouring entries. If one run is at the edge, nothing moves.
ChannelSelection MoveChannels(RadioImage& image, const ChannelSelection& channels, int step)
{
    if (channels.empty() || (step < 0 && channels.front() <= 1) || (step > 0 && channels.back() >= kChannelCount))
        return channels;
    Arrangement from = unchanged();
    // Each run swaps places with the one channel beside it.
    std::size_t i = 0;
    while (i < channels.size()) {
        std::size_t j = i;
        while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1)
            ++j;
        const int first = channels[i];
        const int last = channels[j];
        // Moving 5 and 6 up puts them at 4 and 5 and the old 4 at 6. Runs have at least one
        // unselected channel between them, so their swaps never write the same entry.
        if (step < 0) {
            for (int k = first; k <= last; ++k)
                from[static_cast<std::size_t>(k - 2)] = k;
            from[static_cast<std::size_t>(last - 1)] = first - 1;
        } else {
            for (int k = first; k <= last; ++k)
                from[static_cast<std::size_t>(k)] = k;
            from[static_cast<std::size_t>(first - 1)] = last + 1;
        }
        i = j + 1;
    }
    rearrange(image, from);
    ChannelSelection moved;
    for (int c : channels)
        moved.push_back(c + (step < 0 ? -1 : 1));
    return moved;
}

// `insertAt` counts the unselected channels below the target, as the selected ones leave their
// places first. Moving 2 and 3 before 6 gives 1, 4, 5, 2, 3, 6 and returns 4 to 5. A target of 129
// moves them to the end.
ChannelSelection MoveChannelsBefore(RadioImage& image, const ChannelSelection& channels, int target)
{
    if (channels.empty())
        return channels;
    const auto selected = selectedFlags(channels);
    std::vector<int> rest;
    std::size_t insertAt = 0;
    for (int k = 1; k <= kChannelCount; ++k) {
        if (selected[static_cast<std::size_t>(k)])
            continue;
        if (k < target)
            ++insertAt;
        rest.push_back(k);
    }
    std::vector<int> list(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(insertAt));
    list.insert(list.end(), channels.begin(), channels.end());
    list.insert(list.end(), rest.begin() + static_cast<std::ptrdiff_t>(insertAt), rest.end());
    rearrange(image, fromList(list));
    return ChannelRange(static_cast<int>(insertAt) + 1, static_cast<int>(insertAt + channels.size()));
}

// Sorts only within the selected positions; channels between them stay put. The selection must
// hold no number twice.
void SortChannels(RadioImage& image, const ChannelSelection& channels, SortKey key)
{
    struct Entry {
        int channel;
        bool inUse;
        bool named;
        std::string name;
        std::int64_t rx;
    };
    std::vector<Entry> entries;
    for (int c : channels) {
        const std::string name = LoadChannelName(image, c);
        entries.push_back({c, ReadChannelInUse(image, c), !name.empty(), name,
                           BcdValue(image, Addr::channelBase(c) + ChannelRecord::RxFreq)});
    }
    // Channels in use come first, and empty ones compare as equal, so they keep their order at the
    // end. By name, unnamed channels follow named ones and equal names fall back to the RX
    // frequency. Names compare by byte, so "Z" comes before "a".
    std::stable_sort(entries.begin(), entries.end(), [key](const Entry& a, const Entry& b) {
        if (a.inUse != b.inUse)
            return a.inUse;
        if (!a.inUse)
            return false;
        if (key == SortKey::Name) {
            if (a.named != b.named)
                return a.named;
            if (a.name != b.name)
                return a.name < b.name;
        }
        return a.rx < b.rx;
    });
    Arrangement from = unchanged();
    for (std::size_t i = 0; i < channels.size(); ++i)
        from[static_cast<std::size_t>(channels[i] - 1)] = entries[i].channel;
    rearrange(image, from);
}

// Fills the selected positions with the channels in use, then the empty ones, each group in its
// former order. With 3 to 6 selected and 4 empty, the new order is 3, 5, 6, 4.
void CompactChannels(RadioImage& image, const ChannelSelection& channels)
{
    std::vector<int> order;
    for (int c : channels)
        if (ReadChannelInUse(image, c))
            order.push_back(c);
    for (int c : channels)
        if (!ReadChannelInUse(image, c))
            order.push_back(c);
    Arrangement from = unchanged();
    for (std::size_t i = 0; i < channels.size(); ++i)
        from[static_cast<std::size_t>(channels[i] - 1)] = order[i];
    rearrange(image, from);
}

// Empty channels are passed over. The result counts the channels written, including those that
// already held the value.
int SetChannelsField(RadioImage& image, const ChannelSelection& channels, ChannelField field, std::string_view text)
{
    int set = 0;
    for (int c : channels) {
        if (!ReadChannelInUse(image, c))
            continue;
        const int base = Addr::channelBase(c);
        switch (field) {
        case ChannelField::Decode:
        case ChannelField::Encode: {
            const ToneCode code = ToneTextToCode(text);
            const int at = base + (field == ChannelField::Decode ? ChannelRecord::DecodeTone : ChannelRecord::EncodeTone);
            image.set(at, code.lo);
            image.set(at + 1, code.hi);
            break;
        }
        case ChannelField::TxPower:
            // As the grid's own list does: anything but High and Mid is Low.
            ChannelRecord::TxPower.set(image, base, text == "High" ? 2u : text == "Mid" ? 1u : 0u);
            break;
        case ChannelField::ScanAdd:
            SetChannelScan(image, c, text == "Yes");
            break;
        }
        ++set;
    }
    return set;
}

int FindChannel(const RadioImage& image, std::string_view query, int from, bool forward, bool includeFrom)
{
    if (query.empty())
        return 0;
    const std::string wanted = csv::upper(query);
    // The name may contain the query anywhere, in either case; the first two cells must begin with
    // it exactly as typed.
    const auto matches = [&](int c) {
        if (!ReadChannelInUse(image, c))
            return false;
        if (csv::upper(LoadChannelName(image, c)).find(wanted) != std::string::npos)
            return true;
        const ChannelRowTexts row = ChannelRowFromImage(image, c);
        return row.cells[0].starts_with(query) || row.cells[1].starts_with(query);
    };
    from = std::clamp(from, 1, kChannelCount);
    // The last step, 128, comes back to `from`, so without `includeFrom` that channel is still
    // tried, after all the others.
    for (int i = includeFrom ? 0 : 1; i <= kChannelCount; ++i) {
        const int offset = forward ? i : -i;
        // The remainder of a negative number is negative in C++, so the count is added and the
        // remainder taken again: one step back from 1 gives -1, then 127, then channel 128.
        const int c = ((from - 1 + offset) % kChannelCount + kChannelCount) % kChannelCount + 1;
        if (matches(c))
            return c;
    }
    return 0;
}

} // namespace ostrilo
