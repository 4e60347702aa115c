#pragma once

#include "channels/ChannelCsv.h"
#include "channels/ChannelListOperations.h"
#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <string>
#include <string_view>

namespace ostrilo {

// Channels as text for other programs: the common CSV layout with its
// header, one line per selected channel in use, under its own number.
std::string ChannelsCsvText(const RadioImage& image, const ChannelSelection& channels);

} // namespace ostrilo
