#pragma once

#include <QString>
#include <QStringList>

namespace ostrilo {

// The files the program loads its printing module from, in order: beside
// the program (a build, Windows), then in its private library folder.
QStringList PrintingModuleFiles();

// From now on the module is loaded from `path` alone; for a test.
void UsePrintingModuleFile(const QString& path);

} // namespace ostrilo
