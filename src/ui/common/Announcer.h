#pragma once

#include <QWidget>

namespace ostrilo {

// Says a short message to a screen reader ("Not found", "Found channel 12")
// where no control of its own changes. The toolkit has no announcement of
// its own here; a notification that appears with the words is what a reader
// speaks whatever control has the focus, and the alert is for those that
// listen to alerts. It takes no room and no focus, and shows nothing.
class Announcer final : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& text);
};

} // namespace ostrilo
