#include "ui/dialogs/frmVfoEdit.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"
#include "image/modMain.h"
#include "ui/common/ProgramIcon.h"
#include "ui/dialogs/UserDialogs.h"
#include "settings/VfoRecord.h"
#include "ui/common/KeyRules.h"
#include "ui/main/VfoFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace ostrilo {

namespace {

constexpr int kRxBase = kVfoBase + ChannelRecord::RxFreq;
constexpr int kOffsetBase = kVfoBase + ChannelRecord::TxOffset;
constexpr int kDecodeBase = kVfoBase + ChannelRecord::DecodeTone;
constexpr int kEncodeBase = kVfoBase + ChannelRecord::EncodeTone;
constexpr int kHigh = 2;

QStringList toList(const auto& texts)
{
    QStringList list;
    for (const auto& t : texts)
        list << QString::fromStdString(t);
    return list;
}

// Values 3 of the two-bit fields have no entry; they show as the given one.
int shown(unsigned value, int fallback) { return value == 3 ? fallback : static_cast<int>(value); }

void storeTone(RadioImage& image, int base, const QComboBox* list)
{
    const ToneCode code = ToneTextToCode(list->currentText().toStdString());
    image.set(base, code.lo);
    image.set(base + 1, code.hi);
}

} // namespace

struct frmVfoEdit::Private {
    frmVfoEdit* q;
    modMain& app;
    UserDialogs& dialogs;
    VfoFrame& frame;

    QLineEdit* VfoRxFreq = nullptr;
    QLineEdit* VfoOffSet = nullptr;
    QComboBox* VfoDeCode = nullptr;
    QComboBox* VfoEncode = nullptr;
    QComboBox* VfoStep = nullptr;
    QComboBox* VfoDuplex = nullptr;
    QComboBox* VfoTxPower = nullptr;
    QComboBox* VfoBankWide = nullptr;
    QComboBox* VfoBeatShift = nullptr;
    QComboBox* VfoOption = nullptr;
    QCheckBox* ChkVfoVox = nullptr;
    QCheckBox* ChkVfoBcl = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    int raster = kRaster5k;
    bool validating = false; // a message box is up
    bool closing = false;    // OK or Cancel is closing the dialog

    void setRasterFromStep() { raster = RasterForStep(VfoStep->currentIndex()); }

    bool validateRx()
    {
        if (validating)
            return false;
        QScopedValueRollback<bool> guard(validating, true);
        const BandLimits& band = app.band();
        const FrequencyResult r
            = NormalizeVfoDialogRx(VfoRxFreq->text().toStdString(), band.BandLowerMHz, band.BandUpperMHz, raster);
        if (r.empty)
            return false;
        VfoRxFreq->setText(QString::fromStdString(r.text));
        if (r.outOfRange)
            dialogs.warn(q, kOutOfRange);
        return r.outOfRange;
    }

    bool validateOffset()
    {
        if (validating)
            return false;
        QScopedValueRollback<bool> guard(validating, true);
        const FrequencyResult r
            = NormalizeVfoDialogOffset(VfoOffSet->text().toStdString(), app.band().MaxOffset, raster);
        if (r.empty)
            return false;
        VfoOffSet->setText(QString::fromStdString(r.text));
        if (r.outOfRange)
            dialogs.warn(q, QStringLiteral("Offset is out of range."));
        return r.outOfRange;
    }

    void stepClicked()
    {
        setRasterFromStep();
        validateRx();
        validateOffset();
    }

    void load();
    void store(RadioImage& image);
    void build();
};

frmVfoEdit::frmVfoEdit(modMain& app, UserDialogs& dialogs, VfoFrame& frame, QWidget* parent)
    : QDialog(parent), d(std::make_unique<Private>(Private{this, app, dialogs, frame}))
{
    setObjectName(QStringLiteral("frmVfoEdit"));
    setWindowTitle(QStringLiteral("VFO EDIT"));
    setWindowIcon(ProgramIcon());
    setModal(true);
    d->build();
    d->load();
    d->VfoRxFreq->setFocus(Qt::OtherFocusReason);
}

frmVfoEdit::~frmVfoEdit() = default;

void frmVfoEdit::Private::build()
{
    auto* frame1 = new QGroupBox(tr("VFO"), q);
    frame1->setObjectName(QStringLiteral("Frame1"));

    auto makeBox = [&](const char* name) {
        auto* box = new QLineEdit(frame1);
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000.000000")));
        box->installEventFilter(q);
        return box;
    };
    auto makeList = [&](const char* name, const QStringList& entries) {
        auto* list = new QComboBox(frame1);
        list->setObjectName(QLatin1String(name));
        list->addItems(entries);
        list->setMaxVisibleItems(16);
        list->installEventFilter(q);
        return list;
    };
    auto makeCheck = [&](const char* name) {
        auto* check = new QCheckBox(frame1);
        check->setObjectName(QLatin1String(name));
        check->installEventFilter(q);
        return check;
    };

    const QStringList tones = toList(ToneTable());
    VfoRxFreq = makeBox("VfoRxFreq");
    VfoOffSet = makeBox("VfoOffSet");
    VfoDeCode = makeList("VfoDeCode", tones);
    VfoEncode = makeList("VfoEncode", tones);
    VfoStep = makeList("VfoStep", toList(kStepTexts));
    VfoDuplex = makeList("VfoDuplex", toList(kDuplexTexts));
    VfoTxPower = makeList("VfoTxPower", toList(kPowerTexts));
    VfoBankWide = makeList("VfoBankWide", {tr("Wide"), tr("Narrow")});
    VfoBeatShift = makeList("VfoBeatShift", toList(kBeatShiftTexts));
    VfoOption = makeList("VfoOption", toList(kOptionTexts));
    ChkVfoVox = makeCheck("ChkVfoVox");
    ChkVfoBcl = makeCheck("ChkVfoBcl");

    QWidget* column[] = {VfoRxFreq, VfoOffSet, VfoDeCode, VfoEncode, VfoStep,
                         VfoDuplex, VfoTxPower, VfoBankWide, VfoBeatShift, VfoOption};
    const QString captions[] = {tr("Rx Frequency"), tr("OffSet Freq"), tr("Decode"), tr("Encode"),
                                tr("Step"), tr("Duplex"), tr("TxPower"), tr("W/N"),
                                tr("Beat Shift"), tr("Option"), tr("VOX"), tr("BCL")};
    int labelNumber = 0;
    auto makeLabel = [&](QWidget* buddy) {
        auto* label = new QLabel(captions[labelNumber], frame1);
        label->setObjectName(QStringLiteral("Label%1").arg(++labelNumber));
        label->setBuddy(buddy);
        return label;
    };

    auto* grid = new QGridLayout(frame1);
    for (int row = 0; row < 10; ++row) {
        grid->addWidget(makeLabel(column[row]), row, 0);
        grid->addWidget(column[row], row, 1);
    }
    grid->setColumnMinimumWidth(2, 16);
    grid->addWidget(makeLabel(ChkVfoVox), 0, 3);
    grid->addWidget(ChkVfoVox, 0, 4);
    grid->addWidget(makeLabel(ChkVfoBcl), 1, 3);
    grid->addWidget(ChkVfoBcl, 1, 4);

    Command1 = new QPushButton(tr("OK"), q);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(tr("Cancel"), q);
    Command2->setObjectName(QStringLiteral("Command2"));
    // No default button: Enter moves the focus instead.
    for (QPushButton* button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        EnterPressesButton::install(button);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(q);
    layout->addWidget(frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* order[] = {VfoRxFreq,   VfoOffSet,    VfoDeCode, VfoEncode, VfoStep,  VfoDuplex, VfoTxPower,
                        VfoBankWide, VfoBeatShift, VfoOption, ChkVfoVox, ChkVfoBcl, Command1, Command2};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(VfoStep, &QComboBox::activated, q, [this] { stepClicked(); });
    connect(Command1, &QPushButton::clicked, q, &frmVfoEdit::accept);
    connect(Command2, &QPushButton::clicked, q, &frmVfoEdit::reject);
}

void frmVfoEdit::Private::load()
{
    const RadioImage& image = app.image();
    VfoRxFreq->setText(QString::fromStdString(BcdFrequencyText(image, kRxBase)));
    VfoOffSet->setText(QString::fromStdString(BcdFrequencyText(image, kOffsetBase)));
    // These four follow what the main window shows, not the image.
    VfoDeCode->setCurrentIndex(frame.cboVfoDeCode()->currentIndex());
    VfoEncode->setCurrentIndex(frame.cboVfoEncode()->currentIndex());
    VfoStep->setCurrentIndex(frame.cboVfoStep()->currentIndex());
    VfoDuplex->setCurrentIndex(frame.cboVfoDuplex()->currentIndex());
    VfoTxPower->setCurrentIndex(shown(ChannelRecord::TxPower.get(image, kVfoBase), kHigh));
    VfoBankWide->setCurrentIndex(ChannelRecord::Narrow.get(image, kVfoBase));
    VfoBeatShift->setCurrentIndex(shown(ChannelRecord::BeatShift.get(image, kVfoBase), 0));
    VfoOption->setCurrentIndex(shown(ChannelRecord::ScrambleMode.get(image, kVfoBase), 0));
    ChkVfoVox->setChecked(ChannelRecord::Vox.get(image, kVfoBase) != 0);
    ChkVfoBcl->setChecked(ChannelRecord::Bcl.get(image, kVfoBase) != 0);
    setRasterFromStep();
}

void frmVfoEdit::Private::store(RadioImage& image)
{
    const QString rx = VfoRxFreq->text();
    const QString offset = VfoOffSet->text();

    // The main window's frame takes the values first; the list selections
    // run its click operations, whose bytes are rebuilt below.
    frame.txtVfoFreq(0)->setText(rx);
    frame.selectStep(VfoStep->currentIndex());
    frame.txtVfoFreq(1)->setText(offset);
    frame.selectDuplex(VfoDuplex->currentIndex());
    frame.selectDecode(VfoDeCode->currentIndex());
    frame.selectEncode(VfoEncode->currentIndex());

    image.fill(kVfoBase, kVfoBase + RadioImage::kRowSize - 1, 0x00);
    StoreFrequencyText(image, kRxBase, rx.toStdString());
    // An empty box packs as 00 00 00 00.
    StoreFrequencyText(image, kOffsetBase,
                       offset.isEmpty() ? std::string() : FormatMHz3(LeadingValueUnits(offset.toStdString())));
    storeTone(image, kDecodeBase, VfoDeCode);
    storeTone(image, kEncodeBase, VfoEncode);
    using namespace ChannelRecord;
    Duplex.set(image, kVfoBase, static_cast<unsigned>(VfoDuplex->currentIndex()));
    BeatShift.set(image, kVfoBase, static_cast<unsigned>(VfoBeatShift->currentIndex()));
    ScrambleMode.set(image, kVfoBase, static_cast<unsigned>(VfoOption->currentIndex()));
    TxPower.set(image, kVfoBase, static_cast<unsigned>(VfoTxPower->currentIndex()));
    Bcl.set(image, kVfoBase, ChkVfoBcl->isChecked() ? 1u : 0u);
    Vox.set(image, kVfoBase, ChkVfoVox->isChecked() ? 1u : 0u);
    Narrow.set(image, kVfoBase, static_cast<unsigned>(VfoBankWide->currentIndex()));
    StepIndex.set(image, kVfoBase, static_cast<unsigned>(VfoStep->currentIndex()));

    // The frame's own check may have moved a text the record does not hold
    // (an empty box becomes the band edge there); show what was stored.
    frame.txtVfoFreq(0)->setText(QString::fromStdString(BcdFrequencyText(image, kRxBase)));
    frame.txtVfoFreq(1)->setText(QString::fromStdString(BcdFrequencyText(image, kOffsetBase)));
}

QLineEdit* frmVfoEdit::VfoRxFreq() const { return d->VfoRxFreq; }
QLineEdit* frmVfoEdit::VfoOffSet() const { return d->VfoOffSet; }
QComboBox* frmVfoEdit::VfoDeCode() const { return d->VfoDeCode; }
QComboBox* frmVfoEdit::VfoEncode() const { return d->VfoEncode; }
QComboBox* frmVfoEdit::VfoStep() const { return d->VfoStep; }
QComboBox* frmVfoEdit::VfoDuplex() const { return d->VfoDuplex; }
QComboBox* frmVfoEdit::VfoTxPower() const { return d->VfoTxPower; }
QComboBox* frmVfoEdit::VfoBankWide() const { return d->VfoBankWide; }
QComboBox* frmVfoEdit::VfoBeatShift() const { return d->VfoBeatShift; }
QComboBox* frmVfoEdit::VfoOption() const { return d->VfoOption; }
QCheckBox* frmVfoEdit::ChkVfoVox() const { return d->ChkVfoVox; }
QCheckBox* frmVfoEdit::ChkVfoBcl() const { return d->ChkVfoBcl; }
QPushButton* frmVfoEdit::Command1() const { return d->Command1; }
QPushButton* frmVfoEdit::Command2() const { return d->Command2; }
int frmVfoEdit::raster() const { return d->raster; }

void frmVfoEdit::accept()
{
    if (d->closing)
        return;
    // Confirmed while still in a box (not by a click, which leaves it first):
    // the box is checked as if it were left.
    if (focusWidget() == d->VfoRxFreq)
        d->validateRx();
    else if (focusWidget() == d->VfoOffSet)
        d->validateOffset();
    QScopedValueRollback<bool> guard(d->closing, true);
    if (d->app.apply("VFO Edit", [this](RadioImage& image) { d->store(image); }))
        emit d->frame.imageEdited();
    QDialog::accept();
}

void frmVfoEdit::reject()
{
    if (d->closing)
        return;
    QScopedValueRollback<bool> guard(d->closing, true);
    QDialog::reject();
}

bool frmVfoEdit::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (isEnter(static_cast<QKeyEvent*>(event))) {
            focusNextPrevChild(true);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (box && isEntering(box, static_cast<QFocusEvent*>(event)))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        if (box)
            noteFocusOut(box, static_cast<QFocusEvent*>(event));
        if (!box || d->closing || !isVisible() || !isLeaving(static_cast<QFocusEvent*>(event)))
            break;
        checkOnLeaving(static_cast<QFocusEvent*>(event),
                       [this, box] { return box == d->VfoRxFreq ? d->validateRx() : d->validateOffset(); });
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ostrilo
