#include "ui/help/HelpController.h"

#include "platform/HelpFile.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/frmHelp.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ostrilo {

namespace {

// Popups grab the keyboard; one left open would sit over the manual.
void closePopups()
{
    for (int i = 0; i < 8; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

// The window a key was typed in, looking through the popups (a menu, a
// list's drop-down) to the window that opened them.
const QWidget* windowBehindPopups(const QWidget* widget)
{
    const QWidget* window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

bool isMenu(const QWidget* widget)
{
    return qobject_cast<const QMenuBar*>(widget) || widget->window()->windowType() == Qt::Popup;
}

} // namespace

HelpController::HelpController(QWidget* mainWindow, const HelpFile& compiledHelp,
                               std::function<void()> commitPending, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow), compiledHelp_(compiledHelp),
      commitPending_(std::move(commitPending))
{
    qApp->installEventFilter(this);
    // A menu opened from the keyboard takes the focus to the menu bar; the
    // control before it is where the user goes back to.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && !isMenu(now))
            lastFocus_ = now;
    });
}

HelpController::~HelpController() { qApp->removeEventFilter(this); }

frmHelp* HelpController::window() const { return window_.get(); }

void HelpController::showManual(const QString& topic)
{
    if (!window_)
        window_ = std::make_unique<frmHelp>();
    window_->openAt(topic);
    followModalWindow();
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
}

void HelpController::followModalWindow()
{
    if (!window_)
        return;
    // Over a modal dialog the manual would take no input, unless it belongs
    // to that dialog; once the dialog is gone it follows the one behind (a
    // message box's dialog), or is a window of its own again.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == window_.get())
        modal = nullptr;
    window_->winId(); // the native window, to give it its owner
    QWindow* owner = modal ? modal->windowHandle() : nullptr;
    if (window_->windowHandle()->transientParent() == owner)
        return;
    window_->windowHandle()->setTransientParent(owner);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // Once its exec() has returned, the next modal window is in front.
        connect(dialog, &QDialog::finished, this,
                [this] { QTimer::singleShot(0, this, &HelpController::followModalWindow); });
    }
}

void HelpController::showHelpFor(const QWidget* widget)
{
    if (compiledHelp_.show())
        return;
    showManual(HelpTopicFor(widget));
}

QWidget* HelpController::focusBeforeMenus(const QWidget* menu) const
{
    const QWidget* window = windowBehindPopups(menu);
    // A popup opened by the mouse leaves the focus where it was.
    QWidget* focus = QApplication::focusWidget();
    if (focus && !isMenu(focus) && focus->window() == window)
        return focus;
    if (lastFocus_ && lastFocus_->window() == window && lastFocus_->isVisible())
        return lastFocus_;
    return nullptr;
}

bool HelpController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (key->isAutoRepeat())
        return true;
    auto* widget = static_cast<QWidget*>(watched);
    // F1 in the manual itself tells how to use the manual.
    if (window_ && widget->window() == window_.get()) {
        window_->openAt(QStringLiteral("help-window"));
        return true;
    }
    const QString topic = HelpTopicFor(widget);
    QWidget* back = isMenu(widget) ? focusBeforeMenus(widget) : nullptr;
    closePopups();
    // Else the menu bar keeps the focus with nothing highlighted once the
    // manual is closed, and only Tab gets out of it.
    if (back)
        back->setFocus(Qt::OtherFocusReason);
    // As every command of the main window, help first commits what is being typed there.
    if (mainWindow_ && windowBehindPopups(widget) == mainWindow_ && commitPending_)
        commitPending_();
    if (compiledHelp_.show())
        return true;
    showManual(topic);
    return true;
}

} // namespace ostrilo
