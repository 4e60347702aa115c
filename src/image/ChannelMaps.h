#pragma once

#include "image/RadioImage.h"

namespace ostrilo {

// The two channel bitmaps are active low: channel n is bit (n-1)%8 of byte (n-1)/8.
bool ReadChannelInUse(const RadioImage& image, int channel);
bool ReadChannelInScan(const RadioImage& image, int channel);
void SetChannelInUse(RadioImage& image, int channel, bool inUse);
void SetChannelScan(RadioImage& image, int channel, bool scan);

} // namespace ostrilo
