/*
 * Lists the channels in use as a table and paints it on a paged device, either one handed in by
 * the caller or a PDF writer made here. channelListRows() turns the radio image into rows of text,
 * and printChannelList() cuts them into pages of kChannelsPerPage. PagePainter measures the device
 * once and then paints one such slice per page. The PDF export runs the same painting into memory
 * and writes the file only when that has worked. The cells of a row and the entries of kColumns
 * are matched by position alone, so a change to one needs the same change in the other.
 */
#include "ui/main/ChannelListPrinter.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/modMain.h"
#include "platform/Printing.h"
#include "storage/FileAccess.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>

#include <algorithm>
#include <array>

namespace ostrilo {

namespace {

struct ColumnSpec {
    const char* title;
    // A share of the page width, not a size: the weights add up to 94, so RX with 12 gets 12/94 of
    // the width. A new column makes the others narrower.
    int weight;
    Qt::Alignment align;
};

constexpr std::array<ColumnSpec, 11> kColumns{{
    {"CH", 5, Qt::AlignRight},
    {"Name", 9, Qt::AlignLeft},
    {"RX", 12, Qt::AlignRight},
    {"TX", 12, Qt::AlignRight},
    {"Offset", 11, Qt::AlignRight},
    {"Decode", 9, Qt::AlignHCenter},
    {"Encode", 9, Qt::AlignHCenter},
    {"Power", 7, Qt::AlignHCenter},
    {"Scan", 6, Qt::AlignHCenter},
    {"W/N", 6, Qt::AlignHCenter},
    {"Tx Stop", 8, Qt::AlignHCenter},
}};

// The countries whose usual paper is Letter (as the common locale data has them).
constexpr std::array kLetterTerritories{
    QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,   QLocale::Chile,      QLocale::Colombia,
    QLocale::CostaRica,    QLocale::Guatemala, QLocale::Nicaragua, QLocale::Panama,    QLocale::Philippines,
    QLocale::PuertoRico,   QLocale::ElSalvador, QLocale::Venezuela, QLocale::Belize,
};

// "+0.60000" or "-5.00000" for a split channel, "Off" for a simplex one.
QString offsetText(const RadioImage& image, int channel)
{
    const int base = Addr::channelBase(channel);
    // The direction and the amount are stored apart. Duplex 0 gives "Off" whatever amount is
    // stored, 1 puts a plus before it, and other values a minus.
    const unsigned duplex = ChannelRecord::Duplex.get(image, base);
    if (duplex == 0)
        return QStringLiteral("Off");
    // Duplex 3 is read as minus, as the transmit frequency is.
    const QString sign = duplex == 1 ? QStringLiteral("+") : QStringLiteral("-");
    return sign + QString::fromStdString(FormatMHz(BcdValue(image, base + ChannelRecord::TxOffset)));
}

// The page in row heights: title, band line, gap, column header, the
// channels, gap and footer. Rows never grow beyond kMaxRowPoints, so a
// large page gets a margin below the table rather than giant type.
constexpr qreal kTitleRows = 1.8;
constexpr qreal kBandRows = 1.3;
constexpr qreal kGapRows = 0.5;
constexpr qreal kFooterRows = 1.4;
// The lone 1 is the column header's row. The parts around the channels add up to 6 rows, so the
// page is 6 + kChannelsPerPage rows high. paintPage() steps down by the same constants, and a part
// added there must be counted here too, or a full table runs into the footer.
constexpr qreal kPageRows = kTitleRows + kBandRows + kGapRows + 1 + kChannelsPerPage + kFooterRows;
constexpr qreal kMaxRowPoints = 15.0;
// At the largest row of 15 points the text is 15 * 0.58 = 8.7 points high.
constexpr qreal kFontPerRow = 0.58;

// Name bytes are single characters; control codes would print as boxes.
QString nameText(const std::string& bytes)
{
    QString name;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and count as a control code
        // in the test below. As an unsigned value it becomes the Latin-1 character with that
        // number.
        const auto b = static_cast<unsigned char>(c);
        name.append((b < 0x20 || (b >= 0x7F && b < 0xA0)) ? QChar(u'?') : QChar(b));
    }
    return name;
}

// Holds the sizes and fonts for one device, worked out once, so that all pages look the same. It
// keeps a reference to the painter, which must already be active on that device and must outlive
// this object.
class PagePainter {
public:
    PagePainter(QPainter& painter, QPagedPaintDevice& device) : painter_(painter)
    {
        const qreal dpi = device.logicalDpiY();
        page_ = QRectF(0, 0, device.width(), device.height());
        // Whichever is smaller wins: the row that fits the whole page, or 15 points in device
        // units. At 1200 dpi the limit is 15 * 1200 / 72 = 250 units.
        row_ = std::min(page_.height() / kPageRows, kMaxRowPoints * dpi / 72.0);
        body_ = QFont(QStringLiteral("Helvetica"));
        body_.setStyleHint(QFont::SansSerif);
        // Turns device units back into points: a row of 250 units at 1200 dpi gives 250 * 0.58 *
        // 72 / 1200 = 8.7.
        body_.setPointSizeF(row_ * kFontPerRow * 72.0 / dpi);
        bold_ = body_;
        bold_.setBold(true);
        title_ = bold_;
        title_.setPointSizeF(body_.pointSizeF() * 1.5);
        small_ = body_;
        small_.setPointSizeF(body_.pointSizeF() * 0.9);
        pad_ = row_ * 0.3;
        // Never thinner than one device unit: at 72 dpi half a unit becomes 1.
        hairline_ = std::max<qreal>(1.0, dpi / 144.0); // half a point

        int total = 0;
        for (const auto& c : kColumns)
            total += c.weight;
        qreal x = 0;
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            const qreal w = page_.width() * kColumns[i].weight / total;
            // The boxes lie at height 0, and cell() moves them down to the row being painted.
            columns_[i] = QRectF(x, 0, w, row_);
            x += w;
        }
    }

    void paintPage(const QString& fileTitle, const QString& bandLine, const QString& date,
                   const QList<QStringList>& rows, int page, int pages)
    {
        // y is the top of the next part to paint, and each part moves it down by its own height.
        qreal y = 0;
        painter_.setPen(Qt::black);
        painter_.setFont(title_);
        const QRectF titleBox(0, y, page_.width(), row_ * kTitleRows);
        // The title may take 70% of the width, which leaves room for the date in the same box. The
        // font must be set before elided() measures the text.
        painter_.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                          elided(fileTitle, page_.width() * 0.7));
        painter_.setFont(body_);
        painter_.drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter, date);
        y += row_ * kTitleRows;
        painter_.drawText(QRectF(0, y, page_.width(), row_ * kBandRows), Qt::AlignLeft | Qt::AlignVCenter, bandLine);
        y += row_ * kBandRows + row_ * kGapRows;

        // Kept for the lines, which are drawn after the grey fills so that the fills do not cover
        // them.
        const qreal tableTop = y;
        painter_.fillRect(QRectF(0, y, page_.width(), row_), QColor(215, 215, 215));
        painter_.setFont(bold_);
        for (std::size_t i = 0; i < kColumns.size(); ++i)
            cell(i, y, QString::fromLatin1(kColumns[i].title));
        y += row_;

        painter_.setFont(body_);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (r % 2 == 1)
                painter_.fillRect(QRectF(0, y, page_.width(), row_), QColor(242, 242, 242));
            const QStringList& texts = rows[r];
            // Stops at the shorter of the two, so a row with too few texts leaves its last cells
            // blank.
            for (std::size_t i = 0; i < kColumns.size() && static_cast<qsizetype>(i) < texts.size(); ++i)
                cell(i, y, texts[static_cast<qsizetype>(i)]);
            y += row_;
        }
        if (rows.isEmpty()) {
            painter_.drawText(QRectF(0, y, page_.width(), row_ * 2), Qt::AlignCenter,
                              QStringLiteral("No channels in use."));
            // Moves the closing line below the message, as rows would have done.
            y += row_ * 2;
        }

        QPen pen(Qt::black);
        pen.setWidthF(hairline_);
        painter_.setPen(pen);
        painter_.drawLine(QPointF(0, tableTop), QPointF(page_.width(), tableTop));
        painter_.drawLine(QPointF(0, tableTop + row_), QPointF(page_.width(), tableTop + row_));
        // Follows the last row painted, so the table on a part-filled last page ends early. The
        // footer is measured from the bottom of the page and stays where it is.
        painter_.drawLine(QPointF(0, y), QPointF(page_.width(), y));

        painter_.setPen(Qt::black);
        painter_.setFont(small_);
        const QRectF footer(0, page_.height() - row_ * kFooterRows, page_.width(), row_ * kFooterRows);
        painter_.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Ostrilo"));
        painter_.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    }

private:
    QString elided(const QString& text, qreal width) const
    {
        // Measures with the painter's current font at its device's resolution, so the result fits
        // only text drawn before the font changes.
        return QFontMetricsF(painter_.font(), painter_.device()).elidedText(text, Qt::ElideRight, width);
    }

    void cell(std::size_t column, qreal y, const QString& text)
    {
        const QRectF box = columns_[column].translated(0, y).adjusted(pad_, 0, -pad_, 0);
        painter_.drawText(box, kColumns[column].align | Qt::AlignVCenter, elided(text, box.width()));
    }

    QPainter& painter_;
    QRectF page_;
    qreal row_ = 0;
    qreal pad_ = 0;
    qreal hairline_ = 1;
    QFont body_;
    QFont bold_;
    QFont title_;
    QFont small_;
    std::array<QRectF, kColumns.size()> columns_;
};

} // namespace

QStringList channelListHeaders()
{
    QStringList headers;
    for (const auto& c : kColumns)
        headers << QString::fromLatin1(c.title);
    return headers;
}

// Gives one row of eleven texts for each channel in use, in channel order. Channel numbers start
// at 1 and keep their gaps: with only 1 and 5 in use there are two rows, numbered 1 and 5.
QList<QStringList> channelListRows(const modMain& app)
{
    const RadioImage& image = app.image();
    QList<QStringList> rows;
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        if (!ReadChannelInUse(image, ch))
            continue;
        const ChannelRowTexts texts = ChannelRowFromImage(image, ch);
        const int base = Addr::channelBase(ch);
        const bool narrow = ChannelRecord::Narrow.get(image, base) != 0;
        const bool txStop = ChannelRecord::TxStop.get(image, base) != 0;
        // The cells of ChannelRowTexts are not in the printed order: the offset goes between cells
        // 1 and 2, and the last two columns are read straight from the image.
        rows << QStringList{QString::number(ch),
                            nameText(LoadChannelName(image, ch)),
                            QString::fromStdString(texts.cells[0]),
                            QString::fromStdString(texts.cells[1]),
                            offsetText(image, ch),
                            QString::fromStdString(texts.cells[2]),
                            QString::fromStdString(texts.cells[3]),
                            QString::fromStdString(texts.cells[4]),
                            QString::fromStdString(texts.cells[5]),
                            narrow ? QStringLiteral("N") : QStringLiteral("W"),
                            txStop ? QStringLiteral("Yes") : QStringLiteral("No")};
    }
    return rows;
}

QString channelListBandText(const modMain& app)
{
    const BandLimits& band = app.band();
    // An upper limit of exactly 300 still counts as VHF.
    const QString name = band.BandUpperMHz <= 300 ? QStringLiteral("VHF") : QStringLiteral("UHF");
    return QStringLiteral("%1 %2-%3 MHz").arg(name).arg(band.BandLowerMHz).arg(band.BandUpperMHz);
}

QString channelListFileTitle(const modMain& app)
{
    const QString path = QString::fromStdString(app.FileName);
    const QString name = QFileInfo(path).fileName();
    // A path with no file name part, such as an empty one, is returned as it is.
    return name.isEmpty() ? path : name;
}

int channelListPageCount(const modMain& app)
{
    const auto count = channelListRows(app).size();
    // Rounds up: at 40 to a page, 80 rows make 2 pages and 81 make 3. An empty list still gets one
    // page, for its message. printChannelList() counts in the same way, and the two must agree.
    return std::max(1, static_cast<int>((count + kChannelsPerPage - 1) / kChannelsPerPage));
}

bool printChannelList(QPagedPaintDevice& device, const modMain& app, const QString& fileTitle)
{
    const QList<QStringList> rows = channelListRows(app);
    const int pages = std::max(1, static_cast<int>((rows.size() + kChannelsPerPage - 1) / kChannelsPerPage));
    const QString bandLine = QStringLiteral("%1    %2 %3")
                                 .arg(channelListBandText(app))
                                 .arg(rows.size())
                                 .arg(rows.size() == 1 ? QStringLiteral("channel") : QStringLiteral("channels"));
    // Read once, so a job that runs past midnight has the same date on each page.
    const QString date = QDate::currentDate().toString(Qt::ISODate);

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    PagePainter pagePainter(painter, device);
    for (int page = 0; page < pages; ++page) {
        // Beginning to paint opens the first page, so only the later ones are asked for. If one
        // fails, the job stops with false, though earlier pages may already have gone to the
        // device.
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        pagePainter.paintPage(fileTitle, bandLine, date, rows.mid(page * kChannelsPerPage, kChannelsPerPage),
                              page + 1, pages);
    }
    return painter.end();
}

QPageSize channelCardPaper(const QLocale& locale, const std::optional<QPageSize>& printerPaper)
{
    // A valid paper from the printer wins over the country. Without one, a locale of the United
    // States gives Letter and one of Germany A4.
    if (printerPaper && printerPaper->isValid())
        return *printerPaper;
    const bool letter = std::find(kLetterTerritories.begin(), kLetterTerritories.end(), locale.territory())
                        != kLetterTerritories.end();
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

bool exportChannelListPdf(const QString& path, const modMain& app, QString* error)
{
    const QString title = channelListFileTitle(app);
    // Rendered in memory, then written like every other file the user keeps.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter writer(&pdf);
        writer.setCreator(QStringLiteral("Ostrilo"));
        writer.setTitle(QStringLiteral("Channels of %1").arg(title));
        // Must be set before painting, as PagePainter takes its measures from the device.
        writer.setPageLayout(QPageLayout(channelCardPaper(QLocale(), DefaultPrinterPaper()),
                                         QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        painted = printChannelList(writer, app, title);
    }
    std::string reason;
    // The file is not touched unless painting worked and gave some bytes. An empty reason from the
    // write means success; if painting failed, reason is empty too, and the message below then
    // gives no cause.
    if (painted && !pdf.data().isEmpty()) {
        const QByteArray& bytes = pdf.data();
        reason = WriteFileAtomically(path.toStdString(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (reason.empty())
            return true;
    }
    // The caller may pass null if it needs no message. On success the text is left unchanged.
    if (error) {
        const QString where = QDir::toNativeSeparators(path);
        *error = reason.empty() ? QStringLiteral("The PDF file \"%1\" could not be written.").arg(where)
                                : QStringLiteral("The PDF file \"%1\" could not be written: %2.")
                                      .arg(where, QString::fromStdString(reason));
    }
    return false;
}

} // namespace ostrilo
