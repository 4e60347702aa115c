// The program's printer functions: from the printing module, loaded at the
// first print or PDF export rather than with the program.
#include "app/PrintingLoader.h"

#include "platform/PrintingModuleInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <optional>

namespace ostrilo {

namespace {

// Holds either the function table with an empty `error`, or a null `functions` with the reason in
// `error`.
struct LoadedModule {
    const PrintingFunctions* functions = nullptr;
    QString error;
};

// An empty path stands for no choice, and Load() then tries the files of PrintingModuleFiles().
QString& ChosenFile()
{
    static QString path;
    return path;
}

LoadedModule Load()
{
    const QStringList files = ChosenFile().isEmpty() ? PrintingModuleFiles() : QStringList{ChosenFile()};
    QString why;
    for (const QString& path : files) {
        if (!QFileInfo::exists(path))
            continue;
        // Stays loaded for as long as the program runs.
        auto* library = new QLibrary(path);
        // A file that will not load does not end the search; `why` keeps the reason of the last
        // file that failed.
        if (!library->load()) {
            why = library->errorString();
            delete library;
            continue;
        }
        // A file without the entry symbol and an entry that returns null for this interface number
        // are treated alike: the next file is tried.
        const auto entry = reinterpret_cast<OstriloPrintingEntry>(library->resolve(kOstriloPrintingEntry));
        if (const PrintingFunctions* functions = entry ? entry(kPrintingModuleInterface) : nullptr)
            return {functions, {}};
        why = QStringLiteral("%1 belongs to another version of the program").arg(QDir::toNativeSeparators(path));
        // Deleting a QLibrary does not unload it, so the rejected module has to be unloaded first.
        library->unload();
        delete library;
    }
    // Still empty when none of the files existed, so the message names every place looked in.
    if (why.isEmpty()) {
        QStringList shown;
        for (const QString& path : files)
            shown << QDir::toNativeSeparators(path);
        why = QStringLiteral("%1 is missing").arg(shown.join(QStringLiteral(" or ")));
    }
    return {nullptr, why};
}

// An empty optional means not tried yet. A failed load is kept too, so later prints report the
// same error without searching again.
std::optional<LoadedModule>& Loaded()
{
    static std::optional<LoadedModule> module;
    return module;
}

const LoadedModule& Module()
{
    if (!Loaded())
        Loaded() = Load();
    return *Loaded();
}

} // namespace

QStringList PrintingModuleFiles()
{
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.filePath(QStringLiteral(OSTRILO_PRINTING_MODULE_FILE)),
            QDir::cleanPath(program.filePath(QStringLiteral(OSTRILO_PRINTING_MODULE_DIR "/" OSTRILO_PRINTING_MODULE_FILE)))};
}

void UsePrintingModuleFile(const QString& path)
{
    ChosenFile() = path;
    // Makes the next Module() call load afresh. A reference that Module() gave out earlier must
    // not be used after this.
    Loaded().reset();
}

PrintOutcome PrintWithDialog(QWidget* parent, const QString& documentName,
                             const std::function<bool(QPagedPaintDevice&)>& paint, QString* error)
{
    const LoadedModule& module = Module();
    if (!module.functions) {
        if (error)
            *error = QStringLiteral("The printing support could not be loaded: %1.").arg(module.error);
        return PrintOutcome::Failed;
    }
    return module.functions->printWithDialog(parent, documentName, paint, error);
}

std::optional<QPageSize> DefaultPrinterPaper()
{
    // Without the module the PDF goes on the paper of the country.
    const LoadedModule& module = Module();
    // An empty result covers a module that could not be loaded as well as whatever the module
    // itself leaves empty.
    return module.functions ? module.functions->defaultPrinterPaper() : std::nullopt;
}

} // namespace ostrilo
