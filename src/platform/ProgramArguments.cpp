/*
 * Turns the command line into one action and at most one file path, using only string and path
 * functions, so no application object has to exist yet. A first pass looks for help and version
 * requests. A second pass checks every option against the toolkit's table, steps over the values
 * those options take, and keeps the one remaining argument as the file. The first mistake found
 * ends the second pass with an Error result.
 */
#include "platform/ProgramArguments.h"

#include "OstriloVersion.h"

#include <QDir>
#include <QFileInfo>

namespace ostrilo {

namespace {

// The toolkit's own options, which QApplication takes out of the command
// line later; with the number of values each takes.
struct ToolkitOption {
    const char* name;
    int values;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", 1}, {"platformpluginpath", 1}, {"platformtheme", 1}, {"plugin", 1},
    {"qwindowgeometry", 1}, {"qwindowtitle", 1}, {"qwindowicon", 1},
    {"geometry", 1}, {"title", 1}, {"icon", 1}, {"display", 1}, {"name", 1}, {"visual", 1},
    {"session", 1}, {"style", 1}, {"stylesheet", 1},
    {"reverse", 0}, {"widgetcount", 0}, {"testability", 0}, {"nograb", 0}, {"dograb", 0}, {"sync", 0},
};

// The toolkit takes -opt and --opt alike, and -style=NAME for some.
const ToolkitOption* FindToolkitOption(const QString& arg, bool& valueAttached)
{
    // Reduces "--style=NAME" to "style": the dashes go first, then everything from the equals
    // sign, with valueAttached set so that the caller does not skip another argument.
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    valueAttached = false;
    if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals > 0) {
        name.truncate(equals);
        valueAttached = true;
    }
    // Accepted only with its value attached; the bare form falls through and ends as unknown. The
    // entry is static because the caller uses the pointer after this function returns.
    if (name == QLatin1String("qmljsdebugger") && valueAttached) {
        static constexpr ToolkitOption debugger{"qmljsdebugger", 1};
        return &debugger;
    }
    for (const ToolkitOption& option : kToolkitOptions) {
        // A value attached to an option that takes none, such as "--reverse=1", counts as unknown.
        if (name == QLatin1String(option.name))
            return valueAttached && option.values == 0 ? nullptr : &option;
    }
    return nullptr;
}

ProgramArguments Failure(const QString& error) { return {ProgramArguments::Action::Error, {}, error}; }

} // namespace

ProgramArguments ParseProgramArguments(const QStringList& arguments)
{
    // --help and --version anywhere win over a mistake elsewhere on the line.
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
        // Option values are not recognised in this pass, so "-style --help" asks for help. After
        // "--" the same word is a file name.
        if (arguments[i] == QLatin1String("--version"))
            return {ProgramArguments::Action::Version, {}, {}};
        if (arguments[i] == QLatin1String("--help") || arguments[i] == QLatin1String("-h"))
            return {ProgramArguments::Action::Help, {}, {}};
    }

    ProgramArguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and is taken as a file name.
        if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            bool valueAttached = false;
            const ToolkitOption* option = FindToolkitOption(arg, valueAttached);
            if (option == nullptr)
                return Failure(QStringLiteral("unknown option %1").arg(arg));
            if (!valueAttached && option->values > 0) {
                if (i + 1 >= arguments.size())
                    return Failure(QStringLiteral("option %1 needs a value").arg(arg));
                // Steps over the value, so that in "-style NAME a.dat" only a.dat is taken as the
                // file.
                ++i;
            }
            continue;
        }
        if (!parsed.file.isEmpty())
            return Failure(QStringLiteral("only one data file can be opened"));
        // The title and Save use the full path, as after Open.
        parsed.file = QDir::cleanPath(QFileInfo(arg).absoluteFilePath());
    }
    return parsed;
}

// The length is passed along, so the text needs no terminating zero.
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
