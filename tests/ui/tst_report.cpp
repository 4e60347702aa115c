/*
 * Shows frmReport windows built from Report values and checks what a user sees, copies and hears.
 * The long report from longReport() feeds the tests on size, clipboard and accessibility, and a
 * report without sections covers the short form. The same Report gives the expected text through
 * text() and details(), so the window and the data are held against each other.
 */
#include "ui/dialogs/frmReport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

using namespace ostrilo;

class tst_Report : public QObject {
    Q_OBJECT
private slots:
    void longReportFitsTheScreenAndScrolls();
    void copyPutsTheWholeTextOnTheClipboard();
    void summaryAloneHidesTheDetails();
    void screenReaderHearsTheSummaryAndEveryLine();
};

namespace {
Report longReport()
{
    Report r;
    r.caption = QStringLiteral("Import CSV");
    r.summary = QStringLiteral("100 channels imported, 2 rows skipped");
    ReportSection skipped{QStringLiteral("Skipped, outside 136-174 MHz:"), {}};
    for (int i = 0; i < 400; ++i)
        skipped.lines << QStringLiteral("line %1").arg(i + 2);
    r.sections << ReportSection{QStringLiteral("Names shortened to 5 characters:"), {QStringLiteral("channels 1-46")}}
               << skipped;
    return r;
}
} // namespace

void tst_Report::longReportFitsTheScreenAndScrolls()
{
    frmReport window(longReport());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The available area leaves out space the desktop reserves, and the frame geometry includes
    // the title bar, so the whole window has to fit, not just its contents.
    const QRect area = window.screen()->availableGeometry();
    QVERIFY2(window.frameGeometry().height() <= area.height(), "taller than the screen");
    QVERIFY(window.frameGeometry().width() <= area.width());
    auto* details = window.findChild<QPlainTextEdit*>(QStringLiteral("txtDetails"));
    QVERIFY(details->isVisible());
    // A maximum above 0 means that some lines lie outside the view.
    QVERIFY(details->verticalScrollBar()->maximum() > 0);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
             QStringLiteral("100 channels imported, 2 rows skipped"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Import CSV"));
    // Enter closes it: Close is the default button, so the OK-like key never lands on Copy.
    QTest::keyClick(&window, Qt::Key_Return);
    QVERIFY(!window.isVisible());
}

void tst_Report::copyPutsTheWholeTextOnTheClipboard()
{
    const Report r = longReport();
    frmReport window(r);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdCopy")), Qt::LeftButton);
    const QString text = QGuiApplication::clipboard()->text();
    // A blank line separates the summary and the sections, and lines below a heading are indented
    // by two spaces.
    QVERIFY(text.startsWith(QStringLiteral("100 channels imported, 2 rows skipped\n\nNames shortened to 5 characters:\n"
                                           "  channels 1-46\n\nSkipped, outside 136-174 MHz:\n  line 2\n")));
    // The text ends with its last line, without a line break after it.
    QVERIFY(text.endsWith(QStringLiteral("  line 401")));
    QCOMPARE(text, r.text());
    QVERIFY(window.isVisible());
}

// With no sections there is nothing to list: the details box stays hidden and text() is the
// summary alone, without trailing blank lines.
void tst_Report::summaryAloneHidesTheDetails()
{
    Report r;
    r.summary = QStringLiteral("The radio holds this data.");
    frmReport window(r);
    window.show();
    QVERIFY(!window.findChild<QPlainTextEdit*>(QStringLiteral("txtDetails"))->isVisible());
    QCOMPARE(r.text(), QStringLiteral("The radio holds this data."));
}

void tst_Report::screenReaderHearsTheSummaryAndEveryLine()
{
    frmReport window(longReport());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The dialog's description is what a reader says when it opens; the
    // label is spoken by its text, not by what it is.
    const QString summary = QStringLiteral("100 channels imported, 2 rows skipped");
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Description), summary);
    QAccessibleInterface* label =
        QAccessible::queryAccessibleInterface(window.findChild<QLabel*>(QStringLiteral("lblSummary")));
    QCOMPARE(label->text(QAccessible::Name), summary);

    // The details are reached with Tab and read line by line with the arrows.
    auto* details = window.findChild<QPlainTextEdit*>(QStringLiteral("txtDetails"));
    // The number of Tab presses is bounded so that an unreachable details box fails the next check
    // instead of looping forever.
    for (int i = 0; i < 4 && QApplication::focusWidget() != details; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), details);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(details)->textInterface();
    QVERIFY(text);
    // Asks for the caret position anew at each call, so it follows the keys sent in between.
    // trimmed() drops the indent and any line break that comes with the line.
    const auto lineAtCaret = [text] {
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    };
    QCOMPARE(lineAtCaret(), QStringLiteral("Names shortened to 5 characters:"));
    QTest::keyClick(details, Qt::Key_Down);
    QCOMPARE(lineAtCaret(), QStringLiteral("channels 1-46"));
    // Ctrl+End jumps to the end of the text, where the last of the 400 lines must be readable
    // without stepping through the others.
    QTest::keyClick(details, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(lineAtCaret(), QStringLiteral("line 401"));
    // Reading never changes the text.
    QCOMPARE(details->toPlainText(), longReport().details());
}

QTEST_MAIN(tst_Report)
#include "tst_report.moc"
