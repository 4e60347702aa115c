#include "ui/dialogs/frmMrEdit.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/common/KeyRules.h"
#include "ui/common/NamedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrilo {

namespace {

constexpr int kNameLength = Addr::ChannelNameLength;
bool onRaster5k(const QString& text) { return text.size() > 7 && text.at(7) == QLatin1Char('0'); }

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u == ' ' || u == '*' || u == '+' || u == '-' || u == '`')
        return true;
    if (u >= '0' && u <= '9')
        return true;
    // A-Z, then [ \ ] ^ _
    return u >= 'A' && u <= '_';
}

// Names are byte strings; Latin-1 keeps every stored byte as it was.
QString nameFromBytes(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }
std::string nameToBytes(const QString& text) { return text.toLatin1().toStdString(); }

std::string toStd(const QString& text) { return text.toStdString(); }

int indexOrZero(const QComboBox* box) { return std::max(0, box->currentIndex()); }

} // namespace

frmMrEdit::frmMrEdit(modMain& app, UserDialogs& dialogs, ChannelGrid& grid, int channel, QWidget* parent)
    : QDialog(parent), app_(app), dialogs_(dialogs), grid_(grid),
      channel_(channel >= 1 && channel <= kChannelCount ? channel : 1)
{
    setObjectName(QStringLiteral("frmMrEdit"));
    setWindowTitle(QStringLiteral("CHANNEL EDIT"));
    // The number is a plain label the focus never reaches; a screen reader
    // speaks the description as the dialog opens.
    setAccessibleDescription(QStringLiteral("Channel %1").arg(channel_));
    buildControls();
    loadChannel();
    txtRxFreq->setFocus();
}

void frmMrEdit::buildControls()
{
    QStringList tones;
    for (const auto& t : ToneTable())
        tones << QString::fromStdString(t);
    QStringList powers;
    for (const auto& t : kPowerTexts)
        powers << QString::fromStdString(t);

    auto* fraChannel = new QGroupBox(QStringLiteral("CHANNEL"), this);
    lblChNum = new QLabel(QString::number(channel_), fraChannel);
    lblChNum->setObjectName(QStringLiteral("lblChNum"));
    txtRxFreq = makeEdit(QStringLiteral("txtRxFreq"), fraChannel);
    TxtTxFreq = makeEdit(QStringLiteral("TxtTxFreq"), fraChannel);
    cboDecode = makeList(QStringLiteral("cboDecode"), tones, fraChannel);
    cboEncode = makeList(QStringLiteral("cboEncode"), tones, fraChannel);
    cboTxPower = makeList(QStringLiteral("cboTxPower"), powers, fraChannel);
    cboBankWide = makeList(QStringLiteral("cboBankWide"), {QStringLiteral("wide"), QStringLiteral("Narrow")}, fraChannel);
    cboChBeat = makeList(QStringLiteral("cboChBeat"),
                         {QStringLiteral("Off"), QStringLiteral("Beat Shift1"), QStringLiteral("Beat Shift2")},
                         fraChannel);
    cboChOption = makeList(QStringLiteral("cboChOption"),
                           {QStringLiteral("Off"), QStringLiteral("Compand"), QStringLiteral("Scramble")}, fraChannel);
    chkChTxStop = makeCheck(QStringLiteral("chkChTxStop"), QStringLiteral("Tx Stop"), fraChannel);
    chkChScan = makeCheck(QStringLiteral("chkChScan"), QStringLiteral("Scan Add"), fraChannel);
    chkChBCL = makeCheck(QStringLiteral("chkChBCL"), QStringLiteral("BCL"), fraChannel);
    chkChVox = makeCheck(QStringLiteral("chkChVox"), QStringLiteral("VOX"), fraChannel);

    auto* grid = new QGridLayout(fraChannel);
    // Each control right of its label, two to a row.
    const auto labelled = [&](const QString& text, QWidget* control, int row, int column) {
        grid->addWidget(makeLabel(text, control, fraChannel), row, column);
        grid->addWidget(control, row, column + 1);
    };
    labelled(QStringLiteral("Channel"), lblChNum, 0, 0);
    labelled(QStringLiteral("Rx Frequency"), txtRxFreq, 1, 0);
    labelled(QStringLiteral("Tx Frequency"), TxtTxFreq, 1, 2);
    labelled(QStringLiteral("Decode"), cboDecode, 2, 0);
    labelled(QStringLiteral("Encode"), cboEncode, 2, 2);
    labelled(QStringLiteral("Tx Power"), cboTxPower, 3, 0);
    labelled(QStringLiteral("W/N"), cboBankWide, 3, 2);
    labelled(QStringLiteral("Beat Shift"), cboChBeat, 4, 0);
    labelled(QStringLiteral("Option"), cboChOption, 4, 2);
    grid->addWidget(chkChTxStop, 5, 0);
    grid->addWidget(chkChScan, 5, 1);
    grid->addWidget(chkChBCL, 5, 2);
    grid->addWidget(chkChVox, 5, 3);

    auto* fraName = new QGroupBox(QStringLiteral("Channel Name"), this);
    TxtChName = makeEdit(QStringLiteral("TxtChName"), fraName);
    // Typing stops at five through the key filter; this only keeps pastes within the name's size.
    TxtChName->setMaxLength(kNameLength);
    auto* nameLayout = new QHBoxLayout(fraName);
    nameLayout->addWidget(TxtChName);

    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraChannel);
    layout->addWidget(fraName);
    layout->addLayout(buttons);
    // A form of fixed controls, like the other dialogs: nothing to gain from resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    chainFields(this,
                {txtRxFreq, TxtTxFreq, cboDecode, cboEncode, cboTxPower, cboBankWide, cboChBeat, cboChOption,
                 chkChTxStop, chkChScan, chkChBCL, chkChVox, TxtChName},
                {Command2, Command1});

    connect(Command2, &QPushButton::clicked, this, &frmMrEdit::OkClicked);
    connect(Command1, &QPushButton::clicked, this, &frmMrEdit::CancelClicked);
}

void frmMrEdit::loadChannel()
{
    const QStringList row = grid_.rowTexts(channel_);
    const QString rx = row.value(0);
    txtRxFreq->setText(rx);
    TxtTxFreq->setText(row.value(1));

    if (rx.isEmpty()) {
        setLocked(true);
    } else {
        // A cell that is no tone text reads as "None", as the record does.
        cboDecode->setCurrentIndex(std::max(0, cboDecode->findText(row.value(2))));
        cboEncode->setCurrentIndex(std::max(0, cboEncode->findText(row.value(3))));
        chkChScan->setChecked(row.value(5) == QLatin1String("Yes"));

        const RadioImage& img = app_.image();
        const int base = Addr::channelBase(channel_);
        const auto zeroIfThree = [](int v) { return v == 3 ? 0 : v; };
        cboTxPower->setCurrentIndex(std::min<int>(ChannelRecord::TxPower.get(img, base), 2));
        cboBankWide->setCurrentIndex(ChannelRecord::Narrow.get(img, base));
        cboChBeat->setCurrentIndex(zeroIfThree(ChannelRecord::BeatShift.get(img, base)));
        cboChOption->setCurrentIndex(zeroIfThree(ChannelRecord::ScrambleMode.get(img, base)));
        chkChVox->setChecked(ChannelRecord::Vox.get(img, base) != 0);
        chkChBCL->setChecked(ChannelRecord::Bcl.get(img, base) != 0);
        chkChTxStop->setChecked(ChannelRecord::TxStop.get(img, base) != 0);
        TxtChName->setText(nameFromBytes(LoadChannelName(img, channel_)));
        raster5k_ = onRaster5k(rx);
    }
    lastRx_ = rx;
    lastTx_ = TxtTxFreq->text();
}

void frmMrEdit::setLocked(bool locked)
{
    const QList<QComboBox*> lists{cboDecode, cboEncode, cboTxPower, cboBankWide, cboChBeat, cboChOption};
    for (QComboBox* box : lists) {
        box->setEnabled(!locked);
        if (locked)
            box->setCurrentIndex(-1);
    }
    for (QWidget* w : {static_cast<QWidget*>(TxtTxFreq), static_cast<QWidget*>(chkChTxStop),
                       static_cast<QWidget*>(chkChScan), static_cast<QWidget*>(chkChBCL),
                       static_cast<QWidget*>(chkChVox), static_cast<QWidget*>(TxtChName)})
        w->setEnabled(!locked);
}

void frmMrEdit::setNewChannelDefaults()
{
    cboDecode->setCurrentIndex(0);
    cboEncode->setCurrentIndex(0);
    cboBankWide->setCurrentIndex(0);
    cboChBeat->setCurrentIndex(0);
    cboChOption->setCurrentIndex(0);
    chkChVox->setChecked(false);
    chkChBCL->setChecked(false);
    chkChTxStop->setChecked(false);
    cboTxPower->setCurrentIndex(2);
    chkChScan->setChecked(true);
}

bool frmMrEdit::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            focusNextPrevChild(true);
            return true;
        }
        if (edit == txtRxFreq || edit == TxtTxFreq)
            return filterFrequencyKey(key);
        if (edit == TxtChName)
            return filterNameKey(key);
        break;
    }
    case QEvent::FocusIn:
        if (edit && isEntering(edit, static_cast<QFocusEvent*>(event)))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        if (edit)
            noteFocusOut(edit, static_cast<QFocusEvent*>(event));
        if (isLeaving(static_cast<QFocusEvent*>(event))) {
            if (edit == txtRxFreq)
                checkOnLeaving(static_cast<QFocusEvent*>(event), [this] { return LeaveRx(); });
            else if (edit == TxtTxFreq)
                checkOnLeaving(static_cast<QFocusEvent*>(event), [this] { return LeaveTx(); });
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmMrEdit::filterFrequencyKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace)
        return true;
    if (!isCharacter(event))
        return false;
    const QString text = event->text();
    if (text.size() != 1)
        return true;
    const char16_t c = text.at(0).unicode();
    return !((c >= '0' && c <= '9') || c == '.');
}

bool frmMrEdit::filterNameKey(QKeyEvent* event)
{
    // An empty channel takes no name.
    if (txtRxFreq->text().isEmpty() && event->key() != Qt::Key_Backspace && isCharacter(event))
        return true;
    return filterCapitalsKey(TxtChName, event, kNameLength, isNameCharacter);
}

bool frmMrEdit::LeaveRx()
{
    if (validating_)
        return false;
    const QString typed = txtRxFreq->text();
    if (typed.isEmpty())
        return false;
    const QScopedValueRollback guard(validating_, true);

    const auto& band = app_.band();
    const auto result = NormalizeChannelFrequency(toStd(typed), band.BandLowerMHz, band.BandUpperMHz);
    bool warned = result.outOfRange;
    if (result.outOfRange)
        dialogs_.warn(this, kOutOfRange);
    const QString rx = QString::fromStdString(result.text);
    raster5k_ = onRaster5k(rx);

    // The TX box follows the raster just set, as if it had been left.
    const QString tx = TxtTxFreq->text();
    if (!tx.isEmpty()) {
        const int raster = raster5k_ ? kRaster5k : kRaster625;
        const auto txResult = NormalizeChannelTx(toStd(tx), band.BandLowerMHz, band.BandUpperMHz, raster);
        warned = warned || txResult.outOfRange;
        if (txResult.outOfRange)
            dialogs_.warn(this, kOutOfRange);
        const QString confirmed = QString::fromStdString(txResult.text);
        raster5k_ = onRaster5k(confirmed);
        TxtTxFreq->setText(confirmed);
        lastTx_ = confirmed;
    }

    txtRxFreq->setText(rx);
    if (lastTx_.isEmpty()) {
        TxtTxFreq->setText(rx);
        lastTx_ = rx;
    }
    if (lastRx_.isEmpty()) {
        setLocked(false);
        TxtTxFreq->setFocus();
        setNewChannelDefaults();
    }
    lastRx_ = rx;
    return warned;
}

bool frmMrEdit::LeaveTx()
{
    if (validating_)
        return false;
    const QString typed = TxtTxFreq->text();
    if (typed.isEmpty())
        return false;
    const QScopedValueRollback guard(validating_, true);

    const auto& band = app_.band();
    const int raster = raster5k_ ? kRaster5k : kRaster625;
    const auto result = NormalizeChannelTx(toStd(typed), band.BandLowerMHz, band.BandUpperMHz, raster);
    if (result.outOfRange)
        dialogs_.warn(this, kOutOfRange);
    const QString tx = QString::fromStdString(result.text);
    raster5k_ = onRaster5k(tx);
    TxtTxFreq->setText(tx);
    lastTx_ = tx;
    return result.outOfRange;
}

void frmMrEdit::OkClicked()
{
    // A click always takes the focus first; pressed from code the box still
    // holds an unconfirmed text, which must not reach the record.
    if (focusWidget() == txtRxFreq)
        LeaveRx();
    else if (focusWidget() == TxtTxFreq)
        LeaveTx();

    const QString rx = txtRxFreq->text();
    // An emptied TX box keeps the transmit frequency it last confirmed, as
    // the grid does; storing TX 0 would turn the offset into the RX frequency.
    QString tx = TxtTxFreq->text();
    if (tx.isEmpty())
        tx = lastTx_;
    if (tx.isEmpty())
        tx = rx;
    const std::string name = nameToBytes(TxtChName->text());
    const int ch = channel_;

    if (rx.isEmpty()) {
        grid_.setRowTexts(ch, QStringList{QString(), QString(), QString(), QString(), QString(), QString()});
    } else {
        grid_.setRowTexts(ch, {rx, tx, cboDecode->currentText(), cboEncode->currentText(),
                               cboTxPower->currentText(),
                               chkChScan->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No")});
    }

    app_.apply("Channel Edit", [&](RadioImage& img) {
        const int base = Addr::channelBase(ch);
        if (rx.isEmpty()) {
            img.fill(base, base + RadioImage::kRowSize - 1, 0xFF);
            SetChannelScan(img, ch, false);
            SetChannelInUse(img, ch, false);
        } else {
            img.fill(base, base + RadioImage::kRowSize - 1, 0x00);
            StoreFrequencyText(img, base + ChannelRecord::RxFreq, toStd(rx));
            StoreTxFrequency(img, ch, toStd(rx), toStd(tx));
            const auto decode = ToneTextToCode(toStd(cboDecode->currentText()));
            const auto encode = ToneTextToCode(toStd(cboEncode->currentText()));
            img.set(base + ChannelRecord::DecodeTone, decode.lo);
            img.set(base + ChannelRecord::DecodeTone + 1, decode.hi);
            img.set(base + ChannelRecord::EncodeTone, encode.lo);
            img.set(base + ChannelRecord::EncodeTone + 1, encode.hi);
            ChannelRecord::RasterBits.set(img, base, raster5k_ ? 1 : 0);
            ChannelRecord::TxPower.set(img, base, unsigned(indexOrZero(cboTxPower)));
            ChannelRecord::Narrow.set(img, base, unsigned(indexOrZero(cboBankWide)));
            ChannelRecord::BeatShift.set(img, base, unsigned(indexOrZero(cboChBeat)));
            ChannelRecord::ScrambleMode.set(img, base, unsigned(indexOrZero(cboChOption)));
            ChannelRecord::Vox.set(img, base, chkChVox->isChecked() ? 1 : 0);
            ChannelRecord::TxStop.set(img, base, chkChTxStop->isChecked() ? 1 : 0);
            ChannelRecord::Bcl.set(img, base, chkChBCL->isChecked() ? 1 : 0);
            SetChannelScan(img, ch, chkChScan->isChecked());
            SetChannelInUse(img, ch, true);
        }
        StoreChannelName(img, ch, name);
    });
    accept();
}

void frmMrEdit::CancelClicked() { reject(); }

} // namespace ostrilo
