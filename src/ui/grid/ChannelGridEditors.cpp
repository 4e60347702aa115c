// The three in-place editors of the channel grid: opening over a cell,
// their keys, and what each commit writes into the image.

#include "ui/grid/ChannelGrid.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGridPrivate.h"
#include "ui/common/NamedControls.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ostrilo {

namespace {
// Limits typing only; the text that OpenCellEditor puts into the box is not cut to it.
constexpr int kMaxFrequencyChars = 9;

// Sets the flag for the lifetime of a commit or drop of an editor.
class ClosingGuard {
public:
    // The flag is no counter: the destructor clears it whatever it was before. Guards must
    // therefore not be nested, or the inner one would end the protection while the outer commit is
    // still at work.
    explicit ClosingGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~ClosingGuard() { flag_ = false; }
    ClosingGuard(const ClosingGuard&) = delete;
    ClosingGuard& operator=(const ClosingGuard&) = delete;

private:
    bool& flag_;
};

// Takes any table whose items convert to std::string and keeps their order, so the tone, power and
// scan tables can share it.
QStringList listTexts(const auto& table)
{
    QStringList texts;
    for (const auto& t : table)
        texts << QString::fromStdString(t);
    return texts;
}
} // namespace

// Creates the editors once, hidden, and reuses them for every cell. They are children of the
// viewport because visualRect answers in viewport coordinates. This must run before anything calls
// openEditor, which uses the three pointers unchecked.
void ChannelGrid::setUpEditors()
{
    d->txtMemChannel = new QLineEdit(viewport());
    d->txtMemChannel->setObjectName(QStringLiteral("txtMemChannel"));
    d->txtMemChannel->setFrame(false);
    d->txtMemChannel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->txtMemChannel->setContextMenuPolicy(Qt::NoContextMenu);
    // Only typed digits may reach the box: no drops, no input-method text.
    d->txtMemChannel->setAcceptDrops(false);
    d->txtMemChannel->setAttribute(Qt::WA_InputMethodEnabled, false);

    d->cboQtDqt = new QComboBox(viewport());
    d->cboQtDqt->setObjectName(QStringLiteral("cboQtDqt"));
    d->cboQtDqt->addItems(listTexts(ToneTable()));

    // Gets no items here, since it serves two columns; OpenCellEditor fills it for the column at
    // hand.
    d->cboPowerScan = new QComboBox(viewport());
    d->cboPowerScan->setObjectName(QStringLiteral("cboPowerScan"));

    for (QWidget* editor : {static_cast<QWidget*>(d->txtMemChannel), static_cast<QWidget*>(d->cboQtDqt),
                            static_cast<QWidget*>(d->cboPowerScan)}) {
        editor->hide();
        // As event filter the grid gets each event before the editor does, which lets a handler
        // such as frequencyEditorKey keep a key away from the text box.
        editor->installEventFilter(this);
    }
}

QLineEdit* ChannelGrid::txtMemChannel() const { return d->txtMemChannel; }
QComboBox* ChannelGrid::cboQtDqt() const { return d->cboQtDqt; }
QComboBox* ChannelGrid::cboPowerScan() const { return d->cboPowerScan; }

// The open editor is not recorded anywhere: it is the one that is not hidden. isHidden is used
// because isVisible would also be false while the window itself is not shown, and an edit in
// progress would then seem to be over.
QWidget* ChannelGrid::openEditor() const
{
    if (!d->txtMemChannel->isHidden())
        return d->txtMemChannel;
    if (!d->cboQtDqt->isHidden())
        return d->cboQtDqt;
    if (!d->cboPowerScan->isHidden())
        return d->cboPowerScan;
    return nullptr;
}

bool ChannelGrid::isEditing() const { return openEditor() != nullptr; }

// Goes by the cell being edited, not the current one, which may already be another. Channels and
// columns count from 1 and the model from 0, hence the - 1.
void ChannelGrid::placeEditor()
{
    QWidget* editor = openEditor();
    if (!editor)
        return;
    editor->setGeometry(visualRect(model()->index(d->editChannel - 1, d->editColumn - 1)));
}

void ChannelGrid::OpenCellEditor()
{
    if (isEditing())
        commitOpenEditor();
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    scrollTo(index); // before the editor shows: a scroll commits any open editor

    const int channel = index.row() + 1;
    const int column = index.column() + 1;
    const QString text = cellText(channel, column);
    // Set only after the old editor has been committed above, because that commit still reads
    // these two fields to find its own cell.
    d->editChannel = channel;
    d->editColumn = column;

    QWidget* editor = nullptr;
    switch (column) {
    case RxColumn:
    case TxColumn:
        d->textAtOpen = text;
        d->txtMemChannel->setText(text);
        // With everything selected, the first typed digit replaces the old text, and it also
        // passes the length check in frequencyEditorKey when the box is already full.
        d->txtMemChannel->selectAll();
        editor = d->txtMemChannel;
        break;
    case DecodeColumn:
    case EncodeColumn:
        // A text that is not in the list gives -1, so the list opens with nothing chosen and
        // CommitTone writes nothing unless an entry is picked.
        d->cboQtDqt->setCurrentIndex(d->cboQtDqt->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        editor = d->cboQtDqt;
        break;
    default:
        // Cleared first, or the texts of the other column would remain. Adding items to an empty
        // list makes the first one current, so the index must be set afterwards, even when it is
        // -1.
        d->cboPowerScan->clear();
        d->cboPowerScan->addItems(column == PowerColumn ? listTexts(kPowerTexts) : listTexts(kScanTexts));
        d->cboPowerScan->setCurrentIndex(
            d->cboPowerScan->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        editor = d->cboPowerScan;
        break;
    }
    editor->setProperty("helpContext", helpContextFor(column));
    nameEditor(editor, horizontalHeaderItem(index.column())->text(), tr("channel %1").arg(channel));
    editor->setGeometry(visualRect(index));
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
}

// Callers hold a ClosingGuard, because the focus change made here reaches editorFocusOut, which
// would otherwise take it for leaving the editor and commit.
void ChannelGrid::hideEditor(QWidget* editor)
{
    // Hand the focus to the grid first: hiding a focused widget would send
    // it on to whatever control follows in the window.
    if (editor->hasFocus() || window()->focusWidget() == editor)
        setFocus(Qt::OtherFocusReason);
    editor->hide();
}

// Closes the open editor without writing its value to the image.
void ChannelGrid::discardEditor()
{
    QWidget* editor = openEditor();
    if (!editor)
        return;
    ClosingGuard guard(d->closing);
    hideEditor(editor);
}

// With no editor open, openEditor returns null, which matches none of the branches. The focus is
// not forced back to the grid, so a control the user has just gone to keeps it.
void ChannelGrid::commitOpenEditor()
{
    if (d->closing)
        return;
    QWidget* editor = openEditor();
    if (editor == d->txtMemChannel)
        CommitFrequency();
    else if (editor == d->cboQtDqt)
        CommitTone();
    else if (editor == d->cboPowerScan)
        CommitPowerScan();
}

// For keys and commands, after which the user goes on working in the grid: unlike commitOpenEditor
// it always ends an edit with the focus there.
void ChannelGrid::CommitCellEditor()
{
    if (!isEditing() || d->closing)
        return;
    commitOpenEditor();
    setFocus(Qt::OtherFocusReason);
}

void ChannelGrid::editorFocusOut(QWidget* editor, const QFocusEvent* event)
{
    // A hidden editor has already been committed or dropped, so a focus event that still arrives
    // must not write its text again.
    if (d->closing || editor->isHidden())
        return;
    // A popup (the list's drop-down, a menu) or another window taking over
    // is not leaving the editor.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason
        || QApplication::activePopupWidget())
        return;
    commitOpenEditor();
}

// An empty RX text erases the channel, an RX text in an unused row creates one, and in a used row
// it changes the receive frequency only. A TX text is stored relative to the channel's RX. The
// editor closes in each case, even when nothing is written.
void ChannelGrid::CommitFrequency()
{
    ClosingGuard guard(d->closing);
    const int channel = d->editChannel;
    const int column = d->editColumn;
    const QString typed = d->txtMemChannel->text();
    // Hidden before the range warning can appear, so no open editor is left behind the message
    // box.
    hideEditor(d->txtMemChannel);

    modMain& app = d->app;
    const int base = Addr::channelBase(channel);
    bool edited = false;

    if (column == RxColumn && typed.isEmpty()) {
        setRowTexts(channel, {});
        edited = app.apply("RX Frequency", [&](RadioImage& img) {
            // The end address is the record's last byte, hence the - 1. Blanking the record and
            // clearing both marks happen in one apply, so a single undo brings the whole channel
            // back.
            img.fill(base, base + Addr::ChannelRecordSize - 1, 0xFF);
            SetChannelInUse(img, channel, false);
            SetChannelScan(img, channel, false);
        });
    } else if (column == RxColumn) {
        const auto result =
            NormalizeChannelFrequency(typed.toStdString(), app.band().BandLowerMHz, app.band().BandUpperMHz);
        // The warning does not end the commit. From here on result.text is shown and stored, not
        // what was typed.
        if (result.outOfRange)
            d->dialogs.warn(this, tr("Frequency is out of range."));
        const QString text = QString::fromStdString(result.text);
        // An empty Decode text marks a row without a channel. It has to be read before the row is
        // filled further down, where Decode becomes "None" and the next edit of this row counts as
        // a change to an existing channel.
        const bool newChannel = cellText(channel, DecodeColumn).isEmpty();
        setCellText(channel, RxColumn, text);
        edited = app.apply("RX Frequency", [&](RadioImage& img) {
            StoreFrequencyText(img, base + ChannelRecord::RxFreq, result.text);
            if (!newChannel)
                return;
            // A record erased by the branch above holds 0xFF throughout, so a new channel needs
            // these fields written. With a zero offset it transmits where it receives, which is
            // why the row below gets the same text in RX and TX.
            StoreFrequencyText(img, base + ChannelRecord::TxOffset, FormatMHz3(0));
            img.set(base + ChannelRecord::ModeByte, 0x02); // simplex, high power
            img.set(base + ChannelRecord::FlagByte, 0x00);
            SetChannelInUse(img, channel, true);
            SetChannelScan(img, channel, true);
        });
        if (newChannel) {
            setRowTexts(channel, {text, text, QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("High"),
                                  QStringLiteral("Yes")});
        } else {
            // Offset and duplex stay, so the transmit frequency moved with the
            // receive one: show it as a refresh would.
            const auto row = ChannelRowFromImage(app.image(), channel);
            // Index 1 is the TX text. With an offset of +0.600, changing RX from 145.000 to
            // 145.100 moves TX from 145.600 to 145.700. If the image gives no TX text, the cell is
            // left alone.
            if (!row.cells[1].empty())
                setCellText(channel, TxColumn, QString::fromStdString(row.cells[1]));
        }
    } else if (!typed.isEmpty() && !cellText(channel, RxColumn).isEmpty()) {
        // A TX frequency needs the channel's RX; an empty text leaves the cell as it was.
        const auto result =
            NormalizeChannelFrequency(typed.toStdString(), app.band().BandLowerMHz, app.band().BandUpperMHz);
        if (result.outOfRange)
            d->dialogs.warn(this, tr("Frequency is out of range."));
        setCellText(channel, TxColumn, QString::fromStdString(result.text));
        // The RX text goes along because the record keeps the transmit side as an offset from the
        // receive frequency, not as a frequency of its own.
        const std::string rx = cellText(channel, RxColumn).toStdString();
        edited = app.apply("TX Frequency",
                           [&](RadioImage& img) { StoreTxFrequency(img, channel, rx, result.text); });
        // The channel now has a TX frequency, so an empty Encode cell gets a text. Only this cell
        // is touched; a tone already shown stays.
        if (cellText(channel, EncodeColumn).isEmpty())
            setCellText(channel, EncodeColumn, QStringLiteral("None"));
    }
    // The guard is still in force while the receivers run, so a call to CommitCellEditor from one
    // of them does nothing.
    if (edited)
        emit imageEdited();
}

void ChannelGrid::CommitTone()
{
    ClosingGuard guard(d->closing);
    const int channel = d->editChannel;
    const int column = d->editColumn;
    const int index = d->cboQtDqt->currentIndex();
    const QString text = d->cboQtDqt->currentText();
    hideEditor(d->cboQtDqt);
    // Nothing chosen, or a row without a channel: nothing to write.
    if (index < 0 || cellText(channel, RxColumn).isEmpty())
        return;

    setCellText(channel, column, text);
    const ToneCode code = ToneTextToCode(text.toStdString());
    // Decode and Encode differ only in where the tone is stored. Its code takes two bytes, the low
    // one first.
    const int field = Addr::channelBase(channel)
                      + (column == DecodeColumn ? ChannelRecord::DecodeTone : ChannelRecord::EncodeTone);
    if (d->app.apply(column == DecodeColumn ? "Decode" : "Encode", [&](RadioImage& img) {
            img.set(field, code.lo);
            img.set(field + 1, code.hi);
        }))
        emit imageEdited();
}

void ChannelGrid::CommitPowerScan()
{
    ClosingGuard guard(d->closing);
    const int channel = d->editChannel;
    const int column = d->editColumn;
    const int index = d->cboPowerScan->currentIndex();
    const QString text = d->cboPowerScan->currentText();
    hideEditor(d->cboPowerScan);
    if (index < 0 || cellText(channel, RxColumn).isEmpty())
        return;

    setCellText(channel, column, text);
    bool edited = false;
    if (column == PowerColumn) {
        // The text decides, not the list position, so these literals must match the entries of
        // kPowerTexts. "High" gives 2, "Mid" gives 1 and anything else 0; an entry renamed only in
        // the table would be stored as 0.
        const unsigned power = text == QLatin1String("High") ? 2 : text == QLatin1String("Mid") ? 1 : 0;
        edited = d->app.apply("TX Power", [&](RadioImage& img) {
            ChannelRecord::TxPower.set(img, Addr::channelBase(channel), power);
        });
    } else {
        const bool scan = text == QLatin1String("Yes");
        edited = d->app.apply("Scan Add", [&](RadioImage& img) { SetChannelScan(img, channel, scan); });
    }
    if (edited)
        emit imageEdited();
}

// Returns true when the key is used up and false when the text box should handle it. Row shortcuts
// are tried before the text checks, which would otherwise swallow them as characters that are not
// accepted.
bool ChannelGrid::frequencyEditorKey(QKeyEvent* event)
{
    const int key = event->key();
    // Noted before the commit, since the next cell is counted from the one edited: Enter goes from
    // RX to TX, and from TX to Decode.
    const int channel = d->editChannel;
    const int column = d->editColumn;

    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommitCellEditor();
        setCurrentGridCell(channel, column == RxColumn ? TxColumn : DecodeColumn);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // The guard keeps the focus change in hideEditor from committing the very text that Esc
        // gives up.
        ClosingGuard guard(d->closing);
        setCellText(channel, column, d->textAtOpen);
        hideEditor(d->txtMemChannel);
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false; // leaves the editor, which commits it
    if (runRowShortcut(event, true))
        return true;
    if (event->matches(QKeySequence::Paste))
        return true; // Shift+Insert and the like would bring in any text at all
    // The box's own undo and redo only go back over what this filter let in;
    // the window's Undo (a whole step) waits until the edit is committed.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return false;

    const QString text = event->text();
    if (text.isEmpty())
        return false; // caret movement
    const QChar c = text.at(0);
    // These two keys can carry a control character as their text, so the test for an empty text
    // does not catch them.
    if (text.size() == 1 && (c == QLatin1Char('\b') || c.unicode() == 0x7F))
        return false; // Backspace, Delete
    // Some keyboard layouts have a comma on the keypad's decimal key. It counts as a dot, which is
    // inserted by hand below because the event itself would bring in the comma.
    const bool keypadDecimal = key == Qt::Key_Comma && (event->modifiers() & Qt::KeypadModifier);
    const bool accepted = keypadDecimal
                          || (text.size() == 1 && noCommandModifier(event)
                              && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')));
    if (!accepted)
        return true;
    QLineEdit* edit = d->txtMemChannel;
    // With 145.12500 in the box, which is 9 characters, a further digit is swallowed. If part of
    // the text is selected the digit replaces it, so the key is let through.
    if (edit->text().size() >= kMaxFrequencyChars && !edit->hasSelectedText())
        return true;
    if (keypadDecimal) {
        edit->insert(QStringLiteral("."));
        return true;
    }
    return false;
}

bool ChannelGrid::listEditorKey(QKeyEvent* event)
{
    const int key = event->key();
    // Must come before the plain Enter test, which ignores modifiers and would commit just the one
    // cell.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && onlyControl(event) && hasBlockSelection()) {
        setFieldOfSelection();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int channel = d->editChannel;
        const int column = d->editColumn;
        CommitCellEditor();
        switch (column) {
        case DecodeColumn:
            // Asked after the commit. A channel without a TX frequency has no use for an Encode
            // tone, so Enter goes straight to power.
            setCurrentGridCell(channel, cellText(channel, TxColumn).isEmpty() ? PowerColumn : EncodeColumn);
            break;
        case EncodeColumn:
            setCurrentGridCell(channel, PowerColumn);
            break;
        case PowerColumn:
            setCurrentGridCell(channel, ScanColumn);
            break;
        default:
            // From the last column Enter goes on to RX of the next row, so channels can be entered
            // one after another with Enter alone. On the last channel the current cell stays.
            if (channel < kChannelCount) {
                setCurrentGridCell(channel + 1, RxColumn);
                scrollTo(currentIndex());
            }
            break;
        }
        return true;
    }
    return runRowShortcut(event, false);
}

// True means the event is used up. Left clicks pass through, so they still place the caret and
// select text.
bool ChannelGrid::frequencyEditorMouse(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        return false;
    // Other buttons do nothing to the text (no edit menu, no selection
    // paste); releasing the right one asks for the channel menu.
    if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::RightButton)
        emit popupMenuRequested(event->globalPosition().toPoint());
    return true;
}

} // namespace ostrilo
