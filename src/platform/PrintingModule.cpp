// The printing module's entry. The program loads the module at its first
// print or PDF export, so that the toolkit's print support (and what it
// brings) is not loaded at every start.
#include "platform/PrintingModuleInterface.h"
#include "platform/PrintingQt.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const ostrilo::PrintingFunctions* ostrilo_printing_functions(int interfaceNumber)
{
    static constexpr ostrilo::PrintingFunctions functions{&ostrilo::qtprinting::PrintWithDialog,
                                                          &ostrilo::qtprinting::DefaultPrinterPaper};
    return interfaceNumber == ostrilo::kPrintingModuleInterface ? &functions : nullptr;
}
