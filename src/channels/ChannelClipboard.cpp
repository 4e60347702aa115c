#include "channels/ChannelClipboard.h"

#include "channels/RowOperations.h"

namespace ostrilo {

std::string ChannelsCsvText(const RadioImage& image, const ChannelSelection& channels)
{
    // The export writes every channel in use of an image: give it one that
    // holds only these.
    RadioImage scratch = image;
    for (int k = 1; k <= kChannelCount; ++k)
        ClearChannel(scratch, k);
    for (int c : channels)
        WriteChannel(scratch, c, ReadChannel(image, c));
    return ExportChannelsCsv(scratch);
}
} // namespace ostrilo
