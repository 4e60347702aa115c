/*
 * Holds the channel table of 128 rows and six columns, with three hidden editors that lie over its
 * cells. Callers count channels and columns from 1 while the table counts from 0, so the accessors
 * here shift by one in both directions. Cells start without items: reading copes with that and
 * writing creates them, and the row functions go through the cell functions to get both.
 */
#include "ui/ChannelGrid.h"

#include "image/modMain.h"
#include "platform/UserDialogs.h"

#include <QComboBox>
#include <QLineEdit>

namespace ostrilo {

struct ChannelGrid::Private {
    modMain& app;
    UserDialogs& dialogs;
    QLineEdit* txtMemChannel = nullptr;
    QComboBox* cboQtDqt = nullptr;
    QComboBox* cboPowerScan = nullptr;
};

ChannelGrid::ChannelGrid(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QTableWidget(128, 6, parent), d(std::make_unique<Private>(Private{app, dialogs}))
{
    setObjectName(QStringLiteral("msgMemChannel"));
    setHorizontalHeaderLabels({tr("RX Frequency"), tr("TX Frequency"), tr("Decode"), tr("Encode"), tr("TX Power"),
                               tr("Scan Add")});
    // The editors are children of the viewport, so they share the cells' coordinates and are
    // deleted with it.
    d->txtMemChannel = new QLineEdit(viewport());
    d->cboQtDqt = new QComboBox(viewport());
    d->cboPowerScan = new QComboBox(viewport());
    d->txtMemChannel->hide();
    d->cboQtDqt->hide();
    d->cboPowerScan->hide();
}

ChannelGrid::~ChannelGrid() = default;

// Without a current cell the table reports row -1, so this gives 0, which is no channel.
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
        // The table takes ownership of the item, so nothing here deletes it.
        setItem(channel - 1, column - 1, it);
    }
    it->setText(text);
}

QStringList ChannelGrid::rowTexts(int channel) const
{
    QStringList texts;
    for (int c = 1; c <= 6; ++c)
        texts << cellText(channel, c);
    return texts;
}

void ChannelGrid::setRowTexts(int channel, const QStringList& texts)
{
    // value() gives an empty string past the end of the list, so a short list blanks the remaining
    // cells: two texts fill columns 1 and 2 and clear 3 to 6.
    for (int c = 1; c <= 6; ++c)
        setCellText(channel, c, texts.value(c - 1));
}

void ChannelGrid::RefreshFromImage() {}
void ChannelGrid::ClearAll() {}
void ChannelGrid::OpenCellEditor() {}
void ChannelGrid::CommitCellEditor() {}
bool ChannelGrid::isEditing() const { return false; }
void ChannelGrid::CopyChannel() {}
void ChannelGrid::PasteChannel() {}
void ChannelGrid::ClearChannel() {}
void ChannelGrid::DeleteChannel() {}
void ChannelGrid::InsertChannel() {}
bool ChannelGrid::hasCopy() const { return false; }
QLineEdit* ChannelGrid::txtMemChannel() const { return d->txtMemChannel; }
QComboBox* ChannelGrid::cboQtDqt() const { return d->cboQtDqt; }
QComboBox* ChannelGrid::cboPowerScan() const { return d->cboPowerScan; }

} // namespace ostrilo
