/*
 * Turns images into a flat block of header and pixel rows and back, and reads PNG files with the
 * format fixed beforehand. Encoder and decoder share the same magic, header size and side limit,
 * so a block the encoder produces passes the decoder's checks. Failure shows as an empty array or
 * a null image, which callers have to test for.
 */
#include "ui/common/ReadyPicture.h"

#include <QImageReader>
#include <QtEndian>

#include <cstring>

namespace ostrilo {

namespace {

constexpr char kMagic[4] = {'O', 'R', 'P', '1'};
constexpr qint64 kHeaderSize = 12;
// Far above any picture of ours; keeps a damaged header from asking for a huge image.
constexpr quint32 kLargestSide = 1024;

} // namespace

QByteArray EncodeReadyPicture(const QImage& image)
{
    if (image.isNull() || image.width() > int(kLargestSide) || image.height() > int(kLargestSide))
        return {};
    // Fixes the layout at four bytes a pixel, which the row length below and the decoder's size
    // check rely on.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray bytes(kMagic, sizeof kMagic);
    char number[4];
    qToLittleEndian(quint32(pixels.width()), number);
    bytes.append(number, 4);
    qToLittleEndian(quint32(pixels.height()), number);
    bytes.append(number, 4);
    const qsizetype row = qsizetype(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), row);
    return bytes;
}

QImage DecodeReadyPicture(const uchar* bytes, qint64 size)
{
    // The size test must come first: it makes sure that the magic and both numbers lie within the
    // bytes.
    if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(bytes + 4);
    const quint32 height = qFromLittleEndian<quint32>(bytes + 8);
    // The length must match exactly, in 64-bit arithmetic: 16 x 16 needs 12 + 16 * 16 * 4 = 1036
    // bytes, and one more or less is refused.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
        size != kHeaderSize + qint64(width) * height * 4)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    const qsizetype row = qsizetype(width) * 4;
    const uchar* from = bytes + kHeaderSize;
    for (int y = 0; y < image.height(); ++y, from += row)
        std::memcpy(image.scanLine(y), from, std::size_t(row));
    return image;
}

QImage DecodeReadyPicture(const QByteArray& bytes)
{
    return DecodeReadyPicture(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

QImage ReadPngPicture(const QString& path)
{
    QImageReader reader(path, "png");
    // Naming the format is not enough, as detection stays on by default. With it off, a file that
    // is not PNG gives a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace ostrilo
