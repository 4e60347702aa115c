#include "ui/dialogs/frmModelInfo.h"

#include "image/modMain.h"
#include "ui/common/ProgramIcon.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/common/KeyRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrilo {

frmModelInfo::frmModelInfo(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), app_(app), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmModelInfo"));
    setWindowTitle(QStringLiteral("Model Information"));
    setWindowIcon(ProgramIcon());

    lblModelType_ = new QLabel(QStringLiteral("Model Type"), this);
    lblModelType_->setObjectName(QStringLiteral("lblModelType"));
    cboModelType_ = new QComboBox(this);
    cboModelType_->setObjectName(QStringLiteral("cboModelType"));
    cboModelType_->addItems({QStringLiteral("VHF: 136 - 174 MHz"), QStringLiteral("UHF: 400 - 470 MHz")});
    lblModelType_->setBuddy(cboModelType_);
    cboModelType_->installEventFilter(this);

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(lblModelType_);
    row->addWidget(cboModelType_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Anything but a valid VHF character shows the first entry.
    initialIndex_ = app_.image().at(Addr::BandCharacter) == kBandUhf ? 1 : 0;
    cboModelType_->setCurrentIndex(initialIndex_);

    connect(cmdOK_, &QPushButton::clicked, this, &frmModelInfo::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmModelInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the list moves on like Tab instead of closing the dialog.
    if (watched == cboModelType_ && event->type() == QEvent::KeyPress) {
        if (isEnter(static_cast<QKeyEvent*>(event))) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmModelInfo::cmdOK_Click()
{
    const int index = cboModelType_->currentIndex();
    if (index != initialIndex_) {
        Message question;
        question.text = QStringLiteral("Frequency data will be cleared.");
        question.caption = QStringLiteral("Warning");
        question.icon = MsgIcon::Exclamation;
        question.buttons = {MsgButton::Ok, MsgButton::Cancel};
        question.defaultButton = MsgButton::Cancel;
        // Written straight into the image: the command replaces the whole
        // image right after, so this byte is no step of its own.
        if (dialogs_.message(this, question) == MsgButton::Ok)
            app_.image().set(Addr::BandCharacter, index == 0 ? kBandVhf : kBandUhf);
    }
    accept();
}

} // namespace ostrilo
