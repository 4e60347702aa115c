#pragma once

// Shared state of the channel grid's three source files; not for other windows.

#include "channels/RowOperations.h"
#include "ui/grid/ChannelGrid.h"

#include <QKeyEvent>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QAbstractButton;
class QTimer;

namespace ostrilo {

class modMain;
class UserDialogs;

struct ChannelGrid::Private {
    Private(modMain& application, UserDialogs& userDialogs) : app(application), dialogs(userDialogs) {}

    modMain& app;
    UserDialogs& dialogs;

    QLineEdit* txtMemChannel = nullptr;
    QComboBox* cboQtDqt = nullptr;
    QComboBox* cboPowerScan = nullptr;
    QAbstractButton* corner = nullptr;

    // The cell the open editor belongs to: its commit goes there even when
    // a click on another cell caused it.
    int editChannel = 0;
    int editColumn = 0;
    QString textAtOpen; // for Esc in the frequency editor

    // Set while an editor is being committed or dropped, so the focus
    // moves (and message boxes) that this causes do not commit it again.
    bool closing = false;

    // The copy buffer lives as long as the grid, that is for the program's life.
    bool hasCopy = false;
    ChannelData copyData;
    QStringList copyTexts;
    // A copy of several rows; empty when the last copy was of one.
    std::vector<ChannelData> copyBlock;

    // Where Shift+click and Shift+Up/Down extend the selection from.
    int anchorChannel = 0;
    // Dragging rows by their channel numbers.
    bool dragPending = false;
    bool dragging = false;
    int pressChannel = 0;
    QPoint pressPos;
    int dropTarget = 0;
    int dragY = 0; // the pointer, in the channel numbers' coordinates
    // Over the grid the rows may be dropped; held below it they scroll on,
    // but a release there drops nothing, nor anywhere else in the window.
    bool dragOverGrid = false;
    bool dragBelowGrid = false;
    // Another window's grid the rows are held over, which shows the line.
    QPointer<ChannelGrid> dragOverOther;
    // Set while this grid fills the clipboard, whose change it then ignores.
    bool fillingClipboard = false;
    QWidget* dropIndicator = nullptr;
    QTimer* dragScroll = nullptr; // scrolls while the pointer is above or below the rows
};

// Ctrl as the only modifier (the keypad flag does not count).
inline bool onlyControl(const QKeyEvent* event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

inline bool noCommandModifier(const QKeyEvent* event)
{
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace ostrilo
