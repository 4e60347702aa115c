#pragma once

// Small key and focus rules that every dialog applies the same way.

#include <QFocusEvent>
#include <QKeyEvent>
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

// A focus change that is really a window change (a message box, a popup)
// is no leaving of the box, so it must not validate.
inline bool isLeaving(const QFocusEvent* e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

} // namespace ostrilo
