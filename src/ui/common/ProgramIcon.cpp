#include "ui/common/ProgramIcon.h"

#include "ui/common/ReadyPicture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QResource>

// The pictures live in the windows' static library.
static void initOstriloResources() { Q_INIT_RESOURCE(ostrilo); }

namespace ostrilo {

namespace {

// A picture of the resources in ready form, shown from where it lies.
QPixmap ReadyResourcePicture(const QString& path)
{
    initOstriloResources();
    const QResource resource(path);
    // Kept uncompressed (ostrilo.qrc), so that its bytes are the picture's.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return QPixmap::fromImage(DecodeReadyPicture(resource.data(), resource.size()));
}

} // namespace

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon made;
        for (int size : kProgramIconSizes)
            made.addPixmap(ReadyResourcePicture(QStringLiteral(":/icons/ostrilo-%1.rgba").arg(size)));
        return made;
    }();
    return icon;
}

QIcon LargeProgramIcon()
{
    initOstriloResources();
    QIcon icon;
    for (int size : {64, 128}) {
        icon.addPixmap(QPixmap::fromImage(ReadPngPicture(QStringLiteral(":/icons/ostrilo-%1.png").arg(size))));
    }
    return icon;
}

QIcon ToolbarPicture(const QString& key)
{
    // As the toolkit does for a picture file: the larger pictures only for a
    // screen that shows them.
    const QString base = QStringLiteral(":/icons/tlb_%1").arg(key);
    const qreal ratio = qApp->devicePixelRatio();
    QIcon icon;
    icon.addPixmap(ReadyResourcePicture(base + QStringLiteral(".rgba")));
    if (ratio > 1.0)
        icon.addPixmap(ReadyResourcePicture(base + QStringLiteral("@2x.rgba")));
    if (ratio > 2.0)
        icon.addPixmap(ReadyResourcePicture(base + QStringLiteral("@3x.rgba")));
    return icon;
}

} // namespace ostrilo
