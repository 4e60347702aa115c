#include "ui/main/VfoFrame.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"
#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "settings/VfoRecord.h"
#include "ui/common/FixedListComboBox.h"
#include "ui/common/KeyRules.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <functional>
#include <utility>

namespace ostrilo {

namespace {

constexpr int kRxBase = kVfoBase + ChannelRecord::RxFreq;
constexpr int kOffsetBase = kVfoBase + ChannelRecord::TxOffset;
constexpr int kDecodeBase = kVfoBase + ChannelRecord::DecodeTone;
constexpr int kEncodeBase = kVfoBase + ChannelRecord::EncodeTone;
constexpr int kMaxLength[2] = {9, 8}; // "174.00000", "69.99500"

QStringList toList(const auto& texts)
{
    QStringList list;
    for (const auto& t : texts)
        list << QString::fromStdString(t);
    return list;
}

} // namespace

struct VfoFrame::Private {
    VfoFrame* q;
    modMain& app;
    UserDialogs& dialogs;
    QLineEdit* txtVfoFreq[2] = {nullptr, nullptr};
    QComboBox* cboVfoStep = nullptr;
    QComboBox* cboVfoDuplex = nullptr;
    QComboBox* cboVfoDeCode = nullptr;
    QComboBox* cboVfoEncode = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* lblVFO[6] = {};

    // A message box shown from a validation moves the focus again; the
    // focus-out it causes must not validate a second time.
    bool validating = false;
    // Enter has just validated the box; the focus move that follows is not
    // a second leaving (it would round a clamped offset after all).
    bool movingOn = false;
    // A command took the box's typed text in; leaving it without typing
    // again is not a second validation either.
    bool settled[2] = {false, false};

    int boxIndex(const QObject* o) const
    {
        for (int i = 0; i < 2; ++i)
            if (o == txtVfoFreq[i])
                return i;
        return -1;
    }
    bool isList(const QObject* o) const
    {
        return o == cboVfoStep || o == cboVfoDuplex || o == cboVfoDeCode || o == cboVfoEncode;
    }

    // A user's change is one named step; changes made from code (refresh,
    // reset, the dialog's OK inside its own step) write the image directly.
    void userStep(const char* name, const std::function<void()>& work)
    {
        if (app.apply(name, [&](RadioImage&) { work(); }))
            emit q->imageEdited();
    }
    // A list stepped through by its typed initials or the arrow keys
    // changes several times on the way to the entry meant: one step.
    void listStep(const char* name, const std::function<void()>& work)
    {
        if (app.applyMerging(name, [&](RadioImage&) { work(); }))
            emit q->imageEdited();
    }

    // True when the text was out of range (and the message shown).
    bool validate(int index)
    {
        if (validating)
            return false;
        QScopedValueRollback<bool> guard(validating, true);
        const std::string typed = txtVfoFreq[index]->text().toStdString();
        const int raster = RasterForStep(cboVfoStep->currentIndex());
        const BandLimits& band = app.band();
        const FrequencyResult r = index == 0
            ? NormalizeVfoFrameRx(typed, band.BandLowerMHz, band.BandUpperMHz, raster)
            : NormalizeVfoFrameOffset(typed, band.MaxOffset, raster);
        txtVfoFreq[index]->setText(QString::fromStdString(r.text));
        if (r.outOfRange)
            dialogs.warn(q, kOutOfRange);
        StoreFrequencyText(app.image(), index == 0 ? kRxBase : kOffsetBase, r.text);
        return r.outOfRange;
    }

    bool validateByUser(int index)
    {
        if (validating)
            return false;
        bool warned = false;
        userStep(index == 0 ? "VFO Frequency" : "VFO Offset", [&] { warned = validate(index); });
        return warned;
    }

    // The lists' click operations.
    void stepClicked()
    {
        ChannelRecord::StepIndex.set(app.image(), kVfoBase, static_cast<unsigned>(cboVfoStep->currentIndex()));
        validate(0);
        validate(1);
    }
    void duplexClicked()
    {
        ChannelRecord::Duplex.set(app.image(), kVfoBase, static_cast<unsigned>(cboVfoDuplex->currentIndex()));
    }
    void toneClicked(const QComboBox* list, int base)
    {
        const ToneCode code = ToneTextToCode(list->currentText().toStdString());
        app.image().set(base, code.lo);
        app.image().set(base + 1, code.hi);
    }
    void decodeClicked() { toneClicked(cboVfoDeCode, kDecodeBase); }
    void encodeClicked() { toneClicked(cboVfoEncode, kEncodeBase); }

    // Selection from code: the click operation runs every time, also when the
    // list already shows the entry, so a refresh rewrites values the lists
    // cannot show and rounds the frequencies to the step's raster.
    void select(QComboBox* list, int index, void (Private::*clicked)())
    {
        if (index < 0 || index >= list->count())
            index = 0;
        list->setCurrentIndex(index);
        (this->*clicked)();
    }

    bool boxEvent(int index, QEvent* event);
    bool boxKey(int index, QKeyEvent* e);
    void moveOn()
    {
        QScopedValueRollback<bool> guard(movingOn, true);
        q->focusNextChild();
    }
};

VfoFrame::VfoFrame(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QGroupBox(tr("VFO"), parent), d(std::make_unique<Private>(Private{this, app, dialogs}))
{
    setObjectName(QStringLiteral("fraVfo"));

    const QString captions[6] = {tr("RX Frequency"), tr("Step"), tr("Offset Freq."),
                                 tr("Duplex"), tr("DeCode"), tr("EnCode")};
    for (int i = 0; i < 6; ++i) {
        d->lblVFO[i] = new QLabel(captions[i], this);
        d->lblVFO[i]->setObjectName(QStringLiteral("lblVFO_%1").arg(i));
    }

    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000.000000"));
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtVfoFreq_%1").arg(i));
        box->setContextMenuPolicy(Qt::NoContextMenu);
        // Only the key filter may put characters into the box.
        box->setAcceptDrops(false);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setMinimumWidth(boxWidth);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i] { d->settled[i] = false; });
        d->txtVfoFreq[i] = box;
    }

    auto makeList = [this](const char* name, const QStringList& entries) {
        auto* list = new FixedListComboBox(entries, this);
        list->setObjectName(QLatin1String(name));
        list->setMaxVisibleItems(16);
        list->installEventFilter(this);
        return list;
    };
    const QStringList tones = toList(ToneTable());
    d->cboVfoStep = makeList("cboVfoStep", toList(kStepTexts));
    d->cboVfoDuplex = makeList("cboVfoDuplex", toList(kDuplexTexts));
    d->cboVfoDeCode = makeList("cboVfoDeCode", tones);
    d->cboVfoEncode = makeList("cboVfoEncode", tones);

    d->Command1 = new QPushButton(tr("&More"), this);
    d->Command1->setObjectName(QStringLiteral("Command1"));
    d->Command1->setAutoDefault(false);

    // Left to right, each control under its label.
    auto* layout = new QGridLayout(this);
    QWidget* controls[6] = {d->txtVfoFreq[0], d->cboVfoStep, d->txtVfoFreq[1],
                            d->cboVfoDuplex, d->cboVfoDeCode, d->cboVfoEncode};
    for (int i = 0; i < 6; ++i) {
        layout->addWidget(d->lblVFO[i], 0, i, Qt::AlignLeft | Qt::AlignBottom);
        layout->addWidget(controls[i], 1, i);
        d->lblVFO[i]->setBuddy(controls[i]);
    }
    layout->addWidget(d->Command1, 1, 6);
    layout->setColumnStretch(7, 1);
    for (int i = 0; i + 1 < 6; ++i)
        setTabOrder(controls[i], controls[i + 1]);
    setTabOrder(controls[5], d->Command1);

    connect(d->cboVfoStep, &QComboBox::activated, this,
            [this] { d->listStep("VFO Step", [this] { d->stepClicked(); }); });
    connect(d->cboVfoDuplex, &QComboBox::activated, this,
            [this] { d->listStep("VFO Duplex", [this] { d->duplexClicked(); }); });
    connect(d->cboVfoDeCode, &QComboBox::activated, this,
            [this] { d->listStep("VFO Decode", [this] { d->decodeClicked(); }); });
    connect(d->cboVfoEncode, &QComboBox::activated, this,
            [this] { d->listStep("VFO Encode", [this] { d->encodeClicked(); }); });
    connect(d->Command1, &QPushButton::clicked, this, &VfoFrame::moreClicked);
}

VfoFrame::~VfoFrame() = default;

QLineEdit* VfoFrame::txtVfoFreq(int index) const { return d->txtVfoFreq[index]; }
QComboBox* VfoFrame::cboVfoStep() const { return d->cboVfoStep; }
QComboBox* VfoFrame::cboVfoDuplex() const { return d->cboVfoDuplex; }
QComboBox* VfoFrame::cboVfoDeCode() const { return d->cboVfoDeCode; }
QComboBox* VfoFrame::cboVfoEncode() const { return d->cboVfoEncode; }
QPushButton* VfoFrame::Command1() const { return d->Command1; }
QLabel* VfoFrame::lblVFO(int index) const { return d->lblVFO[index]; }

void VfoFrame::RefreshFromImage()
{
    const RadioImage& image = d->app.image();
    // The texts go first: the step selection validates both boxes.
    d->txtVfoFreq[0]->setText(QString::fromStdString(BcdFrequencyText(image, kRxBase)));
    d->txtVfoFreq[1]->setText(QString::fromStdString(BcdFrequencyText(image, kOffsetBase)));
    const int step = ChannelRecord::StepIndex.get(image, kVfoBase);
    selectStep(step < static_cast<int>(kStepTexts.size()) ? step : 0);
    const int duplex = ChannelRecord::Duplex.get(image, kVfoBase);
    selectDuplex(duplex < static_cast<int>(kDuplexTexts.size()) ? duplex : 0);
    selectDecode(ToneIndex(ToneCodeToText(image.at(kDecodeBase), image.at(kDecodeBase + 1))));
    selectEncode(ToneIndex(ToneCodeToText(image.at(kEncodeBase), image.at(kEncodeBase + 1))));
}

void VfoFrame::ResetToBlank()
{
    const bool vhf = d->app.image().at(Addr::BandCharacter) == kBandVhf;
    d->txtVfoFreq[0]->setText(vhf ? QStringLiteral("150.00000") : QStringLiteral("450.00000"));
    d->txtVfoFreq[1]->setText(QStringLiteral("5.00000"));
    selectStep(0);
    selectDuplex(0);
    selectEncode(0);
    selectDecode(0);
}

void VfoFrame::ValidateFreq(int index) { d->validateByUser(index); }

void VfoFrame::CommitPendingEdit()
{
    for (int index = 0; index < 2; ++index) {
        if (!d->txtVfoFreq[index]->isModified())
            continue;
        d->validateByUser(index);
        d->settled[index] = true;
    }
}

void VfoFrame::selectStep(int index) { d->select(d->cboVfoStep, index, &Private::stepClicked); }
void VfoFrame::selectDuplex(int index) { d->select(d->cboVfoDuplex, index, &Private::duplexClicked); }
void VfoFrame::selectDecode(int index) { d->select(d->cboVfoDeCode, index, &Private::decodeClicked); }
void VfoFrame::selectEncode(int index) { d->select(d->cboVfoEncode, index, &Private::encodeClicked); }

bool VfoFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (const int box = d->boxIndex(watched); box >= 0)
        return d->boxEvent(box, event);
    if (d->isList(watched) && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        focusNextChild();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

bool VfoFrame::Private::boxEvent(int index, QEvent* event)
{
    QLineEdit* box = txtVfoFreq[index];
    switch (event->type()) {
    case QEvent::KeyPress:
        return boxKey(index, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // Deferred: a mouse click would otherwise put the cursor back.
        if (isEntering(box, static_cast<QFocusEvent*>(event)))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    case QEvent::FocusOut: {
        noteFocusOut(box, static_cast<QFocusEvent*>(event));
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window, a popup or the menu bar (Alt+F) taking the focus for
        // a while is not leaving the box; a command chosen there commits it.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason || movingOn)
            return false;
        if (std::exchange(settled[index], false) && !box->isModified())
            return false;
        if (validateByUser(index) && reason == Qt::MouseFocusReason)
            dropPendingMousePress();
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The middle button would paste the selection past the key filter.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

bool VfoFrame::Private::boxKey(int index, QKeyEvent* e)
{
    QLineEdit* box = txtVfoFreq[index];
    if (isEnter(e)) {
        validateByUser(index);
        moveOn();
        return true;
    }
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Tab
        || e->key() == Qt::Key_Backtab)
        return false;
    const QString text = e->text();
    if (text.size() == 1 && ((text[0] >= u'0' && text[0] <= u'9') || text[0] == u'.'))
        return box->text().size() >= kMaxLength[index] && !box->hasSelectedText();
    // Shortcuts that would put text in past the filter.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))
        return true;
    // The box's own undo and redo only go back over what this filter let in
    // (a text set from the image starts a new history), as in the grid's
    // frequency editor; the window's Undo waits until the box is left.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return false;
    // Any other character; keys without one (arrows, Home, End, copy) keep their meaning.
    return !text.isEmpty() && (text.size() > 1 || text[0].isPrint());
}

} // namespace ostrilo
