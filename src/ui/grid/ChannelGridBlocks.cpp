// The row operations on a selection of several rows, and the commands that
// only make sense for several (move, sort, compact, set a field in bulk).
// Each is one undo step; afterwards the rows are shown afresh from the image.

#include "ui/grid/ChannelGrid.h"

#include "channels/ChannelRecord.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGridPrivate.h"

#include <QComboBox>

namespace ostrilo {

// Reads rows 1 to kChannelCount back from the image, so the grid shows what an operation really
// stored. It sets texts only; selecting rows afterwards is left to callers such as moveBy.
void ChannelGrid::RefreshRows()
{
    const RadioImage& image = d->app.image();
    for (int n = 1; n <= kChannelCount; ++n) {
        const auto row = ChannelRowFromImage(image, n);
        QStringList texts;
        for (const auto& cell : row.cells)
            texts << QString::fromStdString(cell);
        setRowTexts(n, texts);
    }
}

// Returns true only for Yes, so any other result of the dialog counts as a refusal. No is the
// default button, so a hasty Enter does not drop channels.
bool ChannelGrid::askToGoOn(const QString& text)
{
    Message question;
    question.text = text;
    question.caption = kAppTitle;
    question.icon = MsgIcon::Exclamation;
    question.buttons = {MsgButton::Yes, MsgButton::No};
    question.defaultButton = MsgButton::No;
    return d->dialogs.message(this, question) == MsgButton::Yes;
}

// Runs op through app.apply under the undo name, and only a reported edit refreshes the rows and
// sends the signal. The rows come first, so receivers of imageEdited find the grid up to date. The
// callers' lambdas capture locals by reference, so op must have run by the time this returns.
bool ChannelGrid::applyToRows(const char* name, const std::function<void(RadioImage&)>& op)
{
    const bool edited = d->app.apply(name, op);
    if (edited) {
        RefreshRows();
        emit imageEdited();
    }
    return edited;
}

// Needs at least one channel, since front() is taken of both lists. The first row also goes into
// copyData and copyTexts, the fields for a copy of one row.
void ChannelGrid::copyBlock(const ChannelSelection& channels)
{
    d->copyBlock = CopyChannels(d->app.image(), channels);
    d->copyData = d->copyBlock.front();
    d->copyTexts = rowTexts(channels.front());
    d->hasCopy = true;
}

// With 5 copied rows of which 2 would run past the last channel, the user reads that 2 of the 5 do
// not fit and is asked whether to paste the 3 that do. Nothing is asked when all fit.
bool ChannelGrid::pasteFits(int first, int total)
{
    const int left = ChannelsPastEnd(first, total);
    return left == 0
           || askToGoOn(tr("%1 of the %2 copied channels do not fit below channel %3.").arg(left).arg(total).arg(first)
                        + QLatin1Char('\n') + tr("Paste the %1 that fit?").arg(total - left));
}

// Pastes from the current row on. The question comes before apply, so a No leaves the image
// untouched.
void ChannelGrid::pasteBlock()
{
    const int first = currentChannel();
    const int total = static_cast<int>(d->copyBlock.size());
    if (!pasteFits(first, total))
        return;
    applyToRows("Paste", [&](RadioImage& img) { PasteChannels(img, first, d->copyBlock); });
}

void ChannelGrid::clearBlock(const ChannelSelection& channels)
{
    applyToRows("Clear", [&](RadioImage& img) { ClearChannels(img, channels); });
}

void ChannelGrid::deleteBlock(const ChannelSelection& channels)
{
    applyToRows("Delete", [&](RadioImage& img) { DeleteChannels(img, channels); });
    // The selection shrinks to the first of the deleted row numbers, which also becomes the
    // current row.
    selectChannels({channels.front()}, channels.front());
}

void ChannelGrid::insertBlock(const ChannelSelection& channels)
{
    const int count = static_cast<int>(channels.size());
    const int lost = ChannelsPushedOut(d->app.image(), count);
    if (lost > 0
        && !askToGoOn(tr("CH overflow") + QLatin1Char('\n')
                      + (lost == 1 ? tr("1 channel at the end will be deleted.")
                                   : tr("%1 channels at the end will be deleted.").arg(lost))))
        return;
    // Filled inside the operation with the new rows. If it stays empty there is no front() to go
    // to, and the selection is left alone.
    ChannelSelection inserted;
    applyToRows("Insert", [&](RadioImage& img) { inserted = InsertChannels(img, channels); });
    if (!inserted.empty())
        selectChannels(inserted, inserted.front());
}

// The editor is committed before anything moves, because its text belongs to a channel number that
// may hold another channel afterwards.
void ChannelGrid::moveBy(int step)
{
    CommitCellEditor();
    const ChannelSelection channels = selectedChannels();
    // Starts equal to channels, so an unchanged list shows that nothing moved. If apply reports no
    // edit but the positions did change, the selection still follows. The current row shifts as
    // far as the first one: from rows 5 to 7 to rows 4 to 6, current row 6 becomes 5.
    ChannelSelection moved = channels;
    if (!applyToRows(step < 0 ? "Move Up" : "Move Down",
                     [&](RadioImage& img) { moved = MoveChannels(img, channels, step); })
        && moved == channels)
        return;
    // The selection follows the channels, and the current row with it.
    selectChannels(moved, currentChannel() + (moved.front() - channels.front()));
    scrollTo(currentIndex());
}

void ChannelGrid::MoveUp() { moveBy(-1); }
void ChannelGrid::MoveDown() { moveBy(1); }

void ChannelGrid::MoveSelectionBefore(int target)
{
    CommitCellEditor();
    const ChannelSelection channels = selectedChannels();
    // The current row's distance from the first selected one, kept across the move. Rows 3 to 5
    // with row 4 current give 1, so a block landing on 10 makes 11 current. A selection with gaps
    // can give too much: rows 3 and 9 with 9 current give 6, which the clamp cuts to 1 for two
    // rows.
    const int offset = currentChannel() - channels.front();
    ChannelSelection moved;
    if (!applyToRows("Move", [&](RadioImage& img) { moved = MoveChannelsBefore(img, channels, target); }))
        return;
    selectChannels(moved, moved.front() + std::clamp(offset, 0, static_cast<int>(moved.size()) - 1));
}

// The shared path of sorting and compacting. One selected row cannot be rearranged within itself,
// so fewer than two selected rows mean all channels.
void ChannelGrid::rearrangeRange(const char* name,
                                 const std::function<void(RadioImage&, const ChannelSelection&)>& op)
{
    CommitCellEditor();
    const ChannelSelection selected = selectedChannels();
    const ChannelSelection range = selected.size() > 1 ? selected : ChannelRange(1, kChannelCount);
    applyToRows(name, [&](RadioImage& img) { op(img, range); });
}

void ChannelGrid::SortByFrequency()
{
    rearrangeRange("Sort by Frequency",
                   [](RadioImage& img, const ChannelSelection& c) { SortChannels(img, c, SortKey::Frequency); });
}

void ChannelGrid::SortByName()
{
    rearrangeRange("Sort by Name",
                   [](RadioImage& img, const ChannelSelection& c) { SortChannels(img, c, SortKey::Name); });
}

void ChannelGrid::Compact() { rearrangeRange("Compact", CompactChannels); }

void ChannelGrid::setFieldOfSelection()
{
    QComboBox* list = d->editColumn <= EncodeColumn ? d->cboQtDqt : d->cboPowerScan;
    // Column, text and choice are read before discardEditor closes the list. It is dropped and not
    // committed, so the edited cell does not become an undo step of its own ahead of the bulk one.
    const int column = d->editColumn;
    const QString text = list->currentText();
    const bool chosen = list->currentIndex() >= 0;
    discardEditor();
    setFocus(Qt::OtherFocusReason);
    if (!chosen)
        return;
    // Decode is the starting value, and the switch replaces it for the other three list columns.
    ChannelField field = ChannelField::Decode;
    const char* name = "Set Decode";
    switch (column) {
    case EncodeColumn: field = ChannelField::Encode; name = "Set Encode"; break;
    case PowerColumn: field = ChannelField::TxPower; name = "Set TX Power"; break;
    case ScanColumn: field = ChannelField::ScanAdd; name = "Set Scan Add"; break;
    default: break;
    }
    const ChannelSelection channels = selectedChannels();
    const std::string value = text.toStdString();
    applyToRows(name, [&](RadioImage& img) { SetChannelsField(img, channels, field, value); });
}

} // namespace ostrilo
