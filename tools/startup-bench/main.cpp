// Prints how long the main window takes from construction to its first
// paint, and how long the data file commands take, so that a change that
// makes start-up noticeably slower shows up as a figure.
#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/UserDialogs.h"
#include "storage/DataFile.h"
#include "ui/grid/ChannelGrid.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers nothing: the benchmark never shows a message.
class SilentDialogs final : public ostrilo::UserDialogs {
public:
    QString path;
    ostrilo::MsgButton message(QWidget*, const ostrilo::Message& m) override { return m.defaultButton; }
    QString openFile(QWidget*, const ostrilo::FileDialogRequest&) override { return path; }
    QString saveFile(QWidget*, const ostrilo::FileDialogRequest&) override { return path; }
    void report(QWidget*, const ostrilo::Report&) override {}
    std::optional<ostrilo::CsvPlacement> importPlacement(QWidget*, const ostrilo::CsvPlacement& proposed,
                                                         const QString&) override
    {
        return proposed;
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const int runs = 15;
    std::vector<double> startUp;
    std::vector<double> open;

    // A data file with every channel in use, so that opening it fills the whole grid.
    ostrilo::RadioImage full;
    full.set(ostrilo::Addr::BandCharacter, ostrilo::kBandVhf);
    ostrilo::ResetImageData(full);
    for (int a = ostrilo::Addr::EmptyChannelMap; a < ostrilo::Addr::EmptyChannelMap + 16; ++a)
        full.set(a, 0x00);
    const QString dataFile = dir.filePath(QStringLiteral("full.dat"));
    ostrilo::WriteDataFile(dataFile.toStdString(), full);

    for (int i = 0; i < runs; ++i) {
        ostrilo::modMain app;
        SilentDialogs dialogs;
        dialogs.path = dataFile;
        ostrilo::SettingsStore settings(dir.filePath(QStringLiteral("settings-%1.ini").arg(i)));
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<ostrilo::frmMain>(app, dialogs, settings);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return 1;
        startUp.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        window->FileOpen();
        QCoreApplication::processEvents();
        open.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        app.TakeSnapshot();
        window->close();
    }

    std::printf("start-up (construct to first paint), median of %d: %.1f ms\n", runs, median(startUp));
    std::printf("Open of a data file with 128 channels, median of %d: %.1f ms\n", runs, median(open));
    return 0;
}
