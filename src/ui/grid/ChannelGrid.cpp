#include "ui/grid/ChannelGrid.h"

#include "channels/ChannelRecord.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGridPrivate.h"
#include "ui/grid/FixedWidthHeader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace ostrilo {

namespace {
constexpr int kRows = kChannelCount;
constexpr int kColumns = 6;
// The columns share the grid's width less this margin (scroll bar and frame).
constexpr int kMarginTwips = 350;
constexpr double kTwipsPerInch = 1440.0;

Qt::Alignment cellAlignment(int column)
{
    // RX, TX, Decode and Encode are right-aligned, TX Power and Scan Add centred.
    return column <= ChannelGrid::EncodeColumn ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter;
}
} // namespace

ChannelGrid::ChannelGrid(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QTableWidget(parent), d(std::make_unique<Private>(app, dialogs))
{
    setObjectName(QStringLiteral("msgMemChannel"));
    setAccessibleName(tr("Memory Channels"));
    // The numbers' width is ours (layOutColumns) before there are rows for
    // the toolkit to measure it by.
    setVerticalHeader(new FixedWidthHeader(this));
    layOutColumns();
    // A change of the rows places an open editor, so the editors come first.
    setUpEditors();
    setColumnCount(kColumns);
    setRowCount(kRows);
    setHorizontalHeaderLabels({tr("RX Frequency"), tr("TX Frequency"), tr("Decode"), tr("Encode"), tr("TX Power"),
                               tr("Scan Add")});
    // The rows are numbered from 1 by the table itself; labels of our own
    // would cost an item per row for the same numbers.

    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            auto* it = new QTableWidgetItem;
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            it->setTextAlignment(cellAlignment(c + 1));
            setItem(r, c, it);
        }
    }

    // Cells change only through our own editors.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false); // Tab leaves the grid, as in the other controls
    setWordWrap(false);

    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setDefaultAlignment(Qt::AlignCenter);
    }
    horizontalHeader()->setStretchLastSection(false);

    // The channel numbers select whole rows and drag them; the header's own
    // clicking stays off.
    verticalHeader()->viewport()->installEventFilter(this);
    // Channels dragged from another window may be dropped on the rows or their numbers.
    setAcceptDrops(true);
    verticalHeader()->viewport()->setAcceptDrops(true);
    watchClipboard();

    d->corner = findChild<QAbstractButton*>();
    if (d->corner)
        d->corner->installEventFilter(this);

    // No editor may stay over a cell that has moved away.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ChannelGrid::CommitCellEditor);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ChannelGrid::CommitCellEditor);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &ChannelGrid::placeEditor);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &ChannelGrid::placeEditor);

    setCurrentCell(0, 0);
    setProperty("helpContext", helpContextFor(RxColumn));
    layOutColumns();
}

ChannelGrid::~ChannelGrid() = default;

int ChannelGrid::currentChannel() const { return currentRow() + 1; }
int ChannelGrid::currentGridColumn() const { return currentColumn() + 1; }
void ChannelGrid::setCurrentGridCell(int channel, int column) { setCurrentCell(channel - 1, column - 1); }

QString ChannelGrid::cellText(int channel, int column) const
{
    const auto* it = item(channel - 1, column - 1);
    return it ? it->text() : QString();
}

void ChannelGrid::setCellText(int channel, int column, const QString& text)
{
    auto* it = item(channel - 1, column - 1);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setTextAlignment(cellAlignment(column));
        setItem(channel - 1, column - 1, it);
    }
    it->setText(text);
}

QStringList ChannelGrid::rowTexts(int channel) const
{
    QStringList texts;
    for (int c = 1; c <= kColumns; ++c)
        texts << cellText(channel, c);
    return texts;
}

void ChannelGrid::setRowTexts(int channel, const QStringList& texts)
{
    for (int c = 1; c <= kColumns; ++c)
        setCellText(channel, c, texts.value(c - 1));
}

void ChannelGrid::RefreshFromImage()
{
    // An edit begun on the image that has just been replaced must not land in the new one.
    discardEditor();
    RefreshRows();
    clearSelection(); // rows selected in the image before mean nothing in this one
    setCurrentGridCell(1, RxColumn);
    scrollTo(currentIndex());
}

void ChannelGrid::ClearAll()
{
    discardEditor();
    for (int n = 1; n <= kRows; ++n)
        setRowTexts(n, {});
    clearSelection();
    setCurrentGridCell(1, RxColumn);
    scrollTo(currentIndex());
    setFocus();
}

QWidget* ChannelGrid::cornerCell() const { return d->corner; }

void ChannelGrid::layOutColumns()
{
    const int margin = qRound(kMarginTwips * logicalDpiX() / kTwipsPerInch);
    const int w = qMax(0, width() - margin);
    verticalHeader()->setFixedWidth(qRound(w / 13.0));
    const int columnWidth = qRound(2.0 * w / 13.0);
    for (int c = 0; c < kColumns; ++c)
        setColumnWidth(c, columnWidth);
}

void ChannelGrid::resizeEvent(QResizeEvent* event)
{
    layOutColumns();
    QTableWidget::resizeEvent(event);
    placeEditor();
}

void ChannelGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    placeEditor();
}

void ChannelGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A move made from code while an editor is open: the editor belongs to
    // the old cell, so commit it there rather than leave it floating.
    if (isEditing() && current.isValid()
        && (current.row() != d->editChannel - 1 || current.column() != d->editColumn - 1))
        commitOpenEditor();
    QTableWidget::currentChanged(current, previous);
    if (current.isValid())
        setProperty("helpContext", helpContextFor(current.column() + 1));
}

// Typing letters does not jump to a matching row: the grid is typed into, not searched.
void ChannelGrid::keyboardSearch(const QString&) {}

bool ChannelGrid::runRowShortcut(const QKeyEvent* event, bool byCharacter)
{
    int key = 0;
    if (onlyControl(event) && (event->key() == Qt::Key_C || event->key() == Qt::Key_V || event->key() == Qt::Key_I
                               || event->key() == Qt::Key_D)) {
        key = event->key();
    } else if ((byCharacter || onlyControl(event)) && event->text().size() == 1 && event->key() != Qt::Key_Tab
               && event->key() != Qt::Key_Backtab) {
        // What Ctrl+C, Ctrl+V, Ctrl+I and Ctrl+D type.
        switch (event->text().at(0).unicode()) {
        case 3: key = Qt::Key_C; break;
        case 22: key = Qt::Key_V; break;
        case 9: key = Qt::Key_I; break;
        case 4: key = Qt::Key_D; break;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_C: CopyChannel(); return true;
    case Qt::Key_V: PasteChannel(); return true;
    case Qt::Key_I: InsertChannel(); return true;
    case Qt::Key_D: DeleteChannel(); return true;
    default: return false;
    }
}

void ChannelGrid::EnterOnGrid()
{
    const int channel = currentChannel();
    int column = currentGridColumn();
    if (channel < 1 || column < 1)
        return;
    // Tone, power and scan need an RX frequency first, and Encode a TX frequency.
    const bool rxEmpty = cellText(channel, RxColumn).isEmpty();
    if (rxEmpty && column != RxColumn)
        column = RxColumn;
    else if (!rxEmpty && column == EncodeColumn && cellText(channel, TxColumn).isEmpty())
        column = TxColumn;
    if (column != currentGridColumn())
        setCurrentGridCell(channel, column);
    OpenCellEditor();
}

void ChannelGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys an editor did not want bubble up to here; they are not the grid's.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Escape && isDraggingRows()) {
        cancelRowDrag();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && noCommandModifier(event)) {
        EnterOnGrid();
        return;
    }
    if (runRowShortcut(event, false) || extendSelectionKey(event))
        return;

    QChar typed;
    if (noCommandModifier(event)) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            typed = QChar('0' + (key - Qt::Key_0));
        else if (key == Qt::Key_Period || (key == Qt::Key_Comma && (event->modifiers() & Qt::KeypadModifier)))
            typed = QChar('.');
    }
    if (!typed.isNull()) {
        const int channel = currentChannel();
        int column = currentGridColumn();
        if (column == TxColumn && cellText(channel, RxColumn).isEmpty()) {
            column = RxColumn;
            setCurrentGridCell(channel, column);
        }
        if (column == RxColumn || column == TxColumn) {
            OpenCellEditor();
            d->txtMemChannel->setText(QString(typed));
            d->txtMemChannel->deselect();
            d->txtMemChannel->setCursorPosition(1);
        }
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ChannelGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (index != currentIndex())
        setCurrentIndex(index);
    // The right button asks for the channel menu of the row clicked, as it
    // does in the frequency editor; the menu's commands act on the current row.
    if (event->button() == Qt::RightButton)
        emit popupMenuRequested(event->globalPosition().toPoint());
    else
        EnterOnGrid();
}

void ChannelGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The Menu key (Shift+F10 on Windows): the channel menu over the current
    // cell, as the right button opens it over the cell clicked.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QTableWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    emit popupMenuRequested(viewport()->mapToGlobal(visualRect(currentIndex()).center()));
}

bool ChannelGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalHeader()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return channelNumberMouse(static_cast<QMouseEvent*>(event));
        default:
            return dropEventOnNumbers(event);
        }
    }
    if (watched == d->corner && d->corner) {
        switch (event->type()) {
        case QEvent::Paint: {
            // The corner is a header cell like the others and carries "CH".
            QPainter painter(d->corner);
            QStyleOptionHeader option;
            option.initFrom(d->corner);
            option.state |= QStyle::State_Raised;
            option.rect = d->corner->rect();
            option.position = QStyleOptionHeader::OnlyOneSection;
            option.orientation = Qt::Horizontal;
            option.text = tr("CH");
            option.textAlignment = Qt::AlignCenter;
            painter.setFont(horizontalHeader()->font());
            option.fontMetrics = painter.fontMetrics();
            style()->drawControl(QStyle::CE_Header, &option, &painter, d->corner);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                return false;
            // The way into the memory map editor: Ctrl+Shift, right button, here and nowhere else.
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton
                && mouse->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                && d->corner->rect().contains(mouse->position().toPoint()))
                emit memoryMapRequested();
            return true;
        }
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
    if (watched == d->txtMemChannel) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return frequencyEditorKey(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return frequencyEditorMouse(static_cast<QMouseEvent*>(event));
        case QEvent::ContextMenu:
            return true; // never the toolkit's edit menu
        case QEvent::FocusOut:
            editorFocusOut(d->txtMemChannel, static_cast<QFocusEvent*>(event));
            return false;
        default:
            return false;
        }
    }
    if (watched == d->cboQtDqt || watched == d->cboPowerScan) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Alt+Up and Alt+Down open and close the list here, not move channels.
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::AltModifier)
                event->accept();
            return false;
        }
        case QEvent::KeyPress:
            return listEditorKey(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            // A list laid over its cell is the cell: the right button asks
            // for the channel menu there too, and opens no list.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                return false;
            if (event->type() == QEvent::MouseButtonRelease)
                emit popupMenuRequested(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::FocusOut:
            editorFocusOut(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event));
            return false;
        default:
            return false;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

} // namespace ostrilo
