// Where the main window opens: where the user left it, or on a first start
// as large as the design wants but never larger than the screen.
#include "ui/main/frmMain.h"

#include "platform/SettingsStore.h"

#include <QDataStream>
#include <QIODevice>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace ostrilo {

namespace {
// The size the window was designed at; a smaller screen gets less.
constexpr QSize kDesignSize(1000, 640);
// The window manager's borders, known only once the window is shown.
constexpr int kBorder = 8;
} // namespace

QSize frmMain::FrameAllowance() const
{
    return {2 * kBorder, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * kBorder};
}

namespace {

// The place as the window manager knows it: where the frame's top left
// corner is (the title bar and borders are the manager's, and it places a
// window by them), the size of the window's own area, and its state.
struct Placement {
    QPoint frame;
    QSize size;
    bool maximised = false;
    bool fullScreen = false;
};

constexpr quint32 kPlacementTag = 0x4F57504C; // "OWPL", then a version
constexpr quint16 kPlacementVersion = 1;

QByteArray encode(const Placement& p)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kPlacementTag << kPlacementVersion << p.frame << p.size << p.maximised << p.fullScreen;
    return bytes;
}

std::optional<Placement> decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    quint16 version = 0;
    Placement p;
    in >> tag >> version >> p.frame >> p.size >> p.maximised >> p.fullScreen;
    if (in.status() != QDataStream::Ok || tag != kPlacementTag || version != kPlacementVersion || !p.size.isValid())
        return std::nullopt;
    return p;
}

bool onSomeScreen(const QRect& frame)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* s) { return s->availableGeometry().intersects(frame); });
}

} // namespace

void frmMain::PlaceOnScreen()
{
    const QByteArray saved = settings_.windowGeometry();
    if (const std::optional<Placement> p = decode(saved)) {
        // move() places the frame, as the window manager does; placing the
        // window's own area instead lets a manager that adds its border to
        // that place move the window a little further at every start.
        resize(p->size.expandedTo(minimumSizeHint()));
        const QRect frame(p->frame, p->size + FrameAllowance());
        if (onSomeScreen(frame)) {
            move(p->frame);
            if (!p->maximised && !p->fullScreen)
                KeepInside(screen()->availableGeometry());
        } else {
            // Saved on a screen that is gone: centred on this one, as at a first start.
            const QRect area = screen()->availableGeometry();
            const QSize outer = size() + FrameAllowance();
            move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
            KeepInside(area);
        }
        if (p->fullScreen)
            setWindowState(windowState() | Qt::WindowFullScreen);
        else if (p->maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }

    // A place kept by an earlier version, in the toolkit's own form. The
    // toolkit brings a saved place that no screen shows any more back onto
    // one, and keeps the size the window had before it was maximised; a
    // place only partly on the screen (saved on a larger one) is moved, and
    // shrunk if need be, until all of the window is inside.
    if (restoreGeometry(saved)) {
        if (!isMaximized() && !isFullScreen())
            KeepInside(screen()->availableGeometry());
        return;
    }

    const QRect area = screen()->availableGeometry();
    const QSize frame = FrameAllowance();
    const QSize size = kDesignSize.boundedTo(area.size() - frame).expandedTo(minimumSizeHint());
    resize(size);
    // Centred, with the title bar on the screen even where nothing fits.
    const QSize outer = size + frame;
    move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
         area.y() + std::max(0, (area.height() - outer.height()) / 2));
}

void frmMain::KeepInside(const QRect& area)
{
    const QSize frame = FrameAllowance();
    const QSize size = this->size().boundedTo(area.size() - frame).expandedTo(minimumSizeHint());
    if (size != this->size())
        resize(size);
    const QSize outer = size + frame;
    // The left and top edges win where even the smallest window does not fit.
    const int x = std::max(area.left(), std::min(pos().x(), area.x() + area.width() - outer.width()));
    const int y = std::max(area.top(), std::min(pos().y(), area.y() + area.height() - outer.height()));
    if (QPoint(x, y) != pos())
        move(x, y);
}

void frmMain::SavePlacement()
{
    Placement p;
    p.maximised = isMaximized();
    p.fullScreen = isFullScreen();
    // The frame's offset from the window's own area is the manager's
    // border, the same in the normal state.
    const QPoint border = geometry().topLeft() - frameGeometry().topLeft();
    const QRect normal = p.maximised || p.fullScreen ? normalGeometry() : geometry();
    p.frame = normal.topLeft() - border;
    p.size = normal.size();
    settings_.setWindowGeometry(encode(p));
}

} // namespace ostrilo
