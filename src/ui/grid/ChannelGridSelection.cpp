// Selecting whole rows by their channel numbers (click, Shift+click,
// Ctrl+click, Shift+Up/Down) and dragging them to another place. A single
// cell stays the ordinary current cell; only whole rows count as a selection.

#include "ui/grid/ChannelGrid.h"

#include "ui/grid/ChannelGridPrivate.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace ostrilo {

// Model rows count from 0 and channels from 1, hence the + 1. The toolkit's list of selected rows
// comes in no promised order, so it is sorted; other methods here search and insert into the
// result as an ascending list. With fewer than two whole rows the answer is the current channel
// alone, so the result is not empty, and a size above 1 is what marks a block.
ChannelSelection ChannelGrid::selectedChannels() const
{
    ChannelSelection channels;
    if (selectionModel()) {
        for (const QModelIndex& index : selectionModel()->selectedRows())
            channels.push_back(index.row() + 1);
    }
    std::sort(channels.begin(), channels.end());
    if (channels.size() < 2)
        return {currentChannel()};
    return channels;
}

// With fewer than two channels the list itself is not read: the cell in `current` becomes the one
// selected, not its whole row. Otherwise each listed row is selected from first to last column,
// which is what makes it count in selectedRows().
void ChannelGrid::selectChannels(const ChannelSelection& channels, int current)
{
    const int column = std::max(currentColumn(), 0);
    if (channels.size() < 2) {
        // Straight to the selection model: the view would keep a selection
        // of several rows around a cell inside it.
        selectionModel()->setCurrentIndex(model()->index(current - 1, column), QItemSelectionModel::ClearAndSelect);
        d->anchorChannel = current;
        return;
    }
    QItemSelection selection;
    for (int c : channels)
        selection.select(model()->index(c - 1, 0), model()->index(c - 1, columnCount() - 1));
    // The current cell moves first and with NoUpdate, so this step leaves the selection alone; the
    // next one then replaces it as a whole.
    selectionModel()->setCurrentIndex(model()->index(current - 1, column), QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // An anchor still among the rows is kept, so later Shift steps go on from the same end. One
    // that fell out is replaced by the first row.
    if (std::find(channels.begin(), channels.end(), d->anchorChannel) == channels.end())
        d->anchorChannel = channels.front();
}

// The current cell has to move along with the selection, because selectedChannels() reports a
// single row through the current cell and not through the selected row.
void ChannelGrid::selectWholeRow(int channel)
{
    const int row = channel - 1;
    selectionModel()->setCurrentIndex(model()->index(row, std::max(currentColumn(), 0)), QItemSelectionModel::NoUpdate);
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    d->anchorChannel = channel;
}

QItemSelectionModel::SelectionFlags ChannelGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Working inside a selection of several rows (opening a cell editor of
    // one of them, for Ctrl+Enter) keeps the selection; anything else is the
    // ordinary single cell.
    if (index.isValid() && selectionModel() && selectionModel()->isRowSelected(index.row(), QModelIndex())
        && selectionModel()->selectedRows().size() > 1) {
        const bool sameRow = index.row() == currentRow();
        const auto type = event ? event->type() : QEvent::None;
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                           || type == QEvent::MouseButtonDblClick;
        // The cast relies on `mouse` being tested first: for a key event or a null event the &&
        // stops before it.
        const bool plainMouse = mouse && !(static_cast<const QMouseEvent*>(event)->modifiers()
                                           & (Qt::ShiftModifier | Qt::ControlModifier));
        const bool sideways = type == QEvent::KeyPress && sameRow;
        // Three cases keep the block: a call without an event for the current row, a mouse button
        // without Shift or Ctrl, and a key that stays in the current row, such as Left or Right.
        // Up or Down leads to another row, so it goes to the table's own rule and the block is
        // given up.
        if ((!event && sameRow) || plainMouse || sideways)
            return QItemSelectionModel::NoUpdate;
    }
    return QTableWidget::selectionCommand(index, event);
}

// Selects from the anchor to `channel`, in either direction. With anchor 5 and channel 3 that is 3
// to 5; if `add` is set and 5, 9 and 10 were selected, the union is 3, 4, 5, 9, 10. A lone current
// cell is not added, since it does not count as a selection.
void ChannelGrid::extendSelectionTo(int channel, bool add)
{
    const ChannelSelection selected = selectedChannels();
    // A stale anchor (the selection has moved on since) starts afresh here.
    if (std::find(selected.begin(), selected.end(), d->anchorChannel) == selected.end())
        d->anchorChannel = currentChannel();
    const int anchor = d->anchorChannel;
    ChannelSelection channels = ChannelRange(std::min(anchor, channel), std::max(anchor, channel));
    if (add && selected.size() > 1) {
        channels.insert(channels.end(), selected.begin(), selected.end());
        std::sort(channels.begin(), channels.end());
        channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    }
    selectChannels(channels, channel);
    d->anchorChannel = anchor;
}

bool ChannelGrid::extendSelectionKey(const QKeyEvent* event)
{
    // Arrow keys may carry the keypad flag, so it is masked out before the test for Shift alone.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
        return false;
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0)
        return false;
    // The step starts from the current cell, the moving end, so a block can shrink too: with
    // anchor 5 and current 8, Shift+Up leaves 5 to 7. At the first or last channel the target
    // stays put and the key still counts as handled.
    const int target = std::clamp(currentChannel() + step, 1, kChannelCount);
    extendSelectionTo(target, false);
    scrollTo(currentIndex());
    return true;
}

// The result is the channel to insert before, from 1 to kChannelCount + 1, the latter meaning
// after the last row. The last row is split at its middle, as there may be no space below it to
// point at.
int ChannelGrid::dropTargetAt(int y) const
{
    // Before the row under the pointer; below the last row means after it.
    const int row = verticalHeader()->logicalIndexAt(y);
    const int last = kChannelCount - 1;
    if (row == last && y > rowViewportPosition(last) + rowHeight(last) / 2)
        return kChannelCount + 1;
    if (row >= 0)
        return row + 1;
    // The header gives -1 where it has no row, so the sign of y tells above from below.
    return y < 0 ? 1 : kChannelCount + 1;
}

void ChannelGrid::showDropIndicator(int target)
{
    if (!d->dropIndicator) {
        auto* line = new QFrame(viewport());
        line->setObjectName(QStringLiteral("dropIndicator"));
        line->setFrameShape(QFrame::NoFrame);
        line->setAutoFillBackground(true);
        line->setBackgroundRole(QPalette::Highlight);
        d->dropIndicator = line;
    }
    if (target <= 0) {
        d->dropIndicator->hide();
        return;
    }
    // No row belongs to kChannelCount + 1, so its line is drawn at the bottom edge of the last
    // row.
    const int y = target > kChannelCount ? rowViewportPosition(kChannelCount - 1) + rowHeight(kChannelCount - 1)
                                         : rowViewportPosition(target - 1);
    // Three pixels centred on the row boundary: a boundary at 40 covers 39 to 41. At the top the
    // line starts at 0 so that it is not cut off.
    d->dropIndicator->setGeometry(0, std::max(0, y - 1), viewport()->width(), 3);
    d->dropIndicator->show();
    d->dropIndicator->raise();
}

void ChannelGrid::followDrag()
{
    // Above or below the rows the list scrolls on by itself, so any row can be reached.
    const bool outside = d->dragY < 0 || d->dragY >= viewport()->height();
    if (outside && (d->dragOverGrid || d->dragBelowGrid)) {
        if (!d->dragScroll) {
            d->dragScroll = new QTimer(this);
            d->dragScroll->setInterval(std::chrono::milliseconds(60));
            // A pointer held still sends no mouse moves, so each tick scrolls one step and calls
            // followDrag() again to work out the target for the rows now in view.
            connect(d->dragScroll, &QTimer::timeout, this, [this] {
                QScrollBar* bar = verticalScrollBar();
                bar->setValue(bar->value() + (d->dragY < 0 ? -bar->singleStep() : bar->singleStep()));
                followDrag();
            });
        }
        if (!d->dragScroll->isActive())
            d->dragScroll->start();
    } else if (d->dragScroll) {
        d->dragScroll->stop();
    }
    // Clamping picks a row in view even when the pointer is over the grid but above or below its
    // rows. Below the grid the list scrolls, yet the target is 0, meaning no place to drop.
    d->dropTarget = d->dragOverGrid ? dropTargetAt(std::clamp(d->dragY, 0, viewport()->height() - 1)) : 0;
    showDropIndicator(d->dropTarget);
}

// Leaves pressChannel alone, because the release handler still needs it afterwards to recognise a
// click. The drop target is wiped, so a caller that wants it must read it first.
void ChannelGrid::endDrag()
{
    d->dragPending = false;
    d->dragging = false;
    d->dropTarget = 0;
    if (d->dragScroll)
        d->dragScroll->stop();
    showDropIndicator(0);
    if (d->dragOverOther)
        d->dragOverOther->showDropIndicator(0);
    d->dragOverOther = nullptr;
}

bool ChannelGrid::isDraggingRows() const { return d->dragging; }

// Forgetting the pressed channel as well keeps the button release that follows from being taken
// for a click on that row.
void ChannelGrid::cancelRowDrag()
{
    endDrag();
    d->pressChannel = 0;
}

void ChannelGrid::numberMenu(const QPoint& pos, const QPoint& globalPos)
{
    // As a right click on a cell: the menu of the selection when the number
    // is part of it, otherwise of that row alone.
    const int row = verticalHeader()->logicalIndexAt(pos.y());
    if (row < 0 || d->dragging)
        return;
    CommitCellEditor();
    setFocus(Qt::MouseFocusReason);
    const int channel = row + 1;
    const ChannelSelection selected = selectedChannels();
    if (selected.size() > 1 && std::find(selected.begin(), selected.end(), channel) != selected.end())
        selectChannels(selected, channel);
    else
        selectWholeRow(channel);
    emit popupMenuRequested(globalPos);
}

bool ChannelGrid::channelNumberMouse(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Other buttons do nothing on the press; the right one opens its menu on release.
        if (event->button() != Qt::LeftButton)
            return true;
        const int row = verticalHeader()->logicalIndexAt(pos.y());
        if (row < 0)
            return true;
        CommitCellEditor();
        setFocus(Qt::MouseFocusReason);
        const int channel = row + 1;
        const auto modifiers = event->modifiers();
        const ChannelSelection selected = selectedChannels();
        const bool isSelected = std::find(selected.begin(), selected.end(), channel) != selected.end();
        if (modifiers & Qt::ShiftModifier) {
            extendSelectionTo(channel, modifiers & Qt::ControlModifier);
        } else if (modifiers & Qt::ControlModifier) {
            // The list begins with the current channel even when no whole row is selected, so
            // Ctrl+click on 7 with the cell in 3 gives 3 and 7. Ctrl+click on 5 in a block of 3
            // and 5 leaves row 3.
            ChannelSelection channels = selected;
            if (isSelected)
                channels.erase(std::find(channels.begin(), channels.end(), channel));
            else
                channels.insert(std::upper_bound(channels.begin(), channels.end(), channel), channel);
            if (channels.size() > 1) {
                selectChannels(channels, channel);
                // selectChannels() may have kept an older anchor; the next Shift+click is to reach
                // from the row just clicked.
                d->anchorChannel = channel;
            } else {
                // What is left is one row: it stays selected, and current.
                selectWholeRow(channels.empty() ? channel : channels.front());
            }
        } else {
            // Pressing inside a selection may be the start of dragging it;
            // anywhere else it selects the one row, whole, so that it shows
            // what a drag would take.
            if (!isSelected || selected.size() < 2)
                selectWholeRow(channel);
            d->anchorChannel = channel;
            // Set for a plain press alone, so a Shift or Ctrl press does not begin a drag.
            d->dragPending = true;
            d->pressChannel = channel;
            d->pressPos = pos;
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (!d->dragPending || !(event->buttons() & Qt::LeftButton))
            return true;
        // The distance counts until the drag has begun; after that, moving back near the start
        // does not end it.
        if (!d->dragging && (pos - d->pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        const QPoint global = event->globalPosition().toPoint();
        d->dragging = true;
        if (!window()->rect().contains(window()->mapFromGlobal(global))) {
            dragRowsOut(global);
            return true;
        }
        // Back inside our own window, the other grid must be forgotten, since the release handler
        // gives it precedence over a drop here.
        if (d->dragOverOther) {
            d->dragOverOther->showDropIndicator(0);
            d->dragOverOther = nullptr;
        }
        d->dragY = pos.y();
        const QPoint local = mapFromGlobal(global);
        d->dragOverGrid = rect().contains(local);
        d->dragBelowGrid = local.y() >= height() && local.x() >= 0 && local.x() < width();
        followDrag();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (event->button() == Qt::RightButton) {
            numberMenu(pos, event->globalPosition().toPoint());
            return true;
        }
        if (event->button() != Qt::LeftButton)
            return true;
        const QPoint global = event->globalPosition().toPoint();
        // The place is checked again because dropTarget can still hold the last row passed here
        // after the pointer has left the window.
        const bool dropped = d->dragging && d->dropTarget > 0 && rect().contains(mapFromGlobal(global));
        const bool dragged = d->dragging;
        const int target = d->dropTarget;
        // All of this is copied before endDrag() resets it. The drag is thus over before any rows
        // move or the other grid asks a question.
        const QPointer<ChannelGrid> other = d->dragOverOther;
        d->dragOverOther = nullptr;
        endDrag();
        if (other && dragged) {
            releaseRowsOver(other, global);
        } else if (dropped) {
            MoveSelectionBefore(target);
        } else if (dragged) {
            // Released away from the rows: nothing moves.
        } else if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && d->pressChannel > 0) {
            // A click, not a drag, inside a selection picks that row alone.
            const ChannelSelection selected = selectedChannels();
            // The press left the block whole in case a drag followed. None did, so it shrinks to
            // the one cell in the pressed row.
            if (selected.size() > 1)
                selectChannels({d->pressChannel}, d->pressChannel);
        }
        d->pressChannel = 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace ostrilo
