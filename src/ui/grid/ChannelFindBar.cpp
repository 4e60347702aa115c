#include "ui/grid/ChannelFindBar.h"

#include "channels/ChannelListOperations.h"
#include "image/modMain.h"
#include "ui/common/Announcer.h"
#include "ui/grid/ChannelGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace ostrilo {

ChannelFindBar::ChannelFindBar(modMain& app, ChannelGrid& grid, QWidget* parent)
    : QWidget(parent), app_(app), grid_(grid)
{
    setObjectName(QStringLiteral("fraFind"));
    auto* label = new QLabel(tr("Find:"), this);
    txtFind_ = new QLineEdit(this);
    txtFind_->setObjectName(QStringLiteral("txtFind"));
    txtFind_->setPlaceholderText(tr("name or frequency"));
    // The clear button waits for the first opening: its picture costs an
    // icon-theme lookup at every start, for a bar that most starts never show.
    label->setBuddy(txtFind_);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblFindStatus"));
    announcer_ = new Announcer(this);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("cmdFindClose"));
    close->setText(QStringLiteral("\u00D7"));
    close->setToolTip(tr("Close (Esc)"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(label);
    layout->addWidget(txtFind_, 1);
    layout->addWidget(lblStatus_);
    layout->addWidget(close);

    connect(txtFind_, &QLineEdit::textEdited, this, [this] { find(true, true); });
    connect(txtFind_, &QLineEdit::returnPressed, this, &ChannelFindBar::findNext);
    connect(close, &QToolButton::clicked, this, &ChannelFindBar::close);
    const auto shortcut = [this](const char* name, const QKeySequence& keys, Qt::ShortcutContext context,
                                 void (ChannelFindBar::*slot)()) {
        auto* s = new QShortcut(keys, this);
        s->setObjectName(QLatin1String(name));
        s->setContext(context);
        connect(s, &QShortcut::activated, this, slot);
    };
    // F3 goes on finding wherever the user looks at the finds while the bar
    // is open (a hidden bar's keys are off); Esc closes it only from inside.
    shortcut("findNext", QKeySequence(Qt::Key_F3), Qt::WindowShortcut, &ChannelFindBar::findNext);
    shortcut("findPrevious", QKeySequence(Qt::SHIFT | Qt::Key_F3), Qt::WindowShortcut, &ChannelFindBar::findPrevious);
    shortcut("findClose", QKeySequence(Qt::Key_Escape), Qt::WidgetWithChildrenShortcut, &ChannelFindBar::close);
    hide();
}

QString ChannelFindBar::status() const { return lblStatus_->text(); }

void ChannelFindBar::open()
{
    if (!txtFind_->isClearButtonEnabled()) {
        txtFind_->setClearButtonEnabled(true);
        // The toolkit's clear button has a picture only; a screen reader needs its name.
        if (auto* clear = txtFind_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
            clear->setText(tr("Clear the find text"));
    }
    show();
    txtFind_->setFocus(Qt::ShortcutFocusReason);
    txtFind_->selectAll();
}

void ChannelFindBar::close()
{
    // The grid first: hiding the focused box would pass the focus on to
    // whatever control follows it, entering that one on the way.
    grid_.setFocus(Qt::OtherFocusReason);
    hide();
    lblStatus_->clear();
}

void ChannelFindBar::findNext() { find(true, false); }
void ChannelFindBar::findPrevious() { find(false, false); }

void ChannelFindBar::find(bool forward, bool includeCurrent)
{
    const QString text = txtFind_->text().trimmed();
    if (text.isEmpty()) {
        lblStatus_->clear();
        return;
    }
    const bool typing = txtFind_->hasFocus();
    grid_.CommitCellEditor();
    const int channel = FindChannel(app_.image(), text.toStdString(), grid_.currentChannel(), forward, includeCurrent);
    if (channel == 0) {
        lblStatus_->setText(tr("Not found"));
        announcer_->announce(tr("Not found"));
        return;
    }
    lblStatus_->clear();
    grid_.selectWholeRow(channel);
    grid_.scrollTo(grid_.currentIndex());
    // The grid tells a screen reader of its new current cell by itself, with
    // a focus event for that cell; which channel it is, is said here.
    announcer_->announce(tr("Found channel %1").arg(channel));
    // Typing goes on in the bar.
    if (typing)
        txtFind_->setFocus(Qt::OtherFocusReason);
}

} // namespace ostrilo
