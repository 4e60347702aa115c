// The user manual behind F1: the section of the window in front, the help
// window's contents, Back and Forward and its find bar, and the manual
// itself holding every section that F1 can lead to.

#include "MainWindowFixture.h"
#include "NeedsSimulator.h"
#include "SimProcess.h"

#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/help/HelpController.h"
#include "ui/help/HelpManual.h"
#include "ui/help/HelpTopics.h"
#include "ui/main/VfoFrame.h"
#include "ui/help/frmHelp.h"
#include "ui/dialogs/frmImportPlacement.h"
#include "ui/main/frmMain.h"
#include "ui/dialogs/frmReport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;
using ostrilo::test::SimProcess;
using ostrilo::test::whenModalUp;

namespace {

frmHelp* helpOf(const MainWindowFixture& f) { return f.window().helpDesk().window(); }

// A key as the window system delivers it, to the focus of `widget`'s window:
// shortcuts and modal blocking apply as for a person's key.
void typeInto(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(widget->window()->windowHandle(), c.toLatin1());
}

// The heading titles of the manual's sections, in order.
QStringList sectionTitles(const QTextDocument& document)
{
    QStringList titles;
    for (const auto& heading : HelpManual::headings(document))
        if (heading.level == 2)
            titles << heading.title;
    return titles;
}

// Where the heading with `anchor` begins in the document, or -1.
int headingPosition(const QTextDocument& document, const QString& anchor)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return block.position();
    return -1;
}

// Opens the window `opener` names: a menu item, one of the main window's
// buttons, the import's placement question, or a report with the caption
// after "report:" (the scripted dialogs would show neither of the last two).
void open(MainWindowFixture& f, const QString& opener)
{
    frmMain& w = f.window();
    const QString reportPrefix = QStringLiteral("report:");
    if (opener.startsWith(reportPrefix)) {
        Report report;
        report.caption = opener.mid(reportPrefix.size());
        report.summary = QStringLiteral("1 channel imported");
        report.sections.append({QStringLiteral("Names shortened to 5 characters:"), {QStringLiteral("channel 1")}});
        frmReport(report, &w).exec();
    } else if (opener == QLatin1String("Import placement"))
        frmImportPlacement(CsvPlacement{false, 1}, &w).exec();
    else if (opener == QLatin1String("Channel Edit"))
        QTest::mouseClick(w.Command2(), Qt::LeftButton);
    else if (opener == QLatin1String("More"))
        QTest::mouseClick(w.fraVfo()->Command1(), Qt::LeftButton);
    else if (opener == QLatin1String("Memory Map"))
        w.OpenMemoryMap();
    else
        f.action(opener)->trigger();
}

} // namespace

class tst_Help : public QObject {
    Q_OBJECT

private slots:
    void manualHoldsEverySectionF1LeadsTo();
    void f1InADialogOpensItsSection_data();
    void f1InADialogOpensItsSection();
    void f1InAMessageOverADialog();
    void f1InTheMainWindowFollowsTheFocus_data();
    void f1InTheMainWindowFollowsTheFocus();
    void f1OnAHighlightedMenuItem_data();
    void f1OnAHighlightedMenuItem();
    void closingTheManualGivesTheFocusBack_data();
    void closingTheManualGivesTheFocusBack();
    void f1CommitsTheCellBeingTyped();
    void userManualFromTheAboutMenu();
    void backAndForward();
    void findBar();
    void contentsFollowAFind();
    void everyButtonIsInTheTabOrder();
    void closingTheProgramWithTheManualOpen();
};

void tst_Help::manualHoldsEverySectionF1LeadsTo()
{
    QTextDocument document;
    document.setHtml(HelpManual::html());
    const auto headings = HelpManual::headings(document);
    QVERIFY(headings.size() > 20);

    // Every heading can be gone to, and no anchor is there twice.
    QSet<QString> anchors;
    for (const auto& heading : headings) {
        QVERIFY2(!heading.anchor.isEmpty(), qPrintable(heading.title + " has no id"));
        QVERIFY2(!anchors.contains(heading.anchor), qPrintable(heading.anchor + " twice"));
        anchors.insert(heading.anchor);
    }
    for (const QString& topic : AllHelpTopics())
        QVERIFY2(anchors.contains(topic), qPrintable("no section " + topic));
    QVERIFY(anchors.contains(QStringLiteral("help-window")));

    // The pages come together in the order of their file names.
    const QStringList titles = sectionTitles(document);
    QVERIFY(titles.indexOf(QStringLiteral("The main window")) < titles.indexOf(QStringLiteral("Trouble-shooting")));
}

void tst_Help::f1InADialogOpensItsSection_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("manualOpenBefore");
    QTest::newRow("Channel Edit") << "Channel Edit" << "channel-edit" << false;
    QTest::newRow("VFO Edit") << "More" << "vfo-edit" << false;
    QTest::newRow("Option Features") << "mnuEdit_OptFeatures" << "option-features" << false;
    QTest::newRow("Model Information") << "mnuModel_Info" << "model" << false;
    QTest::newRow("Memory Map") << "Memory Map" << "memory-map" << false;
    QTest::newRow("Embedded Message") << "mnuEdit_EmbMsg" << "embedded-message" << false;
    QTest::newRow("Radio") << "mnuEdit_ANI" << "radio-presets" << false;
    QTest::newRow("Port Devices") << "mnuCOM_PortDevices" << "port-devices" << false;
    QTest::newRow("About") << "mnuHelp_About" << "about" << false;
    QTest::newRow("transfer window") << "mnuProgram_Read" << "transfer-window" << false;
    QTest::newRow("Import CSV placement") << "Import placement" << "csv-placement" << false;
    // One report window for several commands: each caption has its section.
    QTest::newRow("Import CSV report") << "report:Import CSV" << "csv-report" << false;
    QTest::newRow("Paste from Clipboard report") << "report:Paste from Clipboard" << "grid-clipboard" << false;
    QTest::newRow("Verify Radio report") << "report:Verify Radio" << "verify-radio" << false;
    // Open beside the main window first, then blocked by the dialog until F1 there.
    QTest::newRow("VFO Edit, manual open before") << "More" << "vfo-edit" << true;
}

void tst_Help::f1InADialogOpensItsSection()
{
    QFETCH(QString, opener);
    QFETCH(QString, topic);
    QFETCH(bool, manualOpenBefore);
    MainWindowFixture f;
    f.startShown();
    // The transfer window needs a radio that answers, slowly enough to press F1.
    SimProcess sim;
    if (opener == QLatin1String("mnuProgram_Read")) {
        OSTRILO_NEEDS_SIMULATOR();
        QVERIFY(sim.start({QStringLiteral("--blank"), QStringLiteral("vhf"), QStringLiteral("--pace")}));
        f.settings().setPortDevice(1, sim.ptyPath());
    }
    if (manualOpenBefore) {
        f.action(QStringLiteral("mnuHelp_Manual"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(helpOf(f)));
        QApplication::setActiveWindow(&f.window());
    }

    bool checked = false;
    whenModalUp([&](QWidget* dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        typeInto(dialog, Qt::Key_F1);
        frmHelp* help = helpOf(f);
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->currentTopic(), topic);
        QVERIFY(help->contents()->currentItem());
        QVERIFY(help->contents()->currentItem()->isSelected());
        QCOMPARE(help->contents()->currentItem()->data(0, Qt::UserRole).toString(), topic);
        // The section's heading is at the top of the text.
        const QTextBlock top = help->browser()->cursorForPosition(QPoint(4, 4)).block();
        QVERIFY2(top.blockFormat().headingLevel() >= 2, qPrintable(top.text()));
        // The dialog stays modal and open, and the manual still takes keys.
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QVERIFY(QTest::qWaitForWindowActive(help));
        QCOMPARE(QApplication::focusWidget(), help->browser());
        typeInto(help, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(help->findBar()->isVisible());
        typeText(help->findBox(), QStringLiteral("radio"));
        QCOMPARE(help->findBox()->text(), QStringLiteral("radio"));
        QCOMPARE(help->browser()->textCursor().selectedText().toLower(), QStringLiteral("radio"));
        QVERIFY(dialog->isVisible());
        checked = true;
    });
    open(f, opener);
    QVERIFY(checked);
    // Once the dialog has gone the manual is a window of its own again.
    QVERIFY(helpOf(f)->isVisible());
    QTRY_COMPARE(helpOf(f)->windowHandle()->transientParent(), nullptr);
}

void tst_Help::f1InAMessageOverADialog()
{
    MainWindowFixture f;
    f.startShown();
    bool checked = false;
    whenModalUp([&](QWidget* dialog) {
        // A message box the dialog shows: F1 there tells about the dialog.
        whenModalUp([&](QWidget* message) {
            QVERIFY(message != dialog);
            QVERIFY(QTest::qWaitForWindowActive(message));
            typeInto(message, Qt::Key_F1);
            QCOMPARE(helpOf(f)->currentTopic(), QStringLiteral("channel-edit"));
            QCOMPARE(helpOf(f)->windowHandle()->transientParent(), message->windowHandle());
        });
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Ostrilo"), QStringLiteral("Frequency is out of range."),
                        QMessageBox::Ok, dialog);
        box.exec();
        // With the message gone the manual goes on taking keys beside the dialog.
        QTRY_COMPARE(helpOf(f)->windowHandle()->transientParent(), dialog->windowHandle());
        QApplication::setActiveWindow(helpOf(f));
        QVERIFY(QTest::qWaitForWindowActive(helpOf(f)));
        typeInto(helpOf(f), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(helpOf(f)->findBar()->isVisible());
        checked = true;
    });
    open(f, QStringLiteral("Channel Edit"));
    QVERIFY(checked);
}

void tst_Help::f1InTheMainWindowFollowsTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("topic");
    QTest::newRow("grid") << "msgMemChannel" << "channel-grid";
    QTest::newRow("VFO frequency") << "txtVfoFreq_0" << "vfo-frame";
    QTest::newRow("VFO step list") << "cboVfoStep" << "vfo-frame";
    // A button that opens a dialog leads to that dialog's section.
    QTest::newRow("Channel Edit button") << "Command2" << "channel-edit";
    QTest::newRow("More button") << "Command1" << "vfo-edit";
    QTest::newRow("find bar") << "txtFind" << "grid-find";
}

void tst_Help::f1InTheMainWindowFollowsTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(QString, topic);
    MainWindowFixture f;
    frmMain& w = f.startShown();
    auto* target = w.findChild<QWidget*>(focus);
    QVERIFY(target);
    if (focus == QLatin1String("txtFind"))
        f.action(QStringLiteral("mnuEdit_Find"))->trigger(); // the bar is hidden until then
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    typeInto(&w, Qt::Key_F1);
    frmHelp* help = helpOf(f);
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->currentTopic(), topic);
    // The main window is no owner of the manual: each can be in front.
    QCOMPARE(help->windowHandle()->transientParent(), nullptr);
    // The text has the focus, at the first opening and at every later one,
    // so that a screen reader reads the section.
    QVERIFY(QTest::qWaitForWindowActive(help));
    QCOMPARE(QApplication::focusWidget(), help->browser());
    QCOMPARE(help->contents()->currentItem()->data(0, Qt::UserRole).toString(), topic);
    help->contents()->setFocus();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    typeInto(&w, Qt::Key_F1);
    QVERIFY(QTest::qWaitForWindowActive(help));
    QCOMPARE(QApplication::focusWidget(), help->browser());
}

void tst_Help::f1OnAHighlightedMenuItem_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("topic");
    QTest::newRow("Embedded Message") << "mnuEdit" << "mnuEdit_EmbMsg" << "embedded-message";
    QTest::newRow("Import CSV") << "mnuFile" << "mnuFile_ImportCsv" << "csv-import";
    QTest::newRow("Export PDF") << "mnuFile" << "mnuFile_ExportPdf" << "printing";
    QTest::newRow("Open, by its help number") << "mnuFile" << "mnuFile_Open" << "menu-file";
    QTest::newRow("Find") << "mnuEdit" << "mnuEdit_Find" << "grid-find";
    QTest::newRow("Read from Radio") << "mnuProgram" << "mnuProgram_Read" << "reading";
    QTest::newRow("Write to Radio") << "mnuProgram" << "mnuProgram_Write" << "writing";
    QTest::newRow("Verify Radio") << "mnuProgram" << "mnuProgram_Verify" << "verify-radio";
    QTest::newRow("Verify After Writing") << "mnuProgram" << "mnuProgram_VerifyAfterWriting"
                                          << "verify-after-writing";
    // An item without a topic of its own leads to its menu's.
    QTest::newRow("COM2") << "mnuCOM" << "mnuCOM_COM2" << "menu-com-port";
    QTest::newRow("Port Devices") << "mnuCOM" << "mnuCOM_PortDevices" << "port-devices";
}

void tst_Help::f1OnAHighlightedMenuItem()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, topic);
    MainWindowFixture f;
    frmMain& w = f.startShown();
    auto* popup = w.findChild<QMenu*>(menu);
    popup->popup(w.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QAction* action = f.action(item);
    const bool checked = action->isChecked();
    popup->setActiveAction(action);

    QTest::keyClick(popup, Qt::Key_F1);
    QVERIFY(!popup->isVisible());
    QCOMPARE(helpOf(f)->currentTopic(), topic);
    // The item was not chosen: no dialog opened, nothing checked.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(action->isChecked(), checked);
}

void tst_Help::closingTheManualGivesTheFocusBack_data()
{
    QTest::addColumn<bool>("highlightTitleOnly");
    QTest::newRow("item of an open menu") << false;
    QTest::newRow("menu title in the bar") << true;
}

void tst_Help::closingTheManualGivesTheFocusBack()
{
    QFETCH(bool, highlightTitleOnly);
    MainWindowFixture f;
    frmMain& w = f.startShown();
    ChannelGrid& grid = f.grid();
    grid.setFocus();
    grid.setCurrentGridCell(5, ChannelGrid::RxColumn);
    QCOMPARE(QApplication::focusWidget(), &grid);

    // The keyboard's way into the menus, F1 over them, Esc out of the manual.
    if (highlightTitleOnly) {
        // Alt alone highlights the first title; the arrows move along the bar.
        QTest::keyClick(w.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QTRY_VERIFY(w.menuBar()->activeAction());
        QCOMPARE(QApplication::focusWidget(), w.menuBar());
        typeInto(&w, Qt::Key_F1);
        QCOMPARE(helpOf(f)->currentTopic(), QStringLiteral("menu-file"));
    } else {
        typeInto(&w, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->objectName(), QStringLiteral("mnuProgram"));
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), f.action(QStringLiteral("mnuProgram_Write")));
        QTest::keyClick(menu, Qt::Key_F1);
        QCOMPARE(helpOf(f)->currentTopic(), QStringLiteral("writing"));
    }
    frmHelp* help = helpOf(f);
    QVERIFY(QTest::qWaitForWindowActive(help));
    typeInto(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());

    // The window manager gives the main window back its turn.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), &grid);
    QCOMPARE(w.menuBar()->activeAction(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // And the keys work there again.
    typeInto(&w, Qt::Key_Down);
    QCOMPARE(grid.currentChannel(), 6);
}

void tst_Help::f1CommitsTheCellBeingTyped()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    ChannelGrid& grid = f.grid();
    grid.setFocus();
    grid.setCurrentGridCell(3, ChannelGrid::RxColumn);
    typeText(&grid, QStringLiteral("145.5"));
    QVERIFY(grid.isEditing());

    typeInto(&w, Qt::Key_F1);
    QVERIFY(!grid.isEditing());
    QCOMPARE(grid.cellText(3, ChannelGrid::RxColumn), QStringLiteral("145.50000"));
    QVERIFY(f.app().IsImageModified());
    QCOMPARE(helpOf(f)->currentTopic(), QStringLiteral("channel-grid"));
}

void tst_Help::userManualFromTheAboutMenu()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    QAction* item = f.action(QStringLiteral("mnuHelp_Manual"));
    QCOMPARE(item->text(), QStringLiteral("User &Manual"));
    auto* about = w.findChild<QMenu*>(QStringLiteral("mnuHelp"));
    QCOMPARE(about->actions().first(), item);

    item->trigger();
    frmHelp* help = helpOf(f);
    QVERIFY(help && help->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->currentTopic(), QString());
    QCOMPARE(help->browser()->verticalScrollBar()->value(), 0);

    // The contents are the manual's own sections, with their parts beneath.
    QStringList listed;
    for (int i = 0; i < help->contents()->topLevelItemCount(); ++i)
        listed << help->contents()->topLevelItem(i)->text(0);
    QCOMPARE(listed, sectionTitles(*help->browser()->document()));
    QTreeWidgetItem* mainWindow = help->contents()->findItems(QStringLiteral("The main window"), Qt::MatchExactly).value(0);
    QVERIFY(mainWindow && mainWindow->childCount() > 0);

    // It fits the screen it opens on, placed in its middle with room for the
    // title bar a window manager adds, which would otherwise push it off a
    // small screen's bottom.
    const QRect available = help->screen()->availableGeometry();
    QVERIFY(available.contains(help->frameGeometry()));
    QVERIFY2(available.adjusted(0, 30, 0, -10).contains(help->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(help->x()).arg(help->y()).arg(help->width()).arg(help->height())));

    // A second time it is the same window, not another one.
    help->showTopic(QStringLiteral("csv"));
    item->trigger();
    QCOMPARE(helpOf(f), help);
    QCOMPARE(help->currentTopic(), QString());
}

void tst_Help::backAndForward()
{
    MainWindowFixture f;
    f.startShown();
    f.action(QStringLiteral("mnuHelp_Manual"))->trigger();
    frmHelp* help = helpOf(f);
    QVERIFY(QTest::qWaitForWindowActive(help));
    auto* back = help->findChild<QAction*>(QStringLiteral("actBack"));
    auto* forward = help->findChild<QAction*>(QStringLiteral("actForward"));
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // Two sections chosen in the contents, by keyboard.
    QTreeWidget* contents = help->contents();
    for (const QString& title : {QStringLiteral("Channel Edit"), QStringLiteral("Trouble-shooting")}) {
        QTreeWidgetItem* item = contents->findItems(title, Qt::MatchExactly).value(0);
        QVERIFY(item);
        contents->setFocus();
        contents->setCurrentItem(item);
        typeInto(contents, Qt::Key_Return);
    }
    QCOMPARE(help->currentTopic(), QStringLiteral("troubleshooting"));
    QVERIFY(back->isEnabled());

    typeInto(help, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(help->currentTopic(), QStringLiteral("channel-edit"));
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Channel Edit"));
    QVERIFY(forward->isEnabled());
    typeInto(help, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(help->currentTopic(), QString());
    QVERIFY(!back->isEnabled());

    // Forward with the toolbar button, twice.
    auto* bar = help->findChild<QToolBar*>(QStringLiteral("tlbHelp"));
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(bar->widgetForAction(forward), Qt::LeftButton);
    QCOMPARE(help->currentTopic(), QStringLiteral("troubleshooting"));
    QVERIFY(!forward->isEnabled());

    // A link in the text is a step too.
    help->browser()->setSource(HelpManual::url(QStringLiteral("command-line")));
    typeInto(help, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(help->currentTopic(), QStringLiteral("troubleshooting"));

    // F1 in the manual tells how to use the manual.
    typeInto(help, Qt::Key_F1);
    QCOMPARE(help->currentTopic(), QStringLiteral("help-window"));
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Using this manual"));
}

void tst_Help::findBar()
{
    MainWindowFixture f;
    f.startShown();
    f.action(QStringLiteral("mnuHelp_Manual"))->trigger();
    frmHelp* help = helpOf(f);
    QVERIFY(QTest::qWaitForWindowActive(help));
    QVERIFY(!help->findBar()->isVisible());

    typeInto(help, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(help->findBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), help->findBox());

    // Typing finds as it goes, whatever the case; Enter goes on to the next
    // place and, past the last one, round to the first.
    typeText(help->findBox(), QStringLiteral("DIALOUT"));
    QTextCursor found = help->browser()->textCursor();
    QCOMPARE(found.selectedText(), QStringLiteral("dialout"));
    const int first = found.selectionStart();
    QList<int> places{first};
    for (int i = 0; i < 20; ++i) {
        typeInto(help->findBox(), Qt::Key_Return);
        const int at = help->browser()->textCursor().selectionStart();
        if (at == first)
            break;
        QVERIFY2(at > places.last(), "the next place lies further on");
        places << at;
    }
    QCOMPARE(help->browser()->textCursor().selectionStart(), first);
    QVERIFY2(places.size() >= 2, "the manual names the group in more than one place");
    // Shift+Enter goes back, round to the last one.
    typeInto(help->findBox(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(help->browser()->textCursor().selectionStart(), places.last());
    QVERIFY(help->findStatus()->text().isEmpty());

    // A word the manual does not hold: said so, and the last match stays.
    help->findBox()->setText(QStringLiteral("zqxv"));
    typeInto(help->findBox(), Qt::Key_Return);
    QCOMPARE(help->findStatus()->text(), QStringLiteral("Not found"));
    QCOMPARE(help->browser()->textCursor().selectionStart(), places.last());

    // A new search starts from the section in view, not from the last match.
    help->showTopic(QStringLiteral("csv"));
    help->findBox()->selectAll();
    typeText(help->findBox(), QStringLiteral("radio"));
    const int csv = headingPosition(*help->browser()->document(), QStringLiteral("csv"));
    QVERIFY(csv > 0);
    QVERIFY(help->browser()->textCursor().selectionStart() > csv);
    // The last match lies in a later section: going on from it would land past it.
    QVERIFY(places.last() > csv);
    QVERIFY(help->browser()->textCursor().selectionStart() < places.last());

    // Esc closes the bar first, then the window.
    typeInto(help->findBox(), Qt::Key_Escape);
    QVERIFY(!help->findBar()->isVisible());
    QVERIFY(help->isVisible());
    typeInto(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
}

void tst_Help::contentsFollowAFind()
{
    MainWindowFixture f;
    f.startShown();
    f.action(QStringLiteral("mnuHelp_Manual"))->trigger();
    frmHelp* help = helpOf(f);
    QVERIFY(QTest::qWaitForWindowActive(help));
    help->showTopic(QStringLiteral("vfo-frame"));
    typeInto(help, Qt::Key_F, Qt::ControlModifier);
    // Only the simulator's part of a section names this option.
    typeText(help->findBox(), QStringLiteral("drop-write-at-row"));
    const int found = help->browser()->textCursor().selectionStart();
    QVERIFY(found > headingPosition(*help->browser()->document(), QStringLiteral("simulator")));
    QTreeWidgetItem* current = help->contents()->currentItem();
    QVERIFY(current && current->isSelected());
    QCOMPARE(current->data(0, Qt::UserRole).toString(), QStringLiteral("simulator"));
    // A match in a section's own text, before its first part, marks the section.
    help->findBox()->selectAll();
    typeText(help->findBox(), QStringLiteral("holds the menu bar"));
    QCOMPARE(help->contents()->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("main-window"));
}

void tst_Help::everyButtonIsInTheTabOrder()
{
    MainWindowFixture f;
    f.startShown();
    f.action(QStringLiteral("mnuHelp_Manual"))->trigger();
    frmHelp* help = helpOf(f);
    QVERIFY(QTest::qWaitForWindowActive(help));
    help->showTopic(QStringLiteral("csv")); // Back enabled
    typeInto(help, Qt::Key_F, Qt::ControlModifier);
    auto* bar = help->findChild<QToolBar*>(QStringLiteral("tlbHelp"));
    QStringList expected;
    for (const char* name : {"actBack", "actForward", "actStart", "actFind"}) {
        auto* action = help->findChild<QAction*>(QLatin1String(name));
        if (action->isEnabled())
            expected << bar->widgetForAction(action)->objectName();
    }
    QCOMPARE(expected.size(), 3); // Forward has nowhere to go yet
    // In reading order, from the buttons at the top down to the find bar.
    QWidget* first = bar->widgetForAction(help->findChild<QAction*>(QStringLiteral("actBack")));
    first->setFocus(Qt::TabFocusReason);
    // Inside the text Tab goes from link to link before it leaves.
    QList<QWidget*> order;
    for (int i = 0; i < 500 && order.size() < 6; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (order.isEmpty() || order.last() != now)
            order << now;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    QList<QWidget*> wanted{first,
                           bar->widgetForAction(help->findChild<QAction*>(QStringLiteral("actStart"))),
                           bar->widgetForAction(help->findChild<QAction*>(QStringLiteral("actFind"))),
                           help->contents(), help->browser(), help->findBox()};
    QCOMPARE(order.mid(0, wanted.size()), wanted);
    // Space on a button does what a click does.
    bar->widgetForAction(help->findChild<QAction*>(QStringLiteral("actStart")))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(help->currentTopic(), QString());
}

void tst_Help::closingTheProgramWithTheManualOpen()
{
    MainWindowFixture f;
    frmMain& w = f.startShown();
    f.action(QStringLiteral("mnuHelp_Manual"))->trigger();
    QVERIFY(helpOf(f)->isVisible());
    // Closing the main window ends the program's event loop although the
    // manual is still open; if it did not, the guard would end it with 1.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(tst_Help)
#include "tst_help.moc"
