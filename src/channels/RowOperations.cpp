/*
 * Moves channels about in the image as whole values: ReadChannel makes a detached copy of a
 * channel and WriteChannel puts it back in another place. DeleteChannel and InsertChannel are runs
 * of such moves that finish by clearing the slot left over.
 */
#include "channels/RowOperations.h"

#include "image/ChannelMaps.h"

#include <algorithm>

namespace ostrilo {

ChannelData ReadChannel(const RadioImage& image, int channel)
{
    ChannelData data;
    const auto row = image.row(channel);
    std::copy(row.begin(), row.end(), data.record.begin());
    data.inUse = ReadChannelInUse(image, channel);
    data.scan = ReadChannelInScan(image, channel);
    const int nameBase = Addr::channelNameBase(channel);
    for (int i = 0; i < Addr::ChannelNameLength; ++i)
        data.name[static_cast<std::size_t>(i)] = image.at(nameBase + i);
    return data;
}

void WriteChannel(RadioImage& image, int channel, const ChannelData& data)
{
    auto row = image.row(channel);
    std::copy(data.record.begin(), data.record.end(), row.begin());
    SetChannelInUse(image, channel, data.inUse);
    SetChannelScan(image, channel, data.scan);
    const int nameBase = Addr::channelNameBase(channel);
    for (int i = 0; i < Addr::ChannelNameLength; ++i)
        image.set(nameBase + i, data.name[static_cast<std::size_t>(i)]);
}

ChannelData EmptyChannel()
{
    // The two flags keep their false defaults, which stand for empty and skipped.
    ChannelData data;
    data.record.fill(0xFF);
    data.name.fill(0xFF);
    return data;
}

void ClearChannel(RadioImage& image, int channel) { WriteChannel(image, channel, EmptyChannel()); }

void DeleteChannel(RadioImage& image, int channel)
{
    // Ascending, so channel k + 1 is read before the next pass overwrites it. For the last channel
    // only the clear below remains.
    for (int k = channel; k < kChannelCount; ++k)
        WriteChannel(image, k, ReadChannel(image, k + 1));
    ClearChannel(image, kChannelCount);
}

void InsertChannel(RadioImage& image, int channel)
{
    // Descending, because an ascending run would copy one channel into all later ones.
    for (int k = kChannelCount - 1; k >= channel; --k)
        WriteChannel(image, k + 1, ReadChannel(image, k));
    ClearChannel(image, channel);
}

} // namespace ostrilo
