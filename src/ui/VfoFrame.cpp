/*
 * Builds the VFO group box and gives access to its controls. The constructor creates two text
 * fields, four lists and a button as children of the frame, so Qt deletes them with it, and
 * Private keeps plain pointers for the accessors to return.
 */
#include "ui/VfoFrame.h"

#include "image/modMain.h"
#include "platform/UserDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace ostrilo {

struct VfoFrame::Private {
    modMain& app;
    UserDialogs& dialogs;
    QLineEdit* txtVfoFreq[2] = {nullptr, nullptr};
    QComboBox* cboVfoStep = nullptr;
    QComboBox* cboVfoDuplex = nullptr;
    QComboBox* cboVfoDeCode = nullptr;
    QComboBox* cboVfoEncode = nullptr;
    QPushButton* Command1 = nullptr;
};

VfoFrame::VfoFrame(modMain& app, UserDialogs& dialogs, QWidget* parent)
    : QGroupBox(tr("VFO"), parent), d(std::make_unique<Private>(Private{app, dialogs}))
{
    setObjectName(QStringLiteral("fraVfo"));
    d->txtVfoFreq[0] = new QLineEdit(this);
    d->txtVfoFreq[1] = new QLineEdit(this);
    d->cboVfoStep = new QComboBox(this);
    d->cboVfoDuplex = new QComboBox(this);
    d->cboVfoDeCode = new QComboBox(this);
    d->cboVfoEncode = new QComboBox(this);
    d->Command1 = new QPushButton(tr("&More"), this);
    // Connects signal to signal: a click is passed on as moreClicked, and what opens is left to
    // whoever listens.
    connect(d->Command1, &QPushButton::clicked, this, &VfoFrame::moreClicked);
}

// Defined here because the unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
VfoFrame::~VfoFrame() = default;

// The index must be 0 or 1; it is not checked.
QLineEdit* VfoFrame::txtVfoFreq(int index) const { return d->txtVfoFreq[index]; }
QComboBox* VfoFrame::cboVfoStep() const { return d->cboVfoStep; }
QComboBox* VfoFrame::cboVfoDuplex() const { return d->cboVfoDuplex; }
QComboBox* VfoFrame::cboVfoDeCode() const { return d->cboVfoDeCode; }
QComboBox* VfoFrame::cboVfoEncode() const { return d->cboVfoEncode; }
QPushButton* VfoFrame::Command1() const { return d->Command1; }
void VfoFrame::RefreshFromImage() {}
void VfoFrame::ResetToBlank() {}
void VfoFrame::ValidateFreq(int) {}
void VfoFrame::selectStep(int) {}
void VfoFrame::selectDuplex(int) {}
void VfoFrame::selectDecode(int) {}
void VfoFrame::selectEncode(int) {}

} // namespace ostrilo
