// Draws the pictures the program shows at start into the ready form it reads
// without any image reader (see src/ui/common/ProgramIcon.cpp): each toolbar
// drawing (resources/icons/tlb_*.svg) at 24 x 24 as NAME.rgba and at two and
// three times that as NAME@2x.rgba, NAME@3x.rgba, drawn by the toolkit's own
// SVG icon engine so that they look exactly as the drawings did in the
// toolbar; and the packaged program icon's small sizes as ostrilo-N.rgba.
#include "ui/common/ReadyPicture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

namespace {

bool Write(const QImage& image, const QString& name)
{
    QFile file(name);
    const QByteArray bytes = ostrilo::EncodeReadyPicture(image);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: render-pictures ICON_FOLDER PACKAGED_ICON_FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QDir packaged(QString::fromLocal8Bit(argv[2]));
    const QStringList drawings = folder.entryList({QStringLiteral("tlb_*.svg")}, QDir::Files, QDir::Name);
    if (drawings.isEmpty()) {
        std::fprintf(stderr, "render-pictures: no tlb_*.svg in %s\n", argv[1]);
        return 1;
    }
    for (const QString& drawing : drawings) {
        const QIcon icon(folder.filePath(drawing));
        const QString base = folder.filePath(drawing.chopped(4));
        for (int scale = 1; scale <= 3; ++scale) {
            const QImage picture = icon.pixmap(QSize(24 * scale, 24 * scale), 1.0).toImage();
            const QString name =
                scale == 1 ? base + QStringLiteral(".rgba") : base + QStringLiteral("@%1x.rgba").arg(scale);
            if (picture.size() != QSize(24 * scale, 24 * scale) || !Write(picture, name)) {
                std::fprintf(stderr, "render-pictures: %s cannot be written\n", qPrintable(name));
                return 1;
            }
        }
    }
    for (int size : ostrilo::kProgramIconSizes) {
        const QImage icon(packaged.filePath(QStringLiteral("%1x%1/ostrilo.png").arg(size)));
        const QString name = folder.filePath(QStringLiteral("ostrilo-%1.rgba").arg(size));
        if (icon.size() != QSize(size, size) || !Write(icon, name)) {
            std::fprintf(stderr, "render-pictures: %s cannot be written\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
