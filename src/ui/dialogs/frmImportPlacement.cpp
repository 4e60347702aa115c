#include "ui/dialogs/frmImportPlacement.h"

#include "image/RadioImage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ostrilo {

frmImportPlacement::frmImportPlacement(const CsvPlacement& proposed, QWidget* parent, const QString& why)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportPlacement"));
    setWindowTitle(tr("Import CSV"));

    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(tr("Where should the channels of the list go?"), this);
    question->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(question);
    if (!why.isEmpty()) {
        auto* reason = new QLabel(why, this);
        reason->setObjectName(QStringLiteral("lblWhy"));
        reason->setWordWrap(true);
        layout->addWidget(reason);
    }

    optOwnLocations_ = new QRadioButton(tr("By the list's own &locations"), this);
    optOwnLocations_->setObjectName(QStringLiteral("optOwnLocations"));
    layout->addWidget(optOwnLocations_);

    auto* inOrderRow = new QHBoxLayout;
    optInOrder_ = new QRadioButton(tr("In list &order, from channel"), this);
    optInOrder_->setObjectName(QStringLiteral("optInOrder"));
    spnStart_ = new QSpinBox(this);
    spnStart_->setObjectName(QStringLiteral("spnStart"));
    spnStart_->setRange(1, kChannelCount);
    spnStart_->setAccessibleName(tr("First channel"));
    inOrderRow->addWidget(optInOrder_);
    inOrderRow->addWidget(spnStart_);
    inOrderRow->addStretch(1);
    layout->addLayout(inOrderRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(optInOrder_, &QRadioButton::toggled, this, &frmImportPlacement::optInOrder_Toggled);
    spnStart_->setValue(proposed.start);
    (proposed.inOrder ? optInOrder_ : optOwnLocations_)->setChecked(true);
    optInOrder_Toggled(proposed.inOrder);
    (proposed.inOrder ? static_cast<QWidget*>(spnStart_) : optOwnLocations_)->setFocus();
    setFixedSize(sizeHint());
}

CsvPlacement frmImportPlacement::placement() const
{
    return {optInOrder_->isChecked(), spnStart_->value()};
}

void frmImportPlacement::optInOrder_Toggled(bool checked)
{
    spnStart_->setEnabled(checked);
}

} // namespace ostrilo
