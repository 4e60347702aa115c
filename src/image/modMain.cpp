/*
 * Keeps the program's image together with its saved snapshot and a linear undo history. Each step
 * holds the whole image before and after, and undoPos_ counts the steps currently applied: those
 * below it can be undone, the rest redone. The band limits change only in ApplyModelCode, so it
 * has to be called again after the band character changes, including through undo or redo.
 */
#include "image/modMain.h"

#include <algorithm>

namespace ostrilo {

namespace {
constexpr int kComparedBytes = Addr::LastRow; // rows 0..254
constexpr std::size_t kMaxSteps = 500;        // 8 KiB each
} // namespace

void modMain::ApplyModelCode() { band_ = ostrilo::ApplyModelCode(image_); }

void modMain::ResetImageData() { ostrilo::ResetImageData(image_); }

void modMain::TakeSnapshot()
{
    std::copy_n(image_.bytes().begin(), kComparedBytes, saved_.bytes().begin());
}

bool modMain::IsImageModified() const
{
    return !std::equal(image_.bytes().begin(), image_.bytes().begin() + kComparedBytes, saved_.bytes().begin());
}

bool modMain::apply(const std::string& name, const std::function<void(RadioImage&)>& edit)
{
    const RadioImage before = image_;
    edit(image_);
    if (image_ == before)
        return false;
    recordStep(name, before);
    return true;
}

bool modMain::applyMerging(const std::string& name, const std::function<void(RadioImage&)>& edit)
{
    // The image must still equal the end of the last step; otherwise a change made outside the
    // history would be folded into it unnoticed.
    const bool canMerge = canUndo() && !canRedo() && steps_.back().name == name && steps_.back().after == image_;
    if (!canMerge)
        return apply(name, edit);
    const RadioImage before = image_;
    edit(image_);
    if (image_ == before)
        return false;
    if (image_ == steps_.back().before) {
        steps_.pop_back();
        undoPos_ = steps_.size();
    } else {
        steps_.back().after = image_;
    }
    return true;
}

void modMain::recordStep(const std::string& name, const RadioImage& before)
{
    if (image_ == before)
        return;
    // A new step discards the undone ones, so redo is no longer possible.
    steps_.resize(undoPos_);
    steps_.push_back(Step{name, before, image_});
    // Beyond 500 steps the oldest is dropped.
    if (steps_.size() > kMaxSteps)
        steps_.erase(steps_.begin());
    undoPos_ = steps_.size();
}

bool modMain::undo()
{
    if (!canUndo())
        return false;
    --undoPos_;
    image_ = steps_[undoPos_].before;
    return true;
}

bool modMain::redo()
{
    if (!canRedo())
        return false;
    image_ = steps_[undoPos_].after;
    ++undoPos_;
    return true;
}

void modMain::clearHistory()
{
    steps_.clear();
    undoPos_ = 0;
}

} // namespace ostrilo
