/*
 * Drives the dialog that assigns a device path to each of COM1 to COM4, and checks what it shows
 * and what it leaves in the settings. Each test builds a settings store on an INI file in its own
 * temporary folder, opens a dialog on that store, acts on it with keys, clicks or direct calls,
 * and then asks the store, or the file itself, for the result. The order matters: changes made
 * before the dialog is built are what it should show, and edits count in the store only after OK.
 * Ports never set fall back to default paths, which several checks rely on.
 */
#include "platform/SettingsStore.h"
#include "ui/dialogs/frmPortDevices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using ostrilo::frmPortDevices;
using ostrilo::SettingsStore;

namespace {

// Keyboard focus belongs to the active window, so tests that type or look at focus need the dialog
// to be active, not merely visible.
void showActive(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Selecting the old text first makes the keys replace it. With an empty text no key is pressed and
// the old path stays selected, so the caller must press Delete to empty the box.
void typeInto(QComboBox* box, const QString& text)
{
    box->setFocus();
    QTRY_VERIFY(box->lineEdit()->hasFocus());
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

} // namespace

class tst_PortDevices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void portDevicesShowTheCurrentSettings();
    void typedPathIsStored();
    void typingAtOnceReplacesTheFirstPath();
    void listedPortStoresItsLocation();
    void cancelStoresNothing();
};

void tst_PortDevices::initTestCase()
{
    // A skip in initTestCase skips the whole class, so no test here runs where the system names
    // the ports itself.
    if (SettingsStore::PortsNamedBySystem())
        QSKIP("COM1 to COM4 are the system's own ports here, with no device to choose (tst_windows)");
}

void tst_PortDevices::portDevicesShowTheCurrentSettings()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    // Only COM3 is set, so one box shows a stored path and the others show defaults, such as
    // /dev/ttyUSB0 for COM1.
    settings.setPortDevice(3, QStringLiteral("/dev/ttyS9"));
    frmPortDevices dlg(settings);
    QCOMPARE(dlg.objectName(), QStringLiteral("frmPortDevices"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Port Devices"));
    for (int port = 1; port <= 4; ++port) {
        QComboBox* box = dlg.findChild<QComboBox*>(QStringLiteral("cboCom%1").arg(port));
        QVERIFY(box);
        // The box found by its object name and the one from the accessor must be the same widget;
        // both ways of reaching it are used.
        QCOMPARE(box, dlg.cboCom(port));
        QVERIFY(box->isEditable());
        QCOMPARE(dlg.devicePath(port), settings.portDevice(port));
    }
    QCOMPARE(dlg.devicePath(1), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(dlg.cboCom(3)->currentText(), QStringLiteral("/dev/ttyS9"));
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cmdOK")), dlg.cmdOK());
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cmdCancel")), dlg.cmdCancel());
}

void tst_PortDevices::typingAtOnceReplacesTheFirstPath()
{
    // The dialog opens in COM1's box with its path selected, as a box
    // entered by Tab would be, so a typed path replaces it.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    frmPortDevices dlg(settings);
    showActive(dlg);
    QLineEdit* first = dlg.cboCom(1)->lineEdit();
    // Focus arrives through the event loop after the window is shown, so this retries instead of
    // checking once.
    QTRY_VERIFY(first->hasFocus());
    QCOMPARE(first->selectedText(), QStringLiteral("/dev/ttyUSB0"));
    QTest::keyClicks(first, QStringLiteral("/dev/pts/5"));
    QCOMPARE(dlg.devicePath(1), QStringLiteral("/dev/pts/5"));
}

void tst_PortDevices::typedPathIsStored()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    SettingsStore settings(ini);
    frmPortDevices dlg(settings);
    showActive(dlg);
    // The blanks around the path are typed on purpose: the stored value checked below has none.
    typeInto(dlg.cboCom(2), QStringLiteral("  /dev/ttyACM7 "));
    // Enter moves on to the next box rather than closing the dialog.
    QTest::keyClick(dlg.cboCom(2)->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(dlg.cboCom(3)->lineEdit()->hasFocus());
    QVERIFY(dlg.isVisible());
    // An emptied box keeps its port's device.
    typeInto(dlg.cboCom(4), QString());
    // Removes the text that typeInto left selected, since typing an empty string changes nothing.
    QTest::keyClick(dlg.cboCom(4)->lineEdit(), Qt::Key_Delete);

    QTest::mouseClick(dlg.cmdOK(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(settings.portDevice(2), QStringLiteral("/dev/ttyACM7"));
    QCOMPARE(settings.portDevice(4), QStringLiteral("/dev/ttyUSB3"));
    // Stored in the "Ports" group, and only what changed.
    QSettings file(ini, QSettings::IniFormat);
    // Reads the file through a QSettings of its own, so the group and key names are checked too,
    // not just the store's answer.
    QCOMPARE(file.value(QStringLiteral("Ports/COM2")).toString(), QStringLiteral("/dev/ttyACM7"));
    QCOMPARE(file.childGroups(), QStringList{QStringLiteral("Ports")});
    file.beginGroup(QStringLiteral("Ports"));
    // COM4 was emptied and COM1 and COM3 were left alone, so none of them may gain a key.
    QCOMPARE(file.childKeys(), QStringList{QStringLiteral("COM2")});
}

void tst_PortDevices::listedPortStoresItsLocation()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    frmPortDevices dlg(settings);
    // As the system's list shows a port: its path and description.
    QComboBox* box = dlg.cboCom(1);
    // The visible text carries the description, the item's data the bare path. The dialog has to
    // return the data here, or the description would end up in the settings as part of the path.
    box->addItem(QStringLiteral("/dev/ttyUSB5 \u2014 USB serial cable"), QStringLiteral("/dev/ttyUSB5"));
    box->setCurrentIndex(box->count() - 1);
    QCOMPARE(dlg.devicePath(1), QStringLiteral("/dev/ttyUSB5"));
    // The dialog is never shown in this test; click() works on it all the same.
    dlg.cmdOK()->click();
    QCOMPARE(settings.portDevice(1), QStringLiteral("/dev/ttyUSB5"));
}

void tst_PortDevices::cancelStoresNothing()
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    frmPortDevices dlg(settings);
    showActive(dlg);
    typeInto(dlg.cboCom(1), QStringLiteral("/dev/ttyACM0"));
    QTest::mouseClick(dlg.cmdCancel(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(settings.portDevice(1), QStringLiteral("/dev/ttyUSB0"));

    // The first dialog has already been closed, so Escape is tried on a fresh one over the same
    // store.
    frmPortDevices again(settings);
    showActive(again);
    typeInto(again.cboCom(1), QStringLiteral("/dev/ttyACM0"));
    QTest::keyClick(&again, Qt::Key_Escape);
    QCOMPARE(again.result(), int(QDialog::Rejected));
    QCOMPARE(settings.portDevice(1), QStringLiteral("/dev/ttyUSB0"));
}

QTEST_MAIN(tst_PortDevices)
#include "tst_portdevices.moc"
