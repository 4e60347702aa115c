#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace ostrilo {

// For startup-bench: with OSTRILO_REPORT_FIRST_PAINT set, the program says
// "painted" on its standard output as soon as `window` has been painted for
// the first time, and ends there. What the user waits for is exec to that
// moment; how long the program takes to end is no part of it.
class FirstPaintProbe final : public QObject {
public:
    static void watch(QWidget& window)
    {
        if (qEnvironmentVariableIsSet("OSTRILO_REPORT_FIRST_PAINT"))
            window.installEventFilter(new FirstPaintProbe(&window));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint and the flush to the screen that follows it.
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    using QObject::QObject;
    bool seen_ = false;
};

} // namespace ostrilo
