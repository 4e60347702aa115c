#pragma once

#include "platform/Printing.h"

// The printer functions themselves, on the toolkit's print support: linked
// into the printing module, and straight into the tests and tools.
namespace ostrilo::qtprinting {

PrintOutcome PrintWithDialog(QWidget* parent, const QString& documentName,
                             const std::function<bool(QPagedPaintDevice&)>& paint, QString* error);
std::optional<QPageSize> DefaultPrinterPaper();

} // namespace ostrilo::qtprinting
