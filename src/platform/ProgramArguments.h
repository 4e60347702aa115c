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

// arguments as main() receives them, the program's name first. Read before
// the toolkit starts, so that help, the version and a usage error need no
// display; the toolkit's own options (-platform NAME, -style NAME...) are
// passed over and left to it. A relative file name is taken from the
// current folder.
ProgramArguments ParseProgramArguments(const QStringList& arguments);

// The version in project(), "1.0"; and the line --version prints.
QString ProgramVersion();
QString ProgramVersionText();
QString ProgramUsageText();

} // namespace ostrilo
