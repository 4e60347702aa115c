// Prints how long the user waits for the program: from exec to the first
// painted main window, in a new process each run (so that loading the
// libraries, starting the toolkit and its first fonts and icons count), beside
// a plain Qt window of the same shape started the same way; and how long
// opening a data file takes in a running program.
#include "image/modMain.h"
#include "platform/SettingsStore.h"
#include "storage/DataFile.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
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

struct Figures {
    double min = 0;
    double median = 0;
    double max = 0;
};

Figures figuresOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

struct Candidate {
    QString label;
    QString program;
    std::vector<double> times;
};

// Milliseconds from starting `program` to its word that it has painted its
// window, or a negative value if it never said so.
double timeToFirstPaint(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The platform's notes on standard error would bury the figures.
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    double elapsed = -1;
    while (process.waitForReadyRead(10000)) {
        if (process.readAllStandardOutput().contains("painted")) {
            elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    return elapsed;
}

double openTime(const QString& dataFile, const QString& settingsFile)
{
    ostrilo::modMain app;
    SilentDialogs dialogs;
    dialogs.path = dataFile;
    ostrilo::SettingsStore settings(settingsFile);
    auto window = std::make_unique<ostrilo::frmMain>(app, dialogs, settings);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return -1;
    QElapsedTimer timer;
    timer.start();
    window->FileOpen();
    QCoreApplication::processEvents();
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    app.TakeSnapshot();
    window->close();
    return elapsed;
}

int usage()
{
    std::fputs("usage: startup-bench [--runs N] [--compare PROGRAM]...\n"
               "  --runs N           start each program N times (default 31)\n"
               "  --compare PROGRAM  time another build of the program beside this one\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    int runs = 31;
    std::vector<Candidate> candidates{{QStringLiteral("ostrilo"), QStringLiteral(OSTRILO_PROGRAM), {}},
                                      {QStringLiteral("plain Qt window"), QStringLiteral(OSTRILO_PLAIN_WINDOW), {}}};
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size()) {
            bool ok = false;
            runs = arguments[++i].toInt(&ok);
            if (!ok || runs < 1)
                return usage();
        } else if (arguments[i] == QLatin1String("--compare") && i + 1 < arguments.size()) {
            const QString program = arguments[++i];
            candidates.push_back({program, program, {}});
        } else {
            return usage();
        }
    }

    // Every start as a first start: no settings of the user's, no saved place.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OSTRILO_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));

    // One start of each first, uncounted, so that every run finds the
    // libraries in the page cache; then in turns, every other turn in the
    // other order, so that a busy moment of the machine falls on all of
    // them alike.
    for (int i = -1; i < runs; ++i) {
        std::vector<Candidate*> turn;
        for (Candidate& candidate : candidates)
            turn.push_back(&candidate);
        if (i % 2 != 0)
            std::reverse(turn.begin(), turn.end());
        for (Candidate* c : turn) {
            Candidate& candidate = *c;
            const double ms = timeToFirstPaint(candidate.program, environment);
            if (ms < 0) {
                std::fprintf(stderr, "startup-bench: %s never painted its window\n", qPrintable(candidate.program));
                return 1;
            }
            if (i >= 0)
                candidate.times.push_back(ms);
        }
    }

    std::printf("exec to first painted window, %d runs each (min / median / max):\n", runs);
    const Figures plain = figuresOf(candidates[1].times);
    for (const Candidate& candidate : candidates) {
        const Figures f = figuresOf(candidate.times);
        std::printf("  %-20s %6.1f / %6.1f / %6.1f ms", qPrintable(candidate.label), f.min, f.median, f.max);
        if (&candidate != &candidates[1]) {
            // Each turn's own ratio: the machine's pace changes from turn to turn far more
            // than between two starts of one turn.
            std::vector<double> ratios;
            for (std::size_t r = 0; r < candidate.times.size(); ++r)
                ratios.push_back(candidate.times[r] / candidates[1].times[r]);
            std::printf("   %.2f x the plain window (median of each turn's ratio), %.2f x (min)",
                        figuresOf(ratios).median, f.min / plain.min);
        }
        std::printf("\n");
    }

    // A data file with every channel in use, so that opening it fills the whole grid.
    ostrilo::RadioImage full;
    full.set(ostrilo::Addr::BandCharacter, ostrilo::kBandVhf);
    ostrilo::ResetImageData(full);
    for (int a = ostrilo::Addr::EmptyChannelMap; a < ostrilo::Addr::EmptyChannelMap + 16; ++a)
        full.set(a, 0x00);
    const QString dataFile = dir.filePath(QStringLiteral("full.dat"));
    ostrilo::WriteDataFile(dataFile.toStdString(), full);
    const int openRuns = std::min(runs, 15);
    std::vector<double> open;
    for (int i = 0; i < openRuns; ++i) {
        const double ms = openTime(dataFile, dir.filePath(QStringLiteral("settings-%1.ini").arg(i)));
        if (ms < 0)
            return 1;
        open.push_back(ms);
    }
    const Figures f = figuresOf(open);
    std::printf("Open of a data file with 128 channels, %d runs (min / median / max): %.1f / %.1f / %.1f ms\n",
                openRuns, f.min, f.median, f.max);
    return 0;
}
