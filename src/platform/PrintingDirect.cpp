// The printer functions linked in directly, for the tests and tools; the
// program loads them from its printing module instead (app/PrintingLoader.cpp).
#include "platform/PrintingQt.h"

namespace ostrilo {

PrintOutcome PrintWithDialog(QWidget* parent, const QString& documentName,
                             const std::function<bool(QPagedPaintDevice&)>& paint, QString* error)
{
    return qtprinting::PrintWithDialog(parent, documentName, paint, error);
}

std::optional<QPageSize> DefaultPrinterPaper()
{
    return qtprinting::DefaultPrinterPaper();
}

} // namespace ostrilo
