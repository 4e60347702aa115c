/*
 * Checks the printed channel list: its rows, its division into pages, the PDF export, the printer
 * path and the error for a file that cannot be written. The tests fill a radio image by importing
 * CSV text, then let the list code build rows or write a PDF in a temporary folder. The PDF is
 * examined in two ways: its page objects are counted in the raw bytes, and its words are read
 * through an outside converter when the machine has one. Expected frequencies follow from the
 * channel number, so the helper that writes the CSV and the checks that read the list must agree.
 */
#include "channels/ChannelCsv.h"
#include "channels/ChannelRecord.h"
#include "image/modMain.h"
#include "ui/main/ChannelListPrinter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

using ostrilo::modMain;

namespace {

// A VHF image with the given channels in use; channel 1 carries every kind of field.
void fillImage(modMain& app, const QList<int>& channels)
{
    // The band goes in before the model code is applied and the data reset, and the import at the
    // end is given the band the application then reports.
    app.image().set(ostrilo::Addr::BandCharacter, ostrilo::kBandVhf);
    app.ApplyModelCode();
    app.ResetImageData();
    std::string csv = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,RxDtcsCode,"
                      "DtcsPolarity,CrossMode,Mode,Skip,Power\n";
    for (int ch : channels) {
        if (ch == 1) {
            // A cross-mode channel sends a tone and listens for a code, so in the list 88.5
            // appears under Encode and D023N under Decode.
            csv += "1,Home,145.000000,+,0.600000,Cross,88.5,88.5,023,023,NN,Tone->DTCS,NFM,S,Mid\n";
        } else {
            // Channels lie 25 kHz apart above 144 MHz: channel 2 gives 144050, written as 144.050.
            // The three padded digits matter, since 144.50 would be another frequency. The columns
            // after the frequency are left off these rows.
            const int khz = 144000 + ch * 25;
            csv += QString::asprintf("%d,C%d,%d.%03d\n", ch, ch, khz / 1000, khz % 1000).toStdString();
        }
    }
    const auto result = ostrilo::ImportChannelsCsv(app.image(), csv, app.band());
    // Compared with the number asked for, so a row the import refuses fails here and not later as
    // a wrong page count.
    QCOMPARE(result.imported, channels.size());
}

// Both ends are included: range(1, 50) holds fifty channels.
QList<int> range(int first, int last)
{
    QList<int> list;
    for (int ch = first; ch <= last; ++ch)
        list << ch;
    return list;
}

// A file that cannot be opened gives no bytes, which the callers notice because the PDF header is
// then absent.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Page objects of a PDF, not the page tree ("/Type /Pages").
int pdfPageCount(const QByteArray& pdf)
{
    // The blank between the two names may be missing, and a letter after Page rules the match out,
    // which is what keeps /Pages from being counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    int count = 0;
    // Latin-1 maps each byte to one character, so compressed streams in the file pass through
    // without a decoding error.
    auto it = page.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// The text of a PDF through whichever converter the machine has, or nothing.
QString pdfText(const QString& path)
{
    QProcess p;
    // Both tools are told to write to standard output, so no second file is needed. Ghostscript is
    // tried when pdftotext is not found.
    if (const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext")); !tool.isEmpty())
        p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    else if (const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs")); !gs.isEmpty())
        p.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                     QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=txtwrite"),
                     QStringLiteral("-sOutputFile=-"), path});
    else
        return {};
    // A converter that fails to start or runs over a minute gives an empty text, which the caller
    // treats like having no converter.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class tst_PrintCsv : public QObject {
    Q_OBJECT

private slots:
    void rowsOfTheChannelsInUse();
    void pdfHasOnePagePerFiftyChannels_data();
    void pdfHasOnePagePerFiftyChannels();
    void pdfShowsTheChannels();
    void printerPathWritesTheSameList();
    void unwritablePdfIsReported();
};

void tst_PrintCsv::rowsOfTheChannelsInUse()
{
    modMain app;
    fillImage(app, {1, 2, 9, 128});
    app.FileName = "/home/op/radios/club.dat";
    // Channel 9 transmits below its RX and may not transmit at all.
    const int ch9 = ostrilo::Addr::channelBase(9);
    // 139.225 lies 5 MHz below 144.225, so the offset has to come out as -5.00000.
    ostrilo::StoreTxFrequency(app.image(), 9, "144.22500", "139.22500");
    ostrilo::ChannelRecord::TxStop.set(app.image(), ch9, 1);
    QCOMPARE(ostrilo::channelListHeaders(), QStringList({"CH", "Name", "RX", "TX", "Offset", "Decode", "Encode", "Power",
                                                         "Scan", "W/N", "Tx Stop"}));
    const auto rows = ostrilo::channelListRows(app);
    // One row for each channel in use, in channel order, and none for the other 124.
    QCOMPARE(rows.size(), 4);
    // Each field shows a conversion: the name in capitals, 145.0 plus 0.6 as TX, skip S as Scan
    // "No", and NFM as "N".
    QCOMPARE(rows[0], QStringList({"1", "HOME", "145.00000", "145.60000", "+0.60000", "D023N", "88.5", "Mid", "No",
                                   "N", "No"}));
    // The CSV gave this channel no more than a number, a name and a frequency, so the remaining
    // columns show the defaults: TX equal to RX, no tones, high power, scanned and wide.
    QCOMPARE(rows[1], QStringList({"2", "C2", "144.05000", "144.05000", "Off", "None", "None", "High", "Yes", "W",
                                   "No"}));
    QCOMPARE(rows[2].mid(2, 3), QStringList({"144.22500", "139.22500", "-5.00000"}));
    QCOMPARE(rows[2].last(), QStringLiteral("Yes"));
    QCOMPARE(rows[3][0], QStringLiteral("128"));
    QCOMPARE(ostrilo::channelListBandText(app), QStringLiteral("VHF 136-174 MHz"));
    // The folder is dropped from the title; only the file's own name is printed.
    QCOMPARE(ostrilo::channelListFileTitle(app), QStringLiteral("club.dat"));
    app.FileName = modMain::kUntitled;
    QCOMPARE(ostrilo::channelListFileTitle(app), QStringLiteral("Untitled"));
}

void tst_PrintCsv::pdfHasOnePagePerFiftyChannels_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("pages");
    // An empty list still makes one page, so the export never produces a PDF without pages.
    QTest::newRow("none") << QList<int>{} << 1;
    QTest::newRow("one") << QList<int>{77} << 1;
    QTest::newRow("fifty") << range(1, 50) << 1;
    QTest::newRow("fifty-one") << range(1, 51) << 2;
    // 40 and 61 channels make 101, one more than two full pages. Pages are filled by channels in
    // use, not by channel numbers.
    QTest::newRow("gaps left out") << (range(1, 40) + range(60, 120)) << 3;
    QTest::newRow("all") << range(1, 128) << 3;
}

void tst_PrintCsv::pdfHasOnePagePerFiftyChannels()
{
    QFETCH(QList<int>, channels);
    QFETCH(int, pages);
    modMain app;
    fillImage(app, channels);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    QVERIFY(ostrilo::exportChannelListPdf(path, app, &error));
    QVERIFY(error.isEmpty());
    const QByteArray pdf = readAll(path);
    // The header and the end mark together show that the file was written through to its end.
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QCOMPARE(pdfPageCount(pdf), pages);
    // The count worked out beforehand must agree with the pages really written.
    QCOMPARE(ostrilo::channelListPageCount(app), pages);
}

void tst_PrintCsv::pdfShowsTheChannels()
{
    modMain app;
    fillImage(app, range(1, 40) + range(60, 120));
    app.FileName = "/home/op/radios/club.dat";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    // The error text is optional: a null pointer is accepted.
    QVERIFY(ostrilo::exportChannelListPdf(path, app, nullptr));
    // Converters lay words out with blanks, tabs or line breaks between them.
    const QString text = pdfText(path).simplified();
    if (text.isEmpty())
        QSKIP("no PDF text converter on this machine");

    QVERIFY(text.contains(QStringLiteral("club.dat")));
    QVERIFY(text.contains(QStringLiteral("VHF 136-174 MHz")));
    QVERIFY(text.contains(QDate::currentDate().toString(Qt::ISODate)));
    QVERIFY(text.contains(QStringLiteral("Page 3 of 3")));
    for (const char* column : {"CH", "Name", "RX", "TX", "Offset", "Decode", "Encode", "Power", "Scan", "W/N", "Tx Stop"})
        QVERIFY2(text.contains(QLatin1String(column)), column);
    // Channel 1 and the last channel of each page, and nothing of the empty ones.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b1\\s+HOME\\s+145\\.00000\\s+145\\.60000\\s+\\+0\\.60000"
                                                            "\\s+D023N\\s+88\\.5\\s+Mid\\s+No\\s+N\\s+No\\b"))));
    // 144000 + 69 x 25 is 145725 kHz, so this also checks that the number, the name and the
    // frequency stand on the same row.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b69\\s+C69\\s+145\\.72500"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b120\\s+C120\\s+147\\.00000"))));
    // 41 and 59 are the two ends of the gap that fillImage left out.
    QVERIFY(!text.contains(QStringLiteral("C41")));
    QVERIFY(!text.contains(QStringLiteral("C59")));
    // The fiftieth channel in use (69) closes page 1, the hundredth (119) page 2.
    const auto at = [&](const char* pattern) { return text.indexOf(QRegularExpression(QLatin1String(pattern))); };
    // The page number is printed below the rows, so text found before "Page 1 of 3" belongs to
    // page 1 and text after it to a later page.
    const auto page1 = text.indexOf(QStringLiteral("Page 1 of 3"));
    const auto page2 = text.indexOf(QStringLiteral("Page 2 of 3"));
    QVERIFY(at("\\bC69\\b") < page1);
    QVERIFY(at("\\bC70\\b") > page1);
    QVERIFY(at("\\bC119\\b") < page2);
    QVERIFY(at("\\bC120\\b") > page2);
}

void tst_PrintCsv::printerPathWritesTheSameList()
{
    modMain app;
    fillImage(app, range(20, 80));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a file lets the printer path run on a machine that has no printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QVERIFY(ostrilo::printChannelList(printer, app, QStringLiteral("club.dat")));
    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    // Channels 20 to 80 are 61, so the list needs a second page.
    QCOMPARE(pdfPageCount(pdf), 2);
}

void tst_PrintCsv::unwritablePdfIsReported()
{
    modMain app;
    fillImage(app, {1});
    QTemporaryDir dir;
    // The folders do not exist, so the file cannot be created, whatever rights the test runs with.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/list.pdf"));
    QString error;
    QVERIFY(!ostrilo::exportChannelListPdf(path, app, &error));
    // The message names the file as the system writes paths.
    QCOMPARE(error, QStringLiteral("The PDF file \"%1\" could not be written: %2.")
                        .arg(QDir::toNativeSeparators(path), QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message())));
    // A failed export must leave nothing behind at that path.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(tst_PrintCsv)
#include "tst_printcsv.moc"
