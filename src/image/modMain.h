#pragma once

#include "image/ModelCode.h"
#include "image/RadioImage.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrilo {

// The application module: owns the one image of the program, the band
// limits, the current file name, the serial port number and the snapshot.
// Windows receive it by reference; none keeps a copy of the image.
class modMain {
public:
    static constexpr const char* kUntitled = "Untitled";

    RadioImage& image() { return image_; }
    const RadioImage& image() const { return image_; }
    const BandLimits& band() const { return band_; }

    // Repairs the model code and sets the band limits from it.
    void ApplyModelCode();
    // The data half of the blank image (the VFO frame follows in the window).
    void ResetImageData();

    // Rows 0..254 count; row 255 is never compared.
    void TakeSnapshot();
    bool IsImageModified() const;

    std::string FileName = kUntitled;
    int ComPortNumber = 1;
    int TransferDirection = 0; // 0 read, 1 write

    // Every user-level change to the image is one named step: the edit runs
    // on the image, and when it changed anything the step is kept for undo.
    // Returns true when the image changed.
    bool apply(const std::string& name, const std::function<void(RadioImage&)>& edit);
    // The same, but a change that directly follows a step of the same name
    // folds into it (a list stepped through entry by entry is one change);
    // folding back to where that step started removes it.
    bool applyMerging(const std::string& name, const std::function<void(RadioImage&)>& edit);

    // Undo history. New and Open clear it; Read from Radio and a band
    // change are steps of their own.
    bool canUndo() const { return undoPos_ > 0; }
    bool canRedo() const { return undoPos_ < steps_.size(); }
    std::string undoName() const { return canUndo() ? steps_[undoPos_ - 1].name : std::string(); }
    std::string redoName() const { return canRedo() ? steps_[undoPos_].name : std::string(); }
    bool undo();
    bool redo();
    void clearHistory();

    // For edits made outside apply() (a whole-image replacement, or an
    // editor that writes in several places): record a finished step from the
    // image as it was before.
    void recordStep(const std::string& name, const RadioImage& before);

private:
    struct Step {
        std::string name;
        RadioImage before;
        RadioImage after;
    };

    RadioImage image_;
    RadioImage saved_;
    BandLimits band_;
    std::vector<Step> steps_;
    std::size_t undoPos_ = 0;
};

} // namespace ostrilo
