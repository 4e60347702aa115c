/*
 * Carries channels between images as a byte block, and writes channels into an image over others
 * or in between them. ChannelBlockOf collects them, EncodeChannelBlock and DecodeChannelBlock turn
 * the block into bytes and back, and ChannelsOutsideBand finds the places a caller can hand to
 * PasteChannelBlock as `skip`. `numbers` and `channels` run in parallel, so a place in the block
 * is an index into both and they must have the same length.
 */
#include "channels/ChannelBlock.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"

#include <algorithm>

namespace ostrilo {

namespace {

constexpr std::string_view kBlockTag = "OSTRILO-CHANNELS 1\n";
// Number, record, the in-use and scan flags, then the name: 24 bytes, with the flags at 17 and 18
// and the name at 19 to 23. Two channels make 19 + 2 + 48 = 69 bytes with the tag, band and count.
constexpr std::size_t kEntrySize = 1 + 16 + 2 + 5;

} // namespace

ChannelBlock ChannelBlockOf(const RadioImage& image, const ChannelSelection& channels)
{
    ChannelBlock block;
    block.band = image.at(Addr::BandCharacter);
    for (int c : channels) {
        block.numbers.push_back(c);
        block.channels.push_back(ReadChannel(image, c));
    }
    return block;
}

std::string EncodeChannelBlock(const ChannelBlock& block)
{
    std::string out(kBlockTag);
    out.push_back(static_cast<char>(block.band));
    out.push_back(static_cast<char>(block.channels.size()));
    for (std::size_t i = 0; i < block.channels.size(); ++i) {
        const ChannelData& c = block.channels[i];
        out.push_back(static_cast<char>(block.numbers[i]));
        out.append(c.record.begin(), c.record.end());
        out.push_back(c.inUse ? '\1' : '\0');
        out.push_back(c.scan ? '\1' : '\0');
        out.append(c.name.begin(), c.name.end());
    }
    return out;
}

std::optional<ChannelBlock> DecodeChannelBlock(std::string_view bytes)
{
    // A text shorter than the tag fails the comparison; the size check makes sure that the band
    // and count bytes are there to read.
    if (bytes.substr(0, kBlockTag.size()) != kBlockTag || bytes.size() < kBlockTag.size() + 2)
        return std::nullopt;
    bytes.remove_prefix(kBlockTag.size());
    ChannelBlock block;
    block.band = static_cast<std::uint8_t>(bytes[0]);
    const std::size_t count = static_cast<std::uint8_t>(bytes[1]);
    bytes.remove_prefix(2);
    // The length must match exactly, so both a cut-off block and one with bytes after it are
    // refused, and the slices below stay in range.
    if (count == 0 || count > static_cast<std::size_t>(kChannelCount) || bytes.size() != count * kEntrySize)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view e = bytes.substr(i * kEntrySize, kEntrySize);
        // Through uint8_t, because where char is signed channel 128 would come out negative.
        const int number = static_cast<std::uint8_t>(e[0]);
        const auto flag = [](char c) -> std::optional<bool> {
            if (c == 0 || c == 1)
                return c == 1;
            return std::nullopt;
        };
        const auto inUse = flag(e[17]);
        const auto scan = flag(e[18]);
        if (number < 1 || number > kChannelCount || !inUse || !scan)
            return std::nullopt;
        ChannelData c;
        std::copy(e.begin() + 1, e.begin() + 17, c.record.begin());
        c.inUse = *inUse;
        c.scan = *scan;
        std::copy(e.begin() + 19, e.end(), c.name.begin());
        block.numbers.push_back(number);
        block.channels.push_back(c);
    }
    return block;
}

namespace {

// The record alone says nothing of its frequencies outside an image.
RadioImage imageHolding(const ChannelData& channel)
{
    // The channel is put in as channel 1, which is why the callers read at channelBase(1).
    RadioImage scratch;
    WriteChannel(scratch, 1, channel);
    return scratch;
}

} // namespace

std::vector<std::size_t> ChannelsOutsideBand(const ChannelBlock& block, const BandLimits& band)
{
    // Frequencies are counted in units of 10 Hz, so a limit of 400 MHz becomes 40000000. A
    // frequency exactly on either limit is inside.
    constexpr std::int64_t kUnitsPerMHz = 100000;
    const std::int64_t low = band.BandLowerMHz * kUnitsPerMHz;
    const std::int64_t high = band.BandUpperMHz * kUnitsPerMHz;
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < block.channels.size(); ++i) {
        if (!block.channels[i].inUse)
            continue;
        const RadioImage scratch = imageHolding(block.channels[i]);
        const std::int64_t rx = BcdValue(scratch, Addr::channelBase(1) + ChannelRecord::RxFreq);
        const std::int64_t tx = TxFrequencyUnits(scratch, 1);
        if (rx < low || rx > high || tx < low || tx > high)
            outside.push_back(i);
    }
    return outside;
}

std::string ChannelBlockEntryText(const ChannelBlock& block, std::size_t index)
{
    const RadioImage scratch = imageHolding(block.channels[index]);
    return std::to_string(block.numbers[index]) + " (" +
           BcdFrequencyText(scratch, Addr::channelBase(1) + ChannelRecord::RxFreq) + ")";
}

void PasteChannelBlock(RadioImage& image, int first, const ChannelBlock& block, const std::vector<std::size_t>& skip)
{
    // A skipped place still uses up its channel number: with `first` 10 and `skip` holding 1,
    // places 0 and 2 go to channels 10 and 12, and 11 stays as it was.
    for (std::size_t i = 0; i < block.channels.size(); ++i) {
        const int channel = first + static_cast<int>(i);
        if (channel > kChannelCount)
            break;
        if (std::find(skip.begin(), skip.end(), i) == skip.end())
            WriteChannel(image, channel, block.channels[i]);
    }
}

ChannelSelection InsertChannelsBefore(RadioImage& image, int target, const std::vector<ChannelData>& channels)
{
    target = std::clamp(target, 1, kChannelCount + 1);
    // Only what fits up to channel 128 goes in: five channels before 127 give min(5, 2) = 2. A
    // target of 129 gives 0, and the image is left alone.
    const int count = std::min(static_cast<int>(channels.size()), kChannelCount + 1 - target);
    if (count <= 0)
        return {};
    // Runs from the end so that each channel is read before it is overwritten. With target 3 and
    // count 2, 128 takes 126 and finally 5 takes 3; going upwards would repeat the same channels.
    for (int k = kChannelCount; k >= target + count; --k)
        WriteChannel(image, k, ReadChannel(image, k - count));
    for (int i = 0; i < count; ++i)
        WriteChannel(image, target + i, channels[static_cast<std::size_t>(i)]);
    return ChannelRange(target, target + count - 1);
}

} // namespace ostrilo
