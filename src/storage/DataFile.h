#pragma once

#include "image/RadioImage.h"
#include "storage/modEnDecode_Eliminator.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrilo {

// A data file is the plain block, "HADRIK", ten 0xFF filler bytes and the
// 4096 image bytes in address order, encoded by EncodeBuffer.
inline constexpr std::string_view kFileTypeTag = "HADRIK";
inline constexpr std::size_t kFillerLength = 10;
inline constexpr std::size_t kImageOffset = 16;
inline constexpr std::size_t kPlainBlockSize = kImageOffset + RadioImage::kSize; // 4112

inline constexpr std::string_view kIncorrectFileTypeText = "Incorrect File Type";

ByteBuffer BuildPlainBlock(const RadioImage& image);

// True when block is exactly 4112 bytes long and starts with "HADRIK" (exact
// bytes, case included); the filler is not looked at. Only then is image set.
bool ParsePlainBlock(const ByteBuffer& block, RadioImage& image);

enum class DataFileStatus {
    Ok,
    Unreadable,         // could not be opened or read, or empty: Open ends silently
    IncorrectFileType,  // not a valid encoding, or not a plain block once decoded
};

struct DataFileResult {
    DataFileStatus status = DataFileStatus::IncorrectFileType;
    RadioImage image;   // the loaded image when status is Ok
    std::string error;  // the system's description when Unreadable
    bool ok() const { return status == DataFileStatus::Ok; }
};

struct EncodedDataFile {
    CodecStatus status = CodecStatus::Ok;
    ByteBuffer bytes;   // the whole file when status is Ok
    bool ok() const { return status == CodecStatus::Ok; }
};

// The in-memory halves of reading and writing, shared by the program, the
// command-line tool and the tests.
EncodedDataFile EncodeDataFile(const RadioImage& image);
DataFileResult DecodeDataFile(const ByteBuffer& fileBytes);

// Loads a data file; the image in the result is only meaningful when ok().
DataFileResult ReadDataFile(const std::string& utf8Path);

// Replaces the file at utf8Path atomically; an existing file is left whole by
// any failure. Returns an empty string on success, otherwise the system's
// description of the error ("Overflow" when the image cannot be encoded).
std::string WriteDataFile(const std::string& utf8Path, const RadioImage& image);

} // namespace ostrilo
