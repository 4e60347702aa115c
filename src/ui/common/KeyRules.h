#pragma once

// Small key and focus rules that every dialog applies the same way.

#include <QFocusEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>

namespace ostrilo {

// One wording for every frequency check that clamps to the band.
inline const QString kOutOfRange = QStringLiteral("Frequency is out of range.");

// Return and the keypad's Enter are the same key to the user.
inline bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Key filters judge characters only: keys that move, delete or leave pass
// untouched whatever text the platform attaches to them.
inline bool isCharacter(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        return !e->text().isEmpty();
    }
}

// A key typed into a box of capitals that holds at most `length`
// characters: a lower-case letter goes in as its capital, any other
// character only when `allowed` takes it. True when the key is used up.
template <typename Allowed>
bool filterCapitalsKey(QLineEdit* box, const QKeyEvent* e, int length, Allowed allowed)
{
    if (e->key() == Qt::Key_Backspace || !isCharacter(e))
        return false;
    if (box->text().size() >= length)
        return true;
    const QString text = e->text();
    if (text.size() != 1)
        return true;
    const QChar c = text.at(0);
    if (c.unicode() >= 'a' && c.unicode() <= 'z') {
        box->insert(QString(QChar(c.unicode() - 32)));
        return true;
    }
    return !allowed(c);
}

// A focus change that is really a window change (a message box, a popup)
// is no leaving of the box, so it must not validate.
inline bool isLeaving(const QFocusEvent* e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

// A click elsewhere took the focus from a box whose leaving showed a
// message, and the message box took the button's release: the press, still
// to be delivered, must not reach its target, or a button there would stay
// down with no click to come. Takes that one press and is gone once control
// is back in the event loop.
inline void dropPendingMousePress()
{
    struct PressEater : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
                return false;
            QCoreApplication::instance()->removeEventFilter(this);
            return true;
        }
    };
    auto* eater = new PressEater;
    QCoreApplication::instance()->installEventFilter(eater);
    eater->deleteLater();
}

// Entering a box selects its whole text. The focus coming back with its
// window (after Alt+Tab, or from a popup) to the box that had it is no
// entering: what is being typed there must stay as it was. Each box notes
// how it lost the focus for the next focus-in to tell. A box that was only
// being entered when a message box came up (shown on leaving the box
// before it) never had the focus: its first focus-in after the message is
// its entering.
inline void noteFocusOut(QWidget* box, const QFocusEvent* e)
{
    const bool held = box->property("ostriloFocusHeld").toBool();
    box->setProperty("ostriloFocusHeld", false);
    box->setProperty("ostriloFocusAway", held && !isLeaving(e));
}

inline bool isEntering(QWidget* box, const QFocusEvent* e)
{
    const bool wasAway = box->property("ostriloFocusAway").toBool();
    box->setProperty("ostriloFocusAway", false);
    box->setProperty("ostriloFocusHeld", true);
    return !(wasAway && !isLeaving(e));
}

// Notes whether a mouse button was released while it lives, e.g. inside a
// message box shown on leaving a box: only then is the press behind the
// focus change left without its release. A release that the open message
// box kept from its owner never reaches an event filter, so the buttons
// still held count as well.
class MouseReleaseWatch final : public QObject {
public:
    MouseReleaseWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~MouseReleaseWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool sawRelease() const { return sawRelease_ || (held_ && QGuiApplication::mouseButtons() == Qt::NoButton); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            sawRelease_ = true;
        return false;
    }

private:
    bool sawRelease_ = false;
    const bool held_ = QGuiApplication::mouseButtons() != Qt::NoButton;
};

// Runs the check of a box being left, which tells whether it showed a
// message. When it did and a click elsewhere made the leaving, the message
// box took the click's release: the press behind it is dropped, so that no
// button is left drawn down and the user clicks again on what is now shown.
template <typename Check>
bool checkOnLeaving(const QFocusEvent* e, Check check)
{
    const MouseReleaseWatch watch;
    const bool warned = check();
    if (warned && e->reason() == Qt::MouseFocusReason && watch.sawRelease())
        dropPendingMousePress();
    return warned;
}

// Enter on a focused button presses it, as Space does. Dialogs without a
// default button would otherwise ignore Enter there, since Enter in their
// fields only moves the focus on.
class EnterPressesButton final : public QObject {
public:
    using QObject::QObject;

    static void install(QPushButton* button) { button->installEventFilter(new EnterPressesButton(button)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event)))
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace ostrilo
