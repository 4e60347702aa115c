// The yardstick for the program's start-up: a plain Qt window of the same
// shape as the main window (its menus, its toolbar with the same pictures,
// a 128 x 12 table and a status bar), written as the toolkit's examples
// would, with nothing deferred and nothing tuned.
#include "FirstPaintProbe.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

namespace {

// Entries keep their list order: "-" becomes a separator, and other text an action with no slot
// connected, so choosing it does nothing. The menu bar owns the new menu.
void addMenu(QMenuBar* bar, const QString& title, const QStringList& items)
{
    QMenu* menu = bar->addMenu(title);
    for (const QString& item : items) {
        if (item == QLatin1String("-"))
            menu->addSeparator();
        else
            menu->addAction(item);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ostrilo.svg")));

    // Declared after the application, so it is destroyed first; widgets need a living QApplication
    // throughout their lives.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Plain Qt window"));
    QMenuBar* bar = window.menuBar();
    addMenu(bar, QStringLiteral("&File"),
            {"&New", "&Open", "&Save", "Save &As", "-", "&Import CSV...", "&Export CSV...", "&Print...",
             "Export P&DF...", "Open &Backup Folder", "-", "E&xit"});
    addMenu(bar, QStringLiteral("&Model"), {"&Model Information"});
    addMenu(bar, QStringLiteral("&Edit"),
            {"&Undo", "Re&do", "-", "&Optional Features", "-", "&Radio", "-", "Embedded &Message", "-", "Mo&ve Up",
             "Move Do&wn", "Sort by &Frequency", "Sort by N&ame", "Compac&t", "Fi&nd...", "Paste from C&lipboard"});
    addMenu(bar, QStringLiteral("&Program"),
            {"&Read from Radio", "&Write to Radio", "&Verify Radio", "Verify &After Writing"});
    addMenu(bar, QStringLiteral("&COM Port"), {"COM1", "COM2", "COM3", "COM4", "-", "&Port Devices..."});
    addMenu(bar, QStringLiteral("&About"), {"User &Manual", "&About Ostrilo"});

    QToolBar* tools = window.addToolBar(QStringLiteral("Actions"));
    tools->setIconSize(QSize(24, 24));
    // Each key serves twice, as part of the picture's name and as the action's text: "new" loads
    // :/icons/tlb_new.svg and is labelled "new".
    for (const char* key : {"new", "open", "save", "", "copy", "paste", "clear", "", "read", "write", "", "about", "",
                            "undo", "redo"}) {
        // An empty key starts with its terminating null, so it gives a separator and no icon is
        // looked up.
        if (!*key)
            tools->addSeparator();
        else
            tools->addAction(QIcon(QStringLiteral(":/icons/tlb_%1.svg").arg(QLatin1String(key))),
                             QString::fromLatin1(key));
    }

    // No items are set, so the 1536 cells stay empty and only the grid and its headers are drawn.
    auto* table = new QTableWidget(128, 12, &window);
    QStringList headers;
    for (int column = 0; column < 12; ++column)
        headers << QStringLiteral("Column %1").arg(column + 1);
    table->setHorizontalHeaderLabels(headers);
    window.setCentralWidget(table);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(1000, 640);

    // Must come before show(), or the first paint could pass unseen. startup-bench takes its time
    // when "painted" arrives on this process's standard output, then gives the process five
    // seconds to exit before killing it.
    ostrilo::FirstPaintProbe::watch(window);
    window.show();
    return QApplication::exec();
}
