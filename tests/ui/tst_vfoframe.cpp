/*
 * Drives a VfoFrame through simulated keys, clicks and focus changes, and compares what it shows
 * with the bytes it leaves in the app's radio image, the undo state and the messages raised. The
 * tests start with build(), which replaces the app, the scripted dialogs and the window with new
 * ones on a blank image, so no test inherits another's state. Edits travel from a box or list
 * through the frame into record bytes 0x000 to 0x00D, and bytes() reads them back. Expected
 * frequencies are written as stored: packed decimal in units of 10 Hz, lowest pair first, so
 * 145.00500 is 00 05 50 14.
 */
#include "BlankApp.h"
#include "ScriptedDialogs.h"
#include "WidgetSteps.h"

#include "image/modMain.h"
#include "ui/main/VfoFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using ostrilo::modMain;
using ostrilo::VfoFrame;
using ostrilo::test::ScriptedDialogs;
using ostrilo::test::StartBlank;
using ostrilo::test::bytes;
using ostrilo::test::pick;

class tst_VfoFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<modMain> app;
    // The frame is built on references to the app and this object, so both have to outlive the
    // window that holds the frame. Declaring the window after them gives that order on destruction
    // as well.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child, like the other box below. Both pointers are good only
    // between build() and the next tearDown().
    VfoFrame* frame = nullptr;
    QLineEdit* elsewhere = nullptr; // somewhere to move the focus to

    // Index 0 is the receive frequency, index 1 the offset.
    QLineEdit* box(int i) const { return frame->txtVfoFreq(i); }

    // Takes the band as the character '1' (VHF) or '2' (UHF), and its character code is what goes
    // into the image. It may be called repeatedly within one test, because it clears the previous
    // set first. A QVERIFY that fails in here returns from this helper only; the calling test is
    // marked as failed but runs on.
    void build(char band)
    {
        tearDown();
        app = std::make_unique<modMain>();
        StartBlank(*app, static_cast<std::uint8_t>(band));
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        frame = new VfoFrame(*app, *dialogs, window.get());
        elsewhere = new QLineEdit(window.get());
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        layout->addWidget(frame);
        layout->addWidget(elsewhere);
        frame->ResetToBlank();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Keyboard focus exists only in the active window. Without this wait, hasFocus() could
        // stay false and the focus-out events that trigger validation would not come.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Focus a box the way Tab or a click does and wait for its text to be selected.
    void enter(QLineEdit* edit)
    {
        edit->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        // The selection may arrive later than the focus itself. Keys sent too early would be added
        // to the old text instead of replacing it. An empty box passes at once, since both strings
        // are empty.
        QTRY_COMPARE(edit->selectedText(), edit->text());
    }

    // Replaces the whole text of a box and leaves it, which is what triggers the check. The
    // separate Backspace matters when text is empty: keyClicks() would then send nothing and the
    // old value would stay.
    void typeAndLeave(int index, const QString& text, bool byEnter = false)
    {
        enter(box(index));
        QTest::keyClick(box(index), Qt::Key_Backspace); // the selected text goes
        QTest::keyClicks(box(index), text);
        if (byEnter)
            QTest::keyClick(box(index), Qt::Key_Return);
        else
            QTest::keyClick(box(index), Qt::Key_Tab);
    }

    // The window goes first because its frame still refers to the dialogs and the app. Calling
    // this with nothing built is harmless, as resetting an empty pointer does nothing; build()
    // relies on that the first time.
    void tearDown()
    {
        window.reset();
        dialogs.reset();
        app.reset();
    }

private slots:
    // Qt Test calls this slot after each test function, once per data row, and also when the test
    // failed.
    void cleanup() { tearDown(); }

    void blankFrame_data()
    {
        QTest::addColumn<char>("band");
        QTest::addColumn<QString>("rx");
        QTest::newRow("VHF") << '1' << "150.00000";
        QTest::newRow("UHF") << '2' << "450.00000";
    }
    void blankFrame()
    {
        QFETCH(char, band);
        QFETCH(QString, rx);
        build(band);
        QCOMPARE(box(0)->text(), rx);
        QCOMPARE(box(1)->text(), QStringLiteral("5.00000"));
        QCOMPARE(frame->cboVfoStep()->currentText(), QStringLiteral("5K"));
        QCOMPARE(frame->cboVfoDuplex()->currentText(), QStringLiteral("Off"));
        QCOMPARE(frame->cboVfoDeCode()->currentText(), QStringLiteral("None"));
        QCOMPARE(frame->cboVfoEncode()->currentText(), QStringLiteral("None"));
        QCOMPARE(frame->cboVfoDeCode()->count(), 217);
        QCOMPARE(frame->cboVfoStep()->count(), 8);

        // The reset writes the same record again, directly and without a message.
        modMain fresh;
        // This app does not go through StartBlank, so the band is put into its image by hand. It
        // has to be there before the reset runs, or the two images could not be compared for the
        // same band.
        fresh.image().set(0xD06, static_cast<std::uint8_t>(band));
        fresh.ResetImageData();
        QVERIFY(app->image() == fresh.image());
        QVERIFY(!app->canUndo());
        QVERIFY(dialogs->messages.isEmpty());

        QCOMPARE(frame->title(), QStringLiteral("VFO"));
        QStringList labels;
        for (int i = 0; i < 6; ++i)
            labels << frame->lblVFO(i)->text();
        QCOMPARE(labels, QStringList({"RX Frequency", "Step", "Offset Freq.", "Duplex", "DeCode", "EnCode"}));
        QCOMPARE(frame->Command1()->text(), QStringLiteral("&More"));
    }

    // The receive box holds nine characters and the offset box eight. Points count towards the
    // limit, and so 145.1234 has room for the 5 of "56" but not for the 6.
    void keyFilter_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("tenth character dropped") << 0 << "145.12345" << false << "6" << "145.12345";
        QTest::newRow("ninth character fits") << 0 << "145.1234" << false << "56" << "145.12345";
        // The limit must apply to the length after the selection is replaced. Counting the nine
        // old characters would wrongly refuse the key.
        QTest::newRow("selection replaced at the maximum") << 0 << "145.12345" << true << "1" << "1";
        QTest::newRow("offset ninth dropped") << 1 << "37.99500" << false << "1" << "37.99500";
        QTest::newRow("offset eighth fits") << 1 << "5.00000" << false << "12" << "5.000001";
        // Letters, signs and the space are dropped one by one while the rest goes in: 1, 4, 5, the
        // point and 5 remain.
        QTest::newRow("only digits and points") << 0 << "" << false << "1a4-5 +.x5e" << "145.5";
        // The key filter does not judge whether the text is a number; that is left to the check on
        // leaving.
        QTest::newRow("several points") << 1 << "" << false << "1..2" << "1..2";
    }
    void keyFilter()
    {
        QFETCH(int, index);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        build('1');
        // Setting the text from code sends no keys, so the starting text does not depend on the
        // filter under test.
        box(index)->setText(before);
        enter(box(index));
        // enter() has selected everything; moving to the end drops the selection, so the keys are
        // appended.
        if (!selectAll)
            box(index)->end(false);
        QTest::keyClicks(box(index), typed);
        QCOMPARE(box(index)->text(), after);
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(!app->canUndo()); // typing alone stores nothing
    }

    // After the Backspace the box is one character short of its limit. A paste that got through
    // would therefore show, and the unchanged text means that it was refused rather than cut off
    // for length.
    void backspaceAndPaste()
    {
        build('1');
        enter(box(0));
        box(0)->end(false);
        QTest::keyClick(box(0), Qt::Key_Backspace);
        QCOMPARE(box(0)->text(), QStringLiteral("150.0000"));
        QApplication::clipboard()->setText(QStringLiteral("99"));
        QTest::keyClick(box(0), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box(0)->text(), QStringLiteral("150.0000"));
    }

    // Each row gives a typed text, the text shown after leaving, the four stored bytes and whether
    // a message is due. Values are rounded to the nearest multiple of the step's raster, with
    // halves going up: at 5K, 145.0025 becomes 145.00500.
    void validation_data()
    {
        QTest::addColumn<char>("band");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("message");
        const auto hex = [](const char* h) { return QByteArray::fromHex(h); };
        QTest::newRow("5K up") << '1' << "5K" << 0 << "145.0026" << "145.00500" << hex("00055014") << false;
        QTest::newRow("5K down") << '1' << "5K" << 0 << "145.0024" << "145.00000" << hex("00005014") << false;
        QTest::newRow("5K half up") << '1' << "5K" << 0 << "145.0025" << "145.00500" << hex("00055014") << false;
        // The 12.5K step rounds to a raster of 6.25 kHz. 3 kHz is 0.48 of that and goes down to
        // 145.00000; 4 kHz is 0.64 and goes up to 145.00625.
        QTest::newRow("12.5K down") << '1' << "12.5K" << 0 << "145.003" << "145.00000" << hex("00005014") << false;
        QTest::newRow("12.5K up") << '1' << "12.5K" << 0 << "145.004" << "145.00625" << hex("25065014") << false;
        // 7.4 kHz is 1.48 times 5 kHz, so it goes to 5 kHz; a 25 kHz raster would have given
        // 145.00000.
        QTest::newRow("25K is 5 kHz") << '1' << "25K" << 0 << "145.0074" << "145.00500" << hex("00055014") << false;
        // The number is read up to the second point, so the text counts as 145.1.
        QTest::newRow("leading number") << '1' << "5K" << 0 << "145.1.2" << "145.10000" << hex("00005114") << false;
        QTest::newRow("upper edge") << '1' << "5K" << 0 << "174.00000" << "174.00000" << hex("00004017") << false;
        // The range is checked on the typed value, before rounding. Rounded first, this would be
        // exactly 174.00000 and raise no message.
        QTest::newRow("above upper") << '1' << "5K" << 0 << "174.00001" << "174.00000" << hex("00004017") << true;
        QTest::newRow("below lower") << '1' << "5K" << 0 << "100" << "136.00000" << hex("00006013") << true;
        // An empty text counts as zero. That is below the lower edge here and gets clamped with a
        // message, whereas for the offset zero is a permitted value and passes silently.
        QTest::newRow("empty") << '1' << "5K" << 0 << "" << "136.00000" << hex("00006013") << true;
        QTest::newRow("UHF above") << '2' << "5K" << 0 << "500" << "470.00000" << hex("00000047") << true;
        // The greatest offset is itself no multiple of 6.25 kHz: 37.99500 is 6079.2 steps, so a
        // value in range comes down to 6079 steps, 37.99375.
        QTest::newRow("offset max 6.25K") << '1' << "6.25K" << 1 << "37.99500" << "37.99375" << hex("75937903")
                                          << false;
        // Out of range, the offset is set to the limit and not rounded afterwards. That is why a
        // larger input ends higher than the maximum typed exactly in the row above.
        QTest::newRow("offset just above max") << '1' << "6.25K" << 1 << "37.9999" << "37.99500"
                                               << hex("00957903") << true;
        QTest::newRow("offset above, 5K") << '1' << "5K" << 1 << "40" << "37.99500" << hex("00957903") << true;
        QTest::newRow("offset above kept unrounded") << '1' << "6.25K" << 1 << "40" << "37.99500"
                                                     << hex("00957903") << true;
        QTest::newRow("offset UHF above") << '2' << "5K" << 1 << "75" << "69.99500" << hex("00959906") << true;
        QTest::newRow("offset empty") << '1' << "5K" << 1 << "" << "0.00000" << hex("00000000") << false;
        QTest::newRow("offset no leading zero") << '1' << "5K" << 1 << ".5" << "0.50000" << hex("00000500")
                                                << false;
    }
    void validation()
    {
        QFETCH(char, band);
        QFETCH(QString, step);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        QFETCH(bool, message);
        const int base = index == 0 ? 0x000 : 0x004;
        const char* stepName = index == 0 ? "VFO Frequency" : "VFO Offset";
        // Leaving by Tab and by Enter must do the same, once.
        for (bool byEnter : {false, true}) {
            build(band);
            // The step is chosen before typing because it sets the raster for the check, and
            // before the spy exists so that only the typed edit is counted. Choosing it this way
            // leaves no undo step behind.
            frame->selectStep(frame->cboVfoStep()->findText(step));
            QSignalSpy edited(frame, &VfoFrame::imageEdited);
            typeAndLeave(index, typed, byEnter);
            QCOMPARE(box(index)->text(), shown);
            QCOMPARE(bytes(*app, base, base + 3), stored);
            QCOMPARE(dialogs->messages.size(), message ? 1 : 0);
            if (message) {
                QCOMPARE(dialogs->last().text, QStringLiteral("Frequency is out of range."));
                QCOMPARE(dialogs->last().icon, ostrilo::MsgIcon::Exclamation);
                QCOMPARE(dialogs->last().caption, ostrilo::kAppTitle);
            }
            if (app->canUndo()) {
                QCOMPARE(app->undoName(), std::string(stepName));
                QCOMPARE(edited.count(), 1);
            }
            // Focus went on to the next control either way.
            QWidget* next = index == 0 ? static_cast<QWidget*>(frame->cboVfoStep()) : frame->cboVfoDuplex();
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
    }

    // 200 is above the upper edge, so leaving the box raises the message. While that is being
    // shown, the hook passes the focus through both boxes and out again; a nested check would add
    // a second message or a second edit.
    void validationNeverRunsTwice()
    {
        build('1');
        // The message box moving the focus about must not run the check again.
        dialogs->onMessage = [this](const ostrilo::Message&) {
            box(1)->setFocus();
            box(0)->setFocus();
            elsewhere->setFocus();
        };
        QSignalSpy edited(frame, &VfoFrame::imageEdited);
        enter(box(0));
        QTest::keyClicks(box(0), QStringLiteral("200"));
        elsewhere->setFocus();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(box(0)->text(), QStringLiteral("174.00000"));
        QCOMPARE(box(1)->text(), QStringLiteral("5.00000"));
        QCOMPARE(bytes(*app, 0x000, 0x003), QByteArray::fromHex("00004017"));
        // One leaving, one step.
        QCOMPARE(edited.count(), 1);
        // One undo leads straight back to 150.00000, with nothing left to undo, so typing,
        // clamping and storing made up a single step.
        QVERIFY(app->undo());
        QVERIFY(!app->canUndo());
        QCOMPARE(bytes(*app, 0x000, 0x003), QByteArray::fromHex("00000015"));
    }

    void stepChangeRoundsBothBoxes()
    {
        build('1');
        // The low bits stay 0, which is the 5K step; only the bits above are set. Index 1 for
        // 6.25K must later turn E0 into E1.
        app->image().set(0x00D, 0xE0); // the bits above the step stay
        typeAndLeave(0, QStringLiteral("145.00500"));
        typeAndLeave(1, QStringLiteral("1.0025"));
        QCOMPARE(box(1)->text(), QStringLiteral("1.00500"));
        // Taken after both typed edits, so undoing the step change has to restore the two
        // frequencies and the step byte together, but not the typing before it.
        const ostrilo::RadioImage before = app->image();
        QSignalSpy edited(frame, &VfoFrame::imageEdited);

        QVERIFY(pick(frame->cboVfoStep(), QStringLiteral("6.25K")));
        // 5 kHz is 0.8 of 6.25 kHz and rounds up to one whole step, for the receive frequency and
        // the offset alike.
        QCOMPARE(box(0)->text(), QStringLiteral("145.00625"));
        QCOMPARE(bytes(*app, 0x000, 0x003), QByteArray::fromHex("25065014"));
        QCOMPARE(box(1)->text(), QStringLiteral("1.00625"));
        QCOMPARE(bytes(*app, 0x004, 0x007), QByteArray::fromHex("25061000"));
        QCOMPARE(app->image().at(0x00D), 0xE1);
        // Three fields of the record change, yet listeners hear of it once.
        QCOMPARE(edited.count(), 1);

        // One user action, one step.
        QCOMPARE(app->undoName(), std::string("VFO Step"));
        QVERIFY(app->undo());
        QVERIFY(app->image() == before);
    }

    // The duplex sits in the top two bits of 0x00C: 0x80 for Minus, 0x40 for Plus, neither for
    // Off. The 0x02 below them belongs to other settings and must survive each change.
    void duplexKeepsOtherBits()
    {
        build('1');
        QCOMPARE(app->image().at(0x00C), 0x02);
        QVERIFY(pick(frame->cboVfoDuplex(), QStringLiteral("Minus")));
        QCOMPARE(app->image().at(0x00C), 0x82);
        QCOMPARE(app->undoName(), std::string("VFO Duplex"));
        QVERIFY(pick(frame->cboVfoDuplex(), QStringLiteral("Plus")));
        QCOMPARE(app->image().at(0x00C), 0x42);
        QVERIFY(pick(frame->cboVfoDuplex(), QStringLiteral("Off")));
        QCOMPARE(app->image().at(0x00C), 0x02);
        QCOMPARE(box(1)->text(), QStringLiteral("5.00000"));
    }

    // Tones are 16-bit words, low byte first. CTCSS is the frequency in tenths as packed decimal:
    // 67.0 is 0670, stored as 70 06. DCS keeps its three digits and sets 0x8000, plus 0x4000 when
    // inverted: D023I is C023, stored as 23 C0. FFFF stands for None.
    void tones_data()
    {
        QTest::addColumn<bool>("decode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored"); // low byte, high byte
        QTest::newRow("decode DCS inverted") << true << "D023I" << QByteArray::fromHex("23C0");
        QTest::newRow("decode DCS normal") << true << "D754N" << QByteArray::fromHex("5487");
        QTest::newRow("decode CTCSS") << true << "100.0" << QByteArray::fromHex("0010");
        QTest::newRow("encode CTCSS") << false << "67.0" << QByteArray::fromHex("7006");
        QTest::newRow("encode DCS") << false << "D023I" << QByteArray::fromHex("23C0");
    }
    void tones()
    {
        QFETCH(bool, decode);
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        build('1');
        QComboBox* list = decode ? frame->cboVfoDeCode() : frame->cboVfoEncode();
        const int base = decode ? 0x008 : 0x00A;
        QVERIFY(pick(list, text));
        QCOMPARE(bytes(*app, base, base + 1), stored);
        QCOMPARE(app->undoName(), std::string(decode ? "VFO Decode" : "VFO Encode"));
        QVERIFY(pick(list, QStringLiteral("None")));
        QCOMPARE(bytes(*app, base, base + 1), QByteArray::fromHex("FFFF"));
        // The other tone is left alone.
        const int other = decode ? 0x00A : 0x008;
        QCOMPARE(bytes(*app, other, other + 1), QByteArray::fromHex("FFFF"));
    }

    void typedInitialsInAListAreOneStep()
    {
        build('1');
        // Qt joins keys typed in quick succession into one search text, so the list moves with
        // each key and settles on the entry that matches all of them.
        QComboBox* list = frame->cboVfoDeCode();
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        // "8" selects 82.5 on the way to 88.5: still one change to undo.
        QTest::keyClicks(list, QStringLiteral("88.5"));
        QCOMPARE(list->currentText(), QStringLiteral("88.5"));
        QCOMPARE(bytes(*app, 0x008, 0x009), QByteArray::fromHex("8508"));
        QVERIFY(app->undo());
        QCOMPARE(bytes(*app, 0x008, 0x009), QByteArray::fromHex("FFFF"));
        QVERIFY(!app->canUndo());
    }

    void enterInListsMovesOn()
    {
        build('1');
        QComboBox* lists[] = {frame->cboVfoStep(), frame->cboVfoDuplex(), frame->cboVfoDeCode(),
                              frame->cboVfoEncode()};
        // Matched to lists by index. Enter in the step list leads to the offset box, which
        // therefore also gets entered and left here without a change to store.
        QWidget* next[] = {box(1), frame->cboVfoDeCode(), frame->cboVfoEncode(), frame->Command1()};
        for (int i = 0; i < 4; ++i) {
            lists[i]->setFocus();
            QTRY_VERIFY(lists[i]->hasFocus());
            QTest::keyClick(lists[i], Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), next[i]);
            // The lists start on their first entry, so Enter must neither change the choice nor
            // open the list and pick from it.
            QCOMPARE(lists[i]->currentIndex(), 0);
        }
        QVERIFY(!app->canUndo());
    }

    void comingBackToTheWindowKeepsWhatIsTyped()
    {
        build('1');
        enter(box(0));
        QTest::keyClicks(box(0), QStringLiteral("148.2"));
        // Alt+Tab away and back: the box gets the focus again, but is not entered.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box(0), &out);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box(0), &in);
        // Lets a selection queued by the focus-in take place, so that it would be seen in the next
        // check.
        QCoreApplication::processEvents();
        QVERIFY(box(0)->selectedText().isEmpty());
        QTest::keyClicks(box(0), QStringLiteral("5"));
        // The 5 is appended. Had the text been selected it would have been replaced, and had the
        // box been validated it would read 148.20000 with no room for another digit.
        QCOMPARE(box(0)->text(), QStringLiteral("148.25"));
        QVERIFY(dialogs->messages.isEmpty());
    }

    void noContextMenu()
    {
        build('1');
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(box(i)->contextMenuPolicy(), Qt::NoContextMenu);
            const QString text = box(i)->text();
            bool menuSeen = false;
            // A menu would block in its own loop; close it and remember.
            QTimer closer;
            connect(&closer, &QTimer::timeout, this, [&] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    menuSeen = true;
                    popup->close();
                }
            });
            closer.start(20);
            QTest::mouseClick(box(i), Qt::RightButton, {}, box(i)->rect().center());
            // On some platforms the middle button pastes the current selection, which would change
            // the text without passing the key filter.
            QTest::mouseClick(box(i), Qt::MiddleButton, {}, box(i)->rect().center());
            // Longer than the closer's 20 ms interval, so a menu that opens without blocking is
            // noticed too.
            QTest::qWait(60);
            QVERIFY(!menuSeen);
            QCOMPARE(box(i)->text(), text);
        }
    }

    // Loading a record may also correct it: the third column holds the bytes afterwards. In the
    // row with step 3, 145.00300 is loaded with 12.5K and comes out as 145.00000, which works only
    // if the texts are already in the boxes when the step is applied.
    void refresh_data()
    {
        QTest::addColumn<QByteArray>("record"); // 0x000..0x00D as loaded
        QTest::addColumn<QStringList>("shown");  // rx, offset, step, duplex, decode, encode
        QTest::addColumn<QByteArray>("after");   // 0x000..0x00D after the refresh
        QTest::addColumn<int>("messages");
        QTest::newRow("blank") << QByteArray::fromHex("00000015 00005000 FFFFFFFF 0200")
                               << QStringList{"150.00000", "5.00000", "5K", "Off", "None", "None"}
                               << QByteArray::fromHex("00000015 00005000 FFFFFFFF 0200") << 0;
        // The step list has eight entries, so 10 matches none of them. The first one is shown and
        // its 0 is written back.
        QTest::newRow("step 10 shows 5K") << QByteArray::fromHex("00005014 00005000 FFFFFFFF 020A")
                                          << QStringList{"145.00000", "5.00000", "5K", "Off", "None", "None"}
                                          << QByteArray::fromHex("00005014 00005000 FFFFFFFF 0200") << 0;
        // Both duplex bits set is no valid choice; it is shown as Off and the bits are cleared.
        QTest::newRow("duplex 3 shows Off") << QByteArray::fromHex("00005014 00005000 FFFFFFFF C000")
                                            << QStringList{"145.00000", "5.00000", "5K", "Off", "None", "None"}
                                            << QByteArray::fromHex("00005014 00005000 FFFFFFFF 0000") << 0;
        // The texts are in place before the step list rounds them to its raster.
        QTest::newRow("texts before the step")
            << QByteArray::fromHex("00035014 00000600 23C00010 8303")
            << QStringList{"145.00000", "0.60000", "12.5K", "Minus", "D023I", "100.0"}
            << QByteArray::fromHex("00005014 00000600 23C00010 8303") << 0;
        // Words that match no list entry are replaced by FFFF in the image, so what is stored
        // agrees with the None on display. The low bits of 0x42 stay.
        QTest::newRow("unknown tones read as None")
            << QByteArray::fromHex("00005014 00005000 1234ABCD 4201")
            << QStringList{"145.00000", "5.00000", "6.25K", "Plus", "None", "None"}
            << QByteArray::fromHex("00005014 00005000 FFFFFFFF 4201") << 0;
        // FF bytes hold no decimal digits and act like an empty text: the receive frequency is
        // clamped with the one message, the offset becomes zero without any.
        QTest::newRow("empty frequency clamps")
            << QByteArray::fromHex("FFFFFFFF FFFFFFFF FFFFFFFF 0200")
            << QStringList{"136.00000", "0.00000", "5K", "Off", "None", "None"}
            << QByteArray::fromHex("00006013 00000000 FFFFFFFF 0200") << 1;
    }
    void refresh()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, after);
        QFETCH(int, messages);
        build('1');
        // The bytes go straight into the image, past the app's undo, as if a file had been loaded;
        // fromHex() skips the spaces in the rows.
        for (int a = 0; a < record.size(); ++a)
            app->image().set(a, static_cast<std::uint8_t>(record[a]));
        QSignalSpy edited(frame, &VfoFrame::imageEdited);
        frame->RefreshFromImage();
        const QStringList actual{box(0)->text(),
                                 box(1)->text(),
                                 frame->cboVfoStep()->currentText(),
                                 frame->cboVfoDuplex()->currentText(),
                                 frame->cboVfoDeCode()->currentText(),
                                 frame->cboVfoEncode()->currentText()};
        QCOMPARE(actual, shown);
        QCOMPARE(bytes(*app, 0x000, 0x00D), after);
        QCOMPARE(dialogs->messages.size(), messages);
        // Corrections made while loading are no user edits, so they can't be undone and are not
        // announced, even where bytes changed.
        QVERIFY(!app->canUndo());
        QCOMPARE(edited.count(), 0);
    }

    void moreButton()
    {
        build('1');
        QSignalSpy more(frame, &VfoFrame::moreClicked);
        QTest::mouseClick(frame->Command1(), Qt::LeftButton);
        QCOMPARE(more.count(), 1);
    }

    void clickThatBringsTheMessageLeavesNoButtonDown()
    {
        build('1');
        QSignalSpy more(frame, &VfoFrame::moreClicked);
        QPushButton* button = frame->Command1();
        // The real message box takes the button's release while it is up.
        dialogs->onMessage = [button](const ostrilo::Message&) { QTest::mouseRelease(button, Qt::LeftButton); };
        enter(box(0));
        QTest::keyClicks(box(0), QStringLiteral("999"));
        // Only the press is sent. It moves the focus to the button first, which makes the box
        // check 999 and raise the message, and the hook then delivers the release before the
        // button has handled the press. Left alone, the button would stay down with no release to
        // come.
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Frequency is out of range.")});
        QCOMPARE(box(0)->text(), QStringLiteral("174.00000"));
        QCOMPARE(QApplication::focusWidget(), button);
        QVERIFY(!button->isDown());
        QCOMPARE(more.count(), 0);

        // The next click is an ordinary one.
        dialogs->onMessage = nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(more.count(), 1);
        // The box was corrected and not typed in again, so the second click causes no further
        // message.
        QCOMPARE(dialogs->messages.size(), 1);
    }

    void commitTakesTheTypedTextOnce_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("message");
        // 146.52500 is a whole multiple of 6.25 kHz and is stored as typed.
        QTest::newRow("receive") << 0 << "146.525" << "146.52500" << QByteArray::fromHex("00256514") << false;
        QTest::newRow("receive above") << 0 << "200" << "174.00000" << QByteArray::fromHex("00004017") << true;
        // Leaving afterwards must not round the clamped offset down a step.
        QTest::newRow("offset above") << 1 << "40" << "37.99500" << QByteArray::fromHex("00957903") << true;
    }
    void commitTakesTheTypedTextOnce()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        QFETCH(bool, message);
        build('1');
        frame->selectStep(1); // 6.25K
        const int base = index == 0 ? 0x000 : 0x004;

        // Nothing typed: nothing to take.
        enter(box(index));
        // Takes the typed text while the focus stays in the box, where otherwise leaving would do
        // it. With nothing typed it must not even create an undo step.
        frame->CommitPendingEdit();
        QVERIFY(!app->canUndo());

        QTest::keyClick(box(index), Qt::Key_Backspace);
        QTest::keyClicks(box(index), typed);
        frame->CommitPendingEdit();
        QCOMPARE(box(index)->text(), shown);
        QCOMPARE(bytes(*app, base, base + 3), stored);
        QCOMPARE(dialogs->messages.size(), message ? 1 : 0);
        QCOMPARE(app->undoName(), std::string(index == 0 ? "VFO Frequency" : "VFO Offset"));
        QVERIFY(box(index)->hasFocus());

        // Once taken, leaving is no second validation; typing again makes it one.
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        // At 6.25K a second check would turn the clamped offset of 37.99500 into 37.99375, so the
        // unchanged text shows that leaving did not check again.
        QCOMPARE(box(index)->text(), shown);
        QCOMPARE(dialogs->messages.size(), message ? 1 : 0);
        typeAndLeave(index, typed);
        QCOMPARE(dialogs->messages.size(), message ? 2 : 0);
    }

    void leavingForMoreValidatesFirst()
    {
        build('1');
        // Stays at -1 if the signal does not come, which no byte value can equal.
        int seenWhenClicked = -1;
        connect(frame, &VfoFrame::moreClicked, this,
                [&] { seenWhenClicked = app->image().at(0x003); });
        enter(box(0));
        QTest::keyClicks(box(0), QStringLiteral("145"));
        QTest::mouseClick(frame->Command1(), Qt::LeftButton);
        // Byte 3 holds the leading digit pair: 0x15 in the blank record, 0x14 for 145 MHz. Seeing
        // 0x14 inside the handler means that the typed value was stored before the click was
        // announced.
        QCOMPARE(seenWhenClicked, 0x14);
    }
};

// The test class is declared in a source file rather than a header, so its generated meta-object
// code has to be included here as well, or the program would not link.
QTEST_MAIN(tst_VfoFrame)
#include "tst_vfoframe.moc"
