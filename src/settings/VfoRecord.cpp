/*
 * Checks the VFO record in a fixed order, step, receive frequency, offset, duplex, and names only
 * the first setting that fails.
 */
#include "settings/VfoRecord.h"

namespace ostrilo {

std::string FirstIncorrectVfoSetting(const RadioImage& image)
{
    // One 0xFF among the four bytes is enough to fail.
    auto anyFF = [&](int first, int last) {
        for (int a = first; a <= last; ++a)
            if (image.at(a) == 0xFF)
                return true;
        return false;
    };
    if (ChannelRecord::StepIndex.get(image, kVfoBase) > 8)
        return "VFO Step";
    if (anyFF(0x000, 0x003))
        return "VFO RX Frequency";
    if (anyFF(0x004, 0x007))
        return "VFO Offset Frequency";
    if (ChannelRecord::Duplex.get(image, kVfoBase) == 3)
        return "VFO Duplex";
    return {};
}

} // namespace ostrilo
