/*
 * Collects numbered import events under headings and turns them into short text lines. Both
 * recording calls go through one function that finds or creates the heading's entry and files the
 * number there; unused rows and channel notes sit in separate lists of the same layout. Numbers
 * are stored roughly as they arrive. Sorting, merging, counting and wrapping wait until the groups
 * are asked for and work on copies, so recording may go on afterwards.
 */
#include "channels/CsvImportReport.h"

#include <algorithm>

namespace ostrilo {

namespace {

// Bounds that keep the report small whatever the file: distinct kinds
// (a heading may quote a field), ranges kept per kind, ranges shown per
// kind, and the width the ranges are wrapped to.
constexpr std::size_t kMaxKinds = 40;
constexpr std::size_t kMaxRangesKept = 400;
constexpr std::size_t kMaxRangesShown = 60;
constexpr std::size_t kLineWidth = 72;
// Skipped rows named one to a line before the rest go as ranges.
constexpr std::size_t kMaxNamed = 5;

// Sorting puts ranges that overlap or touch side by side, so one pass joins them: 5-6, 1-3 and 4-4
// become 1-6. Taking the larger end matters when a range lies inside the one before it, as 2-3
// does in 1-10.
std::vector<std::pair<int, int>> merged(std::vector<std::pair<int, int>> ranges)
{
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> out;
    for (const auto& r : ranges) {
        if (!out.empty() && r.first <= out.back().second + 1)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    return out;
}

std::string rangeText(const std::pair<int, int>& r)
{
    return r.first == r.second ? std::to_string(r.first) : std::to_string(r.first) + "-" + std::to_string(r.second);
}

} // namespace

void CsvReportBuilder::skipped(const std::string& reason, int line, const std::string& label)
{
    Kind& kind = add(skips_, "Skipped, " + reason + ":", "Skipped for other reasons:", "line", "lines", line, true);
    // Must stay the same test as in add(), which leaves a number out of the ranges exactly when
    // there is room here; otherwise a line would be listed twice or not at all.
    if (kind.named.size() < kMaxNamed)
        kind.named.emplace_back(line, "line " + std::to_string(line) + (label.empty() ? "" : ", " + label));
}

void CsvReportBuilder::note(const std::string& heading, int channel)
{
    add(notes_, heading, "Other changes on the way:", "channel", "channels", channel, false);
}

// The returned reference points into `kinds`, so it holds until the next new heading is added.
CsvReportBuilder::Kind& CsvReportBuilder::add(std::vector<Kind>& kinds, const std::string& heading,
                                              const std::string& overflow, const char* one, const char* many,
                                              int number, bool nameIt)
{
    const auto find = [&](const std::string& h) {
        return std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.heading == h; });
    };
    auto it = find(heading);
    if (it == kinds.end()) {
        // The last place is kept for everything past the limit.
        const std::string& name = kinds.size() + 1 < kMaxKinds ? heading : overflow;
        // The name may now be the overflow heading, which an earlier event can have created
        // already.
        it = find(name);
        if (it == kinds.end()) {
            kinds.push_back({name, one, many, {}, 0, {}});
            it = kinds.end() - 1;
        }
    }
    if (nameIt && it->named.size() < kMaxNamed)
        return *it;
    auto& ranges = it->ranges;
    // Just the newest range can grow: 4, 5, 5, 6 is stored as 4-6, while a number out of order
    // starts its own range. Growing still works once the limit on ranges is reached.
    if (!ranges.empty() && number >= ranges.back().first && number <= ranges.back().second + 1)
        ranges.back().second = std::max(ranges.back().second, number);
    else if (ranges.size() < kMaxRangesKept)
        ranges.emplace_back(number, number);
    else
        ++it->dropped;
    return *it;
}

CsvReportGroup CsvReportBuilder::group(const Kind& kind)
{
    const auto ranges = merged(kind.ranges);
    // Dropped numbers have no range to print but count towards the total, so the closing "and N
    // more" covers them too.
    int count = kind.dropped;
    for (const auto& r : ranges)
        count += r.second - r.first + 1;

    CsvReportGroup g{kind.heading, {}};
    for (const auto& n : kind.named)
        g.lines.push_back(n.second);
    if (count == 0)
        return g;
    std::string line = kind.named.empty() ? (count == 1 ? kind.one : kind.many)
                                          : "and " + std::to_string(count) + " more: " + (count == 1 ? kind.one : kind.many);
    int shownCount = 0;
    for (std::size_t i = 0; i < ranges.size() && i < kMaxRangesShown; ++i) {
        std::string piece = rangeText(ranges[i]);
        shownCount += ranges[i].second - ranges[i].first + 1;
        const bool first = i == 0;
        // The 2 stands for the ", " that would join the piece to the line.
        if (!first && line.size() + 2 + piece.size() > kLineWidth) {
            g.lines.push_back(line + ",");
            line = piece;
        } else {
            line += (first ? " " : ", ") + piece;
        }
    }
    if (shownCount < count)
        line += " and " + std::to_string(count - shownCount) + " more";
    g.lines.push_back(line);
    return g;
}

std::vector<CsvReportGroup> CsvReportBuilder::groups() const
{
    std::vector<CsvReportGroup> out;
    for (const auto* kinds : {&skips_, &notes_})
        for (const Kind& k : *kinds)
            out.push_back(group(k));
    return out;
}

} // namespace ostrilo
