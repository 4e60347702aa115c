/*
 * Shows transfer counts as percentages, either in a bar or as log lines. begin sets the title and
 * maximum that update works with, and resets shown_ to -1, which equals no percentage and so
 * forces the first output. begin and note close an open bar before they write.
 */
#include "Progress.h"

#include <algorithm>
#include <ostream>

namespace ostrilo::cli {

namespace {
constexpr int kBarWidth = 32;
}

int Progress::Percent(int value, int maximum)
{
    if (maximum <= 0)
        return 100;
    return std::clamp(value * 100 / maximum, 0, 100);
}

void Progress::begin(const std::string& title, int maximum)
{
    finishLine();
    title_ = title;
    maximum_ = maximum;
    shown_ = -1;
    update(0);
}

void Progress::update(int value)
{
    const int percent = Percent(value, maximum_);
    if (terminal_) {
        if (percent != shown_)
            draw(percent);
        return;
    }
    // Rounds down, so 30 to 39 all give 30 and print one line.
    const int tenth = percent / 10 * 10;
    if (tenth == shown_)
        return;
    shown_ = tenth;
    out_ << title_ << ": " << tenth << "%\n" << std::flush;
}

void Progress::draw(int percent)
{
    shown_ = percent;
    // At 50 percent, 16 of the 32 places are filled.
    const int filled = percent * kBarWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, ' ');
    out_ << '\r' << title_ << " [" << bar << "] " << (percent < 10 ? "  " : percent < 100 ? " " : "") << percent
         << '%' << std::flush;
    barOpen_ = true;
}

void Progress::note(const std::string& line)
{
    finishLine();
    out_ << line << '\n' << std::flush;
}

void Progress::finishLine()
{
    if (!barOpen_)
        return;
    out_ << '\n' << std::flush;
    barOpen_ = false;
}

} // namespace ostrilo::cli
