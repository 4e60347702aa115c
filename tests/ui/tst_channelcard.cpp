// The paper of the channel card: the default printer's, or the one usual
// in the country of the locale.

#include "image/modMain.h"
#include "platform/Printing.h"
#include "ui/main/ChannelListPrinter.h"

#include <QFile>
#include <QLocale>
#include <QPageSize>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Two independent checks of how the card's paper is chosen. The table test feeds channelCardPaper
// locales without a printer paper, so the locale alone decides; the PDF test exports a real list
// and looks for the chosen size in the written file. Qt Test runs each private slot and takes the
// rows of paperOfTheLocale from the slot with the _data suffix.
class tst_ChannelCard : public QObject {
    Q_OBJECT

private slots:
    void paperOfTheLocale_data();
    void paperOfTheLocale();
    void pdfIsOnTheUsualPaper();
};

void tst_ChannelCard::paperOfTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("paper");
    QTest::newRow("United States") << "en_US" << int(QPageSize::Letter);
    QTest::newRow("Canada, French") << "fr_CA" << int(QPageSize::Letter);
    QTest::newRow("Mexico") << "es_MX" << int(QPageSize::Letter);
    QTest::newRow("Philippines") << "fil_PH" << int(QPageSize::Letter);
    QTest::newRow("United Kingdom") << "en_GB" << int(QPageSize::A4);
    QTest::newRow("Germany") << "de_DE" << int(QPageSize::A4);
    QTest::newRow("Spain") << "es_ES" << int(QPageSize::A4);
    QTest::newRow("no country") << "C" << int(QPageSize::A4);
}

void tst_ChannelCard::paperOfTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, paper);
    // nullopt stands for no printer paper; the column holds an int, cast back to the enum here.
    QCOMPARE(ostrilo::channelCardPaper(QLocale(locale), std::nullopt).id(), QPageSize::PageSizeId(paper));
}

// The exported card is on the paper chosen for it, not A4 whatever the country.
void tst_ChannelCard::pdfIsOnTheUsualPaper()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    ostrilo::modMain app;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    const bool written = ostrilo::exportChannelListPdf(path, app, nullptr);
    const QPageSize expected = ostrilo::channelCardPaper(QLocale(), ostrilo::DefaultPrinterPaper());
    // Restored before the first check, since a failing QVERIFY returns at once and would leave
    // en_US as the default. The expected size had to be computed before this, as QLocale() reads
    // the default.
    QLocale::setDefault(before);
    QVERIFY(written);
    // A default printer may hold another paper, so Letter is certain only without one.
    if (QPrinterInfo::defaultPrinter().isNull())
        QCOMPARE(expected.id(), QPageSize::Letter);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QSize points = expected.sizePoints();
    // For Letter this matches "/MediaBox [0 0 612 792]", also with decimals such as 612.00.
    const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+%1(\\.0+)?\\s+%2(\\.0+)?\\s*\\]")
                                     .arg(points.width())
                                     .arg(points.height()));
    QVERIFY2(QString::fromLatin1(file.readAll()).contains(box), qPrintable(box.pattern()));
}

QTEST_MAIN(tst_ChannelCard)
#include "tst_channelcard.moc"
