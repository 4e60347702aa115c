/*
 * Reads the command line in two ways. EarlyProgramAction scans the raw argv without any Qt objects
 * and looks just for the version and help options, while ParseProgramArguments does the full
 * reading with the file and the errors. The early scan answers Run for anything it does not know,
 * so unknown options and a second file are reported by the full parser alone.
 */
#include "platform/ProgramArguments.h"

#include "OstriloVersion.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace ostrilo {

ProgramArguments ParseProgramArguments(const QStringList& arguments)
{
    ProgramArguments parsed;
    bool optionsEnded = false;
    // Index 0 is the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and is taken as a file name. After "--" a name
        // such as "-x.dat" is accepted as well.
        if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            if (arg == QLatin1String("--version"))
                return {ProgramArguments::Action::Version, {}, {}};
            if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
                return {ProgramArguments::Action::Help, {}, {}};
            return {ProgramArguments::Action::Error, {}, QStringLiteral("unknown option %1").arg(arg)};
        }
        if (!parsed.file.isEmpty())
            return {ProgramArguments::Action::Error, {}, QStringLiteral("only one data file can be opened")};
        // The title and Save use the full path, as after Open.
        parsed.file = QDir::cleanPath(QFileInfo(arg).absoluteFilePath());
    }
    return parsed;
}

ProgramArguments::Action EarlyProgramAction(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        // Stops here so that a file named "--help" after "--" is not mistaken for the option.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--version") == 0)
            return ProgramArguments::Action::Version;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return ProgramArguments::Action::Help;
    }
    return ProgramArguments::Action::Run;
}

// The length is passed along, so the version text need not end in a null character.
QString ProgramVersion() { return QString::fromLatin1(kProgramVersion.data(), qsizetype(kProgramVersion.size())); }

QString ProgramVersionText() { return QStringLiteral("ostrilo %1\n").arg(ProgramVersion()); }

QString ProgramUsageText()
{
    return QStringLiteral("Usage: ostrilo [FILE.dat]\n"
                          "  The Ostrilo radio programming software; opens FILE.dat once it has started.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help   show this help\n"
                          "  --version    show the version\n");
}

} // namespace ostrilo
