// Where the main window opens: where the user left it, or on a first start
// as large as the design wants but never larger than the screen.
#include "ui/main/frmMain.h"

#include "platform/SettingsStore.h"

#include <QRect>
#include <QScreen>
#include <QStyle>

#include <algorithm>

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

void frmMain::PlaceOnScreen()
{
    // The toolkit brings a saved place that no screen shows any more back
    // onto one, and keeps the size the window had before it was maximised;
    // a place only partly on the screen (saved on a larger one) is moved,
    // and shrunk if need be, until all of the window is inside.
    if (restoreGeometry(settings_.windowGeometry())) {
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

void frmMain::SavePlacement() { settings_.setWindowGeometry(saveGeometry()); }

} // namespace ostrilo
