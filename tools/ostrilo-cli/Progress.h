#pragma once

#include <iosfwd>
#include <string>

namespace ostrilo::cli {

// Progress of a transfer: a bar redrawn in place on a terminal, otherwise a
// plain line at every tenth ("Read data from radio: 30%"), which reads well
// in a log.
class Progress {
public:
    Progress(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
    ~Progress() { finishLine(); }

    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A transfer (or its retry) starts: value 0 of maximum.
    void begin(const std::string& title, int maximum);
    void update(int value);
    // A message between the progress lines; a bar is ended first.
    void note(const std::string& line);
    // Ends a bar that is still on its line.
    void finishLine();

    static int Percent(int value, int maximum);

private:
    void draw(int percent);

    std::ostream& out_;
    bool terminal_;
    std::string title_;
    int maximum_ = 1;
    int shown_ = -1;      // the last percentage drawn or the last tenth printed
    bool barOpen_ = false;
};

} // namespace ostrilo::cli
