// Copy, paste, clear, delete and insert of whole channels: each moves the
// channel's record, bitmap bits and name in the image (one undo step) and
// the six cell texts of its row together, so no refresh is needed. With
// several rows selected they hand over to the block versions.

#include "ui/grid/ChannelGrid.h"

#include "channels/ChannelClipboard.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGridPrivate.h"


namespace ostrilo {

bool ChannelGrid::hasCopy() const { return d->hasCopy; }

void ChannelGrid::CopyChannel()
{
    CommitCellEditor();
    const ChannelSelection channels = selectedChannels();
    if (channels.size() > 1) {
        copyBlock(channels);
    } else {
        const int channel = currentChannel();
        d->copyData = ReadChannel(d->app.image(), channel);
        d->copyTexts = rowTexts(channel);
        d->copyBlock.clear();
        d->hasCopy = true;
    }
    // Also for another window of the program, exactly, and as text for a spreadsheet.
    putOnClipboard(channels);
    emit channelCopied();
}

void ChannelGrid::PasteChannel()
{
    CommitCellEditor();
    if (pasteCopiedElsewhere())
        return;
    if (!d->hasCopy)
        return;
    if (d->copyBlock.size() > 1) {
        pasteBlock();
        return;
    }
    const int channel = currentChannel();
    const bool edited =
        d->app.apply("Paste", [&](RadioImage& img) { WriteChannel(img, channel, d->copyData); });
    setRowTexts(channel, d->copyTexts);
    if (edited)
        emit imageEdited();
}

void ChannelGrid::ClearChannel()
{
    CommitCellEditor();
    if (hasBlockSelection()) {
        clearBlock(selectedChannels());
        return;
    }
    const int channel = currentChannel();
    const bool edited = d->app.apply("Clear", [&](RadioImage& img) { ostrilo::ClearChannel(img, channel); });
    setRowTexts(channel, {});
    if (edited)
        emit imageEdited();
}

void ChannelGrid::shiftRowTexts(int from, int to, int step)
{
    // Row k takes the texts of row k + step, for k from `from` to `to`.
    for (int k = from; k != to + (step > 0 ? 1 : -1); k += (step > 0 ? 1 : -1))
        setRowTexts(k, rowTexts(k + step));
}

void ChannelGrid::DeleteChannel()
{
    CommitCellEditor();
    if (hasBlockSelection()) {
        deleteBlock(selectedChannels());
        return;
    }
    const int channel = currentChannel();
    const bool edited = d->app.apply("Delete", [&](RadioImage& img) { ostrilo::DeleteChannel(img, channel); });
    if (channel < kChannelCount)
        shiftRowTexts(channel, kChannelCount - 1, 1);
    setRowTexts(kChannelCount, {});
    if (edited)
        emit imageEdited();
}

void ChannelGrid::InsertChannel()
{
    CommitCellEditor();
    if (hasBlockSelection()) {
        insertBlock(selectedChannels());
        return;
    }
    const int channel = currentChannel();
    if (ReadChannelInUse(d->app.image(), kChannelCount)
        && !askToGoOn(tr("CH overflow") + QLatin1Char('\n') + tr("Last channel will be deleted.")))
        return;
    const bool edited = d->app.apply("Insert", [&](RadioImage& img) { ostrilo::InsertChannel(img, channel); });
    if (channel < kChannelCount)
        shiftRowTexts(kChannelCount, channel + 1, -1);
    setRowTexts(channel, {});
    if (edited)
        emit imageEdited();
}

} // namespace ostrilo
