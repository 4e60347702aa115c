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
// picture. The image uses `bytes` as they are, without a copy, so they must
// outlive it.
QImage ViewReadyPicture(const QByteArray& bytes);
QImage ViewReadyPicture(const uchar* bytes, qint64 size);

} // namespace ostrilo
