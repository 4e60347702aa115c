#include "ui/dialogs/frmMemoryMap.h"

#include "image/modMain.h"
#include "ui/common/KeyRules.h"
#include "ui/common/NamedControls.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrilo {

namespace {
constexpr int kRows = RadioImage::kRowCount;
constexpr int kColumns = RadioImage::kRowSize;
constexpr int kVisibleRows = 16;
constexpr int kWidthParts = 19; // heading column 2 parts, each byte column 1

const QString kHexDigits = QStringLiteral("0123456789ABCDEF");

QString byteText(std::uint8_t b)
{
    return QString(kHexDigits.at(b >> 4)) + kHexDigits.at(b & 0x0F);
}

int hexValue(QChar c)
{
    const auto v = static_cast<int>(kHexDigits.indexOf(c.toUpper()));
    return v < 0 ? 0 : v;
}

bool isHexDigit(QChar c) { return c.unicode() < 0x80 && kHexDigits.contains(c.toUpper()); }
} // namespace

frmMemoryMap::frmMemoryMap(modMain& app, QWidget* parent)
    : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("frmMemoryMap"));
    setWindowTitle(QStringLiteral("Memory Map"));

    msgMemory_ = new QTableWidget(kRows, kColumns, this);
    msgMemory_->setObjectName(QStringLiteral("msgMemory"));
    msgMemory_->setAccessibleName(QStringLiteral("Memory Bytes"));
    msgMemory_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    msgMemory_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msgMemory_->setSelectionMode(QAbstractItemView::SingleSelection);
    msgMemory_->setTabKeyNavigation(false);
    msgMemory_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    msgMemory_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QStringList columnHeadings;
    for (int c = 0; c < kColumns; ++c)
        columnHeadings << QString(kHexDigits.at(c));
    QStringList rowHeadings;
    for (int r = 0; r < kRows; ++r)
        rowHeadings << byteText(static_cast<std::uint8_t>(r)) + QLatin1Char('_');
    msgMemory_->setHorizontalHeaderLabels(columnHeadings);
    msgMemory_->setVerticalHeaderLabels(rowHeadings);

    // Sizes follow the byte text: one part of the width holds "FF" with room
    // to spare (and the scroll bar), the heading column two parts.
    const QFontMetrics fm(msgMemory_->font());
    const int frame = 2 * msgMemory_->frameWidth();
    const int part = qMax(fm.horizontalAdvance(QStringLiteral("FF")) + 12,
                          msgMemory_->verticalScrollBar()->sizeHint().width() + frame + 2);
    const int rowHeight = fm.height() + 6;
    QHeaderView* top = msgMemory_->horizontalHeader();
    QHeaderView* left = msgMemory_->verticalHeader();
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setMinimumSectionSize(1);
    top->setDefaultSectionSize(part);
    top->setFixedHeight(rowHeight);
    top->setHighlightSections(false);
    left->setSectionResizeMode(QHeaderView::Fixed);
    left->setMinimumSectionSize(1);
    left->setDefaultSectionSize(rowHeight);
    left->setFixedWidth(2 * part);
    left->setDefaultAlignment(Qt::AlignCenter);
    left->setHighlightSections(false);
    msgMemory_->setFixedSize(kWidthParts * part, (kVisibleRows + 1) * rowHeight + frame);

    const RadioImage& image = app_.image();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            auto* cell = new QTableWidgetItem(byteText(image.cell(r, c)));
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            msgMemory_->setItem(r, c, cell);
        }
    }

    txtMemory_ = new QLineEdit(msgMemory_->viewport());
    txtMemory_->setObjectName(QStringLiteral("txtMemory"));
    txtMemory_->setFrame(false);
    txtMemory_->setAlignment(Qt::AlignCenter);
    // Only the key filter may put text in: no paste from a menu, no drops.
    txtMemory_->setContextMenuPolicy(Qt::NoContextMenu);
    txtMemory_->setAcceptDrops(false);
    // The middle-button paste of the X selection bypasses the key filter: it
    // too may leave no more than one byte's two digits.
    txtMemory_->setMaxLength(2);
    txtMemory_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), txtMemory_));
    txtMemory_->hide();
    txtMemory_->installEventFilter(this);

    lblAddr_ = new QLabel(this);
    lblAddr_->setObjectName(QStringLiteral("lblAddr"));
    lblAddr_->setFont(msgMemory_->font());

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblAddr_);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK_);
    bottom->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(msgMemory_);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    msgMemory_->installEventFilter(this);
    msgMemory_->viewport()->installEventFilter(this);
    connect(msgMemory_, &QTableWidget::currentCellChanged, this, &frmMemoryMap::msgMemory_CurrentCellChanged);
    // Scrolling would leave the editor over another byte.
    connect(msgMemory_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isEditing()) {
            CloseEditor(false);
            msgMemory_->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(cmdOK_, &QPushButton::clicked, this, &frmMemoryMap::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    msgMemory_->setCurrentCell(0, 0);
    msgMemory_CurrentCellChanged(0, 0);
}

void frmMemoryMap::msgMemory_CurrentCellChanged(int row, int column)
{
    if (row < 0 || column < 0)
        return;
    lblAddr_->setText(msgMemory_->verticalHeaderItem(row)->text().left(3) + kHexDigits.at(column));
}

bool frmMemoryMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMemory_) {
        if (event->type() == QEvent::KeyPress)
            return !txtMemory_KeyPress(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut) {
            if (isLeaving(static_cast<QFocusEvent*>(event)))
                CloseEditor(true);
        }
    } else if (watched == msgMemory_) {
        if (event->type() == QEvent::KeyPress)
            return !msgMemory_KeyPress(*static_cast<QKeyEvent*>(event));
    } else if (watched == msgMemory_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OpenEditor();
    }
    return QDialog::eventFilter(watched, event);
}

// True when the key may go on to the grid.
bool frmMemoryMap::msgMemory_KeyPress(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypadSeparator = key == Qt::Key_Comma && event.modifiers().testFlag(Qt::KeypadModifier);
    if (isEnter(&event) || keypadSeparator) {
        OpenEditor();
        return false;
    }
    const QString text = event.text();
    if (text.size() == 1 && isHexDigit(text.at(0)) && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        OpenEditor(text.toUpper());
        return false;
    }
    // Other characters would start the view's keyboard search.
    return text.isEmpty() || !(text.at(0).isPrint() || text.at(0).isSurrogate());
}

// True when the key may go on to the editor.
bool frmMemoryMap::txtMemory_KeyPress(const QKeyEvent& event)
{
    const int key = event.key();
    if (isEnter(&event)) {
        const int row = editRow_;
        const int column = editColumn_;
        CloseEditor(true);
        msgMemory_->setFocus(Qt::OtherFocusReason);
        if (column < kColumns - 1)
            msgMemory_->setCurrentCell(row, column + 1);
        else if (row < kRows - 1)
            msgMemory_->setCurrentCell(row + 1, 0);
        return false;
    }
    if (key == Qt::Key_Escape) {
        CloseEditor(false);
        msgMemory_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (key == Qt::Key_Backspace)
        return true;
    // Every other key but the digits is refused: Delete, Tab and the caret
    // keys too, so that a byte is only ever typed or backspaced.
    const QString text = event.text();
    if (text.size() == 1 && isHexDigit(text.at(0))) {
        if (txtMemory_->text().size() < 2 || txtMemory_->hasSelectedText())
            txtMemory_->insert(text.toUpper());
    }
    return false;
}

void frmMemoryMap::OpenEditor(const QString& typed)
{
    if (isEditing())
        CloseEditor(true);
    QTableWidgetItem* cell = msgMemory_->currentItem();
    if (!cell)
        return;
    // Before the edit begins, so that this scroll cancels nothing.
    msgMemory_->scrollToItem(cell);
    editRow_ = cell->row();
    editColumn_ = cell->column();
    remembered_ = cell->text();
    txtMemory_->setGeometry(msgMemory_->visualItemRect(cell));
    nameEditor(txtMemory_, QStringLiteral("Byte"),
               QStringLiteral("address ") + byteText(static_cast<std::uint8_t>(editRow_)) + kHexDigits.at(editColumn_));
    if (typed.isEmpty()) {
        txtMemory_->setText(remembered_);
        txtMemory_->selectAll();
    } else {
        txtMemory_->setText(typed);
        txtMemory_->end(false);
    }
    txtMemory_->show();
    txtMemory_->setFocus(Qt::OtherFocusReason);
}

void frmMemoryMap::CloseEditor(bool keep)
{
    if (!isEditing())
        return;
    QTableWidgetItem* cell = msgMemory_->item(editRow_, editColumn_);
    editRow_ = editColumn_ = -1;
    if (keep) {
        const QString typed = txtMemory_->text().toUpper();
        cell->setText(typed.isEmpty() ? QStringLiteral("FF") : typed.rightJustified(2, QLatin1Char('0')));
    } else {
        cell->setText(remembered_);
    }
    txtMemory_->hide();
}

void frmMemoryMap::cmdOK_Click()
{
    CloseEditor(true);
    app_.apply("Memory Map", [this](RadioImage& img) {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const QString text = msgMemory_->item(r, c)->text();
                img.setCell(r, c, static_cast<std::uint8_t>(hexValue(text.at(0)) << 4 | hexValue(text.at(1))));
            }
        }
    });
    accept();
}

} // namespace ostrilo
