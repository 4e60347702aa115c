// Import CSV in the main window: where the rows go, the report window it
// ends with, and the placement dialog itself.
#include "MainWindowFixture.h"

#include "channels/ChannelCsv.h"
#include "channels/ChannelRecord.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/dialogs/frmImportPlacement.h"
#include "ui/main/frmMain.h"
#include "ui/dialogs/frmReport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

const QString kKnown = QStringLiteral(OSTRILO_TESTDATA_DIR "/csv/known-export.csv");
const QString kZeroBased = QStringLiteral(OSTRILO_TESTDATA_DIR "/csv/zero-based.csv");

// Replaces an existing file, which the size test relies on when it writes the same path twice. A
// failed write only warns; the test then fails at its own checks.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        qWarning("cannot write %s", qPrintable(path));
}

// Import CSV from the File menu with `file` chosen.
void importFile(MainWindowFixture& f, const QString& file)
{
    f.dialogs.files.enqueue(file);
    f.action(QStringLiteral("mnuFile_ImportCsv"))->trigger();
}

} // namespace

// Lets QVariant hold the type, as QTest's data columns do. The macro has to stand outside any
// namespace, hence the qualified name.
Q_DECLARE_METATYPE(ostrilo::CsvPlacement)

class tst_CsvImport : public QObject {
    Q_OBJECT
private slots:
    void proposalFollowsTheGridAndTheList_data();
    void proposalFollowsTheGridAndTheList();
    void listOrderFromTheChosenChannel();
    void cancelledPlacementImportsNothing();
    void sizeLimitIsTheCommandLineOne();
    void hundredRowReportFitsTheScreen();
    void placementDialog();
    void fileThatIsNoListIsToldSoBeforeTheQuestion();
    void spreadsheetFilesComeIn_data();
    void spreadsheetFilesComeIn();
};

void tst_CsvImport::fileThatIsNoListIsToldSoBeforeTheQuestion()
{
    MainWindowFixture f;
    f.startShown();
    // A copy, taken after start-up, so that the comparison below sees any change the import makes.
    const RadioImage before = f.app().image();
    const QString path = f.path(QStringLiteral("pipes.csv"));
    writeFile(path, "Location|Name|Frequency\n1|A|145.5\n");
    importFile(f, path);
    QVERIFY(f.dialogs.placementAsks.isEmpty());
    QCOMPARE(f.dialogs.reports.size(), 1);
    QCOMPARE(f.dialogs.reports[0].summary,
             QStringLiteral("No channel was imported: the columns are separated by '|', which is not read."));
    QVERIFY(f.app().image() == before);
    // A refused file must not leave an undo step behind either.
    QVERIFY(!f.action(QStringLiteral("mnuEdit_Undo"))->isEnabled());
}

void tst_CsvImport::spreadsheetFilesComeIn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The comma is the decimal sign here, so splitting at commas would break the frequency in two.
    QTest::newRow("semicolons, decimal commas") << QByteArray("Location;Name;Frequency\r\n3;SEMI;146,960000\r\n");
    // QString holds UTF-16 in the machine's order, little-endian here.
    const QString text = QStringLiteral("Location,Name,Frequency\n3,SEMI,146.96\n");
    QByteArray utf16("\xFF\xFE", 2);
    // size() counts 16-bit units while append() takes bytes, hence the factor of two.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 LE with its mark") << utf16;
}

// Both encodings must lead to the same channel 3. No placement is queued, so the proposal stands
// and the row goes to its own location.
void tst_CsvImport::spreadsheetFilesComeIn()
{
    QFETCH(QByteArray, bytes);
    MainWindowFixture f;
    f.startShown();
    const QString path = f.path(QStringLiteral("sheet.csv"));
    writeFile(path, bytes);
    importFile(f, path);
    QCOMPARE(f.dialogs.placementAsks.size(), 1);
    QCOMPARE(f.dialogs.reports.size(), 1);
    QCOMPARE(f.dialogs.reports[0].summary, QStringLiteral("1 channel imported"));
    // The grid shows five decimals, however many the file has: 146,960000 and 146.96 both read
    // 146.96000.
    QCOMPARE(f.grid().cellText(3, ChannelGrid::RxColumn), QStringLiteral("146.96000"));
    QCOMPARE(QString::fromStdString(LoadChannelName(f.app().image(), 3)), QStringLiteral("SEMI"));
}

void tst_CsvImport::proposalFollowsTheGridAndTheList_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<CsvPlacement>("proposed");
    // A sample of channels that must be in use afterwards, not the complete list: the known file
    // brings in 16.
    QTest::addColumn<QList<int>>("filled");
    QTest::addColumn<QString>("why");
    // The 7 is the grid row the test selects. It is only the start offered for list order, so with
    // false in front the rows still land on 1, 2, 3, 5, 30 and 128.
    QTest::newRow("own locations, from the current row if wanted")
        << kKnown << CsvPlacement{false, 7} << QList<int>{1, 2, 3, 5, 30, 128} << QString();
    // Location 0 has no channel: list order from 1 keeps every row.
    QTest::newRow("numbered from 0") << kZeroBased << CsvPlacement{true, 1} << QList<int>{1, 2, 3, 4}
                                     << QStringLiteral("The list is numbered from 0, so its first row has no channel of "
                                                       "its own.");
}

void tst_CsvImport::proposalFollowsTheGridAndTheList()
{
    QFETCH(QString, file);
    QFETCH(CsvPlacement, proposed);
    QFETCH(QList<int>, filled);
    QFETCH(QString, why);
    MainWindowFixture f;
    f.startShown();
    // Must come before the import, which takes the proposed start from the current row. The list
    // numbered from 0 ignores it and proposes 1.
    f.grid().setCurrentGridCell(7, ChannelGrid::RxColumn);

    importFile(f, file); // the proposal is taken as it stands
    QCOMPARE(f.dialogs.placementAsks.size(), 1);
    QCOMPARE(f.dialogs.placementAsks[0], proposed);
    QCOMPARE(f.dialogs.placementReasons[0], why);
    for (int ch : filled)
        QVERIFY2(ReadChannelInUse(f.app().image(), ch), qPrintable(QString::number(ch)));
    QCOMPARE(f.dialogs.reports.size(), 1);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_CsvImport::listOrderFromTheChosenChannel()
{
    MainWindowFixture f;
    f.startShown();
    // A queued placement is used in place of the proposal, as if the user had changed it in the
    // dialog.
    f.dialogs.placements.enqueue(CsvPlacement{true, 40});
    importFile(f, kKnown);

    const RadioImage& image = f.app().image();
    // Channel 1 is a location the list names itself; it stays empty because list order disregards
    // those numbers.
    QVERIFY(!ReadChannelInUse(image, 1));
    QCOMPARE(QString::fromStdString(LoadChannelName(image, 40)), QStringLiteral("CALL"));
    // Sixteen rows from channel 40 end at 40 + 16 - 1 = 55, so 56 must stay free.
    QCOMPARE(QString::fromStdString(LoadChannelName(image, 55)), QStringLiteral("ZZZZZ"));
    QVERIFY(!ReadChannelInUse(image, 56));
    // The receive-only channel of the list arrives as one, in its new place.
    QCOMPARE(ChannelRecord::TxStop.get(image, Addr::channelBase(52)), 1);
    QCOMPARE(f.grid().cellText(40, ChannelGrid::RxColumn), QStringLiteral("145.12500"));

    QCOMPARE(f.dialogs.reports.size(), 1);
    const Report& report = f.dialogs.reports[0];
    QCOMPARE(report.caption, QStringLiteral("Import CSV"));
    QCOMPARE(report.summary, QStringLiteral("16 channels imported, 1 receive-only"));
    QCOMPARE(report.sections.size(), 1);
    // The report names the channel where the row ended up, not its location in the file: 52 is the
    // thirteenth place counted from 40.
    QCOMPARE(report.sections[0].lines, QStringList{QStringLiteral("channel 52")});
    QCOMPARE(f.action(QStringLiteral("mnuEdit_Undo"))->text(), QStringLiteral("&Undo Import CSV"));
}

void tst_CsvImport::cancelledPlacementImportsNothing()
{
    MainWindowFixture f;
    f.startShown();
    const RadioImage before = f.app().image();
    // An empty optional stands for Cancel. Leaving the queue empty would mean something else,
    // namely accepting the proposal.
    f.dialogs.placements.enqueue(std::nullopt);
    importFile(f, kKnown);
    QCOMPARE(f.dialogs.placementAsks.size(), 1);
    QVERIFY(f.app().image() == before);
    QVERIFY(f.dialogs.reports.isEmpty());
    QVERIFY(!f.app().canUndo());
}

void tst_CsvImport::sizeLimitIsTheCommandLineOne()
{
    MainWindowFixture f;
    f.startShown();
    // Comments pad a real list past what the window once refused.
    QByteArray text = "# " + QByteArray(6 << 20, 'x') + "\nLocation,Frequency\n3,146.52\n";
    const QString big = f.path(QStringLiteral("big.csv"));
    writeFile(big, text);
    importFile(f, big);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(ReadChannelInUse(f.app().image(), 3));

    // Puts as many bytes as the limit allows in front of the list, so the file is over it by the
    // length of the old text. The added signs join the comment line that is already there, so the
    // text remains a valid list and only its size can be the reason for refusal.
    text.prepend(QByteArray(int(kMaxCsvBytes), '#'));
    writeFile(big, text);
    importFile(f, big);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.last().text, QStringLiteral("The file is too large to be a channel list."));

    // Paste from Clipboard takes no more than a file may hold.
    f.dialogs.clear();
    // Taken after the first import, so it already holds channel 3; the refused paste must leave
    // exactly this state.
    const RadioImage before = f.app().image();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
    f.action(QStringLiteral("mnuEdit_PasteFromClipboard"))->trigger();
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("The text on the clipboard is too large to be a channel list.")});
    QVERIFY(f.dialogs.reports.isEmpty());
    QVERIFY(f.app().image() == before);
    // One byte over is too much; just within the limit it is read.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text.right(qsizetype(kMaxCsvBytes) + 1)));
    f.action(QStringLiteral("mnuEdit_PasteFromClipboard"))->trigger();
    // The count rises from one to two because this paste is refused as well.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QVERIFY(f.dialogs.reports.isEmpty());
    // Cutting from the left keeps the channel row at the end. The old text was itself within the
    // limit, so the cut falls among the added signs and the remainder still begins as a comment.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text.right(qsizetype(kMaxCsvBytes))));
    f.action(QStringLiteral("mnuEdit_PasteFromClipboard"))->trigger();
    // Still two messages, now with a report: a text of exactly the limit is read.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.reports.size(), 1);
}

void tst_CsvImport::hundredRowReportFitsTheScreen()
{
    MainWindowFixture f;
    f.startShown();
    // Every name too long, every third row outside the band or AM: a
    // report of one line per row would be several screens tall.
    QByteArray text = QByteArray(kCsvHeader.data(), qsizetype(kCsvHeader.size())) + "\n";
    // Of the 100 rows, 33 have the other frequency and 14 are AM. Rows 21, 42, 63 and 84 are both,
    // which leaves 43 rows with at least one of the two.
    for (int i = 1; i <= 100; ++i) {
        const char* frequency = i % 3 == 0 ? "446.000000" : "146.520000";
        const char* mode = i % 7 == 0 ? "AM" : "FM";
        // The first arg() fills both places marked %1, the second fills %2 and %3. Row 7 begins
        // "7,CHANNEL7,146.520000" and has AM as its mode.
        text += QStringLiteral("%1,CHANNEL%1,%2,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,%3,5.00,,1.0W,,,,,\n")
                    .arg(i)
                    .arg(QLatin1String(frequency), QLatin1String(mode))
                    .toLatin1();
    }
    const QString list = f.path(QStringLiteral("hundred.csv"));
    writeFile(list, text);
    // List order from 1 puts the hundred rows within the radio's 128 channels.
    f.dialogs.placements.enqueue(CsvPlacement{true, 1});
    importFile(f, list);

    QCOMPARE(f.dialogs.reports.size(), 1);
    const Report& report = f.dialogs.reports[0];
    QVERIFY(report.summary.endsWith(QStringLiteral("rows skipped")));
    // Fewer than 30 line breaks for 100 rows with a name to report each is only possible if rows
    // share lines.
    QVERIFY2(report.text().count(QLatin1Char('\n')) < 30, qPrintable(report.text()));

    // The fixture recorded the report, so the real window is built from it here to be measured.
    frmReport window(report, &f.window());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    // frameGeometry() includes the title bar and borders. The fixed 1024 keeps the check strict on
    // a tall screen, where the available height alone would let a long window pass.
    QVERIFY(window.frameGeometry().height() <= std::min(1024, area.height()));
    QVERIFY(window.frameGeometry().width() <= area.width());
    QTest::keyClick(&window, Qt::Key_Return);
    QVERIFY(!window.isVisible());
}

// Opens the dialog with show() instead of exec(), so that the test can send it clicks and keys and
// read result() afterwards.
void tst_CsvImport::placementDialog()
{
    frmImportPlacement own(CsvPlacement{false, 12});
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    auto* optOwn = own.findChild<QRadioButton*>(QStringLiteral("optOwnLocations"));
    auto* optInOrder = own.findChild<QRadioButton*>(QStringLiteral("optInOrder"));
    auto* spnStart = own.findChild<QSpinBox*>(QStringLiteral("spnStart"));
    // findChild goes by object name and returns null if one was renamed, so the pointers are
    // checked before use.
    QVERIFY(optOwn && optInOrder && spnStart);
    QCOMPARE(optOwn->text(), QStringLiteral("By the list's own &locations"));
    QVERIFY(optOwn->isChecked());
    QVERIFY(!spnStart->isEnabled());
    // The start is kept even while its box is disabled. The extra parentheses are needed because
    // QCOMPARE is a macro and would split its arguments at the comma inside the braces.
    QCOMPARE(own.placement(), (CsvPlacement{false, 12}));

    // Choosing list order lets the first channel be typed; the radio has 128.
    QTest::mouseClick(optInOrder, Qt::LeftButton);
    QVERIFY(spnStart->isEnabled());
    spnStart->setFocus();
    // Without the selection the digits would be added to the 12 already there.
    spnStart->selectAll();
    QTest::keyClicks(spnStart, QStringLiteral("300"));
    // The second zero would make 300, above 128, so the box refuses that key and keeps 30.
    QCOMPARE(spnStart->value(), 30);
    QTest::keyClick(spnStart, Qt::Key_Return);
    QCOMPARE(own.result(), int(QDialog::Accepted));
    QCOMPARE(own.placement(), (CsvPlacement{true, 30}));

    // Without a reason the label is not created at all, so there is none to find.
    QVERIFY(!own.findChild<QLabel*>(QStringLiteral("lblWhy")));

    const QString why = QStringLiteral("The list is numbered from 0, so its first row has no channel of its own.");
    frmImportPlacement ordered(CsvPlacement{true, 1}, nullptr, why);
    ordered.show();
    QVERIFY(ordered.findChild<QRadioButton*>(QStringLiteral("optInOrder"))->isChecked());
    auto* lblWhy = ordered.findChild<QLabel*>(QStringLiteral("lblWhy"));
    QVERIFY(lblWhy && lblWhy->isVisible());
    QCOMPARE(lblWhy->text(), why);
    // Escape must end the dialog as rejected, the counterpart of Return above.
    QTest::keyClick(&ordered, Qt::Key_Escape);
    QCOMPARE(ordered.result(), int(QDialog::Rejected));
}

// Windows, key presses and the clipboard need a full GUI application.
QTEST_MAIN(tst_CsvImport)
#include "tst_csvimport.moc"
