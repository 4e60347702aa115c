#pragma once

#include "ui/dialogs/UserDialogs.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace ostrilo {

// The window behind UserDialogs::report: the summary at the top, the grouped
// details below it in a scrollable box, Copy and Close. Its size never
// exceeds the screen it opens on, however long the details are.
class frmReport final : public QDialog {
    Q_OBJECT
public:
    explicit frmReport(const Report& report, QWidget* parent = nullptr);

    QString text() const { return report_.text(); }

private:
    void copyToClipboard();

    Report report_;
    QLabel* lblSummary_ = nullptr;
    QPlainTextEdit* txtDetails_ = nullptr;
};

} // namespace ostrilo
