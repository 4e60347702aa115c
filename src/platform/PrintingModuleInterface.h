#pragma once

#include "platform/Printing.h"

// What the printing module, loaded at the first print or PDF export, gives
// the program: the printer functions of platform/Printing.h. The program and
// the module come from one build; the number tells a module of another
// build, which is then not used.
namespace ostrilo {

inline constexpr int kPrintingModuleInterface = 1;

struct PrintingFunctions {
    PrintOutcome (*printWithDialog)(QWidget* parent, const QString& documentName,
                                    const std::function<bool(QPagedPaintDevice&)>& paint, QString* error);
    std::optional<QPageSize> (*defaultPrinterPaper)();
};

} // namespace ostrilo

// The module's one entry: its functions, or null when it was built for
// another interface than `interfaceNumber`.
using OstriloPrintingEntry = const ostrilo::PrintingFunctions* (*)(int interfaceNumber);
inline constexpr const char kOstriloPrintingEntry[] = "ostrilo_printing_functions";
