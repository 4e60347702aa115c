#pragma once

// What an import did, by kind rather than by row: each kind of event is one
// heading with the channels it concerns as ranges ("channels 1-46"), so a
// long list still reads at a glance. A row that was not used is named as
// the file has it ("line 12, OE1XUU 145.6125"), since its channel is none.

#include <string>
#include <vector>

namespace ostrilo {

struct CsvReportGroup {
    std::string heading;            // "Names shortened to 5 characters:"
    std::vector<std::string> lines; // "channels 1-46, 50"
    friend bool operator==(const CsvReportGroup&, const CsvReportGroup&) = default;
};

class CsvReportBuilder {
public:
    // A row not used: the heading becomes "Skipped, <reason>:", listing
    // lines, each with `label` (the row's name and frequency) when it has one.
    void skipped(const std::string& reason, int line, const std::string& label = {});
    // Something said about an imported channel, listing channels.
    void note(const std::string& heading, int channel);

    // Skipped rows first, then the notes, each in the order first met.
    std::vector<CsvReportGroup> groups() const;

private:
    struct Kind {
        std::string heading;
        const char* one;
        const char* many;
        std::vector<std::pair<int, int>> ranges; // as added; merged when shown
        int dropped = 0;                          // numbers beyond what is kept
        // Lines named one by one, first come; the ranges hold the rest.
        std::vector<std::pair<int, std::string>> named;
    };
    static Kind& add(std::vector<Kind>& kinds, const std::string& heading, const std::string& overflow,
                     const char* one, const char* many, int number, bool nameIt);
    static CsvReportGroup group(const Kind& kind);

    std::vector<Kind> skips_;
    std::vector<Kind> notes_;
};

} // namespace ostrilo
