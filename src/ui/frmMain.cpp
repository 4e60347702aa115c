#include "ui/frmMain.h"

#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "ui/ChannelGrid.h"
#include "ui/VfoFrame.h"

#include <QHBoxLayout>

namespace ostrilo {

frmMain::frmMain(modMain& app, UserDialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), app_(app), dialogs_(dialogs), settings_(settings)
{
    setObjectName(QStringLiteral("frmMain"));
    auto* picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    auto* layout = new QHBoxLayout(picMain);
    grid_ = new ChannelGrid(app_, dialogs_, picMain);
    vfo_ = new VfoFrame(app_, dialogs_, picMain);
    layout->addWidget(grid_);
    layout->addWidget(vfo_);
    setCentralWidget(picMain);
    setWindowTitle(BuildTitle());
}

frmMain::~frmMain() = default;

QString frmMain::BuildTitle() const { return QStringLiteral("Ostrilo"); }
void frmMain::RefreshMainView() {}
void frmMain::ResetImage() {}
void frmMain::CommitCellEditor() {}

} // namespace ostrilo
