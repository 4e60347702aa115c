// Renders each toolbar drawing (resources/icons/tlb_*.svg) into the pictures
// the program loads at start: NAME.png at 24 x 24 and NAME@2x.png, NAME@3x.png
// for screens of two and three device pixels to a point. They are drawn by
// the toolkit's own SVG icon engine, so they look exactly as the drawings did
// in the toolbar; the program then needs no SVG renderer to start.
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: render-pictures ICON_FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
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
            const QString name = scale == 1 ? base + QStringLiteral(".png") : base + QStringLiteral("@%1x.png").arg(scale);
            if (picture.size() != QSize(24 * scale, 24 * scale) || !picture.save(name, "PNG")) {
                std::fprintf(stderr, "render-pictures: %s cannot be written\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}
