// The program's printers through its printing module, as the program
// loads it (src/app/PrintingLoader.cpp), and without it.
#include "app/PrintingLoader.h"
#include "platform/Printing.h"
#include "platform/PrintingModuleInterface.h"
#include "ui/main/ChannelListPrinter.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <optional>

using namespace ostrilo;

// Checks the printing loader with no module, with the built module, and by calling the module's
// entry point directly. Qt Test runs the slots in the order they are declared, and they share the
// module path given to UsePrintingModuleFile. The missing-module test points it at nothing, the
// paper test then points it at the built module, and the dialog test sets no path itself, so keep
// that order.
class tst_PrintingModule : public QObject {
    Q_OBJECT

private slots:
    void theProgramLooksBesideItselfAndInItsLibraryFolder();
    void aMissingModuleIsToldAndThePdfKeepsTheCountrysPaper();
    void theModuleGivesTheDefaultPrintersPaper();
    void theModuleShowsThePrintDialog();
    void theModuleServesOnlyItsOwnBuild();
};

void tst_PrintingModule::theProgramLooksBesideItselfAndInItsLibraryFolder()
{
    const QStringList files = PrintingModuleFiles();
    QCOMPARE(files.size(), 2);
    const QString name = QStringLiteral(OSTRILO_PRINTING_MODULE_FILE);
    QCOMPARE(files[0], QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    QVERIFY(files[1].endsWith(QLatin1Char('/') + name));
#ifndef Q_OS_WIN
    QVERIFY2(files[1].contains(QStringLiteral("/ostrilo/")), qPrintable(files[1]));
#endif
}

void tst_PrintingModule::aMissingModuleIsToldAndThePdfKeepsTheCountrysPaper()
{
    const QString missing = QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-folder/") + QStringLiteral(OSTRILO_PRINTING_MODULE_FILE));
    UsePrintingModuleFile(missing);
    QString error;
    bool painted = false;
    // The callback sets the flag and returns true in one expression, so a flag still false proves
    // it was never called.
    QCOMPARE(int(PrintWithDialog(nullptr, QStringLiteral("Funk"), [&painted](QPagedPaintDevice&) { return painted = true; },
                                 &error)),
             int(PrintOutcome::Failed));
    QVERIFY(!painted);
    // The message shows the path with the system's own separators, so the expected text needs the
    // same conversion.
    QCOMPARE(error, QStringLiteral("The printing support could not be loaded: %1 is missing.")
                        .arg(QDir::toNativeSeparators(missing)));
    QVERIFY(!DefaultPrinterPaper().has_value());
    // With no printer paper to go by, the locale decides: en_US gives Letter.
    QCOMPARE(channelCardPaper(QLocale(QStringLiteral("en_US")), DefaultPrinterPaper()).id(), QPageSize::Letter);
}

void tst_PrintingModule::theModuleGivesTheDefaultPrintersPaper()
{
    UsePrintingModuleFile(QStringLiteral(OSTRILO_PRINTING_MODULE_PATH));
    // Qt is asked directly for comparison; a machine with no default printer must give an empty
    // result.
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const std::optional<QPageSize> paper = DefaultPrinterPaper();
    if (printer.isNull())
        QVERIFY(!paper.has_value());
    else
        QCOMPARE(paper->id(), printer.defaultPageSize().id());
}

void tst_PrintingModule::theModuleShowsThePrintDialog()
{
#ifdef Q_OS_WIN
    QSKIP("the print dialog is the system's own window on Windows, which the test cannot answer");
#endif
    QWidget window;
    window.show();
    QString shown;
    // Queued before the call because PrintWithDialog blocks until the dialog closes; the timer
    // fires inside the dialog's event loop and rejects it, which ends the call as Cancelled.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) {
                shown = QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        }
    });
    bool painted = false;
    QString error;
    const PrintOutcome outcome = PrintWithDialog(&window, QStringLiteral("Funk"),
                                                 [&painted](QPagedPaintDevice&) { return painted = true; }, &error);
    // An empty name here means the timer found no visible print dialog.
    QCOMPARE(shown, QStringLiteral("QPrintDialog"));
    QCOMPARE(int(outcome), int(PrintOutcome::Cancelled));
    QVERIFY(!painted);
    QVERIFY(error.isEmpty());
}

void tst_PrintingModule::theModuleServesOnlyItsOwnBuild()
{
    QLibrary module(QStringLiteral(OSTRILO_PRINTING_MODULE_PATH));
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    const auto entry = reinterpret_cast<OstriloPrintingEntry>(module.resolve(kOstriloPrintingEntry));
    QVERIFY(entry);
    QVERIFY(entry(kPrintingModuleInterface) != nullptr);
    // A number one higher stands for a program built against another interface, which must get
    // null instead of a mismatched object.
    QVERIFY(entry(kPrintingModuleInterface + 1) == nullptr);
}

QTEST_MAIN(tst_PrintingModule)
#include "tst_printingmodule.moc"
