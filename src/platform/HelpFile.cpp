#include "platform/HelpFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ostrilo {

bool HelpFile::show() const
{
    if (path_.isEmpty() || !QFileInfo(path_).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path_));
}

} // namespace ostrilo
