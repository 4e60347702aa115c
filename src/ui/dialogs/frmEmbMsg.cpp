#include "ui/dialogs/frmEmbMsg.h"

#include "image/modMain.h"
#include "ui/common/KeyRules.h"
#include "ui/common/ProgramIcon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrilo {

namespace {
// This small dialog would otherwise be narrower than its caption, which the
// window manager then cuts: room for the bold title, the icon and three buttons.
int captionRoom(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle())
           + 4 * window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
}
} // namespace

frmEmbMsg::frmEmbMsg(modMain& app, QWidget* parent)
    : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("frmEmbMsg"));
    setWindowTitle(QStringLiteral("Embedded Message"));
    setWindowIcon(ProgramIcon());

    txtMsg_ = new QLineEdit(this);
    txtMsg_->setObjectName(QStringLiteral("txtMsg"));
    // The box stands alone under the window's caption.
    txtMsg_->setAccessibleName(QStringLiteral("Message"));
    txtMsg_->setContextMenuPolicy(Qt::NoContextMenu);
    txtMsg_->setMinimumWidth(std::max(txtMsg_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * kMaxLength,
                                      captionRoom(*this)));
    txtMsg_->installEventFilter(this);

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtMsg_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // 0xFF is padding wherever it stands; the bytes after it still count.
    QString text;
    for (int i = 0; i < Addr::EmbeddedMessageLength; ++i) {
        const std::uint8_t b = app_.image().at(Addr::EmbeddedMessage + i);
        if (b < 0xFF)
            text.append(QChar(b));
    }
    txtMsg_->setText(text);

    connect(cmdOK_, &QPushButton::clicked, this, &frmEmbMsg::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmEmbMsg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMsg_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Deferred, or the click that brought the focus would deselect again.
            if (isEntering(txtMsg_, static_cast<QFocusEvent*>(event)))
                QTimer::singleShot(0, txtMsg_, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut:
            noteFocusOut(txtMsg_, static_cast<QFocusEvent*>(event));
            break;
        case QEvent::KeyPress:
            return !txtMsg_KeyPress(*static_cast<QKeyEvent*>(event));
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True when the key may go on to the box.
bool frmEmbMsg::txtMsg_KeyPress(const QKeyEvent& event)
{
    if (isEnter(&event)) {
        focusNextChild();
        return false;
    }
    if (event.key() == Qt::Key_Backspace)
        return true;
    const bool full = txtMsg_->text().size() >= kMaxLength && !txtMsg_->hasSelectedText();
    // Pasting is typing too: it may not push the text past the limit.
    if (event.matches(QKeySequence::Paste))
        return !full;
    // 0xFF is what the radio pads the message with: stored, it would read
    // back as nothing, so it is refused like every code past one byte.
    const QList<uint> codes = event.text().toUcs4();
    if (std::any_of(codes.begin(), codes.end(), [](uint c) { return c >= 0xFF; }))
        return false;
    // Navigation, Delete and shortcuts such as Ctrl+C type nothing: they always pass.
    if (std::all_of(codes.begin(), codes.end(), [](uint c) { return !QChar::isPrint(c); }))
        return true;
    return !full;
}

void frmEmbMsg::cmdOK_Click()
{
    const QList<uint> chars = txtMsg_->text().toUcs4();
    app_.apply("Embedded Message", [&](RadioImage& img) {
        for (int i = 0; i < Addr::EmbeddedMessageLength; ++i) {
            std::uint8_t b = 0xFF;
            if (i < chars.size()) {
                // Pasted text can hold what no key gives; 0xFF itself would read back as padding.
                const uint c = chars.at(i);
                b = c < 0xFF ? static_cast<std::uint8_t>(c) : std::uint8_t{'?'};
            }
            img.set(Addr::EmbeddedMessage + i, b);
        }
    });
    accept();
}

} // namespace ostrilo
