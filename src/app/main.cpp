#include "FirstPaintProbe.h"
#include "image/modMain.h"
#include "platform/ErrorOutput.h"
#include "platform/ProgramArguments.h"
#include "platform/SettingsStore.h"
#include "ui/common/ProgramIcon.h"
#include "ui/common/ProgramStyle.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/main/UnreadableStartupFile.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QStringList>
#include <QThreadPool>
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
    // Answered before the toolkit starts, which needs a display.
    QStringList commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine.append(QString::fromLocal8Bit(argv[i]));
    const ostrilo::ProgramArguments early = ostrilo::ParseProgramArguments(commandLine);
    switch (early.action) {
    case ostrilo::ProgramArguments::Action::Version:
        Print(stdout, ostrilo::ProgramVersionText());
        return 0;
    case ostrilo::ProgramArguments::Action::Help:
        Print(stdout, ostrilo::ProgramUsageText());
        return 0;
    case ostrilo::ProgramArguments::Action::Error:
        Print(stderr, QStringLiteral("ostrilo: %1\n\n%2").arg(early.error, ostrilo::ProgramUsageText()));
        return 2;
    case ostrilo::ProgramArguments::Action::Run:
        break;
    }

    // The pictures live in the windows' static library.
    Q_INIT_RESOURCE(ostrilo);

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pellanor"));
    QApplication::setApplicationName(QStringLiteral("Ostrilo"));
    QApplication::setApplicationVersion(ostrilo::ProgramVersion());
    QApplication::setDesktopFileName(QStringLiteral("ostrilo"));
    QApplication::setStyle(new ostrilo::ProgramStyle);
    QApplication::setWindowIcon(ostrilo::ProgramIcon());
    // The toolkit fills large areas of a window with a thread per processor,
    // each made at the first paint; for a window's fills two are plenty.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    // The file name again from the toolkit, which reads it as the system
    // gives it (on Windows the wide command line, not the ANSI argv).
    const ostrilo::ProgramArguments arguments = ostrilo::ParseProgramArguments(QApplication::arguments());

    ostrilo::modMain app;
    ostrilo::QtUserDialogs dialogs;
    ostrilo::SettingsStore settings;
    ostrilo::frmMain window(app, dialogs, settings);
    ostrilo::FirstPaintProbe::watch(window);
    window.show();
    if (!arguments.file.isEmpty()) {
        // Once start-up is done, as Open would; nothing is modified yet, so nothing is asked.
        QTimer::singleShot(0, &window, [&window, &dialogs, file = arguments.file] {
            QString unreadable;
            if (!window.OpenDataFile(file, &unreadable) && !unreadable.isEmpty())
                ostrilo::ReportUnreadableStartupFile(dialogs, &window, file, unreadable,
                                                     ostrilo::ErrorOutputIsSeen());
        });
    }
    return QApplication::exec();
}
