/*
 * Runs a print job through Qt's print dialog and looks up the default printer's paper size.
 */
#include "platform/PrintingQt.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace ostrilo::qtprinting {

PrintOutcome PrintWithDialog(QWidget* parent, const QString& documentName,
                             const std::function<bool(QPagedPaintDevice&)>& paint, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    // The dialog writes the user's choices into this printer object, so the same one must go to
    // paint afterwards.
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    if (paint(printer))
        return PrintOutcome::Printed;
    // Only a failed paint sets the message; cancelling leaves *error as it was.
    if (error)
        *error = QCoreApplication::translate("ostrilo::Printing", "The channel list could not be printed.");
    return PrintOutcome::Failed;
}

std::optional<QPageSize> DefaultPrinterPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return std::nullopt;
    const QPageSize paper = printer.defaultPageSize();
    // An invalid size becomes nothing too, so callers have one case to handle.
    return paper.isValid() ? std::optional<QPageSize>(paper) : std::nullopt;
}

} // namespace ostrilo::qtprinting
