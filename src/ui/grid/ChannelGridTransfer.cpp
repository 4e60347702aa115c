// Channels that leave the window whole: Copy puts our exact form on the
// clipboard beside the CSV text, Paste takes a form another window put
// there, and rows dragged by their numbers onto another window's grid are
// copied in there. Whatever the band of the target cannot hold is left out
// and named.

#include "ui/grid/ChannelGrid.h"

#include "channels/ChannelBlock.h"
#include "channels/ChannelClipboard.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGridPrivate.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QTimer>

#include <memory>

namespace ostrilo {

namespace {

QString mimeType() { return QString::fromLatin1(kChannelMimeType.data(), qsizetype(kChannelMimeType.size())); }

std::optional<ChannelBlock> blockOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeType()))
        return std::nullopt;
    const QByteArray bytes = data->data(mimeType());
    return DecodeChannelBlock(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

QMimeData* ChannelGrid::channelsMimeData(const ChannelSelection& channels) const
{
    auto* mime = new QMimeData;
    const std::string exact = EncodeChannelBlock(ChannelBlockOf(d->app.image(), channels));
    mime->setData(mimeType(), QByteArray(exact.data(), qsizetype(exact.size())));
    mime->setText(QString::fromStdString(ChannelsCsvText(d->app.image(), channels)));
    return mime;
}

void ChannelGrid::watchClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    connect(clipboard, &QClipboard::dataChanged, this, [this, clipboard] {
        if (!d->fillingClipboard && blockOf(clipboard->mimeData()))
            emit channelCopied();
    });
}

void ChannelGrid::putOnClipboard(const ChannelSelection& channels)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        d->fillingClipboard = true;
        clipboard->setMimeData(channelsMimeData(channels));
        d->fillingClipboard = false;
    }
}

void ChannelGrid::tellOutsideBand(const ChannelBlock& block, const std::vector<std::size_t>& outside)
{
    if (outside.empty())
        return;
    const BandLimits& band = d->app.band();
    QString text = (outside.size() == 1 ? tr("This channel lies outside %1-%2 MHz and was left out:")
                                        : tr("These channels lie outside %1-%2 MHz and were left out:"))
                       .arg(band.BandLowerMHz)
                       .arg(band.BandUpperMHz);
    for (std::size_t i : outside)
        text += QLatin1Char('\n') + tr("channel %1").arg(QString::fromStdString(ChannelBlockEntryText(block, i)));
    d->dialogs.warn(this, text);
}

bool ChannelGrid::pasteCopiedElsewhere()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const auto block = clipboard ? blockOf(clipboard->mimeData()) : std::nullopt;
    if (!block)
        return false;
    const auto outside = ChannelsOutsideBand(*block, d->app.band());
    const bool ownCopy =
        d->hasCopy && block->channels == (d->copyBlock.empty() ? std::vector<ChannelData>{d->copyData} : d->copyBlock);
    if (ownCopy && outside.empty())
        return false;

    const int first = currentChannel();
    const int total = static_cast<int>(block->channels.size());
    if (!pasteFits(first, total))
        return true;
    applyToRows("Paste", [&](RadioImage& img) { PasteChannelBlock(img, first, *block, outside); });
    if (total > 1)
        selectChannels(ChannelRange(first, first + total - ChannelsPastEnd(first, total) - 1), first);
    tellOutsideBand(*block, outside);
    return true;
}

void ChannelGrid::dropChannels(const ChannelBlock& block, int target)
{
    CommitCellEditor();
    const auto outside = ChannelsOutsideBand(block, d->app.band());
    std::vector<ChannelData> channels;
    for (std::size_t i = 0; i < block.channels.size(); ++i)
        if (std::find(outside.begin(), outside.end(), i) == outside.end())
            channels.push_back(block.channels[i]);
    const int count = static_cast<int>(channels.size());
    const int fit = std::min(count, kChannelCount + 1 - target);
    const int lost = ChannelsPushedOut(d->app.image(), fit);
    QStringList why;
    if (fit < count)
        why << tr("%1 of the %2 dropped channels do not fit below channel %3.").arg(count - fit).arg(count).arg(target - 1);
    if (lost > 0)
        why << tr("CH overflow") << (lost == 1 ? tr("1 channel at the end will be deleted.")
                                               : tr("%1 channels at the end will be deleted.").arg(lost));
    if (fit > 0 && (why.isEmpty() || askToGoOn(why.join(QLatin1Char('\n'))))) {
        ChannelSelection placed;
        applyToRows("Drop", [&](RadioImage& img) { placed = InsertChannelsBefore(img, target, channels); });
        if (!placed.empty())
            selectChannels(placed, placed.front());
    }
    tellOutsideBand(block, outside);
}

ChannelGrid* ChannelGrid::otherGridAt(const QPoint& globalPos) const
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window() || !top->isVisible() || !top->geometry().contains(globalPos))
            continue;
        for (QWidget* w = top->childAt(top->mapFromGlobal(globalPos)); w; w = w->parentWidget())
            if (auto* grid = qobject_cast<ChannelGrid*>(w))
                return grid;
        return nullptr; // the topmost window there has no grid under the pointer
    }
    return nullptr;
}

int ChannelGrid::dropTargetAtGlobal(const QPoint& globalPos) const
{
    if (!rect().contains(mapFromGlobal(globalPos)))
        return 0;
    return dropTargetAt(viewport()->mapFromGlobal(globalPos).y());
}

bool ChannelGrid::dragRowsOut(const QPoint& globalPos)
{
    showDropIndicator(0);
    if (d->dragScroll)
        d->dragScroll->stop();
    ChannelGrid* other = otherGridAt(globalPos);
    if (d->dragOverOther && d->dragOverOther != other)
        d->dragOverOther->showDropIndicator(0);
    d->dragOverOther = other;
    if (other) {
        other->showDropIndicator(other->dropTargetAtGlobal(globalPos));
        return false;
    }
    // Another of our windows without a grid there: nothing would be dropped.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->geometry().contains(globalPos))
            return false;

    // Off the program's windows the desktop carries the channels on, to
    // another copy of the program or a spreadsheet.
    const ChannelSelection channels = selectedChannels();
    endDrag();
    d->pressChannel = 0;
    // The toolkit deletes the drag once the desktop is done with it: under
    // X11 that is after the exec() below has returned, when the other
    // program has the drop and only then fetches the channels from us. Had
    // we deleted it here, it would be given nothing.
    auto* drag = new QDrag(this);
    drag->setMimeData(channelsMimeData(channels));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    return true;
}

void ChannelGrid::releaseRowsOver(ChannelGrid* other, const QPoint& globalPos)
{
    other->showDropIndicator(0);
    const int target = other->dropTargetAtGlobal(globalPos);
    if (target <= 0)
        return;
    // The same exact form the clipboard and the desktop carry.
    const std::unique_ptr<QMimeData> mime(channelsMimeData(selectedChannels()));
    if (const auto block = blockOf(mime.get())) {
        other->window()->activateWindow();
        other->dropChannels(*block, target);
    }
}

// Entering is the first move over the grid.
void ChannelGrid::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void ChannelGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (!blockOf(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(event->source() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    showDropIndicator(dropTargetAt(event->position().toPoint().y()));
}

void ChannelGrid::dragLeaveEvent(QDragLeaveEvent* event)
{
    showDropIndicator(0);
    event->accept();
}

void ChannelGrid::dropEvent(QDropEvent* event)
{
    showDropIndicator(0);
    const auto block = blockOf(event->mimeData());
    if (!block) {
        event->ignore();
        return;
    }
    const int target = dropTargetAt(event->position().toPoint().y());
    if (event->source() == this) {
        // Back home: the rows move, as a drag that never left does.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        MoveSelectionBefore(target);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop is answered first; a question or warning about the channels
    // comes after, so the program they came from is not kept waiting on it.
    QTimer::singleShot(0, this, [this, channels = *block, target] {
        window()->activateWindow();
        dropChannels(channels, target);
    });
}

bool ChannelGrid::dropEventOnNumbers(QEvent* event)
{
    // The channel numbers stand beside the rows at the same heights.
    switch (event->type()) {
    case QEvent::DragEnter:
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        dropEvent(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

} // namespace ostrilo
