#include "ui/common/ProgramIcon.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <initializer_list>

// The pictures live in the windows' static library.
static void initOstriloResources() { Q_INIT_RESOURCE(ostrilo); }

namespace ostrilo {

namespace {

// Read as PNG and nothing else: a reader left to guess the format first asks
// every image plug-in installed on the system, loading each of them.
QPixmap ReadPicture(const QString& path)
{
    initOstriloResources();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ProgramIconOfSizes(std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(ReadPicture(QStringLiteral(":/icons/ostrilo-%1.png").arg(size)));
    return icon;
}

} // namespace

QIcon ProgramIcon()
{
    static const QIcon icon = ProgramIconOfSizes({16, 24, 32, 48});
    return icon;
}

QIcon LargeProgramIcon()
{
    return ProgramIconOfSizes({64, 128});
}

QIcon ToolbarPicture(const QString& key)
{
    // As the toolkit does for a picture file: the larger pictures only for a
    // screen that shows them.
    const QString base = QStringLiteral(":/icons/tlb_%1").arg(key);
    const qreal ratio = qApp->devicePixelRatio();
    QIcon icon;
    icon.addPixmap(ReadPicture(base + QStringLiteral(".png")));
    if (ratio > 1.0)
        icon.addPixmap(ReadPicture(base + QStringLiteral("@2x.png")));
    if (ratio > 2.0)
        icon.addPixmap(ReadPicture(base + QStringLiteral("@3x.png")));
    return icon;
}

} // namespace ostrilo
