#include "ui/dialogs/frmReport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrilo {

frmReport::frmReport(const Report& report, QWidget* parent)
    : QDialog(parent)
    , report_(report)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(report.caption);
    setSizeGripEnabled(true);
    // A screen reader speaks a dialog's description when it opens: the summary
    // is what the user must hear first.
    setAccessibleDescription(report.summary);

    auto* layout = new QVBoxLayout(this);
    lblSummary_ = new QLabel(report.summary, this);
    lblSummary_->setObjectName(QStringLiteral("lblSummary"));
    lblSummary_->setWordWrap(true);
    lblSummary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblSummary_->setFocusPolicy(Qt::StrongFocus);
    // Its name is its text; a name of its own would hide what it says.
    lblSummary_->setAccessibleDescription(tr("Summary"));
    layout->addWidget(lblSummary_);

    txtDetails_ = new QPlainTextEdit(this);
    txtDetails_->setObjectName(QStringLiteral("txtDetails"));
    txtDetails_->setReadOnly(true);
    // A caret, so that the keyboard and a screen reader go through it line by line.
    txtDetails_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtDetails_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtDetails_->setPlainText(report.details());
    txtDetails_->setAccessibleName(tr("Details"));
    txtDetails_->setVisible(!report.sections.isEmpty());
    layout->addWidget(txtDetails_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* copy = buttons->addButton(tr("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    copy->setAutoDefault(false);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &frmReport::copyToClipboard);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // As wide as the longest line and as tall as the text wants, but never
    // more than most of the screen: the details scroll instead.
    const QFontMetrics fm(txtDetails_->font());
    int widest = 0;
    const QStringList lines = txtDetails_->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int lineCount = report.sections.isEmpty() ? 0 : static_cast<int>(lines.size());
    QSize wanted(std::max(420, widest + 60), sizeHint().height() + lineCount * fm.lineSpacing());

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        wanted = wanted.boundedTo(QSize(area.width() * 9 / 10, area.height() * 8 / 10));
    }
    resize(wanted);
    close->setFocus();
}

void frmReport::copyToClipboard()
{
    QGuiApplication::clipboard()->setText(text());
}

} // namespace ostrilo
