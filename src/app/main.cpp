#include "image/modMain.h"
#include "platform/ProgramArguments.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace {

// Flushed at once: Windows' C library buffers even the error output when it
// is a pipe, and a message printed while the window is open must not wait for its end.
void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char* argv[])
{
    // These need no display, so they are answered before the toolkit starts.
    switch (ostrilo::EarlyProgramAction(argc, argv)) {
    case ostrilo::ProgramArguments::Action::Version:
        Print(stdout, ostrilo::ProgramVersionText());
        return 0;
    case ostrilo::ProgramArguments::Action::Help:
        Print(stdout, ostrilo::ProgramUsageText());
        return 0;
    default:
        break;
    }

    // The pictures live in the windows' static library.
    Q_INIT_RESOURCE(ostrilo);

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pellanor"));
    QApplication::setApplicationName(QStringLiteral("Ostrilo"));
    QApplication::setApplicationVersion(ostrilo::ProgramVersion());
    QApplication::setDesktopFileName(QStringLiteral("ostrilo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ostrilo.svg")));

    // The toolkit has taken its own options (-platform, -style...) by now.
    const ostrilo::ProgramArguments arguments = ostrilo::ParseProgramArguments(QApplication::arguments());
    if (arguments.action == ostrilo::ProgramArguments::Action::Error) {
        Print(stderr, QStringLiteral("ostrilo: %1\n\n%2").arg(arguments.error, ostrilo::ProgramUsageText()));
        return 2;
    }

    ostrilo::modMain app;
    ostrilo::QtUserDialogs dialogs;
    ostrilo::SettingsStore settings;
    ostrilo::frmMain window(app, dialogs, settings);
    window.show();
    if (!arguments.file.isEmpty()) {
        // Once start-up is done, as Open would; nothing is modified yet, so nothing is asked.
        QTimer::singleShot(0, &window, [&window, file = arguments.file] {
            QString unreadable;
            if (!window.OpenDataFile(file, &unreadable) && !unreadable.isEmpty())
                Print(stderr, QStringLiteral("ostrilo: %1: %2\n").arg(QDir::toNativeSeparators(file), unreadable));
        });
    }
    return QApplication::exec();
}
