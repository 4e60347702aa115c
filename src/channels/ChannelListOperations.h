#pragma once

#include "channels/RowOperations.h"
#include "image/RadioImage.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrilo {

// Operations on several channels at once. Like the single-row operations
// they carry each channel's record, both bitmap bits and name together.
// A selection is a list of channel numbers 1..128, ascending, each once;
// it need not be contiguous.
using ChannelSelection = std::vector<int>;

// Channels first..last.
ChannelSelection ChannelRange(int first, int last);

// The selected channels, in order, as a block for pasting.
std::vector<ChannelData> CopyChannels(const RadioImage& image, const ChannelSelection& channels);
// Writes the block from `first` down; what would run past channel 128 is
// left out. Returns how many channels were written.
int PasteChannels(RadioImage& image, int first, const std::vector<ChannelData>& block);
// How many channels of a block of `count` pasted at `first` do not fit.
int ChannelsPastEnd(int first, int count);

void ClearChannels(RadioImage& image, const ChannelSelection& channels);
// Removes the selected channels; the later ones move up to close the gaps
// and the freed channels at the end are empty.
void DeleteChannels(RadioImage& image, const ChannelSelection& channels);
// Before each run of selected channels as many empty channels as it is
// long, the rest moving down; as many channels as are inserted drop off
// the end. Returns where the empty channels now are.
ChannelSelection InsertChannels(RadioImage& image, const ChannelSelection& channels);
// How many channels in use an insert of `count` channels would push out.
int ChannelsPushedOut(const RadioImage& image, int count);

// Each run of selected channels moves one channel up (`step` -1) or down
// (+1), the neighbour taking its place. Nothing moves when the selection
// already touches that end. Returns where the selected channels are now.
ChannelSelection MoveChannels(RadioImage& image, const ChannelSelection& channels, int step);
// Takes the selected channels out and puts them back, in order, before
// channel `target` (1..129, 129 meaning after channel 128). Returns where
// they are now.
ChannelSelection MoveChannelsBefore(RadioImage& image, const ChannelSelection& channels, int target);

enum class SortKey { Frequency, Name };
// Sorts the channels of the selection among their own places: by RX
// frequency, or by name and then RX frequency (named channels before
// unnamed ones). Equal channels keep their order; empty channels go last.
void SortChannels(RadioImage& image, const ChannelSelection& channels, SortKey key);
// The channels in use of the selection move up to close the gaps among its
// places, keeping their order.
void CompactChannels(RadioImage& image, const ChannelSelection& channels);

enum class ChannelField { Decode, Encode, TxPower, ScanAdd };
// Sets one field of every selected channel in use from the text its grid
// list shows (a tone text, "Low"/"Mid"/"High", "No"/"Yes"). Empty
// channels stay as they are. Returns how many channels were set.
int SetChannelsField(RadioImage& image, const ChannelSelection& channels, ChannelField field,
                     std::string_view text);

// The next channel in use after `from` (or before it, when `forward` is
// false), wrapping round, whose name contains `query` (letters in either
// case) or whose RX or TX text begins with it. With `includeFrom` the
// search starts at `from` itself. 0 when none matches.
int FindChannel(const RadioImage& image, std::string_view query, int from, bool forward, bool includeFrom);

} // namespace ostrilo
