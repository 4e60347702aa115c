/*
 * Drives the dialog that changes an image's band through its widgets, as a user would, and checks
 * what it leaves in the image. The tests build their own modMain, give it a band and hand the
 * dialog a ScriptedDialogs, which records the messages and supplies the answers. An answer has to
 * be queued before OK is pressed, because the question comes up while that press is handled. Where
 * the image is checked it is compared as a whole, so a write to a wrong byte shows too.
 */
#include "ScriptedDialogs.h"
#include "image/modMain.h"
#include "ui/dialogs/frmModelInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using ostrilo::frmModelInfo;
using ostrilo::modMain;
using ostrilo::MsgButton;
using ostrilo::MsgIcon;
using ostrilo::RadioImage;
using ostrilo::test::ScriptedDialogs;

namespace {

// Address of the band character. It holds an ASCII digit, '1' (0x31) for VHF or '2' (0x32) for
// UHF, not the number 1 or 2.
constexpr int kBand = 0xD06;

// Focus checks need the active window, so this waits for exposure and then for activation. QVERIFY
// returns without a value, which is why the helper is void.
void showActive(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A band image with some data, so that a stray write would show.
void prepare(modMain& app, std::uint8_t band)
{
    // The band character is in place before the calls that set up the image. The data byte at
    // 0x010 follows the reset, which could otherwise wipe it.
    app.image().set(kBand, band);
    app.ApplyModelCode();
    app.ResetImageData();
    app.image().set(0x010, 0x12);
    app.TakeSnapshot();
}

} // namespace

// Lets a MsgButton travel in a QVariant, as a test data column needs. The macro specialises a
// global template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(MsgButton)

class tst_ModelInfo : public QObject {
    Q_OBJECT

private slots:
    void controls();
    void opensOnTheImageBand_data();
    void opensOnTheImageBand();
    void switchingBand_data();
    void switchingBand();
    void sameBandAsksNothing();
    void cancelChangesNothing();
};

void tst_ModelInfo::controls()
{
    modMain app;
    ScriptedDialogs dialogs;
    frmModelInfo dlg(app, dialogs);
    QCOMPARE(dlg.objectName(), QStringLiteral("frmModelInfo"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Model Information"));
    QVERIFY(!dlg.windowIcon().isNull());
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("lblModelType"))->text(), QStringLiteral("Model Type"));
    auto* list = dlg.findChild<QComboBox*>(QStringLiteral("cboModelType"));
    QVERIFY(list);
    // The other tests choose by index and rely on this order: 0 is VHF, 1 is UHF.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("VHF: 136 - 174 MHz"));
    QCOMPARE(list->itemText(1), QStringLiteral("UHF: 400 - 470 MHz"));
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("&OK"));
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
}

void tst_ModelInfo::opensOnTheImageBand_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("index");
    QTest::newRow("VHF") << int('1') << 0;
    QTest::newRow("UHF") << int('2') << 1;
    // 0xFF is neither digit, and the list then falls back to its first entry.
    QTest::newRow("other") << 0xFF << 0;
}

void tst_ModelInfo::opensOnTheImageBand()
{
    QFETCH(int, band);
    QFETCH(int, index);
    modMain app;
    app.image().set(kBand, static_cast<std::uint8_t>(band));
    ScriptedDialogs dialogs;
    frmModelInfo dlg(app, dialogs);
    QCOMPARE(dlg.cboModelType()->currentIndex(), index);
}

void tst_ModelInfo::switchingBand_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("index");
    QTest::addColumn<MsgButton>("answer");
    QTest::addColumn<int>("after");
    QTest::newRow("VHF to UHF") << int('1') << 1 << MsgButton::Ok << int('2');
    QTest::newRow("UHF to VHF") << int('2') << 0 << MsgButton::Ok << int('1');
    // A refused question leaves the band alone, so "after" equals "from" in the two Cancel rows.
    QTest::newRow("VHF to UHF, Cancel in the question") << int('1') << 1 << MsgButton::Cancel << int('1');
    QTest::newRow("UHF to VHF, Cancel in the question") << int('2') << 0 << MsgButton::Cancel << int('2');
}

void tst_ModelInfo::switchingBand()
{
    QFETCH(int, from);
    QFETCH(int, index);
    QFETCH(MsgButton, answer);
    QFETCH(int, after);
    modMain app;
    prepare(app, static_cast<std::uint8_t>(from));
    // A copy with one byte replaced: for VHF to UHF with OK, 0x31 at 0xD06 becomes 0x32 and
    // nothing else may differ.
    RadioImage expected = app.image();
    expected.set(kBand, static_cast<std::uint8_t>(after));
    ScriptedDialogs dialogs;
    dialogs.answers.enqueue(answer);
    frmModelInfo dlg(app, dialogs);
    showActive(dlg);

    // Chosen with the keyboard; Enter moves on to OK without pressing it.
    dlg.cboModelType()->setFocus();
    // With two entries one key step is enough: Down goes from 0 to 1, Up from 1 to 0.
    QTest::keyClick(dlg.cboModelType(), index == 1 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(dlg.cboModelType()->currentIndex(), index);
    QTest::keyClick(dlg.cboModelType(), Qt::Key_Return);
    QVERIFY(dialogs.messages.isEmpty());
    QTRY_VERIFY(dlg.cmdOK()->hasFocus());
    QTest::keyClick(dlg.cmdOK(), Qt::Key_Space);

    QCOMPARE(dialogs.messages.size(), 1);
    const auto& m = dialogs.last();
    QCOMPARE(m.text, QStringLiteral("Frequency data will be cleared."));
    QCOMPARE(m.caption, QStringLiteral("Warning"));
    QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(m.buttons, (QList<MsgButton>{MsgButton::Ok, MsgButton::Cancel}));
    QCOMPARE(m.defaultButton, MsgButton::Cancel);
    // The dialog closes whatever the answer, and writes only the band character.
    QVERIFY(!dlg.isVisible());
    QVERIFY(app.image() == expected);
    QVERIFY(!app.canUndo());
}

void tst_ModelInfo::sameBandAsksNothing()
{
    modMain app;
    prepare(app, '2');
    const RadioImage before = app.image();
    ScriptedDialogs dialogs;
    frmModelInfo dlg(app, dialogs);
    showActive(dlg);
    // Away and back again is no change.
    dlg.cboModelType()->setCurrentIndex(0);
    // The list opened on index 1 for '2' and ends there, so OK finds the same band and has nothing
    // to ask.
    dlg.cboModelType()->setCurrentIndex(1);
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(app.image() == before);
}

void tst_ModelInfo::cancelChangesNothing()
{
    modMain app;
    prepare(app, '1');
    const RadioImage before = app.image();
    ScriptedDialogs dialogs;
    frmModelInfo dlg(app, dialogs);
    showActive(dlg);
    dlg.cboModelType()->setCurrentIndex(1);
    // UHF is chosen at this point but not confirmed; Cancel has to drop it without a question.
    QTest::mouseClick(dlg.cmdCancel(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(app.image() == before);
}

QTEST_MAIN(tst_ModelInfo)
#include "tst_modelinfo.moc"
