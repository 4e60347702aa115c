/*
 * Passes a registered help file to an opener on Windows.
 */
#include "platform/HelpFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ostrilo {

bool HelpFile::show() const
{
#ifdef Q_OS_WIN
    // A folder or missing file stops here, before either opener.
    if (path_.isEmpty() || !QFileInfo(path_).isFile())
        return false;
    if (opener_)
        return opener_(path_);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path_));
#else
    return false;
#endif
}

} // namespace ostrilo
