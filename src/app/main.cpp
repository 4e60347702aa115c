#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pellanor"));
    QApplication::setApplicationName(QStringLiteral("Ostrilo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ostrilo.svg")));

    ostrilo::modMain app;
    ostrilo::QtUserDialogs dialogs;
    ostrilo::SettingsStore settings;
    ostrilo::frmMain window(app, dialogs, settings);
    window.show();
    return QApplication::exec();
}
