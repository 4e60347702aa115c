/*
 * Runs the real main window in a test, on settings kept in an INI file in the fixture's temporary
 * folder. start() builds the store, the module and the window in that order; the window is handed
 * the other two, so teardown goes the opposite way. Whatever reaches for the window needs start()
 * first. whenModalUp() needs no fixture: it is called before a blocking exec() and does its work
 * inside that call's event loop.
 */
#include "MainWindowFixture.h"

#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace ostrilo::test {

MainWindowFixture::MainWindowFixture() = default;

MainWindowFixture::~MainWindowFixture()
{
    // The window first: it refers to the module and the store.
    window_.reset();
    app_.reset();
    settings_.reset();
}

QString MainWindowFixture::iniPath() const { return dir.filePath(QStringLiteral("settings.ini")); }

QString MainWindowFixture::path(const QString& name) const { return dir.filePath(name); }

void MainWindowFixture::seedSettings(const QVariant& lastModel, const QVariant& comPort)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    // Removing the group drops every value under it, so one left out now cannot survive from an
    // earlier seeding.
    ini.remove(QStringLiteral("BackUp"));
    if (lastModel.isValid())
        ini.setValue(QStringLiteral("BackUp/LastModel"), lastModel);
    if (comPort.isValid())
        ini.setValue(QStringLiteral("BackUp/ComPort"), comPort);
    ini.sync();
}

QVariant MainWindowFixture::storedValue(const QString& key) const
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(key);
}

bool MainWindowFixture::hasStoredKey() const
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.childGroups().contains(QStringLiteral("BackUp"));
}

frmMain& MainWindowFixture::start()
{
    // The old program goes completely before the new store opens the file. Assigning settings_
    // first would destroy the store under a window that still refers to it.
    window_.reset();
    app_.reset();
    settings_.reset();
    settings_ = std::make_unique<SettingsStore>(iniPath());
    app_ = std::make_unique<modMain>();
    window_ = std::make_unique<frmMain>(*app_, dialogs, *settings_);
    return *window_;
}

frmMain& MainWindowFixture::startShown()
{
    start();
    show();
    return *window_;
}

frmMain& MainWindowFixture::restart()
{
    // Asked before start() destroys the window; with no window yet this is false and nothing is
    // shown.
    const bool wasShown = window_ && window_->isVisible();
    start();
    if (wasShown)
        show();
    return *window_;
}

void MainWindowFixture::show()
{
    window_->show();
    QApplication::setActiveWindow(window_.get());
    window_->activateWindow();
    if (!QTest::qWaitForWindowExposed(window_.get()))
        qWarning("main window not exposed");
    if (!QTest::qWaitForWindowActive(window_.get()))
        qWarning("main window not active");
}

ChannelGrid& MainWindowFixture::grid() const { return *window_->msgMemChannel(); }

VfoFrame& MainWindowFixture::vfo() const { return *window_->fraVfo(); }

QAction* MainWindowFixture::action(const QString& name) const
{
    // A missing name gives a warning and a null pointer.
    auto* found = window_->findChild<QAction*>(name);
    if (!found)
        qWarning("no action %s", qPrintable(name));
    return found;
}

void whenModalUp(const std::function<void(QWidget* modal)>& check)
{
    // Polls, since the dialog appears only once exec() has started.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Shared with the handler, which runs after this function has returned.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check, clock] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (clock->elapsed() > 5000) {
                qWarning("no modal dialog came up");
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        // Stopped before check() runs: if check() spins the event loop, another tick would call it
        // again on the same dialog.
        timer->stop();
        timer->deleteLater();
        check(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

} // namespace ostrilo::test
