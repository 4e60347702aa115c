#pragma once

#include <QString>
#include <QStringList>

namespace ostrilo {

// What the program's own command line asks for: ostrilo [FILE.dat],
// ostrilo --version, ostrilo --help.
struct ProgramArguments {
    enum class Action { Run, Version, Help, Error };
    Action action = Action::Run;
    QString file;   // absolute path of the data file to open, or empty
    QString error;  // what is wrong with the command line, for Error
};

// arguments as QCoreApplication::arguments() gives them, the program's
// name first; the toolkit's own options must already be gone. A relative
// file name is taken from the current folder.
ProgramArguments ParseProgramArguments(const QStringList& arguments);

// Asked for before the toolkit starts, so that they work without a
// display: --version or --help anywhere on the line.
ProgramArguments::Action EarlyProgramAction(int argc, const char* const* argv);

// The version in project(), "1.0"; and the line --version prints.
QString ProgramVersion();
QString ProgramVersionText();
QString ProgramUsageText();

} // namespace ostrilo
