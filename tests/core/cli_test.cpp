// Runs the real ostrilo-cli binary on files in a temporary folder.

#include "storage/DataFile.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/ToneTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace ostrilo {
namespace {

#ifdef OSTRILO_CLI_PATH

ByteBuffer Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteBuffer(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SlurpText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Spill(const fs::path& path, const ByteBuffer& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

fs::path TestData(const char* name) { return fs::path(OSTRILO_TESTDATA_DIR) / name; }

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("ostrilo-cli-") + info->name() + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    CliRun Run(const std::vector<std::string>& args)
    {
        std::string command = "\"" OSTRILO_CLI_PATH "\"";
        for (const auto& arg : args)
            command += " \"" + arg + "\"";
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        command += " >\"" + out.string() + "\" 2>\"" + err.string() + "\"";
        CliRun run;
        const int status = std::system(command.c_str());
#ifdef _WIN32
        run.exitCode = status;
#else
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        run.out = SlurpText(out);
        run.err = SlurpText(err);
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    std::string In(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(Cli, EncodeAndDecodeMatchTheGoldenPair)
{
    const CliRun encode = Run({"encode", TestData("blank-vhf.bin").string(), In("out.dat")});
    EXPECT_EQ(encode.exitCode, 0) << encode.err;
    EXPECT_EQ(Slurp(dir_ / "out.dat"), Slurp(TestData("blank-vhf.dat")));

    const CliRun decode = Run({"decode", TestData("blank-vhf.dat").string(), In("out.bin")});
    EXPECT_EQ(decode.exitCode, 0) << decode.err;
    EXPECT_EQ(Slurp(dir_ / "out.bin"), Slurp(TestData("blank-vhf.bin")));
}

TEST_F(Cli, InvalidInputWritesNothing)
{
    Spill(dir_ / "garbage.dat", ByteBuffer{'n', 'o', 'p', 'e'});
    for (const auto& args : std::vector<std::vector<std::string>>{{"decode", In("garbage.dat"), In("out.bin")},
                                                                   {"info", In("garbage.dat")}}) {
        SCOPED_TRACE(args[0]);
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Incorrect File Type\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
    }

    for (std::size_t size : {std::size_t{0}, std::size_t{4095}, std::size_t{4097}}) {
        SCOPED_TRACE(size);
        Spill(dir_ / "image.bin", ByteBuffer(size, 0xFF));
        const CliRun run = Run({"encode", In("image.bin"), In("out.dat")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("4096"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.dat"));
    }

    const CliRun missing = Run({"decode", In("missing.dat"), In("out.bin")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
}

TEST_F(Cli, InfoListsBandAndChannelsInUse)
{
    RadioImage image;
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);
    const int base = Addr::channelBase(3);
    StoreFrequencyText(image, base + ChannelRecord::RxFreq, "146.52000");
    StoreTxFrequency(image, 3, "146.52000", "146.52000");
    const ToneCode tone = ToneTextToCode("88.5");
    image.set(base + ChannelRecord::EncodeTone, tone.lo);
    image.set(base + ChannelRecord::EncodeTone + 1, tone.hi);
    SetChannelInUse(image, 3, true);
    SetChannelScan(image, 3, true);
    StoreChannelName(image, 3, "home");
    SetChannelInUse(image, 128, true);
    ASSERT_EQ(WriteDataFile(In("radio.dat"), image), "");

    const CliRun run = Run({"info", In("radio.dat")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string band, count, header, first, last;
    std::getline(lines, band);
    std::getline(lines, count);
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, last);
    EXPECT_EQ(band, "Band: VHF 136-174 MHz");
    EXPECT_EQ(count, "Channels in use: 2");
    const ChannelRowTexts row = ChannelRowFromImage(image, 3);
    std::istringstream fields(first);
    std::vector<std::string> words{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    EXPECT_EQ(words, (std::vector<std::string>{"3", "146.52000", "146.52000", row.cells[2], "88.5", row.cells[4], "Yes",
                                               "HOME"}));
    EXPECT_EQ(last.substr(0, 3), "128");

    image.set(Addr::BandCharacter, 0x33);
    ASSERT_EQ(WriteDataFile(In("odd.dat"), image), "");
    EXPECT_EQ(Run({"info", In("odd.dat")}).out.substr(0, 22), "Band: invalid (0x33)\nC");
}

TEST_F(Cli, HelpAndBadArguments)
{
    const CliRun help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* verb : {"decode", "encode", "info"})
        EXPECT_NE(help.out.find(verb), std::string::npos) << verb;

    EXPECT_EQ(Run({"info", "--help"}).exitCode, 0);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"decode", "one"}, {"info"}, {"info", "a", "b"}, {"encode", "a", "b", "c"}}) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
    }
}

#else
TEST(Cli, NeedsTheBinaryPath) { GTEST_SKIP() << "OSTRILO_CLI_PATH not defined"; }
#endif

} // namespace
} // namespace ostrilo
