#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // The pictures live in the windows' static library.
    Q_INIT_RESOURCE(ostrilo);

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pellanor"));
    QApplication::setApplicationName(QStringLiteral("Ostrilo"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("ostrilo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ostrilo.svg")));

    ostrilo::modMain app;
    ostrilo::QtUserDialogs dialogs;
    ostrilo::SettingsStore settings;
    ostrilo::frmMain window(app, dialogs, settings);
    window.show();
    return QApplication::exec();
}
