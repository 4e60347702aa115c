#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace ostrilo::test {

// A transfer window that stays up longer than any transfer takes is closed,
// and the test fails: a transfer that never ends must not hold the suite
// until its time-out.
class TransferWatchdog : public QObject {
public:
    static constexpr std::chrono::seconds kMaxTransfer{30};

    TransferWatchdog();

private:
    void look();

    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
};

} // namespace ostrilo::test
