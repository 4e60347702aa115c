#include "ui/dialogs/frmPortDevices.h"

#include "platform/SettingsStore.h"
#include "ui/common/KeyRules.h"
#include "ui/common/ProgramIcon.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrilo {

frmPortDevices::frmPortDevices(SettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("frmPortDevices"));
    setWindowTitle(QStringLiteral("Port Devices"));
    setWindowIcon(ProgramIcon());

    const bool systemNames = SettingsStore::PortsNamedBySystem();
    auto* hint = new QLabel(systemNames
                                ? QStringLiteral("COM1 to COM4 are the system's ports of those names.")
                                : QStringLiteral("Choose the serial device of each port, or type its path."),
                            this);
    hint->setObjectName(QStringLiteral("Label1"));

    auto* form = new QFormLayout;
    for (int port = 1; port <= kPortCount; ++port) {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cboCom%1").arg(port));
        box->setMinimumContentsLength(32);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->installEventFilter(this);
        if (systemNames) {
            // Shown for what the system says of the port; there is nothing to choose.
            box->setEnabled(false);
        } else {
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert); // a typed path is a value, not a new list entry
            box->lineEdit()->installEventFilter(this);
        }
        cboCom_[static_cast<std::size_t>(port - 1)] = box;
        fillPortList(port);

        auto* label = new QLabel(QStringLiteral("COM&%1:").arg(port), this);
        label->setObjectName(QStringLiteral("lblCom%1").arg(port));
        label->setBuddy(box);
        form->addRow(label, box);
    }

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Enter moves on between the boxes; only a focused button is pressed by it.
    for (QPushButton* b : {cmdOK_, cmdCancel_}) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The dialog opens in COM1's box: its path selected, a typed one replaces it.
    if (QLineEdit* first = cboCom_[0]->lineEdit())
        first->selectAll();

    connect(cmdOK_, &QPushButton::clicked, this, &frmPortDevices::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* frmPortDevices::cboCom(int port) const
{
    if (port < 1 || port > kPortCount)
        return nullptr;
    return cboCom_[static_cast<std::size_t>(port - 1)];
}

void frmPortDevices::fillPortList(int port)
{
    QComboBox* box = cboCom(port);
    auto ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.portName() < b.portName();
    });
    const QString current = settings_.portDevice(port);
    for (const QSerialPortInfo& info : ports) {
        if (SettingsStore::PortsNamedBySystem() && info.portName() != current)
            continue;
        const QString description = info.description().trimmed();
        // The path, as the settings hold it and as a typed entry reads; the
        // name itself where the system names its ports (\\.\COM1 is COM1).
        const QString location = SettingsStore::PortsNamedBySystem() ? info.portName() : info.systemLocation();
        const QString text = description.isEmpty() ? location
                                                   : QStringLiteral("%1 \u2014 %2").arg(location, description);
        box->addItem(text, location);
        box->setItemData(box->count() - 1, location, Qt::ToolTipRole);
    }

    // The current device stays choosable even when it is not plugged in.
    int index = box->findData(current);
    if (index < 0 && !current.isEmpty()) {
        box->insertItem(0, current, current);
        box->setItemData(0, current, Qt::ToolTipRole);
        index = 0;
    }
    box->setCurrentIndex(index);
}

QString frmPortDevices::devicePath(int port) const
{
    const QComboBox* box = cboCom(port);
    if (!box)
        return {};
    // The shown text decides: a typed text leaves the current index where it was.
    const QString text = box->currentText().trimmed();
    const int index = box->findText(text, Qt::MatchExactly);
    return index >= 0 ? box->itemData(index).toString() : text;
}

bool frmPortDevices::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) &&
            std::any_of(cboCom_.begin(), cboCom_.end(), [&](QComboBox* b) {
                return watched == b || (b->lineEdit() && watched == b->lineEdit());
            })) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPortDevices::cmdOK_Click()
{
    if (SettingsStore::PortsNamedBySystem()) {
        accept();
        return;
    }
    for (int port = 1; port <= kPortCount; ++port) {
        const QString path = devicePath(port);
        // An emptied box keeps the device the port had.
        if (!path.isEmpty() && path != settings_.portDevice(port))
            settings_.setPortDevice(port, path);
    }
    accept();
}

} // namespace ostrilo
