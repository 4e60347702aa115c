#pragma once

#include "image/RadioImage.h"

#include <string>

namespace ostrilo::sim {

// A raw 4096-byte image, or a data file.
bool LoadImage(const std::string& path, RadioImage& image, std::string& error);
// A data file when the name ends in ".dat" (any case), else the raw 4096 bytes.
bool SaveImage(const std::string& path, const RadioImage& image, std::string& error);

} // namespace ostrilo::sim
