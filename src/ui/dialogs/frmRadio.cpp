#include "ui/dialogs/frmRadio.h"

#include "image/Bcd.h"
#include "image/FrequencyRules.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/common/KeyRules.h"
#include "ui/common/NamedControls.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ostrilo {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kChannelColumnTwips = 1000;
constexpr int kFrequencyColumnTwips = 1430;
constexpr int kFrequencyColumn = 1;
constexpr int kVisibleRows = 10;

int twipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

int presetBase(int row) { return Addr::BroadcastTable + 4 * row; }
} // namespace

frmRadio::frmRadio(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), app_(app), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmRadio"));
    setWindowTitle(QStringLiteral("Radio"));

    // The heading column is a real column whose cells cannot become current,
    // so that "Radio CH" can head it like the frequency column.
    MSRadioGrid_ = new QTableWidget(kChannels, 2, this);
    MSRadioGrid_->setObjectName(QStringLiteral("MSRadioGrid"));
    MSRadioGrid_->setAccessibleName(QStringLiteral("Radio Channels"));
    MSRadioGrid_->setHorizontalHeaderLabels({QStringLiteral("Radio CH"), QStringLiteral("Frequency(MHz)")});
    MSRadioGrid_->verticalHeader()->hide();
    MSRadioGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MSRadioGrid_->horizontalHeader()->setHighlightSections(false);
    // The twips widths, or wider where the font needs it to show a heading whole.
    for (const auto& [column, twips] : {std::pair{0, kChannelColumnTwips}, std::pair{kFrequencyColumn, kFrequencyColumnTwips}})
        MSRadioGrid_->setColumnWidth(
            column, std::max(twipsToPixels(twips), MSRadioGrid_->horizontalHeader()->sectionSizeHint(column)));
    MSRadioGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSRadioGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    MSRadioGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSRadioGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MSRadioGrid_->setTabKeyNavigation(false);
    const QPalette pal = palette();
    for (int row = 0; row < kChannels; ++row) {
        auto* heading = new QTableWidgetItem(QString::number(row + 1));
        heading->setFlags(Qt::NoItemFlags);
        heading->setTextAlignment(Qt::AlignCenter);
        heading->setBackground(pal.button());
        heading->setForeground(pal.buttonText());
        MSRadioGrid_->setItem(row, 0, heading);
        auto* frequency = new QTableWidgetItem;
        frequency->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        MSRadioGrid_->setItem(row, kFrequencyColumn, frequency);
    }
    const int frame = 2 * MSRadioGrid_->frameWidth();
    MSRadioGrid_->setFixedSize(
        MSRadioGrid_->columnWidth(0) + MSRadioGrid_->columnWidth(kFrequencyColumn) +
            MSRadioGrid_->verticalScrollBar()->sizeHint().width() + frame,
        MSRadioGrid_->horizontalHeader()->sizeHint().height() +
            kVisibleRows * MSRadioGrid_->verticalHeader()->defaultSectionSize() + frame);
    MSRadioGrid_->installEventFilter(this);
    MSRadioGrid_->viewport()->installEventFilter(this);

    // Laid over the cell being edited; scrolling the viewport carries it along.
    txtRadio_ = new QLineEdit(MSRadioGrid_->viewport());
    txtRadio_->setObjectName(QStringLiteral("txtRadio"));
    txtRadio_->setFrame(false);
    txtRadio_->hide();
    txtRadio_->installEventFilter(this);

    Frame1_ = new QGroupBox(QStringLiteral("Radio Channel"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Label1_ = new QLabel(QStringLiteral("Channel"), Frame1_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    cboRadioCh_ = new QComboBox(Frame1_);
    cboRadioCh_->setObjectName(QStringLiteral("cboRadioCh"));
    for (int n = 1; n <= kChannels; ++n)
        cboRadioCh_->addItem(QStringLiteral("CH %1").arg(n));
    Label1_->setBuddy(cboRadioCh_);
    cboRadioCh_->installEventFilter(this);
    auto* frameLayout = new QHBoxLayout(Frame1_);
    frameLayout->addWidget(Label1_);
    frameLayout->addWidget(cboRadioCh_, 1);

    Command1_ = new QPushButton(QStringLiteral("OK"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command2_ = new QPushButton(QStringLiteral("Cancel"), this);
    Command2_->setObjectName(QStringLiteral("Command2"));

    auto* side = new QVBoxLayout;
    side->addWidget(Frame1_);
    side->addStretch(1);
    side->addWidget(Command1_);
    side->addWidget(Command2_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(MSRadioGrid_);
    layout->addLayout(side);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter in the editor goes on to the channel list.
    setTabOrder(MSRadioGrid_, txtRadio_);
    setTabOrder(txtRadio_, cboRadioCh_);
    setTabOrder(cboRadioCh_, Command1_);
    setTabOrder(Command1_, Command2_);

    const std::uint8_t selected = app_.image().at(Addr::BroadcastSelected);
    cboRadioCh_->setCurrentIndex(selected < kChannels ? selected : 0);
    for (int row = 0; row < kChannels; ++row) {
        const std::int64_t units = BcdValue(app_.image(), presetBase(row));
        if (units != 0)
            MSRadioGrid_->item(row, kFrequencyColumn)->setText(QString::fromStdString(FormatMHz(units)));
    }
    MSRadioGrid_->setCurrentCell(0, kFrequencyColumn);

    connect(Command1_, &QPushButton::clicked, this, &frmRadio::Command1_Click);
    connect(Command2_, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmRadio::frequencyText(int channel) const
{
    return MSRadioGrid_->item(channel - 1, kFrequencyColumn)->text();
}

bool frmRadio::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRadio_) {
        if (event->type() == QEvent::KeyPress)
            return !txtRadio_KeyPress(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut) {
            if (isLeaving(static_cast<QFocusEvent*>(event)))
                checkOnLeaving(static_cast<QFocusEvent*>(event), [this] { return txtRadio_LostFocus(); });
        }
    } else if (watched == MSRadioGrid_) {
        if (event->type() == QEvent::KeyPress)
            return !MSRadioGrid_KeyPress(*static_cast<QKeyEvent*>(event));
    } else if (watched == MSRadioGrid_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OpenEditor();
    } else if (watched == cboRadioCh_ && event->type() == QEvent::KeyPress) {
        if (isEnter(static_cast<QKeyEvent*>(event))) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True when the key may go on to the grid.
bool frmRadio::MSRadioGrid_KeyPress(const QKeyEvent& event)
{
    if (isEnter(&event)) {
        OpenEditor();
        return false;
    }
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 0x80) {
        OpenEditor(text);
        return false;
    }
    // Other characters would start the view's keyboard search.
    return text.isEmpty() || !(text.at(0).isPrint() || text.at(0).isSurrogate());
}

// True when the key may go on to the editor.
bool frmRadio::txtRadio_KeyPress(const QKeyEvent& event)
{
    const int key = event.key();
    if (isEnter(&event)) {
        focusNextChild();
        return false;
    }
    if (key == Qt::Key_Backspace)
        return true;
    // Every other key but the digits and the point is refused: Delete, Tab
    // and the caret keys too (Enter is the way on).
    const QString text = event.text();
    return text.size() == 1 && (text.at(0) == QLatin1Char('.') ||
                                (text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')));
}

void frmRadio::OpenEditor(const QString& typed)
{
    if (isEditing())
        txtRadio_LostFocus();
    const int row = qMax(MSRadioGrid_->currentRow(), 0);
    QTableWidgetItem* cell = MSRadioGrid_->item(row, kFrequencyColumn);
    MSRadioGrid_->setCurrentItem(cell);
    MSRadioGrid_->scrollToItem(cell);
    editRow_ = row;
    txtRadio_->setGeometry(MSRadioGrid_->visualItemRect(cell));
    nameEditor(txtRadio_, MSRadioGrid_->horizontalHeaderItem(kFrequencyColumn)->text(),
               QStringLiteral("radio channel %1").arg(row + 1));
    if (typed.isEmpty()) {
        txtRadio_->setText(cell->text());
        txtRadio_->selectAll();
    } else {
        txtRadio_->setText(typed);
        txtRadio_->end(false);
    }
    txtRadio_->show();
    txtRadio_->setFocus(Qt::OtherFocusReason);
}

bool frmRadio::txtRadio_LostFocus()
{
    if (!isEditing() || validating_)
        return false;
    validating_ = true;
    const QString typed = txtRadio_->text();
    QString text;
    bool warned = false;
    if (!typed.isEmpty()) {
        const FrequencyResult r = NormalizeBroadcastFrequency(typed.toStdString());
        warned = r.outOfRange;
        if (r.outOfRange)
            dialogs_.warn(this, kOutOfRange);
        text = QString::fromStdString(r.text);
    }
    MSRadioGrid_->item(editRow_, kFrequencyColumn)->setText(text);
    editRow_ = -1;
    txtRadio_->clear();
    txtRadio_->hide();
    validating_ = false;
    return warned;
}

void frmRadio::Command1_Click()
{
    txtRadio_LostFocus();
    const auto selected = static_cast<std::uint8_t>(cboRadioCh_->currentIndex());
    app_.apply("Radio Presets", [&](RadioImage& img) {
        img.set(Addr::BroadcastSelected, selected);
        img.fill(Addr::BroadcastTable, Addr::BroadcastUnusedLast, 0xFF);
        for (int row = 0; row < kChannels; ++row) {
            const QString text = MSRadioGrid_->item(row, kFrequencyColumn)->text();
            // The cells hold 7 to 9 characters ("0.50000" .. "999.99999"), where
            // packing by position from the right is exactly the BCD layout.
            if (!text.isEmpty())
                StoreFrequencyText(img, presetBase(row), text.toStdString());
        }
    });
    accept();
}

} // namespace ostrilo
