/*
 * Reads and changes one channel's bit in either map; since a clear bit means in use or scanned,
 * the readers test for zero and the setters pass the inverted flag to setBit.
 */
#include "image/ChannelMaps.h"

#include <cstdint>

namespace ostrilo {

namespace {
int byteOf(int map, int channel) { return map + (channel - 1) / 8; }
// Channel 16 gives 0x80 in the second byte, channel 17 starts the third with 0x01.
std::uint8_t maskOf(int channel) { return static_cast<std::uint8_t>(1u << ((channel - 1) % 8)); }

bool bitClear(const RadioImage& image, int map, int channel)
{
    return (image.at(byteOf(map, channel)) & maskOf(channel)) == 0;
}

void setBit(RadioImage& image, int map, int channel, bool set)
{
    const int a = byteOf(map, channel);
    const auto m = maskOf(channel);
    // The other seven channels in the byte keep their bits.
    image.set(a, static_cast<std::uint8_t>(set ? (image.at(a) | m) : (image.at(a) & ~m)));
}
} // namespace

bool ReadChannelInUse(const RadioImage& image, int channel) { return bitClear(image, Addr::EmptyChannelMap, channel); }
bool ReadChannelInScan(const RadioImage& image, int channel) { return bitClear(image, Addr::ScanSkipMap, channel); }
void SetChannelInUse(RadioImage& image, int channel, bool inUse) { setBit(image, Addr::EmptyChannelMap, channel, !inUse); }
void SetChannelScan(RadioImage& image, int channel, bool scan) { setBit(image, Addr::ScanSkipMap, channel, !scan); }

} // namespace ostrilo
