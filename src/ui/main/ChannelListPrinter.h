#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

class QLocale;
class QPagedPaintDevice;

namespace ostrilo {

class modMain;

inline constexpr int kChannelsPerPage = 50;

// CH, Name, RX, TX, Offset, Decode, Encode, Power, Scan, W/N, Tx Stop.
QStringList channelListHeaders();
// The texts of one row per channel in use, in channel order; empty channels are left out.
QList<QStringList> channelListRows(const modMain& app);
// "VHF 136-174 MHz" or "UHF 400-470 MHz", after the image's band limits.
QString channelListBandText(const modMain& app);
// The name of the current file without its folder ("Untitled" for a new image).
QString channelListFileTitle(const modMain& app);
// Pages needed for the channels in use: one per 50, at least one.
int channelListPageCount(const modMain& app);

// Paints the channel list onto a printer or PDF writer: a header with the
// file title, band and date on every page, 50 channels to a page. Returns
// false when the device could not be painted on.
bool printChannelList(QPagedPaintDevice& device, const modMain& app, const QString& fileTitle);

// The paper of the channel card: the printer's own when there is one, else
// what the locale's country uses, Letter or A4.
QPageSize channelCardPaper(const QLocale& locale, const std::optional<QPageSize>& printerPaper);

// The channel list as a PDF at `path`, on the paper of the default
// printer or the system's locale. On failure returns false and,
// when `error` is given, a sentence for the user.
bool exportChannelListPdf(const QString& path, const modMain& app, QString* error = nullptr);

} // namespace ostrilo
