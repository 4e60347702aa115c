#pragma once

#include <QString>

namespace ostrilo {

// The compiled help file beside the program, opened with the desktop's own
// handler. Only Windows has a viewer for it; elsewhere the built-in manual serves.
class HelpFile {
public:
    void registerFile(const QString& path) { path_ = path; }
    const QString& path() const { return path_; }
    // Opens the file on Windows when it exists; does nothing otherwise. Returns whether it was opened.
    bool show() const;

private:
    QString path_;
};

} // namespace ostrilo
