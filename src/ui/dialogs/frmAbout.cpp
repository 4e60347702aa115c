/*
 * Builds the About window in its constructor: picture on the left, selectable text beside it, OK
 * at the lower right. The dialog owns its widgets as their parent, and clicking OK accepts and
 * closes it.
 */
#include "ui/dialogs/frmAbout.h"

#include "ui/common/ProgramIcon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

// Stays outside the namespace: the macro declares a global function, which would not be found from
// within one.
static void initOstriloResources() { Q_INIT_RESOURCE(ostrilo); }

namespace ostrilo {

QString frmAbout::AboutText()
{
    return QStringList{
        QStringLiteral("Ostrilo RADIO PROGRAMMING SOFTWARE"),
        QStringLiteral("FOR Ostrilo"),
        QString(),
        QStringLiteral("VERSION 1.0"),
        QStringLiteral("RELEASE 4/28/2007"),
        QString(),
        QStringLiteral("Copyright (C) 2007"),
        QStringLiteral("Pellanor"),
        QStringLiteral("All rights reserved."),
    }
        .join(QLatin1Char('\n'));
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    initOstriloResources();
    setWindowTitle(QStringLiteral("About Ostrilo0"));
    setWindowIcon(ProgramIcon());

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    // On a screen of ratio 2 this asks for 128 pixels a side, which the icon's larger picture
    // supplies.
    Image1_->setPixmap(LargeProgramIcon().pixmap(64, 64));
    Image1_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblAbout_ = new QLabel(AboutText(), this);
    lblAbout_->setObjectName(QStringLiteral("lblAbout"));
    // Keeps the toolkit from guessing at rich text, where line breaks would collapse.
    lblAbout_->setTextFormat(Qt::PlainText);
    lblAbout_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmdOK_ = new QPushButton(tr("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(Image1_, 0, Qt::AlignTop);
    top->addWidget(lblAbout_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // Ties the window to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace ostrilo
