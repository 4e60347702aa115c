// What a screen reader finds in each window: every control that can take
// the focus has a name of its own and a role, Tab reaches every one of them,
// and no label's mnemonic takes a key another control already has.

#include "AccessibilityOn.h"
#include "MainWindowFixture.h"

#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "ui/grid/ChannelFindBar.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/VfoFrame.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/transfer/frmClone.h"
#include "ui/dialogs/frmEmbMsg.h"
#include "ui/help/frmHelp.h"
#include "ui/dialogs/frmImportPlacement.h"
#include "ui/main/frmMain.h"
#include "ui/dialogs/frmMemoryMap.h"
#include "ui/dialogs/frmModelInfo.h"
#include "ui/dialogs/frmMrEdit.h"
#include "ui/dialogs/frmOptFeatures.h"
#include "ui/dialogs/frmPortDevices.h"
#include "ui/dialogs/frmRadio.h"
#include "ui/dialogs/frmReport.h"
#include "ui/dialogs/frmVfoEdit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTest>

#include <functional>
#include <memory>

using namespace ostrilo;
using ostrilo::test::MainWindowFixture;

namespace {

// A window as a test opens it: the main window belongs to the fixture, a
// dialog to the test.
struct OpenWindow {
    // Not an owner: it points at the object in `owned`, or at the fixture's main window when
    // `owned` is null.
    QWidget* window = nullptr;
    std::unique_ptr<QWidget> owned;
    // False keeps openRow() from showing the window; the Tab test then skips the row.
    bool shown = true;
};

template <typename Dialog>
OpenWindow dialog(std::unique_ptr<Dialog> d)
{
    // The raw pointer is taken before the move, because `d` is null afterwards.
    OpenWindow w;
    w.window = d.get();
    w.owned = std::move(d);
    return w;
}

// One row per window or dialog of the program; a new window gets a row here.
struct WindowRow {
    // Also the row's data tag, which isKnownClash() compares with its own list; a renamed window
    // must be renamed there too.
    const char* name;
    std::function<OpenWindow(MainWindowFixture&)> open;
};

// The tests refer to a row by its index, and the window is built only when the row runs, from that
// row's own fixture.
const WindowRow kWindows[] = {
    {"main window", [](MainWindowFixture& fx) { return OpenWindow{&fx.window(), nullptr}; }},
    {"Option Features, page 1",
     [](MainWindowFixture& fx) { return dialog(std::make_unique<frmOptFeatures>(fx.app(), fx.dialogs, &fx.window())); }},
    {"Option Features, page 2",
     [](MainWindowFixture& fx) {
         auto d = std::make_unique<frmOptFeatures>(fx.app(), fx.dialogs, &fx.window());
         // Pages count from 0. The page is chosen before the window is shown, because the Tab test
         // expects only controls that are visible, so each page needs a row of its own.
         d->findChild<QTabWidget*>()->setCurrentIndex(1);
         return dialog(std::move(d));
     }},
    {"Channel Edit",
     [](MainWindowFixture& fx) {
         // Channel 1 is the one init() has put in use.
         return dialog(std::make_unique<frmMrEdit>(fx.app(), fx.dialogs, fx.grid(), 1, &fx.window()));
     }},
    {"VFO Edit",
     [](MainWindowFixture& fx) { return dialog(std::make_unique<frmVfoEdit>(fx.app(), fx.dialogs, fx.vfo(), &fx.window())); }},
    {"Model Info",
     [](MainWindowFixture& fx) { return dialog(std::make_unique<frmModelInfo>(fx.app(), fx.dialogs, &fx.window())); }},
    {"Memory Map", [](MainWindowFixture& fx) { return dialog(std::make_unique<frmMemoryMap>(fx.app(), &fx.window())); }},
    {"Embedded Message", [](MainWindowFixture& fx) { return dialog(std::make_unique<frmEmbMsg>(fx.app(), &fx.window())); }},
    {"Radio", [](MainWindowFixture& fx) { return dialog(std::make_unique<frmRadio>(fx.app(), fx.dialogs, &fx.window())); }},
    {"About", [](MainWindowFixture& fx) { return dialog(std::make_unique<frmAbout>(&fx.window())); }},
    {"Port Devices", [](MainWindowFixture& fx) { return dialog(std::make_unique<frmPortDevices>(fx.settings(), &fx.window())); }},
    {"Import placement",
     [](MainWindowFixture& fx) {
         CsvPlacement proposed;
         proposed.inOrder = true;
         proposed.start = 5;
         return dialog(std::make_unique<frmImportPlacement>(proposed, &fx.window()));
     }},
    {"Report",
     [](MainWindowFixture& fx) {
         Report r;
         r.summary = QStringLiteral("2 channels imported");
         r.sections << ReportSection{QStringLiteral("Names shortened to 5 characters:"), {QStringLiteral("channels 1-2")}};
         return dialog(std::make_unique<frmReport>(r, &fx.window()));
     }},
    {"User Manual", [](MainWindowFixture&) { return dialog(std::make_unique<frmHelp>()); }},
    {"Main window, find bar open",
     [](MainWindowFixture& fx) {
         // The bar belongs to the main window, so the row returns that window again with nothing
         // to own.
         fx.window().findChild<ChannelFindBar*>()->open();
         return OpenWindow{&fx.window(), nullptr};
     }},
    // Shown, it would start a transfer; its controls are named all the same.
    {"Transfer",
     [](MainWindowFixture& fx) {
         OpenWindow w = dialog(std::make_unique<frmClone>(fx.app(), fx.dialogs, fx.settings(), &fx.window()));
         w.shown = false;
         return w;
     }},
};

// On a page the window would show: a page of a tabbed control counts even
// while another page is up.
bool onShownPage(const QWidget* w, const QWidget* window)
{
    // isHidden() tells of a widget's own hidden state, whereas isVisible() would be false
    // throughout a window that is not shown, such as the transfer row. A page in a stacked widget
    // is hidden while another is up, so it is let through. The walk stops before it tests the
    // window itself.
    for (; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    return w == window;
}

// Every control of the window that can take the focus, in creation order.
QList<QWidget*> focusable(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren() also goes into child windows, whose controls belong to another window()
        // and are dropped here. A widget with a focus proxy passes the focus on, so it is no stop
        // of its own.
        if (w->window() != window || w->focusPolicy() == Qt::NoFocus || w->focusProxy())
            continue;
        if (onShownPage(w, window))
            found << w;
    }
    return found;
}

// The text of the first static text among the label relations, or an empty string when there is
// none.
QString label(QAccessibleInterface* iface)
{
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        if (other->role() == QAccessible::StaticText)
            return other->text(QAccessible::Name);
    return {};
}

// What a screen reader announces as the control's name. Qt on Linux names a
// list by its current entry and hands over the label as a relation, which
// the reader speaks; a list without a label it describes.
QString spokenName(QAccessibleInterface* iface)
{
    const QString name = iface->text(QAccessible::Name);
    // Only a list whose name merely repeats its value needs the detour. One that shows "Low" and
    // has both name and value "Low" is spoken by its label, or by its description if it has no
    // label; a list with a different name keeps that name.
    if (iface->role() != QAccessible::ComboBox || name != iface->text(QAccessible::Value) || name.isEmpty())
        return name;
    if (const QString labelText = label(iface); !labelText.isEmpty())
        return labelText;
    return iface->text(QAccessible::Description);
}

// Class and object name, which identify a control in the failure texts even when it has no
// accessible name.
QString describe(const QWidget* w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// The Alt+letter keys the window's own texts claim: buttons, labels that
// pass the key to their control, tab captions and the menu bar's titles.
QMap<int, QStringList> mnemonics(QWidget* window)
{
    // Maps the combined key code to the controls that claim it; more than one owner under a key is
    // a clash.
    QMap<int, QStringList> byKey;
    auto note = [&](const QString& text, const QString& owner) {
        // "&More" gives Alt+M. A text without a mnemonic gives an empty sequence and is left out.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            byKey[key[0].toCombined()] << owner;
    };
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->window() == window)
            note(button->text(), describe(button));
    // Without a buddy a label has no control to pass the key to, so its text claims nothing.
    for (auto* text : window->findChildren<QLabel*>())
        if (text->window() == window && text->buddy())
            note(text->text(), describe(text));
    for (auto* tabs : window->findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            note(tabs->tabText(i), describe(tabs));
    // Only the titles on the bar are noted, since the entries inside a menu answer to their
    // letters once that menu is open.
    if (auto* main = qobject_cast<frmMain*>(window))
        for (QAction* menu : main->menuBar()->actions())
            note(menu->text(), menu->objectName());
    return byKey;
}

// Clashes the program's own captions have always had; Qt takes turns
// between the two on each press. "&More" of the VFO frame and the "&Model" menu.
struct KnownClash {
    const char* window;
    const char* key;
};
// Keys are written as QKeySequence::toString() gives them by default, in its portable form,
// because they are compared as text.
constexpr KnownClash kKnownClashes[] = {{"main window", "Alt+M"}, {"Main window, find bar open", "Alt+M"}};

bool isKnownClash(const QString& key)
{
    // Window and key must both match, so Alt+M claimed twice in a dialog still fails.
    for (const KnownClash& known : kKnownClashes)
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String(known.window) && key == QLatin1String(known.key))
            return true;
    return false;
}

} // namespace

class tst_Accessibility : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, so each window starts from a fresh
    // fixture.
    void init();
    void cleanup();

    void everyControlHasANameAndARole_data();
    void everyControlHasANameAndARole();
    void tabReachesEveryControl_data();
    void tabReachesEveryControl();
    void mnemonicsDoNotClash_data();
    void mnemonicsDoNotClash();
    void gridEditorsSayWhatAndWhere();
    void dialogsSayWhere();
    void findTellsAScreenReader();

private:
    void windowRows();
    OpenWindow openRow();

    // Must outlive the OpenWindow of a test, whose dialog may be a child of the main window and
    // work on the fixture's data. The tests keep that as a local, which is gone before cleanup()
    // runs.
    std::unique_ptr<MainWindowFixture> fx_;
};

void tst_Accessibility::init()
{
    fx_ = std::make_unique<MainWindowFixture>();
    fx_->startShown();
    // A channel in use, so that the channel dialog has every control enabled.
    fx_->grid().setCurrentGridCell(1, ChannelGrid::RxColumn);
    fx_->grid().OpenCellEditor();
    // Typed into the grid's own editor and then committed, so the channel comes into use the way
    // it does for a user.
    QTest::keyClicks(fx_->grid().txtMemChannel(), QStringLiteral("145.5"));
    fx_->grid().CommitCellEditor();
}

void tst_Accessibility::cleanup() { fx_.reset(); }

void tst_Accessibility::windowRows()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kWindows)); ++i)
        QTest::newRow(kWindows[i].name) << i;
}

OpenWindow tst_Accessibility::openRow()
{
    QFETCH(int, row);
    OpenWindow w = kWindows[row].open(*fx_);
    // The main window has no owner here and was already shown by the fixture; only dialogs are
    // shown and activated.
    if (w.shown && w.owned) {
        w.window->show();
        QApplication::setActiveWindow(w.window);
        w.window->activateWindow();
        // Just a warning, because names and mnemonics can be read from an inactive window; the Tab
        // test waits for the focus itself.
        if (!QTest::qWaitForWindowActive(w.window))
            qWarning("%s not active", kWindows[row].name);
    }
    return w;
}

void tst_Accessibility::everyControlHasANameAndARole_data() { windowRows(); }

// Gathers the faults of the whole window before it fails, so one run names each control that needs
// work.
void tst_Accessibility::everyControlHasANameAndARole()
{
    const OpenWindow w = openRow();
    const QList<QWidget*> controls = focusable(w.window);
    // Without this, a window in which no control was found would pass unchecked.
    QVERIFY(!controls.isEmpty());
    QMap<QString, QString> seen; // name -> control
    QStringList faults;
    for (QWidget* control : controls) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        if (!iface) {
            faults << describe(control) + ": no accessible interface";
            continue;
        }
        const QString name = spokenName(iface);
        // An empty name is reported but not stored, so two nameless controls give two "no name"
        // faults and not a duplicate.
        if (name.trimmed().isEmpty())
            faults << describe(control) + ": no name";
        else if (seen.contains(name))
            faults << describe(control) + ": named \"" + name + "\" as " + seen.value(name) + " is";
        else
            seen.insert(name, describe(control));
        // Client is the role Qt gives a plain widget by default, so it tells a screen reader
        // nothing about the kind of control.
        if (iface->role() == QAccessible::NoRole || iface->role() == QAccessible::Client)
            faults << describe(control) + ": no role of its own";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

void tst_Accessibility::tabReachesEveryControl_data() { windowRows(); }

// Presses Tab from wherever the focus starts, notes each widget that gets it and compares these
// with the controls Tab should reach.
void tst_Accessibility::tabReachesEveryControl()
{
    const OpenWindow w = openRow();
    if (!w.shown)
        QSKIP("not shown without starting a transfer");
    QList<QWidget*> expected;
    // Narrower than focusable(): a control on a page that is not up, a disabled one or one that
    // takes the focus only by click is no Tab stop at this moment.
    for (QWidget* control : focusable(w.window))
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
            expected << control;
    QVERIFY(!expected.isEmpty());

    // The focus can arrive some time after the window is activated, so the walk waits for it.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == w.window);
    QSet<QWidget*> reached;
    // Inside a page of text Tab goes from link to link before it leaves.
    qsizetype links = 0;
    // Counted in the HTML, one "href=" per link, to allow for the extra presses.
    for (auto* text : w.window->findChildren<QTextBrowser*>())
        links += text->toHtml().count(QStringLiteral("href="));
    // The bound ends a walk that is stuck: 10 controls and 4 links allow 38 presses. The count of
    // reached widgets only ends the loop early; the verdict comes from the comparison below.
    for (qsizetype presses = 0; presses < 3 * expected.size() + 2 * links && reached.size() < expected.size(); ++presses) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Noted before the key is pressed, so the control that had the focus at the start counts
        // too.
        reached.insert(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Tab stops once in a group of exclusive radio buttons; the arrows choose within it.
    auto reachedGroupOf = [&](const QWidget* control) {
        const auto* radio = qobject_cast<const QRadioButton*>(control);
        if (!radio || !radio->autoExclusive())
            return false;
        // Radio buttons with the same parent form the exclusive group, so one reached sibling
        // stands for the others.
        for (QWidget* other : reached)
            if (qobject_cast<QRadioButton*>(other) && other->parentWidget() == control->parentWidget())
                return true;
        return false;
    };
    QStringList missed;
    for (QWidget* control : expected)
        if (!reached.contains(control) && !reachedGroupOf(control))
            missed << describe(control);
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
    // Moving through the window must raise no message; the text of one that came up is shown in
    // the failure.
    QVERIFY2(fx_->dialogs.messages.isEmpty(), qPrintable(fx_->dialogs.texts().join(QStringLiteral("|"))));
}

void tst_Accessibility::mnemonicsDoNotClash_data() { windowRows(); }

void tst_Accessibility::mnemonicsDoNotClash()
{
    // Needs the window only for its texts, so the transfer window is checked as well although it
    // is not shown.
    const OpenWindow w = openRow();
    const QMap<int, QStringList> byKey = mnemonics(w.window);
    QStringList clashes;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        const QString key = QKeySequence(it.key()).toString();
        if (it.value().size() > 1 && !isKnownClash(key))
            clashes << key + ": " + it.value().join(QStringLiteral(", "));
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("\n"))));
}

namespace {
// For callers that hold a widget; the widget must have an accessible interface, as the result of
// the query is used unchecked.
QString spokenName(QWidget* w) { return spokenName(QAccessible::queryAccessibleInterface(w)); }
} // namespace

// The grid's editors are shared by all cells: each opening renames them.
void tst_Accessibility::gridEditorsSayWhatAndWhere()
{
    ChannelGrid& grid = fx_->grid();
    // Opens a cell by keyboard and returns the widget that then has the focus, or null when the
    // grid did not go into editing.
    const auto openAt = [&](int channel, int column) {
        grid.setCurrentGridCell(channel, column);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Return);
        QWidget* editor = QApplication::focusWidget();
        return grid.isEditing() ? editor : nullptr;
    };
    // Neighbouring rows share an editor on purpose: RX and TX, Decode and Encode, TX Power and
    // Scan Add. A name left over from the previous opening would fail the second of each pair, and
    // the last two rows do the same for the channel number.
    const struct {
        int channel;
        int column;
        const char* name;
    } rows[] = {
        {1, ChannelGrid::RxColumn, "RX Frequency, channel 1"},
        {1, ChannelGrid::TxColumn, "TX Frequency, channel 1"},
        {1, ChannelGrid::DecodeColumn, "Decode, channel 1"},
        {1, ChannelGrid::EncodeColumn, "Encode, channel 1"},
        {1, ChannelGrid::PowerColumn, "TX Power, channel 1"},
        {1, ChannelGrid::ScanColumn, "Scan Add, channel 1"},
        {12, ChannelGrid::RxColumn, "RX Frequency, channel 12"},
        {128, ChannelGrid::RxColumn, "RX Frequency, channel 128"},
    };
    for (const auto& row : rows) {
        QWidget* editor = openAt(row.channel, row.column);
        QVERIFY2(editor, row.name);
        QCOMPARE(spokenName(editor), QString::fromLatin1(row.name));
        QTest::keyClick(editor, Qt::Key_Escape);
        grid.CommitCellEditor();
    }
    // Each editor keeps the name of its last opening, which follows from the order of the rows:
    // the text editor was last used for channel 128, the two lists for channel 1.
    QCOMPARE(grid.txtMemChannel()->accessibleName(), QStringLiteral("RX Frequency, channel 128"));
    QCOMPARE(grid.cboQtDqt()->accessibleName(), QStringLiteral("Encode, channel 1"));
    QCOMPARE(grid.cboPowerScan()->accessibleName(), QStringLiteral("Scan Add, channel 1"));
}

void tst_Accessibility::dialogsSayWhere()
{
    // Read without showing the dialog: the description must be there once it is constructed.
    frmMrEdit channel(fx_->app(), fx_->dialogs, fx_->grid(), 37, &fx_->window());
    QCOMPARE(QAccessible::queryAccessibleInterface(&channel)->text(QAccessible::Description),
             QStringLiteral("Channel 37"));

    frmMemoryMap map(fx_->app(), &fx_->window());
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // Sixteen bytes to a row: row 0xC9 times 16 plus column 0xA is address 0xC9A, the one in the
    // expected name.
    map.msgMemory()->setCurrentCell(0xC9, 0xA);
    QTest::keyClick(map.msgMemory(), Qt::Key_Return);
    QVERIFY(map.txtMemory()->isVisible());
    QCOMPARE(spokenName(map.txtMemory()), QStringLiteral("Byte, address C9A"));

    frmRadio radio(fx_->app(), fx_->dialogs, &fx_->window());
    radio.show();
    QVERIFY(QTest::qWaitForWindowExposed(&radio));
    // Grid rows count from 0 and radio channels from 1, so row 4 is channel 5.
    radio.MSRadioGrid()->setCurrentCell(4, 1);
    QTest::keyClick(radio.MSRadioGrid(), Qt::Key_Return);
    QVERIFY(radio.txtRadio()->isVisible());
    QCOMPARE(spokenName(radio.txtRadio()), QStringLiteral("Frequency(MHz), radio channel 5"));
}

namespace {

// What the program tells a screen reader, as the platform's bridge gets it.
struct HeardEvent {
    QAccessible::Event type;
    QObject* object;
    int child;
    QAccessible::Role role;
    QString name;
};
QList<HeardEvent>* heard = nullptr;

void listen(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(event->object());
    heard->append({event->type(), event->object(), event->child(), iface ? iface->role() : QAccessible::NoRole,
                   iface ? iface->text(QAccessible::Name) : QString()});
}

// The announcements heard, in order: a notification that appears.
QStringList announcements(const QList<HeardEvent>& events)
{
    QStringList said;
    for (const HeardEvent& e : events)
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
            said << e.name;
    return said;
}

} // namespace

void tst_Accessibility::findTellsAScreenReader()
{
    ChannelGrid& grid = fx_->grid();
    // Channel 1 holds 145.50000 (init); channel 7 another one.
    grid.setCurrentGridCell(7, ChannelGrid::RxColumn);
    grid.OpenCellEditor();
    QTest::keyClicks(grid.txtMemChannel(), QStringLiteral("146.52"));
    grid.CommitCellEditor();
    grid.setCurrentGridCell(1, ChannelGrid::TxColumn);

    QList<HeardEvent> events;
    heard = &events;
    QAccessible::installUpdateHandler(listen);
    ostrilo::test::setAccessibilityActive(true);
    QVERIFY(QAccessible::isActive());
    const auto stopListening = qScopeGuard([] {
        QAccessible::installUpdateHandler(nullptr);
        ostrilo::test::setAccessibilityActive(false);
        heard = nullptr;
    });
    const auto cellIndex = [&grid](int channel) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
        return table->indexOfChild(table->tableInterface()->cellAt(channel - 1, grid.currentColumn()));
    };
    // The cells the grid tells a reader of: a focus event for the cell made
    // current, which a reader follows wherever the keyboard focus is.
    const auto focusedCells = [&] {
        QList<int> children;
        for (const HeardEvent& e : events)
            if (e.type == QAccessible::Focus && e.object == &grid)
                children << e.child;
        return children;
    };

    fx_->action(QStringLiteral("mnuEdit_Find"))->trigger();
    ChannelFindBar* bar = fx_->window().fraFind();
    QLineEdit* box = bar->txtFind();
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(box->isClearButtonEnabled());
    // The box's clear button has a name, though it is only a picture.
    const auto buttons = box->findChildren<QAbstractButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(QAccessible::queryAccessibleInterface(buttons.first())->text(QAccessible::Name),
             QStringLiteral("Clear the find text"));

    // Typing: the found row is the current cell, the reader is told of that
    // cell and hears which channel it is; the typing goes on in the box.
    QTest::keyClicks(box, QStringLiteral("146.5"));
    QCOMPARE(grid.currentChannel(), 7);
    QCOMPARE(grid.currentGridColumn(), int(ChannelGrid::TxColumn));
    QCOMPARE(QApplication::focusWidget(), box);
    // Each key finds again: "1" is channel 1 already, "146" channel 7.
    QCOMPARE(focusedCells(), QList<int>{cellIndex(7)});
    QCOMPARE(announcements(events).first(), QStringLiteral("Found channel 1"));
    QCOMPARE(announcements(events).last(), QStringLiteral("Found channel 7"));

    // Nothing matches: said, and said again at the next key.
    events.clear();
    QTest::keyClicks(box, QStringLiteral("9"));
    QCOMPARE(bar->status(), QStringLiteral("Not found"));
    QTest::keyClicks(box, QStringLiteral("9"));
    QCOMPARE(announcements(events), (QStringList{"Not found", "Not found"}));
    QVERIFY(focusedCells().isEmpty());
    QCOMPARE(grid.currentChannel(), 7);

    // Enter in the box finds the next one and keeps the typing there.
    box->setText(QStringLiteral("14"));
    events.clear();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(grid.currentChannel(), 1);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(focusedCells(), QList<int>{cellIndex(1)});
    QCOMPARE(announcements(events), QStringList{"Found channel 1"});

    // F3 from the grid: on to channel 7, the grid's focus follows the cell.
    grid.setFocus();
    events.clear();
    QTest::keyClick(&grid, Qt::Key_F3);
    QCOMPARE(grid.currentChannel(), 7);
    QCOMPARE(focusedCells(), QList<int>{cellIndex(7)});
    QCOMPARE(announcements(events), QStringList{"Found channel 7"});
    // The announcer is no control: nothing to Tab to, nothing to see.
    auto* announcer = bar->findChild<QWidget*>(QStringLiteral("announcer"));
    QVERIFY(announcer);
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer->size().isEmpty());
}

// Widgets need the QApplication this macro creates. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
