#pragma once

#include <QString>

#include <functional>

namespace ostrilo {

// The compiled help file beside the program, opened with the desktop's own
// handler. Only Windows has a viewer for it; elsewhere the built-in manual serves.
class HelpFile {
public:
    // How the file is handed to its viewer; returns whether that worked.
    using Opener = std::function<bool(const QString& path)>;

    void registerFile(const QString& path) { path_ = path; }
    const QString& path() const { return path_; }
    // Opens the file on Windows when it exists; does nothing otherwise. Returns whether it was opened.
    bool show() const;

    // Tests watch the hand-over instead of starting the system's viewer.
    void setOpener(Opener opener) { opener_ = std::move(opener); }

private:
    QString path_;
    Opener opener_;
};

} // namespace ostrilo
