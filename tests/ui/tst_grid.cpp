/*
 * Drives a real ChannelGrid with simulated keys and clicks, and checks cell texts, raw image
 * bytes, focus, signals and undo names against fixed expectations. Each test calls build() to get
 * a blank image, a message recorder and a shown window, then usually plants channels with
 * putChannel() and acts through openAt(), typeKeys(), press() or clickCell(). Results are read
 * back from the image with record(), emptyBit() and skipBit(), so the grid's display and its
 * storage are checked separately. The tests share the fixture's members, which cleanup() tears
 * down after each one. Keys go to whichever widget has the focus, so the window must be active
 * before anything is typed.
 */
#include "BlankApp.h"
#include "ScriptedDialogs.h"

#include "channels/ChannelRecord.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "ui/grid/ChannelGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using ostrilo::ChannelGrid;
using ostrilo::modMain;
using ostrilo::MsgButton;
using ostrilo::MsgIcon;
using ostrilo::test::ScriptedDialogs;
using ostrilo::test::StartBlank;

namespace {

// The grid counts columns from 1, as it does channels, while the Qt model counts from 0. The
// helpers below subtract 1 wherever they build a model index.
constexpr int Rx = ChannelGrid::RxColumn;
constexpr int Tx = ChannelGrid::TxColumn;
constexpr int Decode = ChannelGrid::DecodeColumn;
constexpr int Encode = ChannelGrid::EncodeColumn;
constexpr int Power = ChannelGrid::PowerColumn;
constexpr int Scan = ChannelGrid::ScanColumn;

// The record of a channel in use with RX 145.12500, TX 145.72500 (plus 0.6 MHz),
// decode 88.5, encode D023N, high power, narrow.
const QByteArray kInUse = QByteArray::fromHex("00255114 00000600 8508 2380 42 20 0000");

// The key a user's keyboard sends for each character we type.
void typeKeys(const QString& text)
{
    // The focus widget is looked up again for every character. A first digit typed on the grid
    // opens the editor and moves the focus there, so the remaining characters must go to the
    // editor and not to the grid.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Sends one key to the widget that has the focus at this moment, so the same call can commit in an
// editor or open one from the grid. The keypad modifier lets a test tell a keypad key from its
// main keyboard twin.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

// Fixture for all grid tests. The window owns the grid and the line edit through Qt's parent and
// child rule, while app and dialogs are owned here because the grid is constructed from both of
// them.
class tst_Grid : public QObject {
    Q_OBJECT

    std::unique_ptr<modMain> app;
    // Takes the messages the grid issues, and verifyWarned() reads them back. The list grows until
    // clear() is called, so a test that expects a warning in each round must clear it in between.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<QWidget> window;
    // Not owned: this and the line edit below belong to the window, so both pointers are usable
    // only between build() and cleanup().
    ChannelGrid* grid = nullptr;
    QLineEdit* elsewhere = nullptr; // another control to move the focus to

    // The band is passed as a character code, not as a number: '1' gives the 136 to 174 MHz limits
    // and '2' the 400 to 470 MHz limits that rxNormalisation() checks. Every test must call this
    // first, as the members are empty before it.
    void build(char band = '1')
    {
        app = std::make_unique<modMain>();
        StartBlank(*app, static_cast<std::uint8_t>(band));
        // The dialogs and the app must exist before the grid, whose constructor is handed both of
        // them.
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        grid = new ChannelGrid(*app, *dialogs, window.get());
        elsewhere = new QLineEdit(window.get());
        layout->addWidget(grid, 1);
        layout->addWidget(elsewhere);
        window->resize(900, 520);
        window->show();
        // Exposure and activation are waited for in turn, because QApplication::focusWidget() is
        // null while no window of the application is active and typeKeys() and press() would then
        // have no target.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
    }

    // A channel in use straight in the image, shown by a refresh.
    void putChannel(int channel, const QByteArray& record, bool scan = true)
    {
        // The record must hold at least 16 bytes. Channel 1 starts at 0x10 and channel 128 at
        // 0x800, since channels count from 1 and each takes 16 bytes.
        for (int i = 0; i < 16; ++i)
            app->image().set(channel * 16 + i, static_cast<std::uint8_t>(record.at(i)));
        // The record alone does not make a channel visible: the in-use flag is kept in a separate
        // map, and a row whose flag is off is shown empty whatever its record holds.
        ostrilo::SetChannelInUse(app->image(), channel, true);
        ostrilo::SetChannelScan(app->image(), channel, scan);
        // The refresh also drops an open edit and moves the current cell back to channel 1, RX.
        // Tests must therefore choose their cell after this call, not before.
        grid->RefreshFromImage();
        // Taken last, after all the set-up writes. escapeRestores() and txSpecialCases() rely on
        // canUndo() being false from here until an edit is really committed.
        app->TakeSnapshot();
    }

    // Reads the channel's 16 bytes from the image, past the grid. Bytes 0 to 3 hold the RX
    // frequency, 4 to 7 the TX offset, 8 and 9 the decode tone, 10 and 11 the encode tone, and
    // byte 12 the mode bits; the tests cut these parts out with left() and mid().
    QByteArray record(int channel) const
    {
        QByteArray out;
        for (int i = 0; i < 16; ++i)
            out.append(static_cast<char>(app->image().at(channel * 16 + i)));
        return out;
    }

    // The raw map bits: 1 = empty / not scanned.
    int emptyBit(int channel) const { return (app->image().at(0xCB0 + (channel - 1) / 8) >> ((channel - 1) % 8)) & 1; }
    // Eight channels share a byte, lowest bit first. Channel 11 gives (11 - 1) / 8 = 1 and (11 -
    // 1) % 8 = 2, so its flag is bit 2 of 0xCC1; channel 128 is bit 7 of 0xCCF.
    int skipBit(int channel) const { return (app->image().at(0xCC0 + (channel - 1) / 8) >> ((channel - 1) % 8)) & 1; }

    // The point is in viewport coordinates and depends on the scroll position, so it must be
    // worked out after any scrolling.
    QPoint cellCentre(int channel, int column) const
    {
        return grid->visualRect(grid->model()->index(channel - 1, column - 1)).center();
    }
    // Also in viewport coordinates. An editor's geometry() can be compared with it directly
    // because the editors are children of the viewport.
    QRect cellRect(int channel, int column) const
    {
        return grid->visualRect(grid->model()->index(channel - 1, column - 1));
    }

    void clickCell(int channel, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        // Scrolling comes first: the centre of a row outside the visible part lies outside the
        // viewport, and the click would miss the cell.
        grid->scrollTo(grid->model()->index(channel - 1, column - 1));
        QTest::mouseClick(grid->viewport(), button, {}, cellCentre(channel, column));
    }

    // Enter on the grid's current cell, the way a user opens an editor.
    void openAt(int channel, int column)
    {
        // Setting the current cell alone opens nothing; the Return below does, and it must reach
        // the grid, hence the wait for the focus. What opens may be in another column, see
        // openRedirections_data().
        grid->setCurrentGridCell(channel, column);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        press(Qt::Key_Return);
    }

    // Picks an entry of an open list from the keyboard.
    void choose(QComboBox* list, const QString& text)
    {
        // Home goes to entry 0, and one Down per index then reaches the target; for entry 0 no
        // Down is sent. The final compare catches a list that did not follow the keys.
        const int target = list->findText(text);
        QVERIFY(target >= 0);
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < target; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), text);
    }

    // Looks through the three editors and returns the one on show, or null when none is open.
    // Tests use the null both to prove that an editor has closed and that an action opened
    // nothing.
    QWidget* visibleEditor() const
    {
        for (QWidget* w : {static_cast<QWidget*>(grid->txtMemChannel()), static_cast<QWidget*>(grid->cboQtDqt()),
                           static_cast<QWidget*>(grid->cboPowerScan())})
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Expects exactly one message since the last clear(), with its text, caption, icon and button,
    // or none at all. With false it compares the texts with an empty list, so a failure prints
    // what was said.
    void verifyWarned(bool warned)
    {
        if (!warned) {
            QCOMPARE(dialogs->texts(), QStringList());
            return;
        }
        QCOMPARE(dialogs->messages.size(), 1);
        const auto& m = dialogs->last();
        QCOMPARE(m.text, QStringLiteral("Frequency is out of range."));
        QCOMPARE(m.caption, QStringLiteral("Ostrilo"));
        QCOMPARE(m.icon, MsgIcon::Exclamation);
        QCOMPARE(m.buttons, QList<MsgButton>{MsgButton::Ok});
    }

private slots:
    // QTest runs this after each test function and each data row. The window goes first because it
    // takes the grid with it, and the grid was built on the dialogs and the app.
    void cleanup()
    {
        window.reset();
        dialogs.reset();
        app.reset();
    }

    // Checks the fixed look of the grid, then how its widths share out the room, then how the help
    // context follows the current column.
    void layout()
    {
        build();
        QCOMPARE(grid->objectName(), QStringLiteral("msgMemChannel"));
        QCOMPARE(grid->rowCount(), 128);
        QCOMPARE(grid->columnCount(), 6);
        const QStringList headers{"RX Frequency", "TX Frequency", "Decode", "Encode", "TX Power", "Scan Add"};
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(grid->horizontalHeaderItem(c)->text(), headers[c]);
            // The four frequency and tone columns are right-aligned, the last two centred. The
            // first and the last row are compared so that the alignment is known to reach both
            // ends of the table.
            QCOMPARE(grid->item(0, c)->textAlignment(),
                     int(c < 4 ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter));
            QCOMPARE(grid->item(127, c)->textAlignment(), grid->item(0, c)->textAlignment());
        }
        QCOMPARE(grid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QCOMPARE(grid->model()->headerData(127, Qt::Vertical).toString(), QStringLiteral("128"));
        QCOMPARE(grid->verticalHeader()->defaultAlignment(), Qt::AlignCenter);
        QCOMPARE(grid->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
        QVERIFY(grid->cornerCell());
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
        QCOMPARE(grid->currentChannel(), 1);
        QCOMPARE(grid->currentGridColumn(), 1);
        QCOMPARE(grid->property("helpContext").toInt(), 7007);
        QVERIFY(!visibleEditor());
        QCOMPARE(grid->cboQtDqt()->count(), 217);
        QCOMPARE(grid->cboQtDqt()->itemText(0), QStringLiteral("None"));
        QCOMPARE(grid->txtMemChannel()->contextMenuPolicy(), Qt::NoContextMenu);

        // W = width less 350 twips: W/13 for the numbers, 2W/13 for each column, again after a resize.
        for (int width : {0, 640, 1000}) {
            // 0 stands for the window as build() made it, so the first round checks the widths
            // without any resize.
            if (width)
                window->resize(width, 520);
            // 350 twips at 15 to the pixel are 23 pixels. The rest is cut into 13 shares, one for
            // the numbers and two for each of the six columns. A grid 700 wide gives 677 / 13 = 52
            // for the numbers and 104 for each column. The retry lets a resize pass through the
            // event loop.
            QTRY_COMPARE(grid->verticalHeader()->width(), qRound((grid->width() - 23) / 13.0));
            for (int c = 0; c < 6; ++c)
                QCOMPARE(grid->columnWidth(c), qRound(2.0 * (grid->width() - 23) / 13.0));
        }

        // The help context follows the current column.
        for (int column = 1; column <= 6; ++column) {
            // Column 1 gives 7007 and column 6 gives 7012. The channel plays no part, so row 3
            // serves as well as row 1.
            grid->setCurrentGridCell(3, column);
            QCOMPARE(grid->property("helpContext").toInt(), 7006 + column);
        }
    }

    // Typing into an empty row makes a complete channel: the commit fills in TX, tones, power and
    // scan as well as RX, takes the row into use and moves on to TX.
    void newChannel()
    {
        build();
        QSignalSpy edited(grid, &ChannelGrid::imageEdited);
        typeKeys("145.1234");
        QVERIFY(grid->txtMemChannel()->isVisible());
        QCOMPARE(grid->txtMemChannel()->text(), QStringLiteral("145.1234"));
        press(Qt::Key_Return);

        // 145.12500 MHz is stored as the decimal digits 14 51 25 00, lowest pair first. The zero
        // offset means TX equals RX, the FF pairs mean no tone, and the mode byte 02 means simplex
        // at high power.
        QCOMPARE(record(1), QByteArray::fromHex("00255114 00000000 FFFFFFFF 0200 FFFF"));
        QCOMPARE(emptyBit(1), 0);
        QCOMPARE(skipBit(1), 0);
        QCOMPARE(grid->rowTexts(1), QStringList({"145.12500", "145.12500", "None", "None", "High", "Yes"}));
        QCOMPARE(grid->rowTexts(2), QStringList({"", "", "", "", "", ""}));
        QVERIFY(!visibleEditor());
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentChannel(), 1);
        QCOMPARE(grid->currentGridColumn(), Tx);
        // The four typed-in defaults and the frequency count as one edit, with one signal and one
        // undo step named after the column.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(app->undoName(), std::string("RX Frequency"));
        QVERIFY(dialogs->messages.isEmpty());
        // Nothing else in the image moved.
        modMain blank;
        StartBlank(blank, '1');
        // The addresses left out are channel 1's own record and the two map bytes that hold its
        // flags. Every other byte of the 4096 must match an untouched blank image.
        for (int a = 0; a < 4096; ++a)
            if ((a < 0x10 || a > 0x1F) && a != 0xCB0 && a != 0xCC0)
                QCOMPARE(app->image().at(a), blank.image().at(a));
    }

    // The typed value is checked against the band first and then moved to the nearest point of a 5
    // kHz or a 6.25 kHz raster. The stored bytes are the shown digits without the point, in pairs,
    // lowest pair first: 145.00500 becomes 00 05 50 14.
    void rxNormalisation_data()
    {
        QTest::addColumn<char>("band");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("warned");
        const auto hex = [](const char* h) { return QByteArray::fromHex(h); };
        QTest::newRow("example") << '1' << "145.1234" << "145.12500" << hex("00255114") << false;
        QTest::newRow("above VHF") << '1' << "180" << "174.00000" << hex("00004017") << true;
        QTest::newRow("below VHF") << '1' << "100" << "136.00000" << hex("00006013") << true;
        QTest::newRow("VHF upper edge") << '1' << "174" << "174.00000" << hex("00004017") << false;
        QTest::newRow("VHF lower edge") << '1' << "136" << "136.00000" << hex("00006013") << false;
        // Rounding alone would turn this into 174.00000, which is in range. The expected warning
        // shows that the limits are applied to the value as typed.
        QTest::newRow("just above VHF") << '1' << "174.00001" << "174.00000" << hex("00004017") << true;
        QTest::newRow("just below VHF") << '1' << "135.99999" << "136.00000" << hex("00006013") << true;
        // Text without a digit still counts as a value, one below the band, so it is clamped with
        // a warning. An empty text is another case and frees the channel, see eraseRx().
        QTest::newRow("a point alone") << '1' << "." << "136.00000" << hex("00006013") << true;
        QTest::newRow("above UHF") << '2' << "470.005" << "470.00000" << hex("00000047") << true;
        QTest::newRow("below UHF") << '2' << "399.99" << "400.00000" << hex("00000040") << true;
        QTest::newRow("VHF value in UHF") << '2' << "145" << "400.00000" << hex("00000040") << true;
        QTest::newRow("UHF upper edge") << '2' << "470" << "470.00000" << hex("00000047") << false;
        QTest::newRow("UHF lower edge") << '2' << "400" << "400.00000" << hex("00000040") << false;
        QTest::newRow("UHF 6.25 kHz point") << '2' << "433.0125" << "433.01250" << hex("50123043") << false;
        // 145.0025 lies 2.5 kHz from 145.000, which is on both rasters, and 2.5 kHz from 145.005,
        // which is on the 5 kHz raster alone. The 6.25 kHz point wins.
        QTest::newRow("tie goes to 6.25 kHz") << '1' << "145.0025" << "145.00000" << hex("00005014") << false;
        // The distance to 145.005 is 1.9 kHz, while the nearest 6.25 kHz point, 145.000, is 3.1
        // kHz away.
        QTest::newRow("nearer 5 kHz") << '1' << "145.0031" << "145.00500" << hex("00055014") << false;
        // Halfway between the 5 kHz points 145.005 and 145.010, at 2.5 kHz from each, but just
        // 1.25 kHz from 145.00625.
        QTest::newRow("nearer 6.25 kHz") << '1' << "145.0075" << "145.00625" << hex("25065014") << false;
        QTest::newRow("145.004") << '1' << "145.004" << "145.00500" << hex("00055014") << false;
        QTest::newRow("on 6.25 kHz") << '1' << "145.00625" << "145.00625" << hex("25065014") << false;
        QTest::newRow("on 5 kHz") << '1' << "145.12500" << "145.12500" << hex("00255114") << false;
        QTest::newRow("whole MHz") << '1' << "145" << "145.00000" << hex("00005014") << false;
    }
    void rxNormalisation()
    {
        QFETCH(char, band);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        QFETCH(bool, warned);
        build(band);
        // The first and last channels are the two ends of the storage: channel 1 is bit 0 of the
        // first map byte, channel 128 bit 7 of the sixteenth.
        for (int channel : {1, 128}) {
            // Without this the second channel would find the first one's warning still in the
            // list, and verifyWarned() would count two.
            dialogs->clear();
            openAt(channel, Rx);
            typeKeys(typed);
            press(Qt::Key_Enter); // the keypad's Enter
            QCOMPARE(grid->cellText(channel, Rx), shown);
            QCOMPARE(grid->cellText(channel, Tx), shown);
            QCOMPARE(record(channel).left(4), stored);
            // Four zero bytes of offset: a channel made by an RX entry starts as simplex, whatever
            // was typed and however it was clamped.
            QCOMPARE(record(channel).mid(4, 4), QByteArray(4, '\0'));
            QCOMPARE(emptyBit(channel), 0);
            QCOMPARE(skipBit(channel), 0);
            verifyWarned(warned);
            QVERIFY(grid->hasFocus());
        }
    }

    // Follows one text box through typing, replacing, deleting and pasting, each step starting
    // from the text the last one left. The expected strings therefore depend on the order of the
    // steps.
    void frequencyKeys()
    {
        build();
        openAt(4, Rx);
        QLineEdit* txt = grid->txtMemChannel();
        // Nine characters at most while nothing is selected.
        typeKeys("145.1234567");
        // Eleven characters were typed. The last two are refused, and what is already there is
        // kept.
        QCOMPARE(txt->text(), QStringLiteral("145.12345"));
        // Everything but digits and the point is dropped.
        typeKeys("a-, +/x");
        QCOMPARE(txt->text(), QStringLiteral("145.12345"));
        // A selected part can still be replaced.
        txt->setSelection(4, 5);
        // The selection covers the five characters "12345", so the limit of nine does not stop
        // this digit although the box is full.
        typeKeys("5");
        QCOMPARE(txt->text(), QStringLiteral("145.5"));
        press(Qt::Key_Backspace);
        QCOMPARE(txt->text(), QStringLiteral("145."));
        // The plain comma in the line above was dropped, but with the keypad modifier the same key
        // enters a point. The box does not mind a second point; what the text is worth is settled
        // at commit.
        press(Qt::Key_Comma, Qt::KeypadModifier); // the keypad's decimal key in some layouts
        QCOMPARE(txt->text(), QStringLiteral("145.."));
        press(Qt::Key_Backspace);
        // No text arrives by pasting either.
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        // Shift+Insert is the toolkit's paste key. It has to be tried as a key of its own, since
        // pasting does not pass through the typed characters checked above.
        press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(txt->text(), QStringLiteral("145."));
        typeKeys("5");
        press(Qt::Key_Return);
        QCOMPARE(grid->cellText(4, Rx), QStringLiteral("145.50000"));

        // A digit on the grid opens the editor with just that digit, the caret after it.
        grid->setCurrentGridCell(4, Rx);
        press(Qt::Key_7, Qt::KeypadModifier);
        QVERIFY(txt->isVisible());
        // The cell holds 145.50000, which Enter would have put in the box and selected. Opening
        // with a digit starts from that digit instead.
        QCOMPARE(txt->text(), QStringLiteral("7"));
        QCOMPARE(txt->cursorPosition(), 1);
        QVERIFY(!txt->hasSelectedText());
        press(Qt::Key_Escape);
        grid->setCurrentGridCell(4, Rx);
        press(Qt::Key_Period);
        QCOMPARE(txt->text(), QStringLiteral("."));
    }

    // TX is not stored as a frequency but as a direction and a distance from the RX, here 145.125.
    // The duplex column holds the direction: 0 for the same frequency, 1 for above, 2 for below.
    // The offset has no sign.
    void txEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("duplex");
        QTest::addColumn<QByteArray>("offset");
        QTest::addColumn<bool>("warned");
        QTest::newRow("plus") << "145.725" << "145.72500" << 1 << QByteArray::fromHex("00000600") << false;
        QTest::newRow("minus") << "144.525" << "144.52500" << 2 << QByteArray::fromHex("00000600") << false;
        QTest::newRow("simplex") << "145.125" << "145.12500" << 0 << QByteArray::fromHex("00000000") << false;
        // 146.0031 is first rounded to 146.005. The offset is taken from the rounded value:
        // 146.005 - 145.125 = 0.88 MHz, digits 00 08 80 00, stored from the lowest pair up.
        QTest::newRow("rounded") << "146.0031" << "146.00500" << 1 << QByteArray::fromHex("00800800") << false;
        // The offset follows the clamped value, not the typed one: 174 - 145.125 = 28.875 MHz. For
        // the row below it is 145.125 - 136 = 9.125 MHz, with the direction turned to minus.
        QTest::newRow("clamped") << "180" << "174.00000" << 1 << QByteArray::fromHex("00758802") << true;
        QTest::newRow("clamped below") << "99" << "136.00000" << 2 << QByteArray::fromHex("00259100") << true;
    }
    void txEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, duplex);
        QFETCH(QByteArray, offset);
        QFETCH(bool, warned);
        build();
        openAt(3, Rx);
        typeKeys("145.125");
        press(Qt::Key_Return);
        // The other mode bits (beat shift, scramble, power) are not the TX's business.
        app->image().set(3 * 16 + 0xC, 0x16);
        // From a channel that was already plus, too: the TX entry sets the duplex both ways.
        for (int startDuplex : {0, 1}) {
            // The duplex sits in the top two bits, so the rounds start from 0x16 and 0x56. The
            // lower six bits are the ones that must survive.
            app->image().set(3 * 16 + 0xC, static_cast<std::uint8_t>(0x16 | (startDuplex << 6)));
            dialogs->clear();
            // Each commit moves one column on: the first round starts after the RX entry, the
            // second after the TX entry at the end of the first.
            QCOMPARE(grid->currentGridColumn(), startDuplex ? Decode : Tx);
            openAt(3, Tx);
            QVERIFY(grid->txtMemChannel()->isVisible());
            QCOMPARE(grid->txtMemChannel()->selectedText(), grid->cellText(3, Tx));
            typeKeys(typed);
            press(Qt::Key_Return);
            QCOMPARE(grid->cellText(3, Tx), shown);
            QCOMPARE(grid->cellText(3, Rx), QStringLiteral("145.12500"));
            QCOMPARE(record(3).mid(4, 4), offset);
            // For the minus row this is 0x80 | 0x16 = 0x96. A commit that rewrote the whole mode
            // byte would lose the 0x16.
            QCOMPARE(int(app->image().at(3 * 16 + 0xC)), (duplex << 6) | 0x16);
            QCOMPARE(record(3).left(4), QByteArray::fromHex("00255114"));
            QCOMPARE(grid->currentGridColumn(), Decode);
            verifyWarned(warned);
            if (!startDuplex) {
                // Leave a plus channel for the second round.
                openAt(3, Tx);
                typeKeys("145.725");
                press(Qt::Key_Return);
            }
        }
    }

    // Two cases in which the TX cell and the image part ways: an empty text that is ignored, and
    // an empty Encode cell that is filled in on screen alone.
    void txSpecialCases()
    {
        build();
        putChannel(6, kInUse);
        // A copy of the whole image, not a reference, so later writes by the grid show up as a
        // difference.
        const auto before = app->image();

        // An empty TX text stores nothing and keeps the cell.
        openAt(6, Tx);
        // Enter opened the editor with its text selected, so a single Backspace empties it.
        press(Qt::Key_Backspace);
        QCOMPARE(grid->txtMemChannel()->text(), QString());
        press(Qt::Key_Return);
        QCOMPARE(grid->cellText(6, Tx), QStringLiteral("145.72500"));
        QVERIFY(app->image() == before);
        // An ignored entry must not leave an undo step either, or Undo would appear to do nothing.
        QVERIFY(!app->canUndo());

        // An empty Encode cell becomes "None" with the TX; the image is not changed for it.
        grid->setCellText(6, Encode, QString());
        openAt(6, Tx);
        typeKeys("145.125");
        press(Qt::Key_Return);
        QCOMPARE(grid->cellText(6, Encode), QStringLiteral("None"));
        // The cell now reads "None" while the stored tones are still 88.5 and D023N. The image's
        // tone bytes change when a tone is committed, not when a cell is filled in.
        QCOMPARE(record(6).mid(8, 4), QByteArray::fromHex("85082380"));
        QCOMPARE(record(6).mid(4, 4), QByteArray::fromHex("00000000"));
        // TX now equals RX, so the duplex bits go from plus to 0 and 0x42 becomes 0x02. The power
        // bits stay.
        QCOMPARE(int(app->image().at(6 * 16 + 0xC)), 0x02);
        QCOMPARE(app->undoName(), std::string("TX Frequency"));
    }

    // Changing the RX of a channel in use writes four bytes. The defaults that newChannel()
    // expects must not be applied again, or tones, offset and the scan choice would be lost.
    void rxChangeInUse()
    {
        build();
        putChannel(7, kInUse, false);
        const QByteArray before = record(7);
        // The whole map bytes are kept, so a change to a neighbouring channel's flag would be
        // noticed too.
        const int emptyByte = app->image().at(0xCB0);
        const int skipByte = app->image().at(0xCC0);
        grid->setCurrentGridCell(7, Rx);
        typeKeys("146.5"); // the first digit opens the editor
        press(Qt::Key_Return);

        QByteArray expected = before;
        expected.replace(0, 4, QByteArray::fromHex("00006514"));
        QCOMPARE(record(7), expected); // offset, duplex, tones, mode and flags stay
        QCOMPARE(int(app->image().at(0xCB0)), emptyByte);
        QCOMPARE(int(app->image().at(0xCC0)), skipByte);
        // The stored TX moved with the RX; the cell shows where it now is.
        QCOMPARE(grid->rowTexts(7), QStringList({"146.50000", "147.10000", "88.5", "D023N", "High", "No"}));
    }

    // Committing an empty RX frees the channel: the record is filled with FF, both map bits are
    // set and the row is blanked. An empty TX, in contrast, is ignored, see txSpecialCases().
    void eraseRx()
    {
        build();
        putChannel(8, kInUse);
        ostrilo::StoreChannelName(app->image(), 8, "AB");
        QCOMPARE(grid->cellText(8, Scan), QStringLiteral("Yes"));
        openAt(8, Rx);
        QCOMPARE(grid->txtMemChannel()->selectedText(), QStringLiteral("145.12500"));
        press(Qt::Key_Backspace);
        press(Qt::Key_Return);
        QCOMPARE(grid->rowTexts(8), QStringList({"", "", "", "", "", ""}));
        QCOMPARE(record(8), QByteArray(16, '\xFF'));
        QCOMPARE(emptyBit(8), 1);
        QCOMPARE(skipBit(8), 1);
        QCOMPARE(app->undoName(), std::string("RX Frequency"));
        // The move to the next column takes place even though the row is now empty.
        QCOMPARE(grid->currentGridColumn(), Tx);
        // Names take 5 bytes each, so channel 8's starts 5 * 7 bytes into the table. "AB" is 41
        // 42, padded with FF, and must outlive the erased record.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(app->image().bytes().data()) + 0xA10 + 5 * 7, 5),
                 QByteArray::fromHex("4142FFFFFF")); // the name is the dialog's business
    }

    // Where an action really leads. A row without RX sends Enter and clicks to the RX editor, and
    // a row without TX sends Encode, but not Decode, to TX. Digits open the two frequency columns
    // and do nothing on the others, so a digit on an empty row's Encode is not redirected.
    void openRedirections_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("txEmpty");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("openedColumn"); // 0: nothing opens
        QTest::addColumn<QString>("editor");
        QTest::newRow("empty row, Enter on Decode") << false << false << Decode << "enter" << Rx << "txtMemChannel";
        QTest::newRow("empty row, click on Scan Add") << false << false << Scan << "click" << Rx << "txtMemChannel";
        QTest::newRow("empty row, Enter on TX") << false << false << Tx << "enter" << Rx << "txtMemChannel";
        QTest::newRow("empty row, digit on TX") << false << false << Tx << "digit" << Rx << "txtMemChannel";
        QTest::newRow("empty row, digit on Encode") << false << false << Encode << "digit" << 0 << "";
        QTest::newRow("in use, digit on TX") << true << false << Tx << "digit" << Tx << "txtMemChannel";
        QTest::newRow("in use, digit on Power") << true << false << Power << "digit" << 0 << "";
        QTest::newRow("no TX, Enter on Encode") << true << true << Encode << "enter" << Tx << "txtMemChannel";
        QTest::newRow("no TX, click on Encode") << true << true << Encode << "click" << Tx << "txtMemChannel";
        QTest::newRow("no TX, Enter on Decode") << true << true << Decode << "enter" << Decode << "cboQtDqt";
        QTest::newRow("Enter on Encode") << true << false << Encode << "enter" << Encode << "cboQtDqt";
        QTest::newRow("click on Decode") << true << false << Decode << "click" << Decode << "cboQtDqt";
        QTest::newRow("click on Power") << true << false << Power << "click" << Power << "cboPowerScan";
        QTest::newRow("Enter on Scan Add") << true << false << Scan << "enter" << Scan << "cboPowerScan";
        QTest::newRow("click on RX") << true << false << Rx << "click" << Rx << "txtMemChannel";
    }
    void openRedirections()
    {
        QFETCH(bool, inUse);
        QFETCH(bool, txEmpty);
        QFETCH(int, column);
        QFETCH(QString, action);
        QFETCH(int, openedColumn);
        QFETCH(QString, editor);
        build();
        const int channel = 60; // below the first screenful: opening must bring it into view
        if (inUse)
            putChannel(channel, kInUse);
        // This blanks the cell and leaves the image alone, where the channel still has its 0.6 MHz
        // offset. The redirection is thus decided by what the cell shows.
        if (txEmpty)
            grid->setCellText(channel, Tx, QString());
        const auto before = app->image();
        // Has to come after putChannel(), whose refresh goes back to channel 1.
        grid->setCurrentGridCell(channel, column);
        if (action == "enter")
            press(Qt::Key_Return);
        else if (action == "digit")
            press(Qt::Key_5);
        else
            clickCell(channel, column);

        QWidget* open = visibleEditor();
        // When nothing opens, the current cell and the focus must stay as they were; a redirection
        // must not half happen.
        if (!openedColumn) {
            QVERIFY(!open);
            QCOMPARE(grid->currentGridColumn(), column);
            QVERIFY(grid->hasFocus());
            return;
        }
        QVERIFY(open);
        QCOMPARE(open->objectName(), editor);
        QCOMPARE(grid->currentChannel(), channel);
        QCOMPARE(grid->currentGridColumn(), openedColumn);
        // The focus may arrive through the event loop, hence the retry. The checks of position
        // below hold only once the row has been scrolled into view.
        QTRY_VERIFY(open->hasFocus());
        QCOMPARE(open->parentWidget(), grid->viewport());
        QCOMPARE(open->geometry(), cellRect(channel, openedColumn)); // exactly over the cell
        QVERIFY(grid->viewport()->rect().contains(open->geometry()));
        // Editor and grid must carry the same help context, since either may have the focus when
        // help is asked for. It belongs to the column that opened, not to the one acted on.
        QCOMPARE(open->property("helpContext").toInt(), 7006 + openedColumn);
        QCOMPARE(grid->property("helpContext").toInt(), 7006 + openedColumn);
        if (auto* list = qobject_cast<QComboBox*>(open)) {
            QCOMPARE(list->currentText(), grid->cellText(channel, openedColumn));
            if (openedColumn == Power)
                QCOMPARE(list->count(), 3);
            if (openedColumn == Scan)
                QCOMPARE(list->itemText(0), QStringLiteral("No"));
        } else if (action == "digit") {
            // The digit that opened the editor is its whole text. With Enter or a click the cell's
            // text is loaded and selected, so that the next key typed replaces it.
            QCOMPARE(grid->txtMemChannel()->text(), QStringLiteral("5"));
        } else {
            QCOMPARE(grid->txtMemChannel()->text(), grid->cellText(channel, openedColumn));
            QCOMPARE(grid->txtMemChannel()->selectedText(), grid->txtMemChannel()->text());
        }
        QVERIFY(app->image() == before); // opening writes nothing
    }

    // Escape closes the editor, keeps cell and image, returns the focus to the grid and, unlike
    // Enter, stays on the same column.
    void escapeRestores()
    {
        build();
        putChannel(9, kInUse);
        const auto before = app->image();
        for (int column : {Rx, Tx}) {
            openAt(9, column);
            typeKeys("1");
            QCOMPARE(grid->txtMemChannel()->text(), QStringLiteral("1"));
            press(Qt::Key_Escape);
            QVERIFY(!visibleEditor());
            QVERIFY(grid->hasFocus());
            QCOMPARE(grid->rowTexts(9), QStringList({"145.12500", "145.72500", "88.5", "D023N", "High", "Yes"}));
            QCOMPARE(grid->currentGridColumn(), column);
        }
        // Escape then leaving or CommitCellEditor commits nothing either.
        grid->CommitCellEditor();
        // The editor is already closed here. If Escape merely hid it with the edit still pending,
        // this loss of focus or the commit above would store the "1".
        elsewhere->setFocus(Qt::MouseFocusReason);
        QVERIFY(app->image() == before);
        QVERIFY(!app->canUndo());
        QVERIFY(dialogs->messages.isEmpty());
    }

    // Enter walks along the row, then down to the next row's RX. Encode is passed over when the
    // row shows no TX, because it could not be opened there, and the last cell of row 128 is the
    // end of the walk.
    void enterMovesOn_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("txEmpty");
        QTest::addColumn<int>("nextChannel");
        QTest::addColumn<int>("nextColumn");
        QTest::newRow("RX to TX") << 5 << Rx << false << 5 << Tx;
        QTest::newRow("TX to Decode") << 5 << Tx << false << 5 << Decode;
        QTest::newRow("Decode to Encode") << 5 << Decode << false << 5 << Encode;
        QTest::newRow("Decode past an empty TX") << 5 << Decode << true << 5 << Power;
        QTest::newRow("Encode to TX Power") << 5 << Encode << false << 5 << Power;
        QTest::newRow("TX Power to Scan Add") << 5 << Power << false << 5 << Scan;
        QTest::newRow("Scan Add to the next row") << 5 << Scan << false << 6 << Rx;
        QTest::newRow("Scan Add into the last row") << 127 << Scan << false << 128 << Rx;
        QTest::newRow("Scan Add on row 128") << 128 << Scan << false << 128 << Scan;
    }
    void enterMovesOn()
    {
        QFETCH(int, channel);
        QFETCH(int, column);
        QFETCH(bool, txEmpty);
        QFETCH(int, nextChannel);
        QFETCH(int, nextColumn);
        build();
        putChannel(channel, kInUse);
        if (txEmpty)
            grid->setCellText(channel, Tx, QString());
        grid->setCurrentGridCell(channel, column);
        // Opens the editor by a direct call and not by a key, so the one Return that follows is
        // the commit under test.
        grid->OpenCellEditor();
        QWidget* open = visibleEditor();
        QVERIFY(open);
        QTRY_VERIFY(open->hasFocus());
        press(Qt::Key_Return);
        QVERIFY(!visibleEditor());
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentChannel(), nextChannel);
        QCOMPARE(grid->currentGridColumn(), nextColumn);
        // The next cell may lie below the visible rows, as for row 128, so moving on must scroll
        // as well.
        QVERIFY(grid->viewport()->rect().intersects(cellRect(nextChannel, nextColumn)));
        // Committing an entry unchanged rewrites the same bytes.
        QCOMPARE(record(channel), kInUse);
    }

    // Every row starts from a mode byte of 0x7B. Tones are stored as two bytes, low byte first:
    // 100.0 is 1000, stored as 00 10; D023N is 0x8023, stored as 23 80; the inverted D754I is
    // 0xC754, stored as 54 C7. FF FF stands for none.
    void listCommits_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("offset"); // of the byte pair (tones) or byte (mode) checked
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("skip");   // the ScanSkipMap bit after
        QTest::addColumn<std::string>("step");
        QTest::newRow("decode DCS") << Decode << "D023N" << 8 << QByteArray::fromHex("2380") << 0 << std::string("Decode");
        QTest::newRow("decode none") << Decode << "None" << 8 << QByteArray::fromHex("FFFF") << 0 << std::string("Decode");
        QTest::newRow("encode CTCSS") << Encode << "100.0" << 10 << QByteArray::fromHex("0010") << 0 << std::string("Encode");
        QTest::newRow("encode inverted") << Encode << "D754I" << 10 << QByteArray::fromHex("54C7") << 0 << std::string("Encode");
        // Power uses the two lowest bits: 0x7B with them cleared is 0x78, which is Low, and Mid
        // and High add 1 and 2.
        QTest::newRow("power mid") << Power << "Mid" << 12 << QByteArray::fromHex("79") << 0 << std::string("TX Power");
        QTest::newRow("power low") << Power << "Low" << 12 << QByteArray::fromHex("78") << 0 << std::string("TX Power");
        QTest::newRow("power high") << Power << "High" << 12 << QByteArray::fromHex("7A") << 0 << std::string("TX Power");
        // The scan choice is kept in the skip map, where 1 means not scanned. The mode byte is
        // checked here to prove that it stays at 0x7B.
        QTest::newRow("scan no") << Scan << "No" << 12 << QByteArray::fromHex("7B") << 1 << std::string("Scan Add");
    }
    // Commits the same choice in two ways, on two channels, and expects the same bytes from both.
    void listCommits()
    {
        QFETCH(int, column);
        QFETCH(QString, choice);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, skip);
        QFETCH(std::string, step);
        build();
        QByteArray start = kInUse;
        start[12] = '\x7B'; // plus, beat shift 3, scramble 2, power 3: only the power bits may change
        putChannel(11, start);
        QSignalSpy edited(grid, &ChannelGrid::imageEdited);

        // Committed by Enter...
        openAt(11, column);
        auto* list = qobject_cast<QComboBox*>(visibleEditor());
        QVERIFY(list);
        choose(list, choice);
        press(Qt::Key_Return);
        QCOMPARE(grid->cellText(11, column), choice);
        QCOMPARE(record(11).mid(offset, bytes.size()), bytes);
        QCOMPARE(skipBit(11), skip);
        QCOMPARE(emptyBit(11), 0);
        if (app->canUndo())
            QCOMPARE(app->undoName(), step);
        // Signal and undo go together: one signal if the commit made an undo step, none if it
        // changed nothing.
        QCOMPARE(edited.count(), app->canUndo() ? 1 : 0);

        // ...and by leaving the list for another control, which keeps the focus.
        putChannel(12, start);
        openAt(12, column);
        list = qobject_cast<QComboBox*>(visibleEditor());
        choose(list, choice);
        QTest::mouseClick(elsewhere, Qt::LeftButton);
        QTRY_VERIFY(elsewhere->hasFocus());
        QVERIFY(!visibleEditor());
        QCOMPARE(grid->cellText(12, column), choice);
        QCOMPARE(record(12).mid(offset, bytes.size()), bytes);
        QCOMPARE(skipBit(12), skip);
    }

    // One long session in which every way of leaving an editor must commit, and to the cell it was
    // opened on. The steps build on each other and the signal count runs through all of them.
    void commitsOnLeaving()
    {
        build();
        QSignalSpy edited(grid, &ChannelGrid::imageEdited);
        // A click on another cell commits to the cell the editor was opened on.
        openAt(1, Rx);
        typeKeys("180");
        // By the time the click has chosen row 4, the pending text must already have gone to row
        // 1, clamped from 180 to 174 and with its warning.
        clickCell(4, Decode);
        verifyWarned(true);
        QCOMPARE(grid->cellText(1, Rx), QStringLiteral("174.00000"));
        QCOMPARE(record(1).left(4), QByteArray::fromHex("00004017"));
        QCOMPARE(grid->cellText(4, Rx), QString());
        QCOMPARE(grid->cellText(4, Decode), QString());
        // The click itself acts like Enter: row 4 has no RX, so its RX editor opens.
        QCOMPARE(grid->currentChannel(), 4);
        QCOMPARE(grid->currentGridColumn(), Rx);
        QVERIFY(grid->txtMemChannel()->isVisible());
        QCOMPARE(grid->txtMemChannel()->geometry(), cellRect(4, Rx));

        // CommitCellEditor commits and gives the grid the focus.
        typeKeys("146");
        grid->CommitCellEditor();
        QVERIFY(!visibleEditor());
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->cellText(4, Rx), QStringLiteral("146.00000"));
        QCOMPARE(record(4).left(4), QByteArray::fromHex("00006014"));
        grid->CommitCellEditor(); // nothing open: nothing happens
        // One signal for channel 1 and one for channel 4. The call with nothing open added none.
        QCOMPARE(edited.count(), 2);

        // Scrolling commits.
        openAt(2, Rx);
        typeKeys("147");
        // Scrolling would carry the cell away from under its editor, so the edit is committed and
        // the editor closed.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + 5);
        QVERIFY(!visibleEditor());
        QCOMPARE(grid->cellText(2, Rx), QStringLiteral("147.00000"));
        grid->scrollToTop();

        // Tab out of the editor commits too, and the focus goes on.
        openAt(3, Rx);
        typeKeys("148");
        // Tab must reach the next control: a commit that took the focus back to the grid, as Enter
        // does, would trap the user here.
        press(Qt::Key_Tab);
        QTRY_VERIFY(elsewhere->hasFocus());
        QVERIFY(!visibleEditor());
        QCOMPARE(grid->cellText(3, Rx), QStringLiteral("148.00000"));

        // A drop-down or a menu popping up is not leaving.
        openAt(3, Decode);
        QTRY_VERIFY(grid->cboQtDqt()->hasFocus());
        // The popup takes the focus from the list for a while. If that counted as leaving, the
        // editor would close as soon as its list was opened.
        grid->cboQtDqt()->showPopup();
        QTRY_VERIFY(grid->cboQtDqt()->view()->isVisible());
        QVERIFY(grid->cboQtDqt()->isVisible());
        grid->cboQtDqt()->hidePopup();
        QVERIFY(grid->isEditing());
        // Four commits in all, for channels 1, 4, 2 and 3. Opening and closing the drop-down added
        // none.
        QCOMPARE(edited.count(), 4);
    }

    // A resize changes the column widths while an editor is open. The editor must move with its
    // cell and keep the focus, and the resize must not count as leaving.
    void editorFollowsTheCell()
    {
        build();
        putChannel(2, kInUse);
        openAt(2, Tx);
        window->resize(1100, 600);
        QTRY_COMPARE(grid->columnWidth(0), qRound(2.0 * (grid->width() - 23) / 13.0));
        QTRY_COMPARE(grid->txtMemChannel()->geometry(), cellRect(2, Tx));
        QVERIFY(grid->txtMemChannel()->hasFocus());
    }

    // The right button in the text box asks for the grid's own menu, at the pointer, and must
    // disturb neither the edit nor its selection.
    void rightButtonInFrequencyEditor()
    {
        build();
        putChannel(2, kInUse);
        openAt(2, Rx);
        QLineEdit* txt = grid->txtMemChannel();
        QSignalSpy popup(grid, &ChannelGrid::popupMenuRequested);
        const QPoint at(5, txt->height() / 2);
        QTest::mouseClick(txt, Qt::RightButton, {}, at);
        QCOMPARE(popup.count(), 1);
        // The signal carries a global position, which is where a popup menu needs it; the click
        // was given in the box's own coordinates.
        QCOMPARE(popup.at(0).at(0).toPoint(), txt->mapToGlobal(at));
        QVERIFY(!QApplication::activePopupWidget()); // no edit menu of the toolkit's
        QCOMPARE(txt->selectedText(), QStringLiteral("145.12500"));
        QVERIFY(txt->isVisible());
        QVERIFY(txt->hasFocus());

        // Neither a keyboard menu request nor the middle button reaches the box.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), txt->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(txt, &menuKey);
        QVERIFY(!QApplication::activePopupWidget());
        // Only some platforms have a selection clipboard. Where there is one, a middle click in a
        // plain text box would insert the "999".
        if (QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(QStringLiteral("999"), QClipboard::Selection);
        QTest::mouseClick(txt, Qt::MiddleButton, {}, at);
        QCOMPARE(txt->text(), QStringLiteral("145.12500"));
        QCOMPARE(popup.count(), 1);
    }

    // Any channel cell, with or without its list editor over it: the right
    // button makes its row current and asks for the channel menu there.
    void rightButtonOnACell()
    {
        build();
        putChannel(2, kInUse);
        putChannel(3, kInUse);
        QSignalSpy popup(grid, &ChannelGrid::popupMenuRequested);
        clickCell(3, Encode, Qt::RightButton);
        QCOMPARE(popup.count(), 1);
        // The position is again global, this time mapped from the viewport because no editor
        // received the click.
        QCOMPARE(popup.at(0).at(0).toPoint(), grid->viewport()->mapToGlobal(cellCentre(3, Encode)));
        QCOMPARE(grid->currentChannel(), 3);
        QVERIFY(!visibleEditor());

        openAt(2, Decode);
        QComboBox* list = grid->cboQtDqt();
        QVERIFY(list->isVisible());
        // The click lands on the list lying over the cell, not on the grid. It must still lead to
        // the channel menu, without dropping the list down or closing the editor.
        QTest::mouseClick(list, Qt::RightButton, {}, list->rect().center());
        QCOMPARE(popup.count(), 2);
        QCOMPARE(grid->currentChannel(), 2);
        QVERIFY(!QApplication::activePopupWidget()); // the list stays closed
        QVERIFY(list->isVisible());

        // Another row's cell: the open editor is committed where it belongs.
        choose(list, QStringLiteral("67.0"));
        // The list holds an uncommitted 67.0 at this point. The commit must go to row 2 before row
        // 3 becomes current; the compares below check that row 3 kept its own tone.
        clickCell(3, Rx, Qt::RightButton);
        QCOMPARE(popup.count(), 3);
        QCOMPARE(grid->currentChannel(), 3);
        QVERIFY(!visibleEditor());
        QCOMPARE(grid->cellText(2, Decode), QStringLiteral("67.0"));
        QCOMPARE(grid->cellText(3, Decode), QStringLiteral("88.5"));
    }

    // The signal needs all three at once: the corner cell, the right button, and Ctrl with Shift
    // and nothing else. Each other row changes one of these, and "opened" is the number of signals
    // expected.
    void hiddenGesture_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("opened");
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("corner, right, Ctrl+Shift") << "corner" << Qt::RightButton << ctrlShift << 1;
        // The single modifier is wrapped because QTest requires a value of the column's declared
        // type, which is the flags type and not the enum.
        QTest::newRow("corner, right, Ctrl") << "corner" << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
        QTest::newRow("corner, right, Shift") << "corner" << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
        QTest::newRow("corner, right, Ctrl+Shift+Alt")
            << "corner" << Qt::RightButton << (ctrlShift | Qt::AltModifier) << 0;
        QTest::newRow("corner, right, none") << "corner" << Qt::RightButton << Qt::KeyboardModifiers() << 0;
        QTest::newRow("corner, left, Ctrl+Shift") << "corner" << Qt::LeftButton << ctrlShift << 0;
        QTest::newRow("column header") << "header" << Qt::RightButton << ctrlShift << 0;
        QTest::newRow("channel number") << "numbers" << Qt::RightButton << ctrlShift << 0;
        QTest::newRow("cell") << "cell" << Qt::RightButton << ctrlShift << 0;
    }
    void hiddenGesture()
    {
        QFETCH(QString, where);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, opened);
        build();
        QSignalSpy spy(grid, &ChannelGrid::memoryMapRequested);
        // The corner is the default target; the branches below replace both the widget and the
        // point, as each point is in its own widget's coordinates.
        QWidget* target = grid->cornerCell();
        QPoint at = target->rect().center();
        if (where == "header") {
            target = grid->horizontalHeader()->viewport();
            at = QPoint(grid->columnWidth(0) / 2, target->height() / 2);
        } else if (where == "numbers") {
            target = grid->verticalHeader()->viewport();
            at = QPoint(target->width() / 2, 5);
        } else if (where == "cell") {
            target = grid->viewport();
            at = cellCentre(1, Rx);
        }
        QVERIFY(target->isVisible());
        const auto before = app->image();
        QTest::mouseClick(target, button, modifiers, at);
        QCOMPARE(spy.count(), opened);
        // Whether it fires or not, the gesture just asks for something: the image stays as it was
        // and no menu pops up.
        QVERIFY(app->image() == before);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // How stored bytes are shown. The rows built with with() share RX 145.00000 and an offset of
    // 0.6 MHz and differ in the mode byte, so their texts show what the duplex and power bits do.
    void refresh_data()
    {
        QTest::addColumn<QByteArray>("rec");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("scan");
        QTest::addColumn<QStringList>("texts");
        const QByteArray base = QByteArray::fromHex("00005014 00000600 FFFF FFFF 42 00 FFFF");
        // Copies the base record and replaces byte 12, leaving the base itself unchanged for the
        // next row.
        const auto with = [&](char mode) {
            QByteArray r = base;
            r[12] = mode;
            return r;
        };
        QTest::newRow("plus") << with('\x42') << true << true
                              << QStringList{"145.00000", "145.60000", "None", "None", "High", "Yes"};
        QTest::newRow("minus") << with('\x82') << true << true
                               << QStringList{"145.00000", "144.40000", "None", "None", "High", "Yes"};
        // 0xC2 has both duplex bits set. It is shown like 0x82, as 145.0 - 0.6 = 144.4.
        QTest::newRow("duplex 3 counts as minus") << with('\xC2') << true << false
                                                  << QStringList{"145.00000", "144.40000", "None", "None", "High", "No"};
        // The stored offset is still 0.6 MHz, but with duplex 0 it is not applied.
        QTest::newRow("simplex") << with('\x02') << true << true
                                 << QStringList{"145.00000", "145.00000", "None", "None", "High", "Yes"};
        QTest::newRow("power mid") << with('\x01') << true << true
                                   << QStringList{"145.00000", "145.00000", "None", "None", "Mid", "Yes"};
        QTest::newRow("power 3 is high") << with('\x03') << true << true
                                         << QStringList{"145.00000", "145.00000", "None", "None", "High", "Yes"};
        // FF holds no decimal digits, so both frequencies show as zero, the tones as none and the
        // power bits of 3 as high. The row is shown at all because the in-use map says so.
        QTest::newRow("all FF in use") << QByteArray(16, '\xFF') << true << false
                                       << QStringList{"0.00000", "0.00000", "None", "None", "High", "No"};
        // The reverse case: a sound record stays hidden when the map says the channel is empty.
        QTest::newRow("valid data, not in use") << with('\x42') << false << false << QStringList{"", "", "", "", "", ""};
        QTest::newRow("tones") << QByteArray::fromHex("00255114 00000600 8508 2380 42 00 FFFF") << true << true
                               << QStringList{"145.12500", "145.72500", "88.5", "D023N", "High", "Yes"};
    }
    void refresh()
    {
        QFETCH(QByteArray, rec);
        QFETCH(bool, inUse);
        QFETCH(bool, scan);
        QFETCH(QStringList, texts);
        build();
        // The first, one in the middle and the last channel, to cover both ends of the records and
        // of the maps.
        for (int channel : {1, 77, 128}) {
            for (int i = 0; i < 16; ++i)
                app->image().set(channel * 16 + i, static_cast<std::uint8_t>(rec.at(i)));
            ostrilo::SetChannelInUse(app->image(), channel, inUse);
            ostrilo::SetChannelScan(app->image(), channel, scan);
        }
        // Planted in a row that is not in use, to show that the refresh blanks such rows and does
        // not merely fill in the used ones.
        grid->setCellText(2, Rx, QStringLiteral("stale"));
        // Moved far away, so that the return to channel 1, RX, and the scrolling back to it can be
        // seen.
        grid->setCurrentGridCell(100, Power);
        const auto before = app->image();
        grid->RefreshFromImage();
        for (int channel : {1, 77, 128})
            QCOMPARE(grid->rowTexts(channel), texts);
        QCOMPARE(grid->rowTexts(2), QStringList({"", "", "", "", "", ""}));
        QCOMPARE(grid->currentChannel(), 1);
        QCOMPARE(grid->currentGridColumn(), Rx);
        QVERIFY(grid->viewport()->rect().contains(cellRect(1, Rx)));
        QVERIFY(app->image() == before);
    }

    // The one way of closing an editor, besides Escape, that must not commit: writing the typed
    // 150 would put it into an image it was not meant for.
    void refreshDropsAnOpenEdit()
    {
        build();
        openAt(5, Rx);
        typeKeys("150");
        const auto before = app->image();
        grid->RefreshFromImage(); // a new image arrived: the edit belonged to the old one
        QVERIFY(!visibleEditor());
        QVERIFY(app->image() == before);
        QCOMPARE(grid->cellText(5, Rx), QString());
    }

    // Blanks the rows, goes back to channel 1, RX, and takes the focus. The focus is first moved
    // elsewhere so that its return is a real result, and row 128 is used so that the last row is
    // covered.
    void clearAll()
    {
        build();
        putChannel(3, kInUse);
        putChannel(128, kInUse);
        grid->setCurrentGridCell(128, Scan);
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        grid->ClearAll();
        for (int channel : {3, 128})
            QCOMPARE(grid->rowTexts(channel), QStringList({"", "", "", "", "", ""}));
        QCOMPARE(grid->currentChannel(), 1);
        QCOMPARE(grid->currentGridColumn(), Rx);
        QTRY_VERIFY(grid->hasFocus());
    }
};

// Supplies main() with a QApplication and runs each private slot, once per row where a matching
// _data slot exists. The .moc include after it is needed because a class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_MAIN(tst_Grid)
#include "tst_grid.moc"
