/*
 * Moves the simulated radio's memory between disk and a RadioImage. Loading picks the format by
 * content: exactly RadioImage::kSize bytes are taken as raw, and a file of another size has to
 * decode as a data file. Saving picks it by the file name alone. Both return false with an error
 * that starts with the path, and a load that fails leaves the image as it was.
 */
#include "SimFiles.h"

#include "storage/DataFile.h"
#include "storage/FileAccess.h"

#include <algorithm>
#include <cctype>

namespace ostrilo::sim {

namespace {
// Large enough for any encoding of a data file, small enough to refuse nonsense.
constexpr std::size_t kMaxInput = 1 << 20;

bool isDataFileName(const std::string& path)
{
    // For a shorter name size() - 4 would wrap around, and substr() would throw.
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".dat";
}
} // namespace

bool LoadImage(const std::string& path, RadioImage& image, std::string& error)
{
    const FileReadResult file = ReadWholeFile(path, kMaxInput);
    if (file.status != FileReadStatus::Ok) {
        error = path + ": " + (file.status == FileReadStatus::TooLarge ? "too large" : file.error);
        return false;
    }
    if (file.bytes.size() == RadioImage::kSize) {
        std::copy(file.bytes.begin(), file.bytes.end(), image.bytes().begin());
        return true;
    }
    const DataFileResult decoded = DecodeDataFile(file.bytes);
    if (!decoded.ok()) {
        error = path + ": neither a data file nor a raw 4096-byte image";
        return false;
    }
    image = decoded.image;
    return true;
}

bool SaveImage(const std::string& path, const RadioImage& image, std::string& error)
{
    std::string failure;
    if (isDataFileName(path))
        failure = WriteDataFile(path, image);
    else
        failure = WriteFileAtomically(path, std::vector<std::uint8_t>(image.bytes().begin(), image.bytes().end()));
    if (!failure.empty()) {
        error = path + ": " + failure;
        return false;
    }
    return true;
}

} // namespace ostrilo::sim
