/*
 * Builds the two-page options form, fills it from the radio image and, on OK, writes the choices
 * back in one apply call. A table of list boxes, each with its bit field and fallback index,
 * drives both loading and saving; the check boxes, the power-on message and the PIN are handled
 * one by one. Until OK, edits live only in the controls, so ticking the password or choosing MSG
 * reads the stored text afresh. The PIN is checked when the focus leaves its field and again
 * before the dialog closes, and validating_ keeps the first check quiet while a warning is already
 * up.
 */
#include "ui/dialogs/frmOptFeatures.h"

#include "image/modMain.h"
#include "ui/dialogs/UserDialogs.h"
#include "settings/OptionBlock.h"
#include "ui/common/KeyRules.h"
#include "ui/common/NamedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ostrilo {

namespace {

constexpr int kMessageLength = 5;
constexpr int kPinLength = 4;
const QString kPinMessage = QStringLiteral("Password must be 4 digits");

// Compares code points instead of using QChar::isDigit, which also accepts digits of other scripts
// that have no single-byte form in the image.
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool isMessageCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '*' || u == '+' || u == '-' || isAsciiDigit(c) || (u >= 'A' && u <= 'Z');
}

// A stored text runs from its first byte to the first 0xFF or the end of its field.
QString readText(const RadioImage& img, int first, int length)
{
    QString text;
    for (int a = first; a < first + length && img.at(a) != 0xFF; ++a)
        text += QChar(img.at(a)); // Latin-1: every stored byte shows as itself
    return text;
}

// Stores at most `length` bytes and adds no terminator. Bytes past the end of a shorter text keep
// what they held, so it reads back correctly only if the byte after it is already 0xFF: "AB" in a
// five-byte field needs 41 42 FF.
void writeText(RadioImage& img, int first, int length, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    for (int i = 0; i < length && i < bytes.size(); ++i) {
        auto b = static_cast<std::uint8_t>(bytes[i]);
        // Pasted text does not pass through the key filters, so lower case is raised here as well:
        // 'a' is 97 and 97 - 32 = 65, 'A'. Other bytes are stored as they are.
        if (b >= 'a' && b <= 'z')
            b = static_cast<std::uint8_t>(b - 32);
        img.set(first + i, b);
    }
}

// Both ends are included: numbered(1, 4, "S") gives 1S, 2S, 3S, 4S.
QStringList numbered(int first, int last, const QString& suffix)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list << QString::number(i) + suffix;
    return list;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No default button: Enter moves the focus and never presses one.
    button->setAutoDefault(false);
    button->setDefault(false);
    EnterPressesButton::install(button);
    return button;
}

} // namespace

// The order matters: the controls must exist before the image is read into them, and the slots are
// connected only afterwards, so that filling the form does not set them off. loadFromImage
// therefore sets the enabled state of both text fields itself.
frmOptFeatures::frmOptFeatures(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), app_(app), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmOptFeatures"));
    setWindowTitle(QStringLiteral("Option Features"));
    buildControls();
    loadFromImage();
    connect(cboMsgMode, &QComboBox::currentIndexChanged, this, &frmOptFeatures::MsgModeChanged);
    connect(chkPassword, &QCheckBox::toggled, this, &frmOptFeatures::PasswordToggled);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        // The page's first list leads the tab order.
        (index == 0 ? cboSqLevel : cboBattSave)->setFocus(Qt::TabFocusReason);
    });
    // Page 0 is already current, since QTabWidget selects the first tab added. No currentChanged
    // follows, so the focus has to be set by hand on the next line.
    SSTab1->setCurrentIndex(0);
    cboSqLevel->setFocus();
}

// The position of an entry in its list is the value stored in the radio, so entries must not be
// reordered, and a new one may only go where its index matches the value meant.
void frmOptFeatures::buildControls()
{
    const QStringList offOn{QStringLiteral("Off"), QStringLiteral("On")};

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    page1_ = new QWidget;
    page2_ = new QWidget;
    SSTab1->addTab(page1_, QStringLiteral("Option Features 1"));
    SSTab1->addTab(page2_, QStringLiteral("Option Features 2"));

    // Page 1.
    cboSqLevel = makeList(QStringLiteral("cboSqLevel"), numbered(0, 9, QString()), page1_);
    // With "Off" at index 0 the index equals the number of minutes: 3 is "3min". The APO list
    // works the same way with hours.
    auto* cboTot = makeList(QStringLiteral("cboTot"), QStringList{QStringLiteral("Off")} + numbered(1, 7, QStringLiteral("min")), page1_);
    auto* cboAPO = makeList(QStringLiteral("cboAPO"), QStringList{QStringLiteral("Off")} + numbered(1, 15, QStringLiteral("H")), page1_);
    auto* cboModes = makeList(QStringLiteral("cboModes"),
                              {QStringLiteral("VFO Mode"), QStringLiteral("Memory Mode"), QStringLiteral("Ch Mode")}, page1_);
    auto* cboScanModes = makeList(QStringLiteral("cboScanModes"), {QStringLiteral("Carrier"), QStringLiteral("Time")}, page1_);
    auto* cboKeyLock = makeList(QStringLiteral("cboKeyLock"),
                                {QStringLiteral("Key&UPDN"), QStringLiteral("Ptt lock"), QStringLiteral("Key"), QStringLiteral("ALL")},
                                page1_);
    auto* fraVox = new QGroupBox(QStringLiteral("VOX"), page1_);
    fraVox->setObjectName(QStringLiteral("fraVox"));
    // This list has no "Off" and counts from 1, so the stored value is one less than the number
    // shown: 0 is "1" and 7 is "8".
    auto* cboVoxLevel = makeList(QStringLiteral("cboVoxLevel"), numbered(1, 8, QString()), fraVox);
    auto* cboVoxDelay = makeList(QStringLiteral("cboVoxDelay"), numbered(1, 4, QStringLiteral("S")), fraVox);
    chkVoxInt = makeCheck(QStringLiteral("chkVoxInt"), QStringLiteral("VOX Inhibit on Receive"), fraVox);

    // Puts each label in column 0 and its control in column 1, the row being the position in the
    // list. The fixed row numbers used after each call depend on how many pairs were passed.
    const auto addRows = [](QGridLayout* grid, QWidget* owner, const QList<QPair<QString, QWidget*>>& rows) {
        for (qsizetype r = 0; r < rows.size(); ++r) {
            grid->addWidget(makeLabel(rows[r].first, rows[r].second, owner), int(r), 0);
            grid->addWidget(rows[r].second, int(r), 1);
        }
    };

    auto* page1Left = new QGridLayout;
    addRows(page1Left, page1_,
            {{QStringLiteral("Squelch Level"), cboSqLevel},
             {QStringLiteral("Time Out Timer"), cboTot},
             {QStringLiteral("APO"), cboAPO},
             {QStringLiteral("Work Modes"), cboModes},
             {QStringLiteral("Scan Modes"), cboScanModes},
             {QStringLiteral("KeyLock Mode"), cboKeyLock}});
    // The six pairs fill rows 0 to 5; the empty row 6 takes any spare height and keeps them
    // together at the top. Adding a pair means moving this number too, and likewise in the other
    // grids.
    page1Left->setRowStretch(6, 1);
    auto* voxGrid = new QGridLayout(fraVox);
    addRows(voxGrid, fraVox, {{QStringLiteral("VOX Gain Level"), cboVoxLevel}, {QStringLiteral("VOX Delay Time"), cboVoxDelay}});
    voxGrid->addWidget(chkVoxInt, 2, 0, 1, 2);
    voxGrid->setRowStretch(3, 1);
    auto* page1Layout = new QHBoxLayout(page1_);
    page1Layout->addLayout(page1Left);
    page1Layout->addWidget(fraVox, 0, Qt::AlignTop);

    // Page 2.
    cboBattSave = makeList(QStringLiteral("cboBattSave"), offOn, page2_);
    auto* cboBeepTone = makeList(QStringLiteral("cboBeepTone"), offOn, page2_);
    auto* cboRogerTone = makeList(QStringLiteral("cboRogerTone"), offOn, page2_);
    auto* cboLamp = makeList(QStringLiteral("cboLamp"), {QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Auto")}, page2_);
    auto* cboChDis = makeList(QStringLiteral("cboChDis"), {QStringLiteral("Frequency"), QStringLiteral("Name")}, page2_);
    chkRecStop = makeCheck(QStringLiteral("chkRecStop"), QStringLiteral("Inhibit Receiver When Radio Working"), page2_);
    auto* fraPowerOn = new QGroupBox(QStringLiteral("Power On"), page2_);
    fraPowerOn->setObjectName(QStringLiteral("fraPowerOn"));
    cboMsgMode = makeList(QStringLiteral("cboMsgMode"), {QStringLiteral("Off"), QStringLiteral("DC"), QStringLiteral("MSG")}, fraPowerOn);
    txtPoweronmsg = new QLineEdit(fraPowerOn);
    txtPoweronmsg->setObjectName(QStringLiteral("txtPoweronmsg"));
    // Typing stops at the limit through the key filters; these only keep pastes within the fields.
    txtPoweronmsg->setMaxLength(kMessageLength);
    chkPassword = makeCheck(QStringLiteral("chkPassword"), QStringLiteral("Radio Password"), fraPowerOn);
    txtPasswordpin = new QLineEdit(fraPowerOn);
    txtPasswordpin->setObjectName(QStringLiteral("txtPasswordpin"));
    txtPasswordpin->setMaxLength(kPinLength);

    auto* page2Left = new QGridLayout;
    addRows(page2Left, page2_,
            {{QStringLiteral("Battery Save"), cboBattSave},
             {QStringLiteral("Beep Tone"), cboBeepTone},
             {QStringLiteral("Roger Tone"), cboRogerTone},
             {QStringLiteral("Lamp"), cboLamp},
             {QStringLiteral("Channel Dis"), cboChDis}});
    page2Left->addWidget(chkRecStop, 5, 0, 1, 2);
    page2Left->setRowStretch(6, 1);
    auto* powerGrid = new QGridLayout(fraPowerOn);
    addRows(powerGrid, fraPowerOn, {{QStringLiteral("MsgMode"), cboMsgMode}, {QStringLiteral("PowerOn Msg"), txtPoweronmsg}});
    powerGrid->addWidget(chkPassword, 2, 0, 1, 2);
    powerGrid->addWidget(makeLabel(QStringLiteral("Password Pin"), txtPasswordpin, fraPowerOn), 3, 0);
    powerGrid->addWidget(txtPasswordpin, 3, 1);
    powerGrid->setRowStretch(4, 1);
    auto* page2Layout = new QHBoxLayout(page2_);
    page2Layout->addLayout(page2Left);
    page2Layout->addWidget(fraPowerOn, 0, Qt::AlignTop);

    Command1 = makeButton(QStringLiteral("Command1"), QStringLiteral("OK"), this);
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);
    // A form of fixed controls, like the other dialogs: nothing to gain from resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Loading and saving both walk this table, so a list left out of it would be shown but neither
    // filled nor stored. The fallback is an index, not a caption: 5 shows "5" for the squelch but
    // "6" for the VOX gain, whose list starts at 1.
    lists_ = {
        {cboSqLevel, Option::SquelchLevel, 5},
        {cboTot, Option::TimeOutTimer, 0},
        {cboAPO, Option::AutoPowerOff, 0},
        {cboModes, Option::WorkMode, 0},
        {cboScanModes, Option::ScanMode, 0},
        {cboKeyLock, Option::KeyLock, 0},
        {cboVoxLevel, Option::VoxGain, 5},
        // The index is stored, so a stored 0..3 shows as itself; anything else as 2S.
        {cboVoxDelay, Option::VoxDelay, 1},
        {cboBattSave, Option::BatterySave, 0},
        {cboBeepTone, Option::BeepTone, 0},
        {cboRogerTone, Option::RogerTone, 0},
        // A lamp value of 3 has no entry; it shows, and then stores, "Off".
        {cboLamp, Option::Lamp, 0},
        {cboChDis, Option::ChannelDisplay, 0},
        {cboMsgMode, Option::MessageMode, 1},
    };

    // The fields run in reading order, page 1 up to chkVoxInt and then page 2 from cboBattSave to
    // the PIN.
    chainFields(this,
                {cboSqLevel, cboTot, cboAPO, cboModes, cboScanModes, cboKeyLock, cboVoxLevel, cboVoxDelay,
                 chkVoxInt, cboBattSave, cboBeepTone, cboRogerTone, cboLamp, cboChDis, chkRecStop, cboMsgMode,
                 txtPoweronmsg, chkPassword, txtPasswordpin},
                {Command1, Command2});

    connect(Command1, &QPushButton::clicked, this, &frmOptFeatures::OkClicked);
    // Bound to the override below, so Cancel goes through the PIN check as well.
    connect(Command2, &QPushButton::clicked, this, &frmOptFeatures::reject);
}

void frmOptFeatures::loadFromImage()
{
    const RadioImage& img = app_.image();
    for (const ListField& list : lists_) {
        const int value = list.field.get(img);
        // The squelch list has ten entries: a stored 9 shows as itself, while 10 or more shows
        // index 5, and OK then stores that 5.
        list.box->setCurrentIndex(value < list.box->count() ? value : list.fallback);
    }
    chkVoxInt->setChecked(Option::VoxInhibit.get(img) != 0);
    chkRecStop->setChecked(Option::ReceiverInhibit.get(img) != 0);

    txtPoweronmsg->setText(readText(img, Addr::PowerOnMessage, kMessageLength));
    // Relies on the loop above having set the mode list. The text is loaded even when the field is
    // disabled, because OK writes it back in every mode.
    txtPoweronmsg->setEnabled(cboMsgMode->currentIndex() == 2);

    const bool password = Option::PasswordEnabled.get(img) != 0;
    chkPassword->setChecked(password);
    // While the password is off the stored PIN is not shown; ticking the box brings it in through
    // PasswordToggled.
    txtPasswordpin->setText(password ? readText(img, Addr::PasswordPin, kPinLength) : QString());
    txtPasswordpin->setEnabled(password);
}

// Returning true swallows the event, so the control never sees that key. Enter and Ctrl+Tab are
// tested before the filters of the single fields and work the same in all of them.
bool frmOptFeatures::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            focusNextPrevChild(true);
            return true;
        }
        // Ctrl+Tab turns the page, as in any tabbed dialog; a list would
        // otherwise take the tab character for its search by initial.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && key->modifiers().testFlag(Qt::ControlModifier)) {
            // With two pages, 1 - index swaps 0 and 1. The currentChanged handler then moves the
            // focus to the first list of the new page.
            SSTab1->setCurrentIndex(1 - SSTab1->currentIndex());
            return true;
        }
        if (watched == cboMsgMode)
            return isCharacter(key); // typing must not change the mode
        if (edit == txtPoweronmsg)
            return filterMessageKey(key);
        if (edit == txtPasswordpin)
            return filterPinKey(key);
        break;
    }
    case QEvent::FocusIn:
        // The zero timer selects the text only after the current event is finished; a mouse click
        // that brought the focus would otherwise place the cursor and drop the selection. Passing
        // the edit as context cancels the call if it is destroyed first.
        if (edit && isEntering(edit, static_cast<QFocusEvent*>(event)))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        if (edit)
            noteFocusOut(edit, static_cast<QFocusEvent*>(event));
        // Only the PIN is checked on leaving; a message may have any length up to its limit, or be
        // empty.
        if (edit == txtPasswordpin && isLeaving(static_cast<QFocusEvent*>(event)))
            checkOnLeaving(static_cast<QFocusEvent*>(event), [this] { return LeavePin(); });
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmOptFeatures::filterMessageKey(QKeyEvent* event)
{
    return filterCapitalsKey(txtPoweronmsg, event, kMessageLength, isMessageCharacter);
}

// True means the key is refused. Backspace and keys that type nothing pass, so the field can still
// be corrected and left.
bool frmOptFeatures::filterPinKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || !isCharacter(event))
        return false;
    if (txtPasswordpin->text().size() >= kPinLength)
        return true;
    const QString text = event->text();
    return !(text.size() == 1 && isAsciiDigit(text.at(0)));
}

// Choosing MSG, index 2, reads the message from the image again and replaces any text typed before
// the mode was changed. Other modes disable the field but leave its text, which OK still stores.
void frmOptFeatures::MsgModeChanged(int index)
{
    const bool message = index == 2;
    txtPoweronmsg->setEnabled(message);
    if (message)
        txtPoweronmsg->setText(readText(app_.image(), Addr::PowerOnMessage, kMessageLength));
}

// Ticking replaces the field with the stored PIN, which is empty if its first byte is 0xFF.
// Unticking leaves the text in place, and OK then ignores it.
void frmOptFeatures::PasswordToggled(bool checked)
{
    txtPasswordpin->setEnabled(checked);
    if (checked)
        txtPasswordpin->setText(readText(app_.image(), Addr::PasswordPin, kPinLength));
}

namespace {
// Four characters, and digits only: a pasted or stored letter would lock
// the radio with a PIN its keypad cannot enter.
bool isCompletePin(const QString& pin)
{
    if (pin.size() != kPinLength)
        return false;
    for (QChar c : pin)
        if (!isAsciiDigit(c))
            return false;
    return true;
}
} // namespace

bool frmOptFeatures::LeavePin()
{
    // The warning itself takes the focus away and can bring this check back in; validating_ turns
    // such a nested call into a plain "nothing shown".
    if (validating_ || isCompletePin(txtPasswordpin->text()))
        return false;
    const QScopedValueRollback guard(validating_, true);
    dialogs_.warn(this, kPinMessage);
    // An incomplete PIN switches the password off altogether. Unticking runs
    // PasswordToggled(false), which does not refill the field, so it stays empty.
    txtPasswordpin->clear();
    txtPasswordpin->setEnabled(false);
    chkPassword->setChecked(false);
    return true;
}

// Unlike LeavePin, this keeps the tick and the digits typed so far and takes the user back to the
// field to finish them. With the password unticked the PIN does not matter.
bool frmOptFeatures::PinAllowsClosing()
{
    if (!chkPassword->isChecked() || isCompletePin(txtPasswordpin->text()))
        return true;
    const QScopedValueRollback guard(validating_, true);
    dialogs_.warn(this, kPinMessage);
    // The page must be turned before the focus is set: turning it runs the currentChanged handler,
    // which gives the focus to cboBattSave, and the PIN field must have the last word.
    SSTab1->setCurrentWidget(page2_);
    txtPasswordpin->setEnabled(true);
    txtPasswordpin->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmOptFeatures::OkClicked()
{
    if (!PinAllowsClosing())
        return;

    const QString message = txtPoweronmsg->text();
    const bool password = chkPassword->isChecked();
    const QString pin = txtPasswordpin->text();

    app_.apply("Option Features", [&](RadioImage& img) {
        // The fills and the two zero bytes come before the field writes, which they would
        // otherwise wipe out. The zeros in turn must follow the first fill, since it covers both
        // bytes.
        img.fill(Addr::OptionBlock, Addr::OptionBlock + 7, 0xFF);
        img.fill(Addr::OptionUnused1First, Addr::OptionUnused1Last, 0xFF);
        // Clears the old PIN on every OK, whether or not a new one is written below.
        img.fill(Addr::PasswordPin, Addr::OptionUnused2Last, 0xFF);
        img.set(Addr::OptionBlock + 1, 0x00);
        img.set(Addr::OptionBlock + 2, 0x00);

        // currentIndex is -1 when nothing is selected; max turns that into 0, where the cast to
        // unsigned would make it a huge value.
        for (const ListField& list : lists_)
            list.field.set(img, 0, unsigned(std::max(0, list.box->currentIndex())));
        Option::VoxInhibit.set(img, 0, chkVoxInt->isChecked() ? 1 : 0);
        Option::ReceiverInhibit.set(img, 0, chkRecStop->isChecked() ? 1 : 0);

        // The message is kept whatever the mode, so switching back to MSG finds it again.
        writeText(img, Addr::PowerOnMessage, kMessageLength, message);

        Option::PasswordEnabled.set(img, 0, password ? 1 : 0);
        // Without a password the PIN bytes stay 0xFF from the fill above and read back as an empty
        // text.
        if (password)
            writeText(img, Addr::PasswordPin, kPinLength, pin);
    });
    accept();
}

// Returning without calling the base leaves the dialog open. QDialog's close handling calls reject
// too and ignores the close event if the dialog is still visible afterwards.
void frmOptFeatures::reject()
{
    if (!PinAllowsClosing())
        return;
    QDialog::reject();
}

} // namespace ostrilo
