#include "ui/main/UnreadableStartupFile.h"

#include "ui/dialogs/UserDialogs.h"

#include <QDir>

#include <cstdio>

namespace ostrilo {

void ReportUnreadableStartupFile(UserDialogs& dialogs, QWidget* parent, const QString& file,
                                 const QString& reason, bool errorOutputSeen)
{
    const QString path = QDir::toNativeSeparators(file);
    if (errorOutputSeen) {
        // Flushed at once: Windows' C library buffers even the error output
        // when it is a pipe, and the window stays open after this.
        std::fputs(QStringLiteral("ostrilo: %1: %2\n").arg(path, reason).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        return;
    }
    Message m;
    m.text = reason;
    m.icon = MsgIcon::Exclamation;
    m.detail = path;
    dialogs.message(parent, m);
}

} // namespace ostrilo
