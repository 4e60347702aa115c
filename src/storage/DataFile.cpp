/*
 * Converts a radio image to the bytes of a data file and back, and connects both directions to the
 * disk. Writing goes through BuildPlainBlock, EncodeBuffer and WriteFileAtomically; reading goes
 * through ReadWholeFile, DecodeBuffer and ParsePlainBlock. An image that cannot be encoded stops
 * the write before the disk is touched.
 */
#include "storage/DataFile.h"

#include "storage/FileAccess.h"

#include <algorithm>
#include <string>

namespace ostrilo {

namespace {

// No encoding the codec accepts is longer than this plus the pass-count byte,
// so longer files are refused before they are read.
constexpr std::size_t kMaxDataFileLength = kMaxCodecBufferLength + 1;

} // namespace

ByteBuffer BuildPlainBlock(const RadioImage& image)
{
    ByteBuffer block;
    block.reserve(kPlainBlockSize);
    // The 6 tag bytes and 10 filler bytes must add up to kImageOffset, 16, where ParsePlainBlock
    // looks for the image.
    block.insert(block.end(), kFileTypeTag.begin(), kFileTypeTag.end());
    block.insert(block.end(), kFillerLength, std::uint8_t{0xFF});
    block.insert(block.end(), image.bytes().begin(), image.bytes().end());
    return block;
}

bool ParsePlainBlock(const ByteBuffer& block, RadioImage& image)
{
    // The length must be checked first: the comparison and the copy below do not check bounds.
    // 4112 - 16 leaves exactly the image's 4096 bytes.
    if (block.size() != kPlainBlockSize)
        return false;
    if (!std::equal(kFileTypeTag.begin(), kFileTypeTag.end(), block.begin(),
                    [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; }))
        return false;
    std::copy(block.begin() + kImageOffset, block.end(), image.bytes().begin());
    return true;
}

EncodedDataFile EncodeDataFile(const RadioImage& image)
{
    EncodedDataFile result;
    result.bytes = BuildPlainBlock(image);
    // Encoding works in place, so after a failure the buffer is emptied rather than handed on as a
    // file.
    result.status = EncodeBuffer(result.bytes);
    if (!result.ok())
        result.bytes.clear();
    return result;
}

DataFileResult DecodeDataFile(const ByteBuffer& fileBytes)
{
    DataFileResult result;
    // Decoding also works in place, hence the copy. The result starts as IncorrectFileType, which
    // covers a failure of either step.
    ByteBuffer block = fileBytes;
    RadioImage image;
    if (DecodeBuffer(block) == CodecStatus::Ok && ParsePlainBlock(block, image)) {
        result.status = DataFileStatus::Ok;
        result.image = image;
    }
    return result;
}

DataFileResult ReadDataFile(const std::string& utf8Path)
{
    FileReadResult file = ReadWholeFile(utf8Path, kMaxDataFileLength);
    switch (file.status) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::TooLarge:
        // No valid encoding is this long, so the file is reported like any other wrong type.
        return DataFileResult{DataFileStatus::IncorrectFileType, {}, {}};
    case FileReadStatus::Unreadable:
        return DataFileResult{DataFileStatus::Unreadable, {}, file.error};
    }
    if (file.bytes.empty())
        return DataFileResult{DataFileStatus::Unreadable, {}, "The file is empty"};
    return DecodeDataFile(file.bytes);
}

std::string WriteDataFile(const std::string& utf8Path, const RadioImage& image)
{
    const EncodedDataFile encoded = EncodeDataFile(image);
    if (!encoded.ok())
        return std::string(CodecStatusText(encoded.status));
    return WriteFileAtomically(utf8Path, encoded.bytes);
}

} // namespace ostrilo
