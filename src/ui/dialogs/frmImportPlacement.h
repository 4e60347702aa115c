#pragma once

#include "channels/ChannelCsv.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace ostrilo {

// Asked once before a channel list is imported: each row into the channel
// of its own Location, or the rows one after another from a chosen channel.
class frmImportPlacement final : public QDialog {
    Q_OBJECT
public:
    // Opens with `proposed` selected, and `why` under the question when there is a reason.
    explicit frmImportPlacement(const CsvPlacement& proposed, QWidget* parent = nullptr, const QString& why = {});

    CsvPlacement placement() const;

private:
    void optInOrder_Toggled(bool checked);

    QRadioButton* optOwnLocations_ = nullptr;
    QRadioButton* optInOrder_ = nullptr;
    QSpinBox* spnStart_ = nullptr;
};

} // namespace ostrilo
