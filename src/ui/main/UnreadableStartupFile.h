#pragma once

#include <QString>

class QWidget;

namespace ostrilo {

class UserDialogs;

// Why the data file named on the command line could not be opened, said where
// the one who opened it will see it: on the error output when that is read,
// else in a message box over `parent`.
void ReportUnreadableStartupFile(UserDialogs& dialogs, QWidget* parent, const QString& file,
                                 const QString& reason, bool errorOutputSeen);

} // namespace ostrilo
