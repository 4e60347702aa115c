#pragma once

#include <QByteArray>
#include <QImage>

#include <array>

namespace ostrilo {

// The sizes of the program icon a window frame and the taskbar ask for.
inline constexpr std::array<int, 4> kProgramIconSizes{16, 24, 32, 48};

// A ready picture: the pixels as they are painted (premultiplied RGBA, one
// byte a channel, rows top to bottom) after a header of the letters "ORP1"
// and the width and height as 32-bit little-endian numbers. The program
// shows such pictures straight from its resources, with no image reader,
// whose first use looks through every image plug-in installed.
QByteArray EncodeReadyPicture(const QImage& image);

// The picture in `bytes`, or a null image when they are not a ready
// picture. The pixels are copied: resources lie at any byte, and the
// toolkit's images want rows on 4-byte boundaries.
QImage DecodeReadyPicture(const QByteArray& bytes);
QImage DecodeReadyPicture(const uchar* bytes, qint64 size);

// The PNG picture at `path`, read as PNG and nothing else: a reader left to
// guess the format first asks every image plug-in installed, loading each.
QImage ReadPngPicture(const QString& path);

} // namespace ostrilo
