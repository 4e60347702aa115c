/*
 * Polls the top-level windows ten times a second for a visible transfer window, and times how long
 * the same one stays up. Past the limit it fails the test and rejects the window.
 */
#include "TransferWatchdog.h"

#include "ui/transfer/frmClone.h"

#include <QApplication>
#include <QTest>

namespace ostrilo::test {

TransferWatchdog::TransferWatchdog()
{
    timer_.setInterval(std::chrono::milliseconds(100));
    connect(&timer_, &QTimer::timeout, this, &TransferWatchdog::look);
    timer_.start();
}

void TransferWatchdog::look()
{
    // Any transfer window, including one under a message box it raised.
    frmClone* clone = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<frmClone*>(w); c && c->isVisible())
            clone = c;
    // A different window, or none, restarts the timing.
    if (clone != watched_) {
        watched_ = clone;
        since_.start();
        return;
    }
    if (!clone || std::chrono::milliseconds(since_.elapsed()) < kMaxTransfer)
        return;
    watched_ = nullptr;
    // qFail() records the failure and returns, so reject() still runs.
    QTest::qFail("the transfer window stayed up too long", __FILE__, __LINE__);
    clone->reject();
}

} // namespace ostrilo::test
