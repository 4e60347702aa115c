/*
 * Two drawing requests are answered here, and the others reach the base style unchanged. For the
 * overflow buttons standardIcon hands out an icon whose engine remembers only the base style, the
 * picture wanted and the layout direction. The first call that needs pixels or sizes fetches the
 * real icon, and later calls reuse it. For a group box frame over Fusion, drawPrimitive works out
 * the frame's place itself and paints it from a picture loaded once.
 */
#include "ui/common/ProgramStyle.h"

#include "ui/common/ReadyPicture.h"

#include <QApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <qdrawutil.h>

namespace ostrilo {

namespace {

// Asks the base style for its picture the first time the picture is needed.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* base, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : base_(base), which_(which), direction_(direction)
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // The ratio is fixed at 1.0 because this call carries no scale: left out, QIcon would
        // apply the application's own ratio and could return more pixels than `size`.
        return icon().pixmap(size, 1.0, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A clone made after the fetch takes the icon along; one made before it fetches for itself
    // later.
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
    QString key() const override { return QStringLiteral("ostrilo-deferred-standard-icon"); }
    void virtual_hook(int id, void* data) override
    {
        switch (id) {
        case QIconEngine::IsNullHook:
            // A button asks this when it is given its picture; the style's
            // pictures are never null, and asking must not fetch it.
            *static_cast<bool*>(data) = false;
            return;
        case QIconEngine::ScaledPixmapHook: {
            auto* arg = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
            // The size comes in device pixels, while QIcon::pixmap wants it before scaling: 32 x
            // 32 at scale 2 is asked for as 16 x 16 at ratio 2, which is again 32 pixels a side.
            arg->pixmap = icon().pixmap(arg->size / arg->scale, arg->scale, arg->mode, arg->state);
            return;
        }
        default:
            QIconEngine::virtual_hook(id, data);
        }
    }

private:
    const QIcon& icon()
    {
        if (!fetched_) {
            QStyleOption option;
            option.direction = direction_;
            // The style is gone only if the program changed it; ask the one in use then.
            const QStyle* style = base_ ? base_.data() : QApplication::style();
            // The base style is asked directly: ProgramStyle's own standardIcon would only answer
            // with another deferred icon.
            icon_ = style->standardIcon(which_, &option);
            fetched_ = true;
        }
        return icon_;
    }

    QPointer<const QStyle> base_;
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    QIcon icon_;
    // Kept apart from `icon_`, so that even an empty answer from the style is asked for only once.
    bool fetched_ = false;
};

// Fusion's own frame picture, read once.
const QPixmap& FusionGroupBoxPicture()
{
    static const QPixmap picture = QPixmap::fromImage(
        ReadPngPicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")));
    return picture;
}

} // namespace

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || baseStyle()->name() != QLatin1String("fusion")) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // As Fusion draws it (Qt 6), with the picture read as PNG.
    const int groupBoxTopMargin = 3;
    int topMargin = groupBoxTopMargin;
    auto* box = qobject_cast<const QGroupBox*>(widget);
    // Room for the title or check box above the frame: with an indicator of 14 and text 16 high
    // the frame starts at 3 + 16 = 19, without either at 3. A widget that is no QGroupBox counts
    // as having a title.
    if (!box || box->isCheckable() || !box->title().isEmpty())
        topMargin += qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
    // The 6-pixel corners keep their size; only the edges and the middle stretch with the box.
    qDrawBorderPixmap(painter, option->rect.adjusted(0, topMargin, 0, 0), QMargins(6, 6, 6, 6),
                      FusionGroupBoxPicture());
}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
        // Settled now, since the option and the widget may be gone by the time the icon is drawn.
        const Qt::LayoutDirection direction = option ? option->direction
                                              : widget ? widget->layoutDirection()
                                                       : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStandardIcon(baseStyle(), which, direction));
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

} // namespace ostrilo
