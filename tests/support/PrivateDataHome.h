#pragma once

#include <QString>
#include <QTemporaryDir>

namespace ostrilo::test {

// Keeps what the program puts in the user's data folder (the backups) out
// of the real one for the life of a test: on Linux and macOS a temporary
// XDG_DATA_HOME; on Windows, whose folders come from the system and not
// from the environment, the toolkit's test folders under the local
// application data, emptied again at the end.
class PrivateDataHome {
public:
    PrivateDataHome();
    ~PrivateDataHome();

    PrivateDataHome(const PrivateDataHome&) = delete;
    PrivateDataHome& operator=(const PrivateDataHome&) = delete;

    bool isValid() const;
    // The folder every per-user data folder of the program lies in.
    QString path() const;

private:
    QTemporaryDir dir_;
};

} // namespace ostrilo::test
