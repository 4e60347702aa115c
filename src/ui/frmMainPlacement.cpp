// Where the main window opens: where the user left it, or on a first start
// as large as the design wants but never larger than the screen.
#include "ui/frmMain.h"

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

void frmMain::PlaceOnScreen()
{
    // The toolkit brings a saved place that no screen shows any more back
    // onto one, and keeps the size the window had before it was maximised.
    if (restoreGeometry(settings_.windowGeometry()))
        return;

    const QRect area = screen()->availableGeometry();
    const QSize frame(2 * kBorder, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * kBorder);
    const QSize size = kDesignSize.boundedTo(area.size() - frame).expandedTo(minimumSizeHint());
    resize(size);
    // Centred, with the title bar on the screen even where nothing fits.
    const QSize outer = size + frame;
    move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
         area.y() + std::max(0, (area.height() - outer.height()) / 2));
}

void frmMain::SavePlacement() { settings_.setWindowGeometry(saveGeometry()); }

} // namespace ostrilo
