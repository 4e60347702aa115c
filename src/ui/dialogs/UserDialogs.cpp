/*
 * Carries out the program's dialog requests with modal Qt windows and turns the outcome back into
 * the program's own types. Each request blocks until its window closes. warn goes through the
 * virtual message, so another implementation of the interface receives warnings too. The plain
 * text of a report is also put together here.
 */
#include "ui/dialogs/UserDialogs.h"

#include "ui/dialogs/frmImportPlacement.h"
#include "ui/dialogs/frmReport.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace ostrilo {

QString Report::details() const
{
    QStringList out;
    for (const ReportSection& section : sections) {
        // The blank line goes before each section but the first, so the text neither starts nor
        // ends with one: A with line x and B with line y give "A", "  x", "", "B", "  y".
        if (!out.isEmpty())
            out << QString();
        out << section.heading;
        for (const QString& line : section.lines)
            out << QStringLiteral("  ") + line;
    }
    return out.join(QLatin1Char('\n'));
}

QString Report::text() const
{
    // Without sections the summary stands alone, with no trailing blank lines.
    return sections.isEmpty() ? summary : summary + QStringLiteral("\n\n") + details();
}

void UserDialogs::warn(QWidget* parent, const QString& text)
{
    Message m;
    m.text = text;
    m.icon = MsgIcon::Exclamation;
    message(parent, m);
}

namespace {
QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(MsgButton button)
{
    switch (button) {
    case MsgButton::Ok:
        return QMessageBox::Ok;
    case MsgButton::Cancel:
        return QMessageBox::Cancel;
    case MsgButton::Yes:
        return QMessageBox::Yes;
    case MsgButton::No:
        return QMessageBox::No;
    case MsgButton::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}
} // namespace

MsgButton QtUserDialogs::message(QWidget* parent, const Message& message)
{
    // Starts without buttons, so that only those asked for appear. If the list is empty, the
    // toolkit adds an OK by itself, which fits the Ok returned at the end.
    QMessageBox box(toQt(message.icon), message.caption, message.text, QMessageBox::NoButton, parent);
    for (MsgButton b : message.buttons)
        box.addButton(toQt(b));
    // Has to follow the loop: a standard button can become the default only once it is in the box.
    box.setDefaultButton(toQt(message.defaultButton));
    // Escape and the close box answer Cancel where there is one, otherwise No, so a Yes/No
    // question is never confirmed by closing it.
    if (message.buttons.contains(MsgButton::Cancel))
        box.setEscapeButton(toQt(MsgButton::Cancel));
    else if (message.buttons.contains(MsgButton::No))
        box.setEscapeButton(toQt(MsgButton::No));
    if (!message.detail.isEmpty()) {
        // Must come before the search below, since this call creates the label.
        box.setInformativeText(message.detail);
        // The toolkit wraps the detail to the width of the text above it, so
        // a path under a short message broke at its slashes. Its lines get
        // their own width, within half the screen.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            int widest = 0;
            for (const QString& line : message.detail.split(QLatin1Char('\n')))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
            const int limit = screen ? screen->availableGeometry().width() / 2 : 500;
            // With a widest line of 420, an average character of 7 and a screen 1920 wide, the
            // label gets min(427, 960) = 427; a line of 1500 is held to 960 and wraps.
            label->setMinimumWidth(std::min(widest + label->fontMetrics().averageCharWidth(), limit));
        }
    }
    box.exec();
    // Mapped back by searching the buttons offered; when no button was clicked, this is NoButton
    // and matches none of them.
    const auto clicked = box.standardButton(box.clickedButton());
    for (MsgButton b : message.buttons)
        if (toQt(b) == clicked)
            return b;
    // Closed by Escape or the window's close box without a Cancel: the last button stands for it.
    return message.buttons.isEmpty() ? MsgButton::Ok : message.buttons.last();
}

QString QtUserDialogs::openFile(QWidget* parent, const FileDialogRequest& request)
{
    // ReadOnly keeps the user from renaming, deleting or creating files in the toolkit's own
    // dialog.
    QFileDialog::Options options = QFileDialog::ReadOnly;
    return QFileDialog::getOpenFileName(parent, request.caption, request.initialName, request.filter, nullptr,
                                        options);
}

QString QtUserDialogs::saveFile(QWidget* parent, const FileDialogRequest& request)
{
    // The toolkit asks before overwriting unless told not to, so the option is set when the
    // request does not want the question, which is the request's default.
    QFileDialog::Options options;
    if (!request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, request.caption, request.initialName, request.filter, nullptr,
                                        options);
}

void QtUserDialogs::report(QWidget* parent, const Report& report)
{
    frmReport window(report, parent);
    window.exec();
}

std::optional<CsvPlacement> QtUserDialogs::importPlacement(QWidget* parent, const CsvPlacement& proposed,
                                                           const QString& why)
{
    frmImportPlacement window(proposed, parent, why);
    // Any other way of closing the window counts as cancelled, and the placement chosen so far is
    // discarded.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.placement();
}

} // namespace ostrilo
