#pragma once

#include "channels/ChannelBlock.h"
#include "channels/ChannelListOperations.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <QTableWidget>

class QComboBox;
class QLineEdit;
class QMimeData;

namespace ostrilo {

class modMain;
class UserDialogs;

// The main window's channel grid `msgMemChannel` with its three in-place
// editors. Channel n is table row n - 1. Callers number the grid's columns
// as the radio's users know them: 1..6 (RX, TX, Decode, Encode, TX Power,
// Scan Add) are table columns 0..5, and column 0, the channel numbers, is
// the vertical header.
class ChannelGrid : public QTableWidget {
    Q_OBJECT

public:
    enum Column { RxColumn = 1, TxColumn, DecodeColumn, EncodeColumn, PowerColumn, ScanColumn };

    ChannelGrid(modMain& app, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~ChannelGrid() override;

    int currentChannel() const;  // 1..128
    int currentGridColumn() const; // 1..6
    void setCurrentGridCell(int channel, int column);

    QString cellText(int channel, int column) const;
    void setCellText(int channel, int column, const QString& text);
    QStringList rowTexts(int channel) const;                 // six texts
    void setRowTexts(int channel, const QStringList& texts); // six texts

    // The grid half of RefreshMainView: every row from the image; then row 1, column 1 current.
    void RefreshFromImage();
    // New: every cell empty, row 1 column 1 current, the grid focused.
    void ClearAll();

    void OpenCellEditor();
    // Commits an open editor as if it had lost the focus and gives the grid the focus.
    void CommitCellEditor();
    bool isEditing() const;

    // Row operations on the current channel; each commits a pending edit first.
    void CopyChannel();
    void PasteChannel();
    void ClearChannel();
    void DeleteChannel();
    void InsertChannel();
    bool hasCopy() const;

    // Several rows selected by their channel numbers (ChannelGridSelection.cpp).
    // The selected channels, ascending; the current channel alone unless
    // more than one whole row is selected.
    ChannelSelection selectedChannels() const;
    bool hasBlockSelection() const { return selectedChannels().size() > 1; }
    // Selects these whole rows (one channel: just the current cell) and makes
    // `current` the current row, keeping the column.
    void selectChannels(const ChannelSelection& channels, int current);
    // Makes `channel` the current row and selects it whole, as a click on its number does.
    void selectWholeRow(int channel);

    // Commands on the selection (ChannelGridBlocks.cpp); each is one undo step.
    void MoveUp();
    void MoveDown();
    // Takes the selected channels out and puts them back before `target`
    // (129: after the last), as a drop of the dragged rows does.
    void MoveSelectionBefore(int target);
    // The selected rows, or all 128 when one row is selected.
    void SortByFrequency();
    void SortByName();
    void Compact();
    // Every row from the image, the current cell and selection staying.
    void RefreshRows();
    // A question before channels are lost: Yes and No, No the default.
    bool askToGoOn(const QString& text);
    // Whether `total` copied channels go in from channel `first`: yes when
    // all fit, else as the user answers whether to paste those that fit.
    bool pasteFits(int first, int total);

    QLineEdit* txtMemChannel() const;
    QComboBox* cboQtDqt() const;
    QComboBox* cboPowerScan() const;
    // The header cell above the channel numbers ("CH"), home of the hidden gesture.
    QWidget* cornerCell() const;

    // Help context numbers of the six columns (7007..7012).
    static int helpContextFor(int column) { return 7006 + column; }

signals:
    void channelCopied();                               // Paste may be enabled
    void popupMenuRequested(const QPoint& globalPos);   // right button released in the frequency editor
    void memoryMapRequested();                          // the hidden gesture on the header
    void imageEdited();                                 // a committed change reached the image

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString& search) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    // Grid keys and mouse (ChannelGrid.cpp).
    void EnterOnGrid();
    void layOutColumns();
    // Ctrl+C, Ctrl+V, Ctrl+I and Ctrl+D with Ctrl the only modifier; with
    // byCharacter (the frequency editor) also any key that types the
    // characters 3, 22, 9 or 4.
    bool runRowShortcut(const QKeyEvent* event, bool byCharacter);

    // Editors (ChannelGridEditors.cpp).
    void setUpEditors();
    void placeEditor();
    QWidget* openEditor() const;
    void hideEditor(QWidget* editor);
    void discardEditor();
    void commitOpenEditor();
    void CommitFrequency();
    void CommitTone();
    void CommitPowerScan();
    bool frequencyEditorKey(QKeyEvent* event);
    bool listEditorKey(QKeyEvent* event);
    bool frequencyEditorMouse(QMouseEvent* event);
    void editorFocusOut(QWidget* editor, const QFocusEvent* event);

    // Row operations (ChannelGridRows.cpp).
    void shiftRowTexts(int from, int to, int step);

    // Selection by channel numbers, Shift+Up/Down and dragging (ChannelGridSelection.cpp).
    bool channelNumberMouse(QMouseEvent* event);
    void numberMenu(const QPoint& pos, const QPoint& globalPos);
    bool extendSelectionKey(const QKeyEvent* event);
    void extendSelectionTo(int channel, bool add);
    void showDropIndicator(int target);
    void followDrag();
    void endDrag();
    bool isDraggingRows() const;
    // Esc while dragging: the rows stay where they were.
    void cancelRowDrag();
    int dropTargetAt(int y) const;

    // Channels to and from other windows (ChannelGridTransfer.cpp): the
    // clipboard's exact form beside the CSV text, and rows dragged out.
    QMimeData* channelsMimeData(const ChannelSelection& channels) const;
    void putOnClipboard(const ChannelSelection& channels);
    // Paste of channels another window copied; false when the clipboard
    // holds none, or this window's own last copy, which pastes as always.
    bool pasteCopiedElsewhere();
    // Dragged channels dropped here from another window: copied in before `target`, one step.
    void dropChannels(const ChannelBlock& block, int target);
    void tellOutsideBand(const ChannelBlock& block, const std::vector<std::size_t>& outside);
    // Paste may be offered once another window has copied channels.
    void watchClipboard();
    // The pointer has left the window while dragging rows: over another
    // window of the program its grid shows where they would go; over
    // anything else the drag goes on as the desktop's, carrying the channels.
    // True once the desktop's drag has ended.
    bool dragRowsOut(const QPoint& globalPos);
    void releaseRowsOver(ChannelGrid* other, const QPoint& globalPos);
    // The grid of another top-level window under the pointer, if any.
    ChannelGrid* otherGridAt(const QPoint& globalPos) const;
    // Before which channel a drop at this height of the rows goes, or 0 off the rows.
    int dropTargetAtGlobal(const QPoint& globalPos) const;
    bool dropEventOnNumbers(QEvent* event);

    // The same commands on a selection of several rows (ChannelGridBlocks.cpp).
    void copyBlock(const ChannelSelection& channels);
    void pasteBlock();
    void clearBlock(const ChannelSelection& channels);
    void deleteBlock(const ChannelSelection& channels);
    void insertBlock(const ChannelSelection& channels);
    void moveBy(int step);
    void rearrangeRange(const char* name, const std::function<void(RadioImage&, const ChannelSelection&)>& op);
    // Ctrl+Enter in a list editor: its value into every selected channel in use.
    void setFieldOfSelection();
    // Runs `op` as the step `name` and shows the image again; true when it changed anything.
    bool applyToRows(const char* name, const std::function<void(RadioImage&)>& op);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ostrilo
