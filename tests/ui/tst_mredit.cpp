/*
 * Drives the channel edit dialog with keys and clicks on a VHF image, then checks its boxes, the
 * bytes in the image and the grid row. init() builds a fresh Rig, putChannel() writes a channel to
 * both image and grid, open() shows the dialog and looks up its widgets, and OK or Cancel ends it.
 * The dialog takes tones and the scan mark from the grid row but settings such as the beat shift
 * from the image, so both must be filled before open(). A frequency is confirmed when its box
 * loses the focus, so the tests leave a box before they compare its rounded text.
 */
#include "RealMessageBoxes.h"
#include "ScriptedDialogs.h"
#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/dialogs/frmMrEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <type_traits>

using namespace ostrilo;

namespace {

// Copies count bytes in address order, so multi-byte values appear low byte first, as they lie in
// the image.
QByteArray bytes(const RadioImage& img, int first, int count)
{
    QByteArray b;
    for (int a = first; a < first + count; ++a)
        b.append(static_cast<char>(img.at(a)));
    return b;
}

// Record and name lie apart in the image: emptying a channel can erase these 16 bytes and still
// leave the 5 bytes of its name.
QByteArray record(const RadioImage& img, int channel) { return bytes(img, Addr::channelBase(channel), 16); }
QByteArray name(const RadioImage& img, int channel) { return bytes(img, Addr::channelNameBase(channel), 5); }

// Gives the cells the list form that setRowTexts() takes and rowTexts() returns: RX, TX, decode,
// encode, power, scan.
QStringList row(const ChannelRowTexts& texts)
{
    QStringList list;
    for (const auto& t : texts.cells)
        list << QString::fromStdString(t);
    return list;
}

// An emptied row still has its six cells, each with an empty text; a list without entries would
// not compare equal.
const QStringList kEmptyRow{QString(), QString(), QString(), QString(), QString(), QString()};

// A VHF image with one grid: what the main window hands the dialog.
struct Rig {
    // The grid is built on app and dialogs, so it is declared after them: members are destroyed in
    // reverse order and the grid goes first.
    modMain app;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<ChannelGrid> grid;

    Rig()
    {
        // The band comes before the reset, and the grid is made last, when the image under it is
        // complete.
        app.image().set(Addr::BandCharacter, kBandVhf);
        app.ResetImageData();
        app.ApplyModelCode();
        grid = std::make_unique<ChannelGrid>(app, dialogs);
    }

    // A channel in use, written the way the record layout describes, and its grid row.
    void putChannel(int ch, const char* rx, const char* tx, std::uint8_t modeBits = 0x02, std::uint8_t flagBits = 0x00,
                    const QByteArray& nameBytes = QByteArray(5, '\xFF'))
    {
        RadioImage& img = app.image();
        const int base = Addr::channelBase(ch);
        // Zeroes the whole record up to its last byte, base + 15, so that bits not written below
        // are 0 and not what the reset left.
        img.fill(base, base + 15, 0x00);
        StoreFrequencyText(img, base + ChannelRecord::RxFreq, rx);
        // Written before StoreTxFrequency(), so that this plain byte write cannot undo anything
        // the call stores in the record.
        img.set(base + ChannelRecord::ModeByte, modeBits);
        StoreTxFrequency(img, ch, rx, tx);
        // FF in all four tone bytes means no tone in either direction; the dialog stores the same
        // bytes for "None" in both lists.
        img.fill(base + ChannelRecord::DecodeTone, base + ChannelRecord::EncodeTone + 1, 0xFF);
        // Stored as given. With the default 0x00 the raster bits stay 0 even for an RX on the 5
        // kHz raster, so a test can tell that the dialog works out its raster from the
        // frequencies.
        img.set(base + ChannelRecord::FlagByte, flagBits);
        SetChannelInUse(img, ch, true);
        SetChannelScan(img, ch, true);
        // nameBytes must hold at least five bytes, since at() does not allow an index past the
        // end. Shorter names are padded with FF by the caller.
        for (int i = 0; i < 5; ++i)
            img.set(Addr::channelNameBase(ch) + i, static_cast<std::uint8_t>(nameBytes.at(i)));
        // Comes last because the row is read back from the image just written, which makes both
        // sides agree until a test changes one of them.
        grid->setRowTexts(ch, row(ChannelRowFromImage(img, ch)));
    }
};

} // namespace

class tst_MrEdit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls();
    void emptyRowThroughOk();
    void rxIsNormalisedOnLeaving_data();
    void rxIsNormalisedOnLeaving();
    void txFollowsTheRasterFlag_data();
    void txFollowsTheRasterFlag();
    void rasterFlagSequence();
    void leavingRxConfirmsTx_data();
    void leavingRxConfirmsTx();
    void loadsChannelInUse_data();
    void loadsChannelInUse();
    void emptyingRxEmptiesTheChannel();
    void storedNameRoundTrip_data();
    void storedNameRoundTrip();
    void cancelLeavesGridAndImage();
    void emptiedTxKeepsTheLastTx();
    void frequencyKeyFilter();
    void nameKeyFilter_data();
    void nameKeyFilter();
    void enterWalksTheTabOrder();
    void afterTheRangeMessage_data();
    void afterTheRangeMessage();

private:
    bool open(int channel);
    void retype(QLineEdit* box, const QString& text);
    // The key goes to the box itself, and losing the focus is what confirms the text typed there.
    void leaveWithTab(QWidget* w) { QTest::keyClick(w, Qt::Key_Tab); }
    // The press also moves the focus to OK, so the box that was being edited is confirmed before
    // the channel is stored.
    void clickOk() { QTest::mouseClick(Command2, Qt::LeftButton); }

    // Declared before dlg, so that without cleanup() too the dialog would be destroyed ahead of
    // the image and grid it works on.
    std::unique_ptr<Rig> rig;
    std::unique_ptr<frmMrEdit> dlg;

    // Set by open() to children of the dialog, which owns them. They are valid while dlg lives and
    // must not be used after cleanup() or before the next open().
    QLabel* lblChNum = nullptr;
    QLineEdit* rx = nullptr;
    QLineEdit* tx = nullptr;
    QLineEdit* nameBox = nullptr;
    QComboBox* cboDecode = nullptr;
    QComboBox* cboEncode = nullptr;
    QComboBox* cboTxPower = nullptr;
    QComboBox* cboBankWide = nullptr;
    QComboBox* cboChBeat = nullptr;
    QComboBox* cboChOption = nullptr;
    QCheckBox* chkChTxStop = nullptr;
    QCheckBox* chkChScan = nullptr;
    QCheckBox* chkChBCL = nullptr;
    QCheckBox* chkChVox = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
};

// Qt Test calls this before each test function and before each row of a data-driven one, so no row
// sees the image or messages of the row before.
void tst_MrEdit::init() { rig = std::make_unique<Rig>(); }

// The dialog was given references into the rig, so it has to go first.
void tst_MrEdit::cleanup()
{
    dlg.reset();
    rig.reset();
}

// Reports failure through its result, because QVERIFY cannot be used in a function that returns a
// value; the tests wrap the call in QVERIFY instead.
bool tst_MrEdit::open(int channel)
{
    dlg = std::make_unique<frmMrEdit>(rig->app, rig->dialogs, *rig->grid, channel);
    // Takes the widget class from the pointer passed in: for rx it looks for a QLineEdit. A child
    // with the right name but another class gives null, just as a missing one does.
    const auto find = [this](auto*& out, const char* name) {
        out = dlg->findChild<std::remove_reference_t<decltype(*out)>*>(QString::fromLatin1(name));
        return out != nullptr;
    };
    // The chain stops at the first widget not found, leaving the later pointers unset, so nothing
    // may be used after a false result.
    const bool found = find(lblChNum, "lblChNum") && find(rx, "txtRxFreq") && find(tx, "TxtTxFreq")
                       && find(nameBox, "TxtChName") && find(cboDecode, "cboDecode") && find(cboEncode, "cboEncode")
                       && find(cboTxPower, "cboTxPower") && find(cboBankWide, "cboBankWide")
                       && find(cboChBeat, "cboChBeat") && find(cboChOption, "cboChOption")
                       && find(chkChTxStop, "chkChTxStop") && find(chkChScan, "chkChScan")
                       && find(chkChBCL, "chkChBCL") && find(chkChVox, "chkChVox") && find(Command2, "Command2")
                       && find(Command1, "Command1");
    if (!found)
        return false;
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        return false;
    dlg->activateWindow();
    // Waits for the focus in RX as well, so that a test can type there at once without clicking.
    return QTest::qWaitForWindowActive(dlg.get()) && QTest::qWaitFor([this] { return rx->hasFocus(); });
}

// Clicks into the box as a user does, waits for the select-all of entering
// it and types over the whole text (an empty text: Delete).
void tst_MrEdit::retype(QLineEdit* box, const QString& text)
{
    // The selection arrives after the focus. Typing before it is there would put the new
    // characters into the old text instead of replacing it.
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QTRY_COMPARE(box->selectedText(), box->text());
    // keyClicks() with an empty text would send nothing. Delete is used because the frequency
    // boxes ignore Backspace.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

void tst_MrEdit::controls()
{
    rig->putChannel(3, "145.12500", "145.12500");
    QVERIFY(open(3));
    QCOMPARE(dlg->objectName(), QStringLiteral("frmMrEdit"));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("CHANNEL EDIT"));
    QCOMPARE(lblChNum->text(), QStringLiteral("3"));
    QCOMPARE(dlg->minimumSize(), dlg->maximumSize()); // a fixed form, as every dialog
    QCOMPARE(Command2->text(), QStringLiteral("OK"));
    QCOMPARE(Command1->text(), QStringLiteral("Cancel"));
    // "None" at index 0 and 216 tones after it, so the last entry has index 216.
    QCOMPARE(cboDecode->count(), 217);
    QCOMPARE(cboEncode->count(), 217);
    QCOMPARE(cboDecode->itemText(0), QStringLiteral("None"));
    QCOMPARE(cboDecode->itemText(216), QStringLiteral("D754I"));
    const auto items = [](QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    QCOMPARE(items(cboTxPower), (QStringList{"Low", "Mid", "High"}));
    QCOMPARE(items(cboBankWide), (QStringList{"wide", "Narrow"}));
    QCOMPARE(items(cboChBeat), (QStringList{"Off", "Beat Shift1", "Beat Shift2"}));
    QCOMPARE(items(cboChOption), (QStringList{"Off", "Compand", "Scramble"}));
    QCOMPARE(chkChTxStop->text(), QStringLiteral("Tx Stop"));
    QCOMPARE(chkChScan->text(), QStringLiteral("Scan Add"));
    QCOMPARE(chkChBCL->text(), QStringLiteral("BCL"));
    QCOMPARE(chkChVox->text(), QStringLiteral("VOX"));

    QStringList labels;
    for (auto* l : dlg->findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption : {"Channel", "Rx Frequency", "Tx Frequency", "Decode", "Encode", "Tx Power", "W/N",
                                "Beat Shift", "Option"})
        QVERIFY2(labels.contains(QString::fromLatin1(caption)), caption);
    QStringList frames;
    // Matches by class name and reads the title as a property, so the frames can be checked
    // without the group box header.
    for (auto* w : dlg->findChildren<QWidget*>())
        if (w->inherits("QGroupBox"))
            frames << w->property("title").toString();
    QCOMPARE(frames, (QStringList{"CHANNEL", "Channel Name"}));
}

// Follows a new channel from the locked dialog through the defaults that a first RX brings to the
// stored bytes.
void tst_MrEdit::emptyRowThroughOk()
{
    const int ch = 5;
    QVERIFY(open(ch));

    // Locked: only RX, OK and Cancel take input, and no list shows an entry.
    QVERIFY(rx->isEnabled() && Command2->isEnabled() && Command1->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(tx), static_cast<QWidget*>(nameBox), static_cast<QWidget*>(chkChTxStop),
                       static_cast<QWidget*>(chkChScan), static_cast<QWidget*>(chkChBCL),
                       static_cast<QWidget*>(chkChVox)})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // Index -1 means that no entry is current. The lists stay blank until an RX is confirmed,
    // rather than showing defaults for a channel that does not exist.
    for (QComboBox* box : {cboDecode, cboEncode, cboTxPower, cboBankWide, cboChBeat, cboChOption}) {
        QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
        QCOMPARE(box->currentIndex(), -1);
    }

    QTest::keyClicks(rx, "145");
    // Leaving RX does three things checked below: it completes "145" to five decimals, copies it
    // to TX and unlocks the dialog with the defaults of a new channel.
    leaveWithTab(rx);

    QCOMPARE(rx->text(), QStringLiteral("145.00000"));
    QCOMPARE(tx->text(), QStringLiteral("145.00000"));
    QCOMPARE(cboDecode->currentText(), QStringLiteral("None"));
    QCOMPARE(cboEncode->currentText(), QStringLiteral("None"));
    QCOMPARE(cboTxPower->currentText(), QStringLiteral("High"));
    QCOMPARE(cboBankWide->currentText(), QStringLiteral("wide"));
    QCOMPARE(cboChBeat->currentText(), QStringLiteral("Off"));
    QCOMPARE(cboChOption->currentText(), QStringLiteral("Off"));
    QVERIFY(chkChScan->isChecked());
    QVERIFY(!chkChVox->isChecked() && !chkChBCL->isChecked() && !chkChTxStop->isChecked());
    QTRY_VERIFY(tx->hasFocus());
    // Goes through all child widgets, frames and labels included, so that nothing may stay locked.
    for (QWidget* w : dlg->findChildren<QWidget*>())
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(rig->dialogs.messages.isEmpty());

    clickOk();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(!dlg->isVisible());
    const RadioImage& img = rig->app.image();
    // RX is BCD in steps of 10 Hz, low byte first: 14500000 gives 00 00 50 14. The TX offset is 0,
    // FF four times is no tone, 02 is High power and 01 the 5 kHz raster.
    QCOMPARE(record(img, ch), QByteArray::fromHex("0000501400000000FFFFFFFF02010000"));
    QVERIFY(ReadChannelInUse(img, ch));
    QVERIFY(ReadChannelInScan(img, ch));
    // A channel in use has its bit cleared, counted from channel 1 at bit 0: channel 5 clears bit
    // 4, and FF becomes EF. The scan map below works the same way.
    QCOMPARE(bytes(img, Addr::EmptyChannelMap, 1), QByteArray::fromHex("EF"));
    QCOMPARE(bytes(img, Addr::ScanSkipMap, 1), QByteArray::fromHex("EF"));
    QCOMPARE(name(img, ch), QByteArray::fromHex("FFFFFFFFFF"));
    QCOMPARE(rig->grid->rowTexts(ch), (QStringList{"145.00000", "145.00000", "None", "None", "High", "Yes"}));
    QCOMPARE(rig->app.undoName(), std::string("Channel Edit"));
}

void tst_MrEdit::rxIsNormalisedOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("message");
    QTest::addColumn<int>("flagByte");
    // 145.1234 is nearest to 145.12500, which lies on both rasters; the flag then says 5 kHz.
    QTest::newRow("rounded to 5 kHz") << "145.1234" << "145.12500" << false << 0x01;
    // 145.0075 is 2.5 kHz from its neighbours on the 5 kHz raster but 1.25 kHz from 145.00625, so
    // the finer raster wins and the flag byte is 0.
    QTest::newRow("rounded to 6.25 kHz") << "145.0075" << "145.00625" << false << 0x00;
    // Out of range is not refused: the message comes up and the box takes the nearer band edge.
    QTest::newRow("above the band") << "180" << "174.00000" << true << 0x01;
    QTest::newRow("below the band") << "100" << "136.00000" << true << 0x01;
}

// A new channel: RX confirmed on leaving, TX copied from it, raster bits from RX.
void tst_MrEdit::rxIsNormalisedOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, message);
    QFETCH(int, flagByte);
    QVERIFY(open(128));
    QTest::keyClicks(rx, typed);
    leaveWithTab(rx);
    QCOMPARE(rx->text(), shown);
    QCOMPARE(tx->text(), shown);
    if (message) {
        QCOMPARE(rig->dialogs.texts(), QStringList{"Frequency is out of range."});
        QCOMPARE(rig->dialogs.last().icon, MsgIcon::Exclamation);
        QCOMPARE(rig->dialogs.last().caption, kAppTitle);
    } else {
        QVERIFY(rig->dialogs.messages.isEmpty());
    }
    clickOk();
    // The channel is new, so the expected byte is the raster bit alone, with Tx Stop, BCL, VOX and
    // Narrow off.
    QCOMPARE(int(rig->app.image().at(Addr::channelBase(128) + ChannelRecord::FlagByte)), flagByte);
    QCOMPARE(rig->grid->cellText(128, ChannelGrid::TxColumn), shown);
}

void tst_MrEdit::txFollowsTheRasterFlag_data()
{
    QTest::addColumn<QString>("rxText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("flag");
    // On steps of 6.25 kHz 145.6001 goes to 145.60000, which is also a multiple of 5 kHz, so the
    // flag turns to true.
    QTest::newRow("6.25 kHz, lands on 5 kHz") << "145.00625" << "145.6001" << "145.60000" << true;
    QTest::newRow("6.25 kHz, stays on it") << "145.00625" << "145.6070" << "145.60625" << false;
    // The same typed text as above, but rounded on the raster of this RX: 145.60500 is 2 kHz away
    // and 145.61000 is 3 kHz.
    QTest::newRow("5 kHz raster") << "145.00000" << "145.6070" << "145.60500" << true;
    // 145.6025 lies exactly between 145.60000 and 145.60500.
    QTest::newRow("5 kHz, half goes up") << "145.00000" << "145.6025" << "145.60500" << true;
    QTest::newRow("above the band") << "145.00625" << "200" << "174.00000" << true;
}

void tst_MrEdit::txFollowsTheRasterFlag()
{
    QFETCH(QString, rxText);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, flag);
    rig->putChannel(7, rxText.toLatin1().constData(), rxText.toLatin1().constData());
    QVERIFY(open(7));
    // Character 7 is the 100 Hz digit. It is 0 on multiples of 5 kHz, as in 145.00000, and 2 in
    // 145.00625.
    QCOMPARE(dlg->rasterFlag(), rxText.at(7) == QLatin1Char('0'));
    retype(tx, typed);
    leaveWithTab(tx);
    QCOMPARE(tx->text(), shown);
    QCOMPARE(dlg->rasterFlag(), flag);
    // Of these rows only the one held at the upper band edge, 174.00000, brings up the message.
    QCOMPARE(rig->dialogs.messages.size(), shown.startsWith("174") ? 1 : 0);
}

// The raster of each TX confirmation is the one the previous confirmation left.
void tst_MrEdit::rasterFlagSequence()
{
    rig->putChannel(9, "145.00625", "145.00625");
    QVERIFY(open(9));
    QVERIFY(!dlg->rasterFlag());
    retype(tx, "145.6001");
    leaveWithTab(tx);
    QCOMPARE(tx->text(), QStringLiteral("145.60000"));
    QVERIFY(dlg->rasterFlag());
    // This is where the order shows: on the 6.25 kHz raster the channel started with, 145.6070
    // would give 145.60625.
    retype(tx, "145.6070");
    leaveWithTab(tx);
    QCOMPARE(tx->text(), QStringLiteral("145.60500"));
    QVERIFY(dlg->rasterFlag());

    clickOk();
    const int base = Addr::channelBase(9);
    const RadioImage& img = rig->app.image();
    // RX is still 145.00625, off the 5 kHz raster, yet 1 is stored, because the last confirmed TX
    // set the flag.
    QCOMPARE(int(ChannelRecord::RasterBits.get(img, base)), 1);
    // Duplex 1 goes with a TX above RX. The offset is stored as BCD in steps of 10 Hz, low byte
    // first, so 00059875 gives 75 98 05 00.
    QCOMPARE(int(ChannelRecord::Duplex.get(img, base)), 1);
    // 145.60500 - 145.00625 = 0.59875 MHz
    QCOMPARE(bytes(img, base + ChannelRecord::TxOffset, 4), QByteArray::fromHex("75980500"));
    QCOMPARE(rig->grid->cellText(9, ChannelGrid::TxColumn), QStringLiteral("145.60500"));
}

void tst_MrEdit::leavingRxConfirmsTx_data()
{
    QTest::addColumn<QString>("storedTx");
    QTest::addColumn<QString>("typedRx");
    QTest::addColumn<QString>("txShown");
    QTest::addColumn<int>("rasterBits");
    // Stored RX 145.00000.
    QTest::newRow("TX re-rounded to 5 kHz") << "145.60625" << "145.005" << "145.60500" << 1;
    // 145.0125 is a multiple of 6.25 kHz but not of 5 kHz, so the stored TX of 145.60625 already
    // fits and keeps the flag at 0.
    QTest::newRow("TX stays on 6.25 kHz") << "145.60625" << "145.0125" << "145.60625" << 0;
    // RX asks for 6.25 kHz, but 145.60000 lies on both rasters and turns the flag back to 5 kHz.
    QTest::newRow("TX decides the flag") << "145.60000" << "145.00625" << "145.60000" << 1;
}

// Leaving RX confirms the TX box on the raster RX gave; the flag then follows TX.
void tst_MrEdit::leavingRxConfirmsTx()
{
    QFETCH(QString, storedTx);
    QFETCH(QString, typedRx);
    QFETCH(QString, txShown);
    QFETCH(int, rasterBits);
    rig->putChannel(13, "145.00000", storedTx.toLatin1().constData(), 0x42);
    QVERIFY(open(13));
    // RX has the focus from open(), so selecting its text is enough and no click is needed.
    rx->selectAll();
    QTest::keyClicks(rx, typedRx);
    leaveWithTab(rx);
    QCOMPARE(tx->text(), txShown);
    QCOMPARE(dlg->rasterFlag(), rasterBits == 1);
    clickOk();
    QCOMPARE(int(ChannelRecord::RasterBits.get(rig->app.image(), Addr::channelBase(13))), rasterBits);
}

void tst_MrEdit::loadsChannelInUse_data()
{
    QTest::addColumn<int>("modeBits");
    QTest::addColumn<int>("flagBits");
    QTest::addColumn<QStringList>("shown"); // power, W/N, beat, option
    QTest::addColumn<QList<bool>>("checks"); // Tx Stop, BCL, VOX
    QTest::addColumn<int>("storedMode");
    QTest::addColumn<int>("storedFlag");
    // In the mode byte bits 0-1 hold the power, 2-3 the option and 4-5 the beat shift. 0x3F puts 3
    // in each, which no list has: power shows High, the other two Off, and OK stores 0x02. The
    // flag byte gains the raster bit, F0 to F1.
    QTest::newRow("all threes, all flags") << 0x3F << 0xF0 << QStringList{"High", "Narrow", "Off", "Off"}
                                           << QList<bool>{true, true, true} << 0x02 << 0xF1;
    QTest::newRow("each first entry") << 0x10 << 0x00 << QStringList{"Low", "wide", "Beat Shift1", "Off"}
                                      << QList<bool>{false, false, false} << 0x10 << 0x01;
    // 0x29 is 10 10 01 in binary: beat shift 2, option 2 (Scramble), power 1 (Mid). These are
    // valid entries, so the byte comes back unchanged.
    QTest::newRow("mid, scramble, beat 2") << 0x29 << 0x50 << QStringList{"Mid", "wide", "Beat Shift2", "Scramble"}
                                           << QList<bool>{true, false, true} << 0x29 << 0x51;
}

void tst_MrEdit::loadsChannelInUse()
{
    QFETCH(int, modeBits);
    QFETCH(int, flagBits);
    QFETCH(QStringList, shown);
    QFETCH(QList<bool>, checks);
    QFETCH(int, storedMode);
    QFETCH(int, storedFlag);
    rig->putChannel(12, "145.12500", "145.12500", std::uint8_t(modeBits), std::uint8_t(flagBits));
    // Changed in the grid alone. The image still has no tones and the channel in the scan, so the
    // checks below show which side the dialog reads.
    rig->grid->setCellText(12, ChannelGrid::DecodeColumn, QStringLiteral("88.5"));
    rig->grid->setCellText(12, ChannelGrid::EncodeColumn, QStringLiteral("D023N"));
    rig->grid->setCellText(12, ChannelGrid::ScanColumn, QStringLiteral("No"));
    QVERIFY(open(12));

    QCOMPARE(rx->text(), QStringLiteral("145.12500"));
    QCOMPARE(cboDecode->currentText(), QStringLiteral("88.5"));
    QCOMPARE(cboEncode->currentText(), QStringLiteral("D023N"));
    QVERIFY(!chkChScan->isChecked());
    QCOMPARE((QStringList{cboTxPower->currentText(), cboBankWide->currentText(), cboChBeat->currentText(),
                          cboChOption->currentText()}),
             shown);
    QCOMPARE((QList<bool>{chkChTxStop->isChecked(), chkChBCL->isChecked(), chkChVox->isChecked()}), checks);

    clickOk();
    const int base = Addr::channelBase(12);
    const RadioImage& img = rig->app.image();
    QCOMPARE(int(img.at(base + ChannelRecord::ModeByte)), storedMode);
    QCOMPARE(int(img.at(base + ChannelRecord::FlagByte)), storedFlag);
    // Tones are stored low byte first: 88.5 as 85 08 and D023N as 23 80. They reach the image here
    // for the first time, from the grid's texts.
    QCOMPARE(bytes(img, base + ChannelRecord::DecodeTone, 4), QByteArray::fromHex("85082380"));
    QVERIFY(!ReadChannelInScan(img, 12));
    QVERIFY(ReadChannelInUse(img, 12));
    QCOMPARE(rig->grid->rowTexts(12), (QStringList{"145.12500", "145.12500", "88.5", "D023N", shown[0], "No"}));
}

// An empty RX at OK is how a channel is deleted. The record is erased and the channel leaves both
// maps, while the name typed before is still stored.
void tst_MrEdit::emptyingRxEmptiesTheChannel()
{
    rig->putChannel(2, "145.12500", "145.72500", 0x42, 0x00, QByteArray("AB\xFF\xFF\xFF", 5));
    QVERIFY(open(2));
    QCOMPARE(nameBox->text(), QStringLiteral("AB"));
    retype(nameBox, "xy");
    QCOMPARE(nameBox->text(), QStringLiteral("XY"));
    // The name is changed before this step because the name box takes no characters once RX is
    // empty.
    retype(rx, QString());
    leaveWithTab(rx);
    QCOMPARE(rx->text(), QString());
    QCOMPARE(tx->text(), QStringLiteral("145.72500")); // leaving an empty RX changes nothing
    // Without an RX the name takes no more characters, yet everything stays enabled.
    retype(nameBox, "z");
    QCOMPARE(nameBox->text(), QStringLiteral("XY"));
    QVERIFY(cboDecode->isEnabled() && tx->isEnabled());

    clickOk();
    const RadioImage& img = rig->app.image();
    // TX still shows 145.72500 at this point, but without an RX the whole record becomes FF.
    QCOMPARE(record(img, 2), QByteArray(16, '\xFF'));
    QVERIFY(!ReadChannelInUse(img, 2));
    QVERIFY(!ReadChannelInScan(img, 2));
    QCOMPARE(name(img, 2), QByteArray::fromHex("5859FFFFFF"));
    QCOMPARE(rig->grid->rowTexts(2), kEmptyRow);
}

void tst_MrEdit::storedNameRoundTrip_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("AB") << QByteArray::fromHex("4142FFFFFF") << "AB";
    QTest::newRow("five characters") << QByteArray::fromHex("5B2A2D605F") << "[*-`_";
    // The name is read up to the first FF, so the 42 behind it is not shown, and OK then
    // overwrites it with FF.
    QTest::newRow("ends at the first FF") << QByteArray::fromHex("41FF42FFFF") << "A";
    // Stored bytes do not pass the key filter: E9 and the brace, code 123, cannot be typed but
    // have to survive a load and a store.
    QTest::newRow("a byte no key gives") << QByteArray::fromHex("41E97BFFFF") << QString::fromLatin1("A\xE9{");
}

void tst_MrEdit::storedNameRoundTrip()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    rig->putChannel(4, "145.12500", "145.12500", 0x02, 0x01, stored);
    QVERIFY(open(4));
    QCOMPARE(nameBox->text(), shown);
    clickOk();
    // Built from the shown text and padded with FF to five bytes: "A" gives 41 FF FF FF FF.
    QByteArray expected = shown.toLatin1();
    expected.append(QByteArray(5 - expected.size(), '\xFF'));
    QCOMPARE(name(rig->app.image(), 4), expected);
    // Channel 4's name spans a row boundary: the bytes around it stay.
    QCOMPARE(bytes(rig->app.image(), Addr::channelNameBase(4) - 1, 1), QByteArray("\xFF", 1));
    QCOMPARE(bytes(rig->app.image(), Addr::channelNameBase(5), 1), QByteArray("\xFF", 1));
}

// Touches fields of each kind, among them a TX that is out of range, and expects none of it to
// reach the image, the grid or the undo list.
void tst_MrEdit::cancelLeavesGridAndImage()
{
    rig->putChannel(6, "145.12500", "145.72500", 0x42, 0x00, QByteArray("AB\xFF\xFF\xFF", 5));
    const RadioImage before = rig->app.image();
    const QStringList rowBefore = rig->grid->rowTexts(6);
    QVERIFY(open(6));
    retype(rx, "146.5");
    retype(tx, "180");
    leaveWithTab(tx);
    cboTxPower->setCurrentIndex(0);
    QTest::mouseClick(chkChScan, Qt::LeftButton);
    QTest::mouseClick(chkChVox, Qt::LeftButton);
    retype(nameBox, "ZZZ");
    QTest::mouseClick(Command1, Qt::LeftButton);

    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!dlg->isVisible());
    QVERIFY(rig->app.image() == before);
    // putChannel() writes to the image directly and leaves no undo step, so one found here would
    // come from the dialog.
    QVERIFY(!rig->app.canUndo());
    QCOMPARE(rig->grid->rowTexts(6), rowBefore);
}

// The TX box emptied on a channel in use: OK keeps the TX last confirmed,
// as the grid does, instead of storing a transmit frequency of 0.
void tst_MrEdit::emptiedTxKeepsTheLastTx()
{
    rig->putChannel(10, "145.12500", "145.72500", 0x42);
    QVERIFY(open(10));
    retype(tx, QString());
    leaveWithTab(tx);
    QCOMPARE(tx->text(), QString());
    // Leaving RX normally confirms TX too; with an empty box there is nothing to confirm, and it
    // must stay empty.
    retype(rx, "145.2");
    leaveWithTab(rx);
    QCOMPARE(rx->text(), QStringLiteral("145.20000"));
    QCOMPARE(tx->text(), QString());

    clickOk();
    const int base = Addr::channelBase(10);
    const RadioImage& img = rig->app.image();
    // The kept TX of 145.72500 is set against the new RX of 145.20000, so the offset is
    // recalculated and not the old 0.600 MHz.
    QCOMPARE(int(ChannelRecord::Duplex.get(img, base)), 1);
    QCOMPARE(bytes(img, base + ChannelRecord::TxOffset, 4), QByteArray::fromHex("00250500")); // 0.525 MHz
    QCOMPARE(rig->grid->cellText(10, ChannelGrid::TxColumn), QStringLiteral("145.72500"));
    // Reads the row back from the image, to show that RX and offset together give the TX in the
    // grid.
    QCOMPARE(row(ChannelRowFromImage(img, 10)).value(1), QStringLiteral("145.72500"));
}

void tst_MrEdit::frequencyKeyFilter()
{
    QVERIFY(open(1));
    // Digits and the point get through; letters, comma, signs and the blank are dropped one by one
    // without stopping what follows.
    QTest::keyClicks(rx, "1a4,b5-.+0 ");
    QCOMPARE(rx->text(), QStringLiteral("145.0"));
    // Backspace does nothing in a frequency box, while Delete below does remove a character.
    QTest::keyClick(rx, Qt::Key_Backspace);
    QCOMPARE(rx->text(), QStringLiteral("145.0"));
    QTest::keyClick(rx, Qt::Key_Home);
    QTest::keyClick(rx, Qt::Key_Delete);
    QCOMPARE(rx->text(), QStringLiteral("45.0"));
    rx->selectAll();
    QTest::keyClick(rx, Qt::Key_9);
    QCOMPARE(rx->text(), QStringLiteral("9"));
    QTest::keyClick(rx, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rx->text(), QStringLiteral("9"));
    // The keypad sends its digits with a modifier, which the filter must not take for a shortcut
    // such as Ctrl+V above.
    QTest::keyClick(rx, Qt::Key_3, Qt::KeypadModifier);
    QCOMPARE(rx->text(), QStringLiteral("93"));
}

void tst_MrEdit::nameKeyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("small letters become capitals") << "ab1" << "AB1";
    QTest::newRow("punctuation dropped") << "a,b.c/" << "ABC";
    QTest::newRow("the accepted signs") << "*+- 9" << "*+- 9";
    QTest::newRow("brackets and back-quote") << "[\\]^`" << "[\\]^`";
    // None of these keys gives a character, so the box stays empty. The codes between the two
    // ranges include the brackets and the back-quote accepted in the row above.
    QTest::newRow("codes 58 to 64, above 122") << ":;<=>?@{|}~" << "";
    QTest::newRow("five at most") << "abcdefg" << "ABCDE";
    // The fifth underscore fills the box, so the x is refused for length and not for what it is.
    QTest::newRow("underscore counts") << "_____x" << "_____";
}

void tst_MrEdit::nameKeyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    rig->putChannel(8, "145.12500", "145.12500");
    QVERIFY(open(8));
    retype(nameBox, typed);
    QCOMPARE(nameBox->text(), shown);
    // Applies to the rows that fill the box, among them the two with signs and brackets.
    if (shown.size() == 5) {
        // At five characters even a selection is not overtyped, but Backspace works.
        nameBox->selectAll();
        QTest::keyClick(nameBox, Qt::Key_Q);
        QCOMPARE(nameBox->text(), shown);
        nameBox->end(false);
        QTest::keyClick(nameBox, Qt::Key_Backspace);
        QCOMPARE(nameBox->text(), shown.left(4));
    }
}

// Enter moves on as Tab does, through every field, list and check box, in tab order.
void tst_MrEdit::enterWalksTheTabOrder()
{
    rig->putChannel(11, "145.12500", "145.12500");
    QVERIFY(open(11));
    const QList<QWidget*> order{rx,          tx,          cboDecode,  cboEncode, cboTxPower, cboBankWide,
                                cboChBeat,   cboChOption, chkChTxStop, chkChScan, chkChBCL,  chkChVox,
                                nameBox,     Command2};
    // Stops one short of the end: 13 Enter keys lead through 14 widgets, and OK gets the focus
    // without being pressed.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QTRY_VERIFY2(order[i]->hasFocus(), qPrintable(order[i]->objectName()));
        QTest::keyClick(order[i], Qt::Key_Return);
    }
    QTRY_VERIFY(Command2->hasFocus());
    QVERIFY(dlg->isVisible());
    QCOMPARE(chkChScan->isChecked(), true); // Enter does not toggle
    // Entering the TX box selects its whole text.
    QTest::mouseClick(tx, Qt::LeftButton);
    QTRY_COMPARE(tx->selectedText(), QStringLiteral("145.12500"));
    // Enter on the boxes and lists, and the focus on OK, have stored nothing.
    QVERIFY(!rig->app.canUndo());
}

void tst_MrEdit::afterTheRangeMessage_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Tab to TX") << false;
    QTest::newRow("click on OK") << true;
}

// With the real message box up and answered, the box after it is entered
// afresh, and a click that raised the message leaves no button down.
void tst_MrEdit::afterTheRangeMessage()
{
    QFETCH(bool, byClick);
    test::showRealMessageBoxes(rig->dialogs);
    rig->putChannel(7, "145.00000", "145.00000");
    QVERIFY(open(7));
    // 180 lies above the VHF band, so leaving RX by either way raises the message.
    retype(rx, "180");
    if (byClick) {
        // The box takes the release of the click that brought it up.
        test::showRealMessageBoxes(rig->dialogs,
                                   [this](const Message&) { QTest::mouseRelease(Command2, Qt::LeftButton); });
        // Only the press is sent. It takes the focus from RX, which brings up the message before
        // the button sees a release; the callback supplies that release.
        QTest::mousePress(Command2, Qt::LeftButton);
        // Puts the plain handler back, so that a later box would not send another release to OK.
        test::showRealMessageBoxes(rig->dialogs);
        QCOMPARE(rig->dialogs.texts(), QStringList{"Frequency is out of range."});
        // The interrupted click must not count as OK, and a button left down would spoil the next
        // one.
        QVERIFY(dlg->isVisible());
        QVERIFY(!Command2->isDown());
        QCOMPARE(rx->text(), QStringLiteral("174.00000"));
        // The next click is taken.
        clickOk();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(rig->grid->cellText(7, ChannelGrid::RxColumn), QStringLiteral("174.00000"));
        return;
    }
    leaveWithTab(rx);
    QCOMPARE(rig->dialogs.texts(), QStringList{"Frequency is out of range."});
    // Activation returns to the dialog some time after the message box closes, and the focus and
    // selection in TX follow it, so these are waited for.
    QTRY_VERIFY(dlg->isActiveWindow());
    QTRY_VERIFY(tx->hasFocus());
    QTRY_COMPARE(tx->selectedText(), QStringLiteral("145.00000"));
    // Typed without a click: the result is 146.52 alone only if the whole TX text was selected
    // again after the message.
    QTest::keyClicks(tx, "146.52");
    QCOMPARE(tx->text(), QStringLiteral("146.52"));
}

// Creates the QApplication that widgets need. The generated file included below holds the
// meta-object code of the test class, which is defined in this source file and not in a header.
QTEST_MAIN(tst_MrEdit)
#include "tst_mredit.moc"
