#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace ostrilo {

class Announcer;
class ChannelGrid;
class modMain;

// The small bar above the channel grid that finds a channel by name or by
// the first digits of its RX or TX frequency. Typing selects the first match
// from the current row on; Enter or F3 the next, Shift+F3 the previous;
// Esc closes the bar.
class ChannelFindBar : public QWidget {
    Q_OBJECT

public:
    ChannelFindBar(modMain& app, ChannelGrid& grid, QWidget* parent = nullptr);

    // Shows the bar with its text selected and the focus in it.
    void open();
    void close();
    void findNext();
    void findPrevious();

    QLineEdit* txtFind() const { return txtFind_; }
    // "Not found" while the text matches no channel, otherwise empty.
    QString status() const;

private:
    void find(bool forward, bool includeCurrent);

    modMain& app_;
    ChannelGrid& grid_;
    QLineEdit* txtFind_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    Announcer* announcer_ = nullptr;
};

} // namespace ostrilo
