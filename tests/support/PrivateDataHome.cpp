/*
 * Redirects the per-user data folder for as long as the object lives, so it must exist before the
 * program looks that folder up.
 */
#include "PrivateDataHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ostrilo::test {

PrivateDataHome::PrivateDataHome()
{
#ifdef Q_OS_WIN
    QStandardPaths::setTestModeEnabled(true);
    QDir(path()).removeRecursively();
#else
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
#endif
}

PrivateDataHome::~PrivateDataHome()
{
#ifdef Q_OS_WIN
    // Emptied while test mode is still on; once it is off, path() names the user's real folder.
    QDir(path()).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
#endif
}

bool PrivateDataHome::isValid() const
{
#ifdef Q_OS_WIN
    return QStandardPaths::isTestModeEnabled() && path().endsWith(QStringLiteral("/qttest"));
#else
    return dir_.isValid();
#endif
}

QString PrivateDataHome::path() const
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    return dir_.path();
#endif
}

} // namespace ostrilo::test
