#include "ScriptedDialogs.h"
#include "image/modMain.h"
#include "ui/dialogs/frmOptFeatures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace ostrilo;

namespace {

// Both ends are included, so 0xCA4 to 0xCA8 gives the five message bytes. The range isn't checked
// here.
QByteArray bytes(const RadioImage& img, int first, int last)
{
    QByteArray b;
    for (int a = first; a <= last; ++a)
        b.append(static_cast<char>(img.at(a)));
    return b;
}

// Writes as many bytes as the array holds. A literal such as "1234" gives four, as QByteArray
// leaves out the terminating zero. The cast keeps '\xFF' as 255 where char is signed.
void putBytes(RadioImage& img, int first, const QByteArray& b)
{
    for (int i = 0; i < b.size(); ++i)
        img.set(first + i, static_cast<std::uint8_t>(b.at(i)));
}

QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// open() fails if one of these is missing, which lets the tests use list() on them without a null
// check. A list added to the dialog belongs here and in the table in blankImage().
const char* const kLists[] = {"cboSqLevel", "cboTot",       "cboAPO",      "cboModes",   "cboScanModes",
                              "cboKeyLock", "cboVoxLevel",  "cboVoxDelay", "cboBattSave", "cboBeepTone",
                              "cboRogerTone", "cboLamp",    "cboChDis",    "cboMsgMode"};

} // namespace

// Qt Test runs the private slots as tests in the order declared, except init() and cleanup(),
// which it runs around each test and each data row, and the _data() slots, which supply the rows.
// The helpers are declared under plain private so that they aren't run as tests.
class tst_OptFeatures : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls();
    void blankImage();
    void storedValues_data();
    void storedValues();
    void typedMessage();
    void messageKeyFilter_data();
    void messageKeyFilter();
    void storedMessageEndsAtFF();
    void messageModeDcKeepsTheMessage();
    void selectingMsgReloadsTheMessage();
    void msgModeIgnoresTypedCharacters();
    void okWithTickedPasswordAndNoPin();
    void leavingPinWithThreeDigits();
    void clickAwayFromAShortPinLeavesNoButtonDown();
    void pinKeyFilter();
    void completePinIsStored();
    void clearingPasswordThenCancelKeepsIt();
    void clearingPasswordThenOkDropsIt();
    void tickingReloadsStoredPin();
    void pinWithLetterIsIncomplete();
    void incompletePinOnPageOneShowsPageTwo();
    void escapeIsCancel();
    void enterWalksPageOne();
    void switchingPagesFocusesFirstList();

private:
    bool open();
    void showPage2();
    void retype(QLineEdit* box, const QString& text);

    // The lookups go by object name and give null when no child of that type has the name. They
    // need dlg, so they can be used only after open() has created it.
    QComboBox* list(const char* name) const { return dlg->findChild<QComboBox*>(QString::fromLatin1(name)); }
    QCheckBox* check(const char* name) const { return dlg->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    QLineEdit* msg() const { return dlg->findChild<QLineEdit*>(QStringLiteral("txtPoweronmsg")); }
    QLineEdit* pin() const { return dlg->findChild<QLineEdit*>(QStringLiteral("txtPasswordpin")); }
    QPushButton* ok() const { return dlg->findChild<QPushButton*>(QStringLiteral("Command1")); }
    QPushButton* cancel() const { return dlg->findChild<QPushButton*>(QStringLiteral("Command2")); }
    QTabWidget* tabs() const { return dlg->findChild<QTabWidget*>(QStringLiteral("SSTab1")); }

    // Members are destroyed in reverse order, so dlg goes before the dialogs and app objects it
    // was built on. Keep dlg last.
    std::unique_ptr<modMain> app;
    std::unique_ptr<test::ScriptedDialogs> dialogs;
    std::unique_ptr<frmOptFeatures> dlg;
};

// The dialog isn't created here, so that a test can still change the image before it calls open().
void tst_OptFeatures::init()
{
    app = std::make_unique<modMain>();
    app->ResetImageData();
    app->ApplyModelCode();
    dialogs = std::make_unique<test::ScriptedDialogs>();
}

// The dialog goes first because it was constructed on the other two objects.
void tst_OptFeatures::cleanup()
{
    dlg.reset();
    dialogs.reset();
    app.reset();
}

// Returns a bool for the caller to wrap in QVERIFY, since a failing QVERIFY in here would leave
// only this helper and not the test. All controls are looked up before the window is shown, so a
// renamed one fails at once instead of crashing a later test.
bool tst_OptFeatures::open()
{
    dlg = std::make_unique<frmOptFeatures>(*app, *dialogs);
    for (const char* name : kLists)
        if (!list(name))
            return false;
    for (const char* name : {"chkVoxInt", "chkRecStop", "chkPassword"})
        if (!check(name))
            return false;
    if (!msg() || !pin() || !ok() || !cancel() || !tabs())
        return false;
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        return false;
    // Key and focus checks need an active window. Waiting until the first list has focus also
    // keeps the dialog's own initial focus from arriving later and upsetting a test that has begun
    // to move it.
    dlg->activateWindow();
    return QTest::qWaitForWindowActive(dlg.get())
           && QTest::qWaitFor([this] { return list("cboSqLevel")->hasFocus(); });
}

// Clicks the second tab as a user would. Tests call this before they click or type into controls
// on that page, because a hidden widget can't take focus.
void tst_OptFeatures::showPage2()
{
    auto* bar = tabs()->findChild<QTabBar*>();
    QVERIFY(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(tabs()->currentIndex(), 1);
}

// Replaces the text by typing, relying on the box selecting its contents when it gains focus. The
// box must be enabled and on the visible page. It must also not be full: at five message
// characters or four PIN digits the key filter refuses further keys even when everything is
// selected.
void tst_OptFeatures::retype(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    // Waits for the selection, as it may follow the focus. An empty box passes at once, both
    // strings being empty.
    QTRY_COMPARE(box->selectedText(), box->text());
    QTest::keyClicks(box, text);
}

void tst_OptFeatures::controls()
{
    QVERIFY(open());
    QCOMPARE(dlg->objectName(), QStringLiteral("frmOptFeatures"));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Option Features"));
    QCOMPARE(tabs()->count(), 2);
    QCOMPARE(tabs()->tabText(0), QStringLiteral("Option Features 1"));
    QCOMPARE(tabs()->tabText(1), QStringLiteral("Option Features 2"));
    QCOMPARE(tabs()->currentIndex(), 0);
    QCOMPARE(dlg->minimumSize(), dlg->maximumSize()); // a fixed form, as every dialog

    QCOMPARE(items(list("cboSqLevel")), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QCOMPARE(items(list("cboTot")), (QStringList{"Off", "1min", "2min", "3min", "4min", "5min", "6min", "7min"}));
    QCOMPARE(list("cboAPO")->count(), 16);
    QCOMPARE(list("cboAPO")->itemText(15), QStringLiteral("15H"));
    QCOMPARE(items(list("cboModes")), (QStringList{"VFO Mode", "Memory Mode", "Ch Mode"}));
    QCOMPARE(items(list("cboScanModes")), (QStringList{"Carrier", "Time"}));
    QCOMPARE(items(list("cboKeyLock")), (QStringList{"Key&UPDN", "Ptt lock", "Key", "ALL"}));
    QCOMPARE(items(list("cboVoxLevel")), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(items(list("cboVoxDelay")), (QStringList{"1S", "2S", "3S", "4S"}));
    for (const char* name : {"cboBattSave", "cboBeepTone", "cboRogerTone"})
        QCOMPARE(items(list(name)), (QStringList{"Off", "On"}));
    QCOMPARE(items(list("cboLamp")), (QStringList{"Off", "On", "Auto"}));
    QCOMPARE(items(list("cboChDis")), (QStringList{"Frequency", "Name"}));
    QCOMPARE(items(list("cboMsgMode")), (QStringList{"Off", "DC", "MSG"}));
    QCOMPARE(check("chkVoxInt")->text(), QStringLiteral("VOX Inhibit on Receive"));
    QCOMPARE(check("chkRecStop")->text(), QStringLiteral("Inhibit Receiver When Radio Working"));
    QCOMPARE(check("chkPassword")->text(), QStringLiteral("Radio Password"));

    // Both sides are sorted because only the set of captions matters, not the order in which the
    // children were created. An extra, missing or reworded label fails the comparison.
    QStringList labels;
    for (auto* l : dlg->findChildren<QLabel*>())
        labels << l->text();
    labels.sort();
    QStringList expected{"Squelch Level", "Time Out Timer", "APO",         "Work Modes",  "Scan Modes",
                         "KeyLock Mode",  "VOX Gain Level", "VOX Delay Time", "Battery Save", "Beep Tone",
                         "Roger Tone",    "Lamp",           "Channel Dis", "MsgMode",     "PowerOn Msg",
                         "Password Pin"};
    expected.sort();
    QCOMPARE(labels, expected);
    QStringList frames;
    for (auto* g : dlg->findChildren<QGroupBox*>())
        frames << g->title();
    frames.sort();
    QCOMPARE(frames, (QStringList{"Power On", "VOX"}));

    QCOMPARE(ok()->text(), QStringLiteral("OK"));
    QCOMPARE(cancel()->text(), QStringLiteral("Cancel"));
    // In a QDialog push buttons are autoDefault unless told otherwise, and Enter in a list would
    // then press one. The form uses Enter to move to the next control, so both properties must
    // stay off.
    for (auto* b : {ok(), cancel()})
        QVERIFY(!b->autoDefault() && !b->isDefault());
}

// Checks the defaults shown for a reset image and then what a plain OK writes, both inside the
// option block and around it.
void tst_OptFeatures::blankImage()
{
    RadioImage& img = app->image();
    img.set(0xC98, 0x07);                              // the broadcast editor's byte
    putBytes(img, 0xC99, QByteArray(7, '\x11'));        // unused bytes holding junk
    putBytes(img, 0xCA9, QByteArray(7, '\x22'));
    // A full copy, taken after the junk is in place, to compare with the image once OK has
    // written.
    const RadioImage before = img;
    QVERIFY(open());

    // Four lists don't default to their first entry's value of zero or Off: squelch shows 5, VOX
    // gain 6, VOX delay 2S, and battery save and beep tone are On.
    const QList<QPair<const char*, const char*>> shown{
        {"cboSqLevel", "5"},      {"cboTot", "Off"},        {"cboAPO", "Off"},       {"cboModes", "VFO Mode"},
        {"cboScanModes", "Carrier"}, {"cboKeyLock", "Key&UPDN"}, {"cboVoxLevel", "6"}, {"cboVoxDelay", "2S"},
        {"cboBattSave", "On"},    {"cboBeepTone", "On"},    {"cboRogerTone", "Off"}, {"cboLamp", "Off"},
        {"cboChDis", "Frequency"}, {"cboMsgMode", "Off"}};
    for (const auto& [name, text] : shown)
        QCOMPARE(list(name)->currentText(), QString::fromLatin1(text));
    QVERIFY(!check("chkVoxInt")->isChecked());
    QVERIFY(!check("chkRecStop")->isChecked());
    QVERIFY(!check("chkPassword")->isChecked());
    QCOMPARE(msg()->text(), QString());
    QVERIFY(!msg()->isEnabled());
    QCOMPARE(pin()->text(), QString());
    QVERIFY(!pin()->isEnabled());

    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(!dlg->isVisible());
    // From 0xC90 on: squelch 5, the switch byte with its battery save and beep bits set (0x05), a
    // zero flag byte, time-out 0, power-off 0, VOX gain 5, VOX delay 1, key lock 0. Gain and delay
    // are list positions, so 5 is the entry "6" and 1 is "2S".
    QCOMPARE(bytes(img, 0xC90, 0xC97), QByteArray::fromHex("0505000000050100"));
    // This byte belongs to another editor, so OK must step over it while filling the unused bytes
    // behind it with FF.
    QCOMPARE(int(img.at(0xC98)), 0x07);
    QCOMPARE(bytes(img, 0xC99, 0xC9F), QByteArray(7, '\xFF'));
    // The PIN at 0xCA0 to 0xCA3, the message at 0xCA4 to 0xCA8 and the unused rest are all FF,
    // since the password is off and the message empty.
    QCOMPARE(bytes(img, 0xCA0, 0xCAF), QByteArray(16, '\xFF'));
    // Nothing outside the option block moved.
    for (int a = 0; a < int(RadioImage::kSize); ++a)
        if (a < 0xC90 || a > 0xCAF)
            QCOMPARE(img.at(a), before.at(a));
    // OK records its changes as one undo step under this name.
    QCOMPARE(app->undoName(), std::string("Option Features"));
}

// Each row puts one byte into a reset image. "shown" is the list text, or "checked" for a check
// box, and "storedBack" is the whole byte after OK, not just the field under test. Rows come in
// pairs around a limit where a list has one: the last valid value is kept, the next one falls back
// to the default.
void tst_OptFeatures::storedValues_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("storedBack");
    QTest::newRow("squelch 10") << 0xC90 << 10 << "cboSqLevel" << "5" << 5;
    QTest::newRow("squelch 9") << 0xC90 << 9 << "cboSqLevel" << "9" << 9;
    QTest::newRow("time-out 8") << 0xC93 << 8 << "cboTot" << "Off" << 0;
    QTest::newRow("time-out 7") << 0xC93 << 7 << "cboTot" << "7min" << 7;
    QTest::newRow("power-off 16") << 0xC94 << 16 << "cboAPO" << "Off" << 0;
    QTest::newRow("power-off 15") << 0xC94 << 15 << "cboAPO" << "15H" << 15;
    QTest::newRow("key lock 4") << 0xC97 << 4 << "cboKeyLock" << "Key&UPDN" << 0;
    QTest::newRow("key lock 3") << 0xC97 << 3 << "cboKeyLock" << "ALL" << 3;
    // The fallback is the default entry, not the nearest one: 8 is one past the end and gives
    // position 5, shown as "6".
    QTest::newRow("VOX gain 8") << 0xC95 << 8 << "cboVoxLevel" << "6" << 5;
    QTest::newRow("VOX gain 0") << 0xC95 << 0 << "cboVoxLevel" << "1" << 0;
    QTest::newRow("VOX delay 0") << 0xC96 << 0 << "cboVoxDelay" << "1S" << 0;
    QTest::newRow("VOX delay 3") << 0xC96 << 3 << "cboVoxDelay" << "4S" << 3;
    QTest::newRow("VOX delay 4") << 0xC96 << 4 << "cboVoxDelay" << "2S" << 1;
    QTest::newRow("VOX delay FF") << 0xC96 << 0xFF << "cboVoxDelay" << "2S" << 1;
    // The work mode sits in bits 6-5, so 0x60 is mode 3, which the list lacks. It becomes VFO
    // Mode, and 0x00 is stored.
    QTest::newRow("work mode 3") << 0xC91 << 0x60 << "cboModes" << "VFO Mode" << 0x00;
    QTest::newRow("work mode 2") << 0xC91 << 0x40 << "cboModes" << "Ch Mode" << 0x40;
    QTest::newRow("work mode 1") << 0xC91 << 0x20 << "cboModes" << "Memory Mode" << 0x20;
    QTest::newRow("scan mode time") << 0xC91 << 0x02 << "cboScanModes" << "Time" << 0x02;
    QTest::newRow("battery save off") << 0xC91 << 0x00 << "cboBattSave" << "Off" << 0x00;
    QTest::newRow("roger tone on") << 0xC91 << 0x08 << "cboRogerTone" << "On" << 0x08;
    QTest::newRow("VOX inhibit") << 0xC91 << 0x10 << "chkVoxInt" << "checked" << 0x10;
    QTest::newRow("channel display name") << 0xC91 << 0x80 << "cboChDis" << "Name" << 0x80;
    QTest::newRow("receiver inhibit") << 0xC92 << 0x01 << "chkRecStop" << "checked" << 0x01;
    // The lamp uses bits 2-1, so 0x06 is the value 3, beyond Auto, and falls back to Off.
    QTest::newRow("lamp 3") << 0xC92 << 0x06 << "cboLamp" << "Off" << 0x00;
    QTest::newRow("lamp auto") << 0xC92 << 0x04 << "cboLamp" << "Auto" << 0x04;
    QTest::newRow("lamp on") << 0xC92 << 0x02 << "cboLamp" << "On" << 0x02;
    // The message mode uses bits 5-4. Its invalid value 3 (0x30) falls back to DC, stored as 0x10,
    // and not to Off as the lamp's does.
    QTest::newRow("message mode 3") << 0xC92 << 0x30 << "cboMsgMode" << "DC" << 0x10;
    QTest::newRow("message mode MSG") << 0xC92 << 0x20 << "cboMsgMode" << "MSG" << 0x20;
    // Bits without a control are cleared by OK and not carried over.
    QTest::newRow("unused bits 7-6") << 0xC92 << 0xC0 << "cboLamp" << "Off" << 0x00;
}

// What a stored value shows, and what OK stores for it.
void tst_OptFeatures::storedValues()
{
    QFETCH(int, address);
    QFETCH(int, value);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(int, storedBack);
    app->image().set(address, std::uint8_t(value));
    QVERIFY(open());
    const QByteArray name = control.toLatin1();
    // check() finds only check boxes, so a null result means the row names a list.
    if (auto* box = check(name.constData()))
        QCOMPARE(box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"), shown);
    else
        QCOMPARE(list(name.constData())->currentText(), shown);
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(int(app->image().at(address)), storedBack);
}

void tst_OptFeatures::typedMessage()
{
    QVERIFY(open());
    showPage2();
    // Selecting MSG from code enables the box too, so the dialog follows each change of the index,
    // not just a user's choice.
    list("cboMsgMode")->setCurrentIndex(2);
    QVERIFY(msg()->isEnabled());
    retype(msg(), "ab1");
    QCOMPARE(msg()->text(), QStringLiteral("AB1"));
    QTest::mouseClick(ok(), Qt::LeftButton);
    // Letters are stored in upper case (41 42 for "AB", 31 for "1"), and FF fills the five-byte
    // field.
    QCOMPARE(bytes(app->image(), 0xCA4, 0xCA8), QByteArray::fromHex("414231FFFF"));
    QCOMPARE(int(app->image().at(0xC92)), 0x20);
}

// Letters, digits, space, '*', '+' and '-' get through. The comma is dropped although its code,
// 44, lies between those of '+' and '-', so the filter can't be a simple range there.
void tst_OptFeatures::messageKeyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("punctuation dropped") << "a,b.c/d" << "ABCD";
    QTest::newRow("codes 58-64, 91-96, above 122") << ":;<=>?@[\\]^_`{|}~" << "";
    QTest::newRow("the accepted signs") << "*+- 9" << "*+- 9";
    QTest::newRow("five at most") << "1234567" << "12345";
}

void tst_OptFeatures::messageKeyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Starts in MSG mode, because the message box is disabled in the other two and would take no
    // typing.
    app->image().set(0xC92, 0x20);
    QVERIFY(open());
    showPage2();
    retype(msg(), typed);
    QCOMPARE(msg()->text(), shown);
    // Runs for the two rows that fill the box. A full box refuses a character even with all its
    // text selected, where a plain QLineEdit would replace the selection. Backspace must still
    // work; end(false) first drops the selection so that it removes just one character.
    if (shown.size() == 5) {
        msg()->selectAll();
        QTest::keyClick(msg(), Qt::Key_A);
        QCOMPARE(msg()->text(), shown);
        msg()->end(false);
        QTest::keyClick(msg(), Qt::Key_Backspace);
        QCOMPARE(msg()->text(), shown.left(4));
    }
}

// Reading stops at the first FF, so 58 FF 59 shows "X" and the 59 behind it is ignored. OK writes
// the field again from the box, which turns that leftover byte into FF.
void tst_OptFeatures::storedMessageEndsAtFF()
{
    app->image().set(0xC92, 0x20);
    putBytes(app->image(), 0xCA4, QByteArray::fromHex("58FF59FFFF"));
    QVERIFY(open());
    QCOMPARE(msg()->text(), QStringLiteral("X"));
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(bytes(app->image(), 0xCA4, 0xCA8), QByteArray::fromHex("58FFFFFFFF"));
}

// Outside MSG mode the box is disabled but still filled, so OK stores the same "HI" (48 49) again
// and doesn't erase it.
void tst_OptFeatures::messageModeDcKeepsTheMessage()
{
    app->image().set(0xC92, 0x10);
    putBytes(app->image(), 0xCA4, QByteArray::fromHex("4849FFFFFF"));
    QVERIFY(open());
    QCOMPARE(list("cboMsgMode")->currentText(), QStringLiteral("DC"));
    QCOMPARE(msg()->text(), QStringLiteral("HI"));
    QVERIFY(!msg()->isEnabled());
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(bytes(app->image(), 0xCA4, 0xCA8), QByteArray::fromHex("4849FFFFFF"));
    QCOMPARE(int(app->image().at(0xC92)), 0x10);
}

// Entering MSG mode loads the text from the image again and so discards typed text that hasn't
// been stored: "ZZ" survives the change to DC but gives way to "HI" on the change to MSG. OK in
// Off mode then stores "HI", as that is what the box holds.
void tst_OptFeatures::selectingMsgReloadsTheMessage()
{
    app->image().set(0xC92, 0x20);
    putBytes(app->image(), 0xCA4, QByteArray::fromHex("4849FFFFFF"));
    QVERIFY(open());
    showPage2();
    retype(msg(), "zz");
    auto* mode = list("cboMsgMode");
    mode->setCurrentIndex(1);
    QVERIFY(!msg()->isEnabled());
    QCOMPARE(msg()->text(), QStringLiteral("ZZ")); // Off and DC leave the text
    mode->setCurrentIndex(2);
    QVERIFY(msg()->isEnabled());
    QCOMPARE(msg()->text(), QStringLiteral("HI"));
    mode->setCurrentIndex(0);
    QVERIFY(!msg()->isEnabled());
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(bytes(app->image(), 0xCA4, 0xCA8), QByteArray::fromHex("4849FFFFFF"));
    QCOMPARE(int(app->image().at(0xC92)), 0x00);
}

void tst_OptFeatures::msgModeIgnoresTypedCharacters()
{
    QVERIFY(open());
    showPage2();
    auto* mode = list("cboMsgMode");
    mode->setFocus();
    QTRY_VERIFY(mode->hasFocus());
    // A QComboBox normally jumps to the entry that starts with the typed letter, here MSG or DC.
    // This list must stay on Off and keep the message box disabled.
    QTest::keyClicks(mode, "MDd m");
    QCOMPARE(mode->currentIndex(), 0);
    QVERIFY(!msg()->isEnabled());
    // The other lists keep selection by typed initial.
    auto* lamp = list("cboLamp");
    lamp->setFocus();
    QTRY_VERIFY(lamp->hasFocus());
    QTest::keyClicks(lamp, "A");
    QCOMPARE(lamp->currentText(), QStringLiteral("Auto"));
}

// OK checks the PIN before it writes anything. A refusal shows one message, puts the focus into
// the PIN box, keeps the dialog open and leaves the image untouched.
void tst_OptFeatures::okWithTickedPasswordAndNoPin()
{
    QVERIFY(open());
    showPage2();
    const RadioImage before = app->image();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    QVERIFY(pin()->isEnabled());
    QCOMPARE(pin()->text(), QString());

    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{"Password must be 4 digits"});
    QCOMPARE(dialogs->last().icon, MsgIcon::Exclamation);
    QCOMPARE(dialogs->last().caption, kAppTitle);
    QCOMPARE(dialogs->last().buttons, QList<MsgButton>{MsgButton::Ok});
    QTRY_VERIFY(pin()->hasFocus());
    QVERIFY(dlg->isVisible());
    QVERIFY(app->image() == before);

    // Escape is Cancel, and Cancel makes the same check.
    QTest::keyClick(pin(), Qt::Key_Escape);
    // The second message comes from the check made by Cancel, which can't close the dialog while
    // the password is ticked without a full PIN.
    QCOMPARE(dialogs->messages.size(), 2);
    QVERIFY(dlg->isVisible());
    QVERIFY(app->image() == before);
}

// Losing focus with a short PIN acts differently from OK: after the message it empties and
// disables the box and unticks the password. The following OK therefore passes without a second
// message and stores no flag and no PIN.
void tst_OptFeatures::leavingPinWithThreeDigits()
{
    QVERIFY(open());
    showPage2();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    retype(pin(), "123");
    QVERIFY(dialogs->messages.isEmpty());
    QTest::keyClick(pin(), Qt::Key_Tab);
    QCOMPARE(dialogs->texts(), QStringList{"Password must be 4 digits"});
    QCOMPARE(pin()->text(), QString());
    QVERIFY(!pin()->isEnabled());
    QVERIFY(!check("chkPassword")->isChecked());

    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(int(app->image().at(0xC92) & 0x08), 0);
    QCOMPARE(bytes(app->image(), 0xCA0, 0xCA3), QByteArray(4, '\xFF'));
}

// Clicking Cancel away from a short PIN shows the message, whose box takes
// the click's release: Cancel must not be left pressed down.
void tst_OptFeatures::clickAwayFromAShortPinLeavesNoButtonDown()
{
    QVERIFY(open());
    showPage2();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    retype(pin(), "123");
    QPushButton* button = cancel();
    // The hook runs while the message is up, which is still inside the mousePress call below: the
    // press takes the focus from the PIN box, and that brings up the message. Cancel thus gets its
    // release before mousePress returns.
    dialogs->onMessage = [button](const Message&) { QTest::mouseRelease(button, Qt::LeftButton); };
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{"Password must be 4 digits"});
    QVERIFY(!button->isDown());
    QVERIFY(dlg->isVisible());

    // One ordinary click now cancels.
    dialogs->onMessage = nullptr;
    // Leaving the box has already unticked the password, so this click meets no further check.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
}

void tst_OptFeatures::pinKeyFilter()
{
    QVERIFY(open());
    showPage2();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    // The letter, the dot and the space are dropped, and the 5 comes after four digits have filled
    // the box, which leaves "1234".
    retype(pin(), "1a2.3 45");
    QCOMPARE(pin()->text(), QStringLiteral("1234"));
    QTest::keyClick(pin(), Qt::Key_Backspace);
    QCOMPARE(pin()->text(), QStringLiteral("123"));
    QTest::keyClicks(pin(), "x9");
    QCOMPARE(pin()->text(), QStringLiteral("1239"));
    pin()->selectAll();
    // As with the message box, a full box refuses a digit even when the whole text is selected.
    QTest::keyClick(pin(), Qt::Key_5);
    QCOMPARE(pin()->text(), QStringLiteral("1239"));
    // Enter moves on like Tab.
    QTest::keyClick(pin(), Qt::Key_Return);
    QTRY_VERIFY(ok()->hasFocus());
    QVERIFY(dialogs->messages.isEmpty());
}

void tst_OptFeatures::completePinIsStored()
{
    QVERIFY(open());
    showPage2();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    // The leading zero must survive: the PIN is stored as four digit characters, not as a number.
    retype(pin(), "0420");
    QTest::mouseClick(ok(), Qt::LeftButton);
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(int(app->image().at(0xC92)), 0x08);
    QCOMPARE(bytes(app->image(), 0xCA0, 0xCA3), QByteArray("0420"));
}

// Unticking alone changes nothing in the image, so Cancel keeps both flag and PIN and adds no undo
// step. It also passes without a message, since an unticked password needs no PIN.
void tst_OptFeatures::clearingPasswordThenCancelKeepsIt()
{
    app->image().set(0xC92, 0x08);
    putBytes(app->image(), 0xCA0, "1234");
    const RadioImage before = app->image();
    QVERIFY(open());
    QVERIFY(check("chkPassword")->isChecked());
    QVERIFY(pin()->isEnabled());
    QCOMPARE(pin()->text(), QStringLiteral("1234"));
    showPage2();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    QVERIFY(!pin()->isEnabled());
    QTest::mouseClick(cancel(), Qt::LeftButton);
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!dlg->isVisible());
    QVERIFY(app->image() == before);
    QVERIFY(!app->canUndo());
}

// OK with the password unticked clears bit 3 of 0xC92 and also overwrites the old PIN with FF.
void tst_OptFeatures::clearingPasswordThenOkDropsIt()
{
    app->image().set(0xC92, 0x08);
    putBytes(app->image(), 0xCA0, "1234");
    QVERIFY(open());
    showPage2();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(int(app->image().at(0xC92)), 0x00);
    QCOMPARE(bytes(app->image(), 0xCA0, 0xCA3), QByteArray(4, '\xFF'));
}

// A PIN stored without the flag is not shown, but ticking the box brings it back.
void tst_OptFeatures::tickingReloadsStoredPin()
{
    putBytes(app->image(), 0xCA0, "9876");
    QVERIFY(open());
    QCOMPARE(pin()->text(), QString());
    showPage2();
    QTest::mouseClick(check("chkPassword"), Qt::LeftButton);
    QCOMPARE(pin()->text(), QStringLiteral("9876"));
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(bytes(app->image(), 0xCA0, 0xCA3), QByteArray("9876"));
    QCOMPARE(int(app->image().at(0xC92)), 0x08);
}

// A PIN the radio's keypad cannot enter (here put in by another editor) is no PIN.
void tst_OptFeatures::pinWithLetterIsIncomplete()
{
    app->image().set(0xC92, 0x08);
    // Four characters long, so a check of the length alone would accept it. Each one has to be a
    // digit.
    putBytes(app->image(), 0xCA0, "12A4");
    const RadioImage before = app->image();
    QVERIFY(open());
    QTest::mouseClick(ok(), Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{"Password must be 4 digits"});
    QVERIFY(dlg->isVisible());
    QVERIFY(app->image() == before);
}

// The refusal must be visible even from the first page, so the dialog turns to the page with the
// PIN box before focusing it.
void tst_OptFeatures::incompletePinOnPageOneShowsPageTwo()
{
    app->image().set(0xC92, 0x08);
    putBytes(app->image(), 0xCA0, "12\xFF\xFF");
    QVERIFY(open());
    QCOMPARE(pin()->text(), QStringLiteral("12"));
    QTest::mouseClick(cancel(), Qt::LeftButton);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(tabs()->currentIndex(), 1);
    QTRY_VERIFY(pin()->hasFocus());
    QVERIFY(dlg->isVisible());
    // Leaving the box now clears the password; then Cancel may go.
    QTest::mouseClick(cancel(), Qt::LeftButton);
    QCOMPARE(dialogs->messages.size(), 2);
    QVERIFY(!check("chkPassword")->isChecked());
    QVERIFY(!dlg->isVisible());
    // The password was unticked only in the dialog. Cancel writes nothing, so the stored flag
    // stays.
    QCOMPARE(int(app->image().at(0xC92)), 0x08);
}

// Changes a list first, to show that Escape pressed in it closes the dialog and drops the edit.
void tst_OptFeatures::escapeIsCancel()
{
    const RadioImage before = app->image();
    QVERIFY(open());
    auto* squelch = list("cboSqLevel");
    QTest::keyClick(squelch, Qt::Key_Down);
    QCOMPARE(squelch->currentText(), QStringLiteral("6"));
    QTest::keyClick(squelch, Qt::Key_Escape);
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!dlg->isVisible());
    QVERIFY(app->image() == before);
}

// Enter moves on through every list and check box; on a focused button it
// presses that button, as Space does (there is still no default button).
void tst_OptFeatures::enterWalksPageOne()
{
    QVERIFY(open());
    QList<QWidget*> order;
    for (const char* name : {"cboSqLevel", "cboTot", "cboAPO", "cboModes", "cboScanModes", "cboKeyLock",
                             "cboVoxLevel", "cboVoxDelay"})
        order << list(name);
    order << check("chkVoxInt") << ok();
    // Stops one short of the end, so OK receives the focus but not a Return; that key is sent
    // separately below. Each pass waits until the previous Return has moved the focus.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QTRY_VERIFY2(order[i]->hasFocus(), qPrintable(order[i]->objectName()));
        QTest::keyClick(order[i], Qt::Key_Return);
    }
    QTRY_VERIFY(ok()->hasFocus());
    // Return on a check box only moves on and must not tick it.
    QVERIFY(!check("chkVoxInt")->isChecked());
    QTest::keyClick(ok(), Qt::Key_Return);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(app->image().at(0xC92), 0x00); // OK's writes took place
}

void tst_OptFeatures::switchingPagesFocusesFirstList()
{
    QVERIFY(open());
    showPage2();
    QTRY_VERIFY(list("cboBattSave")->hasFocus());
    // Moves the focus off the list first, so the page change that follows starts with the focus
    // elsewhere and must place it itself.
    QTest::keyClick(list("cboBattSave"), Qt::Key_Backtab);
    QTRY_VERIFY(!list("cboBattSave")->hasFocus());
    tabs()->setCurrentIndex(0);
    QTRY_VERIFY(list("cboSqLevel")->hasFocus());

    // Ctrl+Tab and Ctrl+Shift+Tab turn the page from the keyboard.
    QTest::keyClick(list("cboSqLevel"), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs()->currentIndex(), 1);
    QTRY_VERIFY(list("cboBattSave")->hasFocus());
    // The key that turns the page must not also change the value of the list that receives the
    // focus. The check of "5" below does the same for the first page.
    QCOMPARE(list("cboBattSave")->currentText(), QStringLiteral("On"));
    QTest::keyClick(list("cboBattSave"), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs()->currentIndex(), 0);
    QTRY_VERIFY(list("cboSqLevel")->hasFocus());
    QCOMPARE(list("cboSqLevel")->currentText(), QStringLiteral("5"));
}

// Supplies main() and the application object. The class is declared in a .cpp file, so its moc
// output has to be included below, after the declaration.
QTEST_MAIN(tst_OptFeatures)
#include "tst_optfeatures.moc"
