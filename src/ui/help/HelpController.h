#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace ostrilo {

class HelpFile;
class frmHelp;

// F1 anywhere in the program, and the manual's one window. F1 is caught for
// the whole application rather than by a shortcut, because a modal dialog
// keeps the main window's shortcuts from firing.
class HelpController : public QObject {
    Q_OBJECT

public:
    // `mainWindow`: F1 there first runs `commitPending` (a cell edit being
    // typed); `compiledHelp`: the help file that F1 opens instead, where it is used.
    HelpController(QWidget* mainWindow, const HelpFile& compiledHelp, std::function<void()> commitPending,
                   QObject* parent = nullptr);
    ~HelpController() override;

    // The manual at `topic` ("" for its start), in front of the window in front.
    void showManual(const QString& topic = {});
    // What F1 does over `widget`: the compiled help file where it is used,
    // otherwise the manual at the section about `widget`.
    void showHelpFor(const QWidget* widget);

    // The manual's window; nullptr until it is first shown.
    frmHelp* window() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the manual the own window of the modal dialog in front, or of none.
    void followModalWindow();
    // The control of `menu`'s window that had the focus before its menus opened.
    QWidget* focusBeforeMenus(const QWidget* menu) const;

    QWidget* mainWindow_;
    const HelpFile& compiledHelp_;
    std::function<void()> commitPending_;
    std::unique_ptr<frmHelp> window_;
    QPointer<QWidget> lastFocus_;
};

} // namespace ostrilo
