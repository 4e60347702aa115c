#include "ScriptedDialogs.h"
#include "image/modMain.h"
#include "ui/dialogs/frmEmbMsg.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using ostrilo::frmEmbMsg;
using ostrilo::modMain;
using ostrilo::RadioImage;

namespace {

constexpr int kMessage = 0xD10;

QByteArray message(const RadioImage& image)
{
    QByteArray b;
    for (int a = kMessage; a < kMessage + 16; ++a)
        b.append(static_cast<char>(image.at(a)));
    return b;
}

void setMessage(RadioImage& image, const QByteArray& bytes)
{
    for (int i = 0; i < 16; ++i)
        image.set(kMessage + i, static_cast<std::uint8_t>(bytes.at(i)));
}

// One key per character, carrying characters that QTest::keyClicks cannot.
void typeText(QWidget* w, const QString& text)
{
    for (const uint c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1),
                            Qt::NoModifier);
}

void showActive(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class tst_EmbMsg : public QObject {
    Q_OBJECT

private slots:
    void controls();
    void roundTrip_data();
    void roundTrip();
    void typedMessageIsStored();
    void sixteenCharacterLimit();
    void keysOutsideLatin1AreRefused();
    void pastedTextIsGuarded();
    void focusSelectsAll();
    void cancelStoresNothing();
};

void tst_EmbMsg::controls()
{
    modMain app;
    frmEmbMsg dlg(app);
    QCOMPARE(dlg.objectName(), QStringLiteral("frmEmbMsg"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Embedded Message"));
    QVERIFY(!dlg.windowIcon().isNull());
    QCOMPARE(dlg.findChild<QLineEdit*>(QStringLiteral("txtMsg")), dlg.txtMsg());
    QCOMPARE(dlg.txtMsg()->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("&OK"));
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
    // Wide enough for its caption in a bold title bar font beside the icon and
    // three title bar buttons (squares about a title bar high), or the window manager cuts it.
    QFont bold = dlg.font();
    bold.setBold(true);
    QVERIFY(dlg.sizeHint().width()
            >= QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()) + 4 * dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

// What the box shows for the stored bytes, and what OK stores back.
void tst_EmbMsg::roundTrip_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("storedBack");
    const QByteArray blank(16, '\xFF');
    QTest::newRow("blank") << blank << "" << blank;
    QTest::newRow("FF inside is skipped") << QByteArray::fromHex("41FF42FFFFFFFFFFFFFFFFFFFFFFFFFF") << "AB"
                                          << QByteArray::fromHex("4142FFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    QTest::newRow("full") << QByteArray("0123456789ABCDEF") << "0123456789ABCDEF" << QByteArray("0123456789ABCDEF");
    QTest::newRow("Latin-1") << QByteArray::fromHex("E9A0FFFFFFFFFFFFFFFFFFFFFFFFFF7E") << QStringLiteral("\u00E9\u00A0~")
                             << QByteArray::fromHex("E9A07EFFFFFFFFFFFFFFFFFFFFFFFFFF");
}

void tst_EmbMsg::roundTrip()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QByteArray, storedBack);
    modMain app;
    setMessage(app.image(), stored);
    frmEmbMsg dlg(app);
    showActive(dlg);
    QCOMPARE(dlg.txtMsg()->text(), shown);
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(message(app.image()), storedBack);
}

void tst_EmbMsg::typedMessageIsStored()
{
    modMain app;
    const RadioImage before = app.image();
    frmEmbMsg dlg(app);
    showActive(dlg);
    QTest::keyClicks(dlg.txtMsg(), QStringLiteral("HELLO"));
    // Enter moves on to OK like Tab, it does not confirm by itself.
    QTest::keyClick(dlg.txtMsg(), Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    QTRY_VERIFY(dlg.cmdOK()->hasFocus());
    QTest::keyClick(dlg.cmdOK(), Qt::Key_Space);
    QCOMPARE(message(app.image()), QByteArray::fromHex("48454C4C4FFFFFFFFFFFFFFFFFFFFFFF"));
    QCOMPARE(app.undoName(), std::string("Embedded Message"));
    // Nothing outside the message is touched.
    RadioImage expected = before;
    setMessage(expected, message(app.image()));
    QVERIFY(app.image() == expected);
}

void tst_EmbMsg::sixteenCharacterLimit()
{
    modMain app;
    frmEmbMsg dlg(app);
    showActive(dlg);
    QLineEdit* box = dlg.txtMsg();
    QTest::keyClicks(box, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    QCOMPARE(box->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Caret movement still works at the limit, a character still does not.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Z);
    QCOMPARE(box->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // With a selection, typing replaces it.
    box->setSelection(2, 3);
    QTest::keyClicks(box, QStringLiteral("X"));
    QCOMPARE(box->text(), QStringLiteral("ABXFGHIJKLMNOP"));
    QTest::keyClicks(box, QStringLiteral("123"));
    QCOMPARE(box->text(), QStringLiteral("ABX12FGHIJKLMNOP"));
    // Backspace is always accepted, and Delete is no character.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QStringLiteral("ABX1GHIJKLMNOP"));
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(message(app.image()), QByteArray("ABX1GHIJKLMNOP\xFF\xFF"));
}

void tst_EmbMsg::keysOutsideLatin1AreRefused()
{
    modMain app;
    frmEmbMsg dlg(app);
    showActive(dlg);
    // 0xFF itself is the padding byte: it would read back as nothing.
    typeText(dlg.txtMsg(), QStringLiteral("a\u03A9b\u00FC\u20AC\u00FF\U0001F600c"));
    QCOMPARE(dlg.txtMsg()->text(), QStringLiteral("ab\u00FCc"));
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(message(app.image()), QByteArray::fromHex("6162FC63FFFFFFFFFFFFFFFFFFFFFFFF"));
}

void tst_EmbMsg::pastedTextIsGuarded()
{
    modMain app;
    frmEmbMsg dlg(app);
    showActive(dlg);
    QLineEdit* box = dlg.txtMsg();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // At 16 characters with nothing selected, pasting is refused like typing.
    QTest::keyClicks(box, QStringLiteral("0123456789ABCDEF"));
    clipboard->setText(QStringLiteral("xyz"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("0123456789ABCDEF"));

    // Below it, what is pasted may hold anything: characters no byte can
    // hold and 0xFF (which would read back as padding) are stored as '?',
    // and only 16 characters are kept.
    box->clear();
    clipboard->setText(QStringLiteral("A\u03A9\u00FFB\U0001F600CDEFGHIJKLMNOPQRS"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(box->text().size() > 16);
    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(message(app.image()), QByteArray("A??B?CDEFGHIJKLM"));
}

void tst_EmbMsg::focusSelectsAll()
{
    modMain app;
    setMessage(app.image(), QByteArray("HI\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"));
    frmEmbMsg dlg(app);
    showActive(dlg);
    dlg.cmdCancel()->setFocus();
    QTest::mouseClick(dlg.txtMsg(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTRY_COMPARE(dlg.txtMsg()->selectedText(), QStringLiteral("HI"));
}

void tst_EmbMsg::cancelStoresNothing()
{
    modMain app;
    const RadioImage before = app.image();
    frmEmbMsg dlg(app);
    showActive(dlg);
    QTest::keyClicks(dlg.txtMsg(), QStringLiteral("HELLO"));
    QTest::mouseClick(dlg.cmdCancel(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(app.image() == before);
    QVERIFY(!app.canUndo());
}

QTEST_MAIN(tst_EmbMsg)
#include "tst_embmsg.moc"
