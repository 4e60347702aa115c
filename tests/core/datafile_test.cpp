/*
 * Checks the data file format in layers, from the plain block through the encoded bytes to real
 * files. A radio image gets a sixteen-byte head to become a plain block, the codec packs that
 * block, and WriteDataFile and ReadDataFile carry the result to and from disk. Golden pairs freeze
 * the encoded bytes, while damaged and random input has to end in a status. The disk tests each
 * use a fresh folder, so listing it shows exactly what a write left behind.
 */
#include "storage/DataFile.h"
#include "storage/FileAccess.h"

#include "image/ModelCode.h"

#include "TestFiles.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace ostrilo {
namespace {

using testing::Slurp;
using testing::Spill;
using testing::Utf8;

fs::path TestData(const char* name) { return fs::path(OSTRILO_TESTDATA_DIR) / name; }

// The result has to equal blank-vhf.bin byte for byte, so a change to what ResetImageData writes
// breaks the golden pair.
RadioImage BlankVhfImage()
{
    RadioImage image;
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);
    return image;
}

// The same seed gives the same image within one build. How the distribution maps the generator's
// numbers is left to the standard library, so these bytes should not be frozen in a stored file.
RadioImage RandomImage(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    RadioImage image;
    for (auto& b : image.bytes())
        b = static_cast<std::uint8_t>(byte(random));
    return image;
}

// Takes the block by value because EncodeBuffer works in place and the caller's copy must survive.
// The check is an EXPECT since ASSERT cannot be used in a function that returns a value.
ByteBuffer EncodeBlock(ByteBuffer block)
{
    EXPECT_EQ(EncodeBuffer(block), CodecStatus::Ok);
    return block;
}

// ---- plain block -------------------------------------------------------------

TEST(DataFile, PlainBlockIsTagFillerAndImage)
{
    const RadioImage image = RandomImage(1);
    const ByteBuffer block = BuildPlainBlock(image);
    ASSERT_EQ(block.size(), 4112u);
    EXPECT_EQ(ByteBuffer(block.begin(), block.begin() + 6), (ByteBuffer{'H', 'A', 'D', 'R', 'I', 'K'}));
    EXPECT_EQ(ByteBuffer(block.begin() + 6, block.begin() + 16), ByteBuffer(10, 0xFF));
    EXPECT_TRUE(std::equal(block.begin() + 16, block.end(), image.bytes().begin()));
}

// Runs the bare codec over a finished data file, which proves that encoding adds nothing around
// the block beyond what the codec itself removes.
TEST(DataFile, SavedBlankImageDecodesToThePlainBlock)
{
    const RadioImage image = BlankVhfImage();
    const EncodedDataFile encoded = EncodeDataFile(image);
    ASSERT_TRUE(encoded.ok());
    ByteBuffer decoded = encoded.bytes;
    ASSERT_EQ(DecodeBuffer(decoded), CodecStatus::Ok);
    EXPECT_EQ(decoded, BuildPlainBlock(image));
}

struct BlockCase {
    const char* what;
    ByteBuffer block;
    // Holds for both ways in: ParsePlainBlock on the block itself and DecodeDataFile on its
    // encoded form.
    bool accepted;
};

TEST(DataFile, DecodedBlockMustBe4112BytesTaggedHadrik)
{
    const RadioImage image = RandomImage(2);
    const ByteBuffer good = BuildPlainBlock(image);
    // Replaces the tag only, so size and image stay valid and a refusal can come from nothing
    // else. It copies six characters, so the tag must have that many.
    auto withTag = [&](const char* tag) {
        ByteBuffer block = good;
        std::copy(tag, tag + 6, block.begin());
        return block;
    };
    // The filler is written as FF but not checked on reading. Here it runs from 6 * 17 = 102 to 15
    // * 17 = 255, so each value still fits a byte.
    ByteBuffer otherFiller = good;
    for (std::size_t i = 6; i < 16; ++i)
        otherFiller[i] = static_cast<std::uint8_t>(i * 17);

    const BlockCase cases[] = {
        {"plain block", good, true},
        {"other filler", otherFiller, true},
        {"one byte shorter", ByteBuffer(good.begin(), good.end() - 1), false},
        {"one byte longer", [&] { auto b = good; b.push_back(0xFF); return b; }(), false},
        {"lower case tag", withTag("hadrik"), false},
        {"last letter lower case", withTag("HADRIk"), false},
        {"first letter differs", withTag("XADRIK"), false},
        {"other tag", withTag("HADRIX"), false},
        {"empty block", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RadioImage parsed;
        EXPECT_EQ(ParsePlainBlock(c.block, parsed), c.accepted);
        // The block is encoded properly first, even the empty one, so decoding gets through the
        // codec and the verdict rests on the shape of the block.
        const DataFileResult result = DecodeDataFile(EncodeBlock(c.block));
        EXPECT_EQ(result.status, c.accepted ? DataFileStatus::Ok : DataFileStatus::IncorrectFileType);
        if (c.accepted) {
            EXPECT_EQ(parsed, image);
            EXPECT_EQ(result.image, image);
        }
    }
}

TEST(DataFile, RoundTripsThroughMemory)
{
    // One value throughout is the extreme case for run coding, while the random image offers
    // hardly any runs.
    RadioImage single;
    single.bytes().fill(0x00);
    for (const RadioImage& image : {RadioImage{}, BlankVhfImage(), RandomImage(3), single}) {
        const EncodedDataFile encoded = EncodeDataFile(image);
        ASSERT_TRUE(encoded.ok());
        const DataFileResult decoded = DecodeDataFile(encoded.bytes);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.image, image);
    }
}

// The blank VHF image and its data file, frozen so that files written today
// open in every later version.
TEST(DataFile, BlankVhfGoldenPair)
{
    const ByteBuffer raw = Slurp(TestData("blank-vhf.bin"));
    const ByteBuffer file = Slurp(TestData("blank-vhf.dat"));
    ASSERT_EQ(raw.size(), RadioImage::kSize);
    // Tests the blank image apart from the codec, so a failure tells which of the two has moved.
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), BlankVhfImage().bytes().begin()));

    const EncodedDataFile encoded = EncodeDataFile(BlankVhfImage());
    ASSERT_TRUE(encoded.ok());
    // Stricter than a round trip: an encoder that packs differently fails here even if its output
    // still decodes.
    EXPECT_EQ(encoded.bytes, file);

    const DataFileResult read = ReadDataFile(Utf8(TestData("blank-vhf.dat")));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.image, BlankVhfImage());
}

// A UHF image with 72 channels, names, presets, password and message; its
// data file was written by a separate encoder and takes three passes that use
// bitmaps, runs and long runs, so every kind of control byte is frozen here.
TEST(DataFile, BusyUhfGoldenPair)
{
    const ByteBuffer raw = Slurp(TestData("busy-uhf.bin"));
    const ByteBuffer file = Slurp(TestData("busy-uhf.dat"));
    ASSERT_EQ(raw.size(), RadioImage::kSize);
    // Stops early if the stored file is replaced by one that does not end in 3, as the comparisons
    // below would then freeze something else.
    ASSERT_EQ(file.back(), 3);
    RadioImage image;
    std::copy(raw.begin(), raw.end(), image.bytes().begin());

    const EncodedDataFile encoded = EncodeDataFile(image);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.bytes, file);

    const DataFileResult read = ReadDataFile(Utf8(TestData("busy-uhf.dat")));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.image, image);
}

TEST(DataFile, DamagedFilesAreIncorrectFileType)
{
    const ByteBuffer file = EncodeDataFile(RandomImage(4)).bytes;
    const ByteBuffer golden = Slurp(TestData("blank-vhf.dat"));
    // Cuts the file at each length from one byte up to one short of the whole; none of these may
    // pass as a shorter but valid file. The empty input is checked separately below.
    for (std::size_t length = 1; length < golden.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(DecodeDataFile(ByteBuffer(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(length))).status,
                  DataFileStatus::IncorrectFileType);
    }
    EXPECT_EQ(DecodeDataFile(ByteBuffer(file.begin(), file.end() - 1)).status, DataFileStatus::IncorrectFileType);
    EXPECT_EQ(DecodeDataFile({}).status, DataFileStatus::IncorrectFileType);

    // A flipped bit may still decode (a literal image byte, say); it must not
    // crash, and it must never yield a block of the wrong shape.
    for (std::size_t i = 0; i < golden.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            ByteBuffer damaged = golden;
            damaged[i] = static_cast<std::uint8_t>(damaged[i] ^ (1u << bit));
            const DataFileResult result = DecodeDataFile(damaged);
            // Both outcomes are allowed because a flipped bit in a literal image byte gives
            // another valid image, which the format cannot tell from the intended one.
            EXPECT_TRUE(result.status == DataFileStatus::Ok || result.status == DataFileStatus::IncorrectFileType);
        }
    }

    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 500; ++i) {
        // Sizes run from 1 to 1 + 499 * 13 = 6488 bytes, so they fall on both sides of the 4112 of
        // a plain block.
        ByteBuffer garbage(static_cast<std::size_t>(1 + i * 13));
        for (auto& b : garbage)
            b = static_cast<std::uint8_t>(byte(random));
        EXPECT_EQ(DecodeDataFile(garbage).status, DataFileStatus::IncorrectFileType);
    }
}

// ---- files -------------------------------------------------------------------

class DataFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::MakeTestFolder("ostrilo-datafile-"); }
    void TearDown() override { testing::RemoveTestFolder(dir_); }

    // The call needs its namespace, since inside the class the bare name finds this member, which
    // takes no argument.
    std::set<std::string> Entries() const { return testing::Entries(dir_); }

    fs::path dir_;
};

TEST_F(DataFileOnDisk, WriteThenReadGivesTheImageAndLeavesOnlyTheFile)
{
    const RadioImage image = RandomImage(6);
    const fs::path path = dir_ / "radio.dat";
    // An empty string means success; otherwise the text describes the error.
    EXPECT_EQ(WriteDataFile(Utf8(path), image), "");
    EXPECT_EQ(Slurp(path), EncodeDataFile(image).bytes);
    // Also proves that no temporary file is left beside the result.
    EXPECT_EQ(Entries(), std::set<std::string>{"radio.dat"});

    const DataFileResult read = ReadDataFile(Utf8(path));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.image, image);
}

TEST_F(DataFileOnDisk, NonAsciiPathsWork)
{
    const std::string name = "K\xC3\xA4se-\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.dat"; // Käse-данные.dat
    // Joined as UTF-8 text, the form in which both functions take their paths.
    const std::string path = Utf8(dir_) + "/" + name;
    ASSERT_EQ(WriteDataFile(path, BlankVhfImage()), "");
    EXPECT_EQ(Entries(), std::set<std::string>{name});
    const DataFileResult read = ReadDataFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.image, BlankVhfImage());
}

TEST_F(DataFileOnDisk, WritingOverALongerFileLeavesNoTrailingBytes)
{
    const fs::path path = dir_ / "long.dat";
    // 100000 bytes is far longer than the new content, so writing over the old file without
    // cutting it would leave a tail of 0x5A.
    Spill(path, ByteBuffer(100000, 0x5A));
    ASSERT_EQ(WriteDataFile(Utf8(path), BlankVhfImage()), "");
    EXPECT_EQ(Slurp(path), Slurp(TestData("blank-vhf.dat")));
}

TEST_F(DataFileOnDisk, WriteIntoAMissingFolderFailsWithADescription)
{
    const fs::path path = dir_ / "missing" / "radio.dat";
    const std::string error = WriteDataFile(Utf8(path), BlankVhfImage());
    // The system's own wording is expected, built from the error code rather than spelled out,
    // because it differs between platforms.
    EXPECT_EQ(error, std::make_error_code(std::errc::no_such_file_or_directory).message());
    // A failed save must not create the folder either.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(DataFileOnDisk, FailedWriteLeavesWhatWasThereAndNoTemporaryFile)
{
    // A folder where the file should go: the rename fails after the data has
    // been written and flushed.
    const fs::path folder = dir_ / "radio.dat";
    fs::create_directory(folder);
    // Gives the folder content, so the test would notice if it were emptied or replaced.
    Spill(folder / "keep.txt", ByteBuffer{1, 2, 3});
    EXPECT_NE(WriteDataFile(Utf8(folder), BlankVhfImage()), "");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Slurp(folder / "keep.txt"), (ByteBuffer{1, 2, 3}));
    EXPECT_EQ(Entries(), std::set<std::string>{"radio.dat"});

    // A file where a folder should be.
    const fs::path file = dir_ / "plain.dat";
    Spill(file, ByteBuffer{9, 8, 7});
    EXPECT_NE(WriteDataFile(Utf8(file / "radio.dat"), BlankVhfImage()), "");
    EXPECT_EQ(Slurp(file), (ByteBuffer{9, 8, 7}));
    // The radio.dat in this list is the folder from the first half of the test.
    EXPECT_EQ(Entries(), (std::set<std::string>{"plain.dat", "radio.dat"}));
}

TEST_F(DataFileOnDisk, ReadOnlyFolderKeepsTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions work differently on Windows";
#else
    // Root is not bound by permission bits, so the write has to run as another user for the
    // refusal to happen.
    if (!testing::UnprivilegedUser())
        GTEST_SKIP() << "no unprivileged user to run as";
    const fs::path path = dir_ / "radio.dat";
    Spill(path, ByteBuffer{1, 2, 3});
    // Ownership goes over before the mode is narrowed; the write then runs as the folder's owner
    // and is stopped by the missing write bit.
    ASSERT_TRUE(testing::GiveToUnprivilegedUser(dir_));
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    // An EXPECT, so that a failure still reaches the line that restores the permissions. Without
    // it the folder could not be emptied in TearDown.
    EXPECT_EQ(testing::RunUnprivileged([&] { return WriteDataFile(Utf8(path), BlankVhfImage()); }),
              std::make_error_code(std::errc::permission_denied).message());
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(Slurp(path), (ByteBuffer{1, 2, 3}));
    EXPECT_EQ(Entries(), std::set<std::string>{"radio.dat"});
#endif
}

TEST_F(DataFileOnDisk, ReadDistinguishesUnreadableFromIncorrectFileType)
{
    Spill(dir_ / "empty.dat", {});
    Spill(dir_ / "garbage.dat", ByteBuffer{'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'});
    // Two bytes past the codec's limit: the file can be read, but its size rules it out as a data
    // file.
    Spill(dir_ / "huge.dat", ByteBuffer(kMaxCodecBufferLength + 2, 0x00));

    const DataFileResult empty = ReadDataFile(Utf8(dir_ / "empty.dat"));
    // An empty file counts as unreadable here, whereas DecodeDataFile given no bytes reports an
    // incorrect file type. The difference comes from the reading step.
    EXPECT_EQ(empty.status, DataFileStatus::Unreadable);

    const DataFileResult missing = ReadDataFile(Utf8(dir_ / "missing.dat"));
    EXPECT_EQ(missing.status, DataFileStatus::Unreadable);
    EXPECT_EQ(missing.error, std::make_error_code(std::errc::no_such_file_or_directory).message());

    // A folder is not readable as a file, so it falls on the same side as a missing path.
    EXPECT_EQ(ReadDataFile(Utf8(dir_)).status, DataFileStatus::Unreadable);
    EXPECT_EQ(ReadDataFile(Utf8(dir_ / "garbage.dat")).status, DataFileStatus::IncorrectFileType);
    EXPECT_EQ(ReadDataFile(Utf8(dir_ / "huge.dat")).status, DataFileStatus::IncorrectFileType);
}

} // namespace
} // namespace ostrilo
