#pragma once

#include <QPageSize>
#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QWidget;

namespace ostrilo {

enum class PrintOutcome { Printed, Cancelled, Failed };

// Asks for a printer with the system's print dialog and paints the pages
// with `paint` on the one chosen; `documentName` names the job. On failure
// `error`, when given, says why.
PrintOutcome PrintWithDialog(QWidget* parent, const QString& documentName,
                             const std::function<bool(QPagedPaintDevice&)>& paint, QString* error = nullptr);

// The paper of the default printer; none without a printer, or when the
// printers cannot be asked.
std::optional<QPageSize> DefaultPrinterPaper();

} // namespace ostrilo
