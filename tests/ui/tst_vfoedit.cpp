/*
 * Drives the VFO edit dialog with simulated keys and clicks, then checks three places where its
 * effect shows: the dialog's widgets, the main window's frame and the bytes at the start of the
 * radio image. A test calls build() for a blank image with a matching frame, adjusts either of
 * them, and then calls open(), since the dialog takes its starting values from both when it is
 * created. Edits stay in the dialog until OK, so many tests copy the image beforehand and compare
 * it again later. Range messages go to a ScriptedDialogs object, which records them so that their
 * text and number can be checked.
 */
#include "BlankApp.h"
#include "RealMessageBoxes.h"
#include "ScriptedDialogs.h"
#include "WidgetSteps.h"

#include "image/ToneTable.h"
#include "image/modMain.h"
#include "ui/main/VfoFrame.h"
#include "ui/dialogs/frmVfoEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using ostrilo::frmVfoEdit;
using ostrilo::modMain;
using ostrilo::VfoFrame;
using ostrilo::test::ScriptedDialogs;
using ostrilo::test::StartBlank;
using ostrilo::test::bytes;
using ostrilo::test::pick;

namespace {

// The order here is receive frequency, offset, step, duplex, decode, encode. It differs from
// dialogState(), so a mid() slice written for one list does not fit the other.
QStringList frameState(const VfoFrame& frame)
{
    return {frame.txtVfoFreq(0)->text(),          frame.txtVfoFreq(1)->text(),
            frame.cboVfoStep()->currentText(),    frame.cboVfoDuplex()->currentText(),
            frame.cboVfoDeCode()->currentText(), frame.cboVfoEncode()->currentText()};
}

// Tests cut this list by position: mid(2, 4) is decode, encode, step and duplex, and mid(6) is
// power onwards. A new entry in the middle would shift those slices. The check boxes become words
// so that one string list comparison covers the whole dialog.
QStringList dialogState(const frmVfoEdit& dlg)
{
    return {dlg.VfoRxFreq()->text(),
            dlg.VfoOffSet()->text(),
            dlg.VfoDeCode()->currentText(),
            dlg.VfoEncode()->currentText(),
            dlg.VfoStep()->currentText(),
            dlg.VfoDuplex()->currentText(),
            dlg.VfoTxPower()->currentText(),
            dlg.VfoBankWide()->currentText(),
            dlg.VfoBeatShift()->currentText(),
            dlg.VfoOption()->currentText(),
            dlg.ChkVfoVox()->isChecked() ? "VOX" : "-",
            dlg.ChkVfoBcl()->isChecked() ? "BCL" : "-"};
}

} // namespace

class tst_VfoEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<modMain> app;
    // Members are destroyed in reverse order, so the window, with the frame and dialog inside it,
    // goes before the two objects those widgets were constructed with. tearDown() follows the same
    // order.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<QWidget> window; // the main window's stand-in
    VfoFrame* frame = nullptr;
    frmVfoEdit* dlg = nullptr; // owned by window

    // Deleting the window deletes its child dialog too, so dlg is only cleared here, not deleted.
    // It can run repeatedly, because resetting an empty unique_ptr does nothing.
    void tearDown()
    {
        dlg = nullptr;
        window.reset();
        dialogs.reset();
        app.reset();
    }

    // A blank image of the band with the frame set to match.
    void build(char band)
    {
        // A test may build more than once, as leavingABox() does for its two keys, so the previous
        // set is taken down first.
        tearDown();
        app = std::make_unique<modMain>();
        // The band is passed as its character code, '1' or '2', not as the number 1 or 2. The
        // tests use '1' for VHF and '2' for UHF.
        StartBlank(*app, static_cast<std::uint8_t>(band));
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        frame = new VfoFrame(*app, *dialogs, window.get());
        layout->addWidget(frame);
        frame->ResetToBlank();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Shows the dialog with show() rather than exec(), so control returns to the test, which can
    // then send input. Anything the dialog must load has to be in the image or frame before this
    // call.
    void open()
    {
        dlg = new frmVfoEdit(*app, *dialogs, *frame, window.get());
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // Qt gives keyboard focus only to widgets in the active window, so the tests wait for
        // activation before they rely on hasFocus() or focusWidget().
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QTRY_VERIFY(dlg->VfoRxFreq()->hasFocus());
    }

    // The Tab reason matters: a QLineEdit selects its whole text when focus arrives by Tab, but
    // not when it is set for an unspecified reason. typeInto() depends on that selection.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
    }

    // Types into a box as a user does: enter it (its text is selected), replace, leave.
    void typeInto(QLineEdit* box, const QString& text, Qt::Key leaveBy = Qt::Key_Tab)
    {
        focus(box);
        // Backspace removes the old text only if it is fully selected. Waiting for the selection
        // also catches a box that already had the focus with its cursor somewhere in the text.
        QTRY_COMPARE(box->selectedText(), box->text());
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        // Key_unknown means stay in the box, which leaves the typed text unchecked. Passing an
        // empty text with a leaving key tests a box that was cleared.
        if (leaveBy != Qt::Key_unknown)
            QTest::keyClick(box, leaveBy);
    }

    // A real mouse click moves the focus to the button first, so the box being left runs its check
    // before OK acts. okWhileStillInABox() uses click() to avoid just that.
    void clickOk() { QTest::mouseClick(dlg->Command1(), Qt::LeftButton); }

private slots:
    // Qt Test calls this after each test function and data row, also after a failed one, so no
    // window remains to take the focus from the next.
    void cleanup() { tearDown(); }

    void opensBlankVhf()
    {
        build('1');
        open();
        QCOMPARE(dialogState(*dlg), QStringList({"150.00000", "5.00000", "None", "None", "5K", "Off", "High",
                                                 "Wide", "Off", "Off", "-", "-"}));
        QCOMPARE(dlg->objectName(), QStringLiteral("frmVfoEdit"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("VFO EDIT"));
        QVERIFY(dlg->isModal());
        QVERIFY(!dlg->windowIcon().isNull());
        QCOMPARE(dlg->findChild<QGroupBox*>()->title(), QStringLiteral("VFO"));
        QCOMPARE(dlg->Command1()->text(), QStringLiteral("OK"));
        QCOMPARE(dlg->Command2()->text(), QStringLiteral("Cancel"));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // box would then press one. Both properties must be off for Enter to walk through the
        // fields instead.
        for (QPushButton* b : {dlg->Command1(), dlg->Command2()}) {
            QVERIFY(!b->isDefault());
            QVERIFY(!b->autoDefault());
        }
        QStringList labels;
        for (const QLabel* l : dlg->findChildren<QLabel*>())
            labels << l->text();
        QCOMPARE(labels, QStringList({"Rx Frequency", "OffSet Freq", "Decode", "Encode", "Step", "Duplex",
                                      "TxPower", "W/N", "Beat Shift", "Option", "VOX", "BCL"}));
        QVERIFY(dlg->ChkVfoVox()->text().isEmpty());
        QCOMPARE(dlg->VfoDeCode()->count(), 217);
        // The raster is in units of 10 Hz: 500 is 5 kHz and 625 is 6.25 kHz.
        QCOMPARE(dlg->raster(), 500);
        // The first box has the focus with its whole text selected.
        QTRY_COMPARE(dlg->VfoRxFreq()->selectedText(), QStringLiteral("150.00000"));
        for (const char* name : {"VfoRxFreq", "VfoOffSet", "VfoDeCode", "VfoEncode", "VfoStep", "VfoDuplex",
                                 "VfoTxPower", "VfoBankWide", "VfoBeatShift", "VfoOption", "ChkVfoVox",
                                 "ChkVfoBcl", "Command1", "Command2"})
            QVERIFY2(dlg->findChild<QWidget*>(QLatin1String(name)), name);
    }

    // The low two bits of the mode byte are the power: 0 is Low, 1 Mid, and both 2 and 3 High.
    // Beat shift and option take two bits each above that, where 3 reads as Off just like 0. In
    // the flags byte 0x20 is Narrow, 0x40 VOX and 0x80 BCL.
    void loadsFromImage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("shown"); // power, bandwidth, beat shift, option, VOX, BCL
        QTest::newRow("blank") << 0x02 << 0x00 << QStringList{"High", "Wide", "Off", "Off", "-", "-"};
        QTest::newRow("threes") << 0x3F << 0xE0 << QStringList{"High", "Narrow", "Off", "Off", "VOX", "BCL"};
        QTest::newRow("ones") << 0x15 << 0x40 << QStringList{"Mid", "Wide", "Beat Shift1", "Compand", "VOX", "-"};
        QTest::newRow("twos") << 0x28 << 0x80 << QStringList{"Low", "Wide", "Beat Shift2", "Scramble", "-", "BCL"};
    }
    void loadsFromImage()
    {
        QFETCH(int, mode);
        QFETCH(int, flags);
        QFETCH(QStringList, shown);
        build('1');
        app->image().set(0x00C, static_cast<std::uint8_t>(mode));
        app->image().set(0x00D, static_cast<std::uint8_t>(flags));
        const ostrilo::RadioImage before = app->image();
        open();
        QCOMPARE(dialogState(*dlg).mid(6), shown);
        QVERIFY(app->image() == before); // opening writes nothing
    }

    void listsFollowTheFrame()
    {
        build('1');
        frame->selectStep(3);
        frame->selectDuplex(2);
        frame->selectDecode(ostrilo::ToneIndex("D023I"));
        frame->selectEncode(ostrilo::ToneIndex("100.0"));
        // The record says otherwise; the dialog shows what the main window shows.
        app->image().fill(0x008, 0x00B, 0xFF);
        // The top two bits hold duplex, 1 here against the frame's 2 for Minus. The zero flags
        // byte below means step 0, 5K, against the frame's step 3, 12.5K. A dialog that read the
        // record would therefore show different values.
        app->image().set(0x00C, 0x42);
        app->image().set(0x00D, 0x00);
        open();
        QCOMPARE(dialogState(*dlg).mid(2, 4), QStringList({"D023I", "100.0", "12.5K", "Minus"}));
        // A 12.5K step still gives a 6.25 kHz raster, so the raster is not simply the step size.
        QCOMPARE(dlg->raster(), 625);
    }

    void enterWalksTheTabOrder()
    {
        build('1');
        open();
        const ostrilo::RadioImage before = app->image();
        QStringList visited;
        // Twelve Enters lead from the receive box to OK. The last move uses Tab, because Enter on
        // a focused button presses it.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            visited << QApplication::focusWidget()->objectName();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
        QCOMPARE(visited, QStringList({"VfoOffSet", "VfoDeCode", "VfoEncode", "VfoStep", "VfoDuplex", "VfoTxPower",
                                       "VfoBankWide", "VfoBeatShift", "VfoOption", "ChkVfoVox", "ChkVfoBcl",
                                       "Command1", "Command2"}));
        // Enter pressed nothing: no OK, no toggled check box, no list change.
        QVERIFY(dlg->isVisible());
        QCOMPARE(dialogState(*dlg), QStringList({"150.00000", "5.00000", "None", "None", "5K", "Off", "High",
                                                 "Wide", "Off", "Off", "-", "-"}));
        QVERIFY(app->image() == before);
        QVERIFY(dialogs->messages.isEmpty());
    }

    // A value is checked against its range and rounded to the nearest raster point. At 5K,
    // 145.0026 is 14500260 units of 10 Hz, or 29000.52 rasters, which rounds to 29001 and gives
    // 145.00500. A value out of range becomes the nearest limit that lies on the raster, with a
    // message.
    void leavingABox_data()
    {
        QTest::addColumn<char>("band");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("offset");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QString freq = QStringLiteral("Frequency is out of range.");
        const QString off = QStringLiteral("Offset is out of range.");
        QTest::newRow("rx 5K") << '1' << 0 << false << "145.0026" << "145.00500" << "";
        QTest::newRow("rx 12.5K") << '1' << 3 << false << "145.004" << "145.00625" << "";
        // Only the leading number counts, so this reads as 145.1.
        QTest::newRow("rx leading number") << '1' << 0 << false << "145.1.2" << "145.10000" << "";
        QTest::newRow("rx upper edge") << '1' << 0 << false << "174" << "174.00000" << "";
        // Rounding first would give 174.00000 and no message, so this row proves that the range is
        // checked on the typed value.
        QTest::newRow("rx above") << '1' << 0 << false << "174.00001" << "174.00000" << freq;
        QTest::newRow("rx below") << '1' << 0 << false << "100" << "136.00000" << freq;
        // Text without a number falls below the range and ends at the lower edge. An empty box is
        // different: it stays empty and raises nothing.
        QTest::newRow("rx not a number") << '1' << 0 << false << "x" << "136.00000" << freq;
        QTest::newRow("rx empty stays") << '1' << 0 << false << "" << "" << "";
        QTest::newRow("rx UHF above") << '2' << 0 << false << "500" << "470.00000" << freq;
        QTest::newRow("rx UHF below") << '2' << 0 << false << "145" << "400.00000" << freq;
        QTest::newRow("offset 12.5K above") << '1' << 3 << true << "40" << "37.99375" << off;
        QTest::newRow("offset 5K above") << '1' << 0 << true << "40" << "37.99500" << off;
        // In range but off the raster: 3799500 / 625 is 6079.2, which rounds down to 6079 and
        // gives 37.99375 without a message.
        QTest::newRow("offset max 6.25K") << '1' << 1 << true << "37.995" << "37.99375" << "";
        QTest::newRow("offset 5K") << '1' << 0 << true << "0.0026" << "0.00500" << "";
        QTest::newRow("offset no leading zeros") << '1' << 0 << true << "005" << "5.00000" << "";
        QTest::newRow("offset empty stays") << '1' << 0 << true << "" << "" << "";
        // The limit is the highest 6.25 kHz point below 70 MHz. 69.99375 is not a multiple of 37.5
        // kHz, so this step uses the finer raster too.
        QTest::newRow("offset UHF above 37.5K") << '2' << 5 << true << "75" << "69.99375" << off;
        QTest::newRow("offset UHF above 5K") << '2' << 0 << true << "75" << "69.99500" << off;
    }
    void leavingABox()
    {
        QFETCH(char, band);
        QFETCH(int, step);
        QFETCH(bool, offset);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        for (Qt::Key leaveBy : {Qt::Key_Tab, Qt::Key_Return}) {
            build(band);
            frame->selectStep(step);
            const ostrilo::RadioImage before = app->image();
            open();
            QLineEdit* box = offset ? dlg->VfoOffSet() : dlg->VfoRxFreq();
            typeInto(box, typed, leaveBy);
            QCOMPARE(box->text(), shown);
            // Comparing the whole list also proves that the message came once, and not a second
            // time when Enter moved the focus on.
            QCOMPARE(dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
            if (!message.isEmpty())
                QCOMPARE(dialogs->last().icon, ostrilo::MsgIcon::Exclamation);
            QVERIFY(app->image() == before); // nothing before OK
            // The focus moves on even after a message; a bad value is corrected and does not hold
            // the user in the box.
            QCOMPARE(QApplication::focusWidget(), offset ? static_cast<QWidget*>(dlg->VfoDeCode()) : dlg->VfoOffSet());
        }
    }

    void stepRoundsBothBoxesAtOnce()
    {
        build('1');
        open();
        typeInto(dlg->VfoRxFreq(), QStringLiteral("145.00500"));
        // 1.0025 lies exactly between two 5 kHz points, 200.5 rasters, and the tie goes up to
        // 1.00500.
        typeInto(dlg->VfoOffSet(), QStringLiteral("1.0025"));
        QCOMPARE(dlg->VfoOffSet()->text(), QStringLiteral("1.00500"));
        const ostrilo::RadioImage before = app->image();
        // Choosing a step rounds both boxes immediately, without either being entered: 14500500 /
        // 625 is 23200.8, so 23201 and 145.00625; 100500 / 625 is 160.8, so 161 and 1.00625.
        QVERIFY(pick(dlg->VfoStep(), QStringLiteral("6.25K")));
        QCOMPARE(dlg->raster(), 625);
        QCOMPARE(dlg->VfoRxFreq()->text(), QStringLiteral("145.00625"));
        QCOMPARE(dlg->VfoOffSet()->text(), QStringLiteral("1.00625"));
        QVERIFY(app->image() == before);
        clickOk();
        // Frequencies are stored as eight decimal digits in units of 10 Hz, two per byte, lowest
        // pair first. 145.00625 is 14500625, stored as 25 06 50 14.
        QCOMPARE(bytes(*app, 0x000, 0x007), QByteArray::fromHex("25065014 25061000"));
        QCOMPARE(app->image().at(0x00D), 0x01);
        QCOMPARE(frameState(*frame).mid(0, 3), QStringList({"145.00625", "1.00625", "6.25K"}));
    }

    void okRebuildsTheRecord()
    {
        build('1');
        // These three writes give OK something to clear. They go straight into the image and leave
        // no undo entry, which the final canUndo() check relies on.
        app->image().set(0x00D, 0x10); // bit 4 is not the VFO's
        app->image().set(0x00E, 0xFF);
        app->image().set(0x00F, 0xFF);
        const ostrilo::RadioImage before = app->image();
        QSignalSpy edited(frame, &VfoFrame::imageEdited);
        open();
        QVERIFY(pick(dlg->VfoDuplex(), QStringLiteral("Minus")));
        QVERIFY(pick(dlg->VfoBankWide(), QStringLiteral("Narrow")));
        QTest::mouseClick(dlg->ChkVfoVox(), Qt::LeftButton);
        QTest::mouseClick(dlg->ChkVfoBcl(), Qt::LeftButton);
        QVERIFY(pick(dlg->VfoStep(), QStringLiteral("12.5K")));
        QVERIFY(pick(dlg->VfoDeCode(), QStringLiteral("D023I")));
        QVERIFY(pick(dlg->VfoEncode(), QStringLiteral("100.0")));
        QVERIFY(app->image() == before);
        clickOk();

        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // After the two frequencies come D023I as 23 C0 and 100.0 as 00 10. In 82, the top bits
        // are duplex 2, Minus, and the low bits power 2, High. E3 is BCL, VOX and Narrow (80 + 40
        // + 20) plus step 3. The bit 0x10 set earlier is gone and the last two bytes are zero, so
        // the record is built anew and not merged with the old one.
        QCOMPARE(bytes(*app, 0x000, 0x00F), QByteArray::fromHex("00000015 00005000 23C00010 82E3 0000"));
        QCOMPARE(frameState(*frame),
                 QStringList({"150.00000", "5.00000", "12.5K", "Minus", "D023I", "100.0"}));
        // OK passes the values through the frame as well, yet listeners must hear of a single
        // edit.
        QCOMPARE(edited.count(), 1);
        QVERIFY(dialogs->messages.isEmpty());

        // The frame's writes and the rebuild are one step.
        QCOMPARE(app->undoName(), std::string("VFO Edit"));
        QVERIFY(app->undo());
        QVERIFY(app->image() == before);
        QVERIFY(!app->canUndo());
    }

    void emptyBoxesStoreZero()
    {
        build('1');
        open();
        typeInto(dlg->VfoRxFreq(), QString());
        typeInto(dlg->VfoOffSet(), QString());
        QVERIFY(dialogs->messages.isEmpty());
        clickOk();
        QCOMPARE(bytes(*app, 0x000, 0x007), QByteArray::fromHex("00000000 00000000"));
        // The frame shows what the record holds, not the band edge its own check made of the empty text.
        QCOMPARE(frameState(*frame).mid(0, 2), QStringList({"0.00000", "0.00000"}));
        // The dialog itself accepts empty boxes silently. This one message comes during OK, from
        // the frame's check of the empty frequency.
        QCOMPARE(dialogs->texts(), QStringList{"Frequency is out of range."});
    }

    void okWhileStillInABox()
    {
        build('1');
        open();
        typeInto(dlg->VfoOffSet(), QStringLiteral("40"), Qt::Key_unknown);
        // No focus leaves the offset box, so the check on leaving cannot run and OK has to do it.
        // The limited value 37.99500, or 03799500, is then stored as 00 95 79 03.
        dlg->Command1()->click(); // no focus change on the way
        QCOMPARE(dialogs->texts(), QStringList{"Offset is out of range."});
        QCOMPARE(bytes(*app, 0x004, 0x007), QByteArray::fromHex("00957903"));
    }

    // The real message box up and answered: the box after it is entered
    // afresh, and a click that raised the message leaves no button down.
    void afterTheRangeMessage_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("Tab to the offset") << false;
        QTest::newRow("click on OK") << true;
    }
    void afterTheRangeMessage()
    {
        QFETCH(bool, byClick);
        build('1');
        ostrilo::test::showRealMessageBoxes(*dialogs);
        open();
        // For the click case the bad value stays unchecked in the box, so that the mouse press on
        // OK is what raises the message.
        typeInto(dlg->VfoRxFreq(), QStringLiteral("180"), byClick ? Qt::Key_unknown : Qt::Key_Tab);
        if (!byClick) {
            QCOMPARE(dialogs->texts(), QStringList{"Frequency is out of range."});
            QTRY_VERIFY(dlg->isActiveWindow());
            QTRY_VERIFY(dlg->VfoOffSet()->hasFocus());
            // The box must be selected afresh after the message closes, or the typed 0.6 would be
            // added to the old offset instead of replacing it.
            QTRY_COMPARE(dlg->VfoOffSet()->selectedText(), QStringLiteral("5.00000"));
            QTest::keyClicks(dlg->VfoOffSet(), QStringLiteral("0.6"));
            QCOMPARE(dlg->VfoOffSet()->text(), QStringLiteral("0.6"));
            return;
        }
        QPushButton* ok = dlg->Command1();
        // The press moves the focus off the box and raises the message before mousePress()
        // returns. The callback sends the release during that time, as when a user lets go of the
        // button while the message is up.
        ostrilo::test::showRealMessageBoxes(
            *dialogs, [ok](const ostrilo::Message&) { QTest::mouseRelease(ok, Qt::LeftButton); });
        QTest::mousePress(ok, Qt::LeftButton);
        // Installed again without the callback, so that a later message does not send another
        // release to the button.
        ostrilo::test::showRealMessageBoxes(*dialogs);
        QCOMPARE(dialogs->texts(), QStringList{"Frequency is out of range."});
        QCOMPARE(dlg->VfoRxFreq()->text(), QStringLiteral("174.00000"));
        QVERIFY(!ok->isDown());
        // The interrupted click must not count as OK: the user first sees the corrected 174.00000,
        // and a second click accepts it.
        QVERIFY(dlg->isVisible());
        clickOk();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(bytes(*app, 0x000, 0x003), QByteArray::fromHex("00004017"));
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
        QTest::newRow("Enter on the focused Cancel") << 3;
    }
    void cancelChangesNothing()
    {
        QFETCH(int, how);
        build('1');
        frame->selectDecode(ostrilo::ToneIndex("67.0"));
        const ostrilo::RadioImage before = app->image();
        const QStringList shownBefore = frameState(*frame);
        // Created after selectDecode(), so the spy counts only signals from the dialog's time.
        QSignalSpy edited(frame, &VfoFrame::imageEdited);
        open();
        typeInto(dlg->VfoOffSet(), QStringLiteral("12"));
        QVERIFY(pick(dlg->VfoStep(), QStringLiteral("12.5K")));
        QVERIFY(pick(dlg->VfoDuplex(), QStringLiteral("Plus")));
        QVERIFY(pick(dlg->VfoDeCode(), QStringLiteral("None")));
        QTest::mouseClick(dlg->ChkVfoBcl(), Qt::LeftButton);
        // Still typing in the first box when the dialog is cancelled.
        typeInto(dlg->VfoRxFreq(), QStringLiteral("200"), Qt::Key_unknown);
        switch (how) {
        case 0:
            QTest::mouseClick(dlg->Command2(), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(dlg->VfoRxFreq(), Qt::Key_Escape);
            QVERIFY(dialogs->messages.isEmpty()); // leaving by Escape checks nothing
            break;
        case 3:
            dlg->Command2()->setFocus();
            QTRY_VERIFY(dlg->Command2()->hasFocus());
            QTest::keyClick(dlg->Command2(), Qt::Key_Return);
            break;
        default:
            dlg->close();
            break;
        }
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(app->image() == before);
        QCOMPARE(frameState(*frame), shownBefore);
        // Covers the setup too: neither the selectDecode() call nor the cancelled edits may leave
        // an undo entry.
        QVERIFY(!app->canUndo());
        QCOMPARE(edited.count(), 0);
    }
};

// Provides main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_VfoEdit)
#include "tst_vfoedit.moc"
