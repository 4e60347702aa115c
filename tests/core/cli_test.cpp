// Runs the real ostrilo-cli binary on files in a temporary folder.

#include "storage/DataFile.h"

#include "OstriloVersion.h"

#include "channels/ChannelCsv.h"
#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"
#include "image/ToneTable.h"
#include "settings/OptionBlock.h"

#include "ChildProcess.h"
#include "TestFiles.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace ostrilo {
namespace {

#ifdef OSTRILO_CLI_PATH

using testing::Slurp;
using testing::Spill;

// Reads in binary mode so that line endings arrive as written, which matters where CSV text is
// compared byte for byte. A file that cannot be opened gives an empty string rather than an error,
// and Run relies on that when standard output went elsewhere.
std::string SlurpText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Golden files live outside the test's own folder. Tests whose command might write to such a file
// copy it into dir_ first, so the originals stay as they are for the other tests.
fs::path TestData(const char* name) { return fs::path(OSTRILO_TESTDATA_DIR) / name; }

// exitCode starts at -1, which none of the tests expects, so a run that never took place cannot
// pass for a success.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture object for each test, so the folder is fresh and a changed
// program_ does not carry over to the next test.
class Cli : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::MakeTestFolder("ostrilo-cli-"); }
    void TearDown() override { testing::RemoveTestFolder(dir_); }

    // Standard output goes to a file of the test's, or to stdoutPath.
    CliRun Run(const std::vector<std::string>& args, const std::string& stdoutPath = {})
    {
        // Both captures have fixed names inside dir_, so the folder must be writable for whichever
        // user calls Run, and a test must not use these two names for its own files.
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        CliRun run;
        run.exitCode = testing::RunChild(program_, args, stdoutPath.empty() ? out : fs::path(stdoutPath), err);
        // With stdoutPath given, stdout.txt is not the child's output file, so out comes back
        // empty and only err and exitCode tell what happened.
        run.out = SlurpText(out);
        run.err = SlurpText(err);
        // The captures are deleted so that the next Run in the same test cannot read old text.
        // Removing a file that does not exist is no error for std::filesystem, which covers the
        // stdoutPath case.
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    // Returns a string because the same text serves as a command argument and as the file name
    // expected in error messages, which must match exactly.
    std::string In(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    // Not const, because a test may put a copy of the program here, and Run starts whatever this
    // names.
    fs::path program_ = OSTRILO_CLI_PATH;
};

TEST_F(Cli, EncodeAndDecodeMatchTheGoldenPairs)
{
    // The list holds plain C strings. Naming std::string as the loop type converts each one, which
    // is what makes pair + ".bin" a string concatenation.
    for (const std::string pair : {"blank-vhf", "busy-uhf"}) {
        SCOPED_TRACE(pair);
        const std::string bin = TestData((pair + ".bin").c_str()).string();
        const std::string dat = TestData((pair + ".dat").c_str()).string();
        const CliRun encode = Run({"encode", bin, In("out.dat")});
        EXPECT_EQ(encode.exitCode, 0) << encode.err;
        // Joining the two streams checks with one comparison that both are empty: a successful
        // encode prints nothing at all.
        EXPECT_EQ(encode.out + encode.err, "");
        EXPECT_EQ(Slurp(dir_ / "out.dat"), Slurp(dat));

        // Decoding starts from the golden .dat and not from the out.dat just made, so a fault in
        // encode cannot hide one in decode. On the second pass both outputs already exist and must
        // be replaced whole.
        const CliRun decode = Run({"decode", dat, In("out.bin")});
        EXPECT_EQ(decode.exitCode, 0) << decode.err;
        EXPECT_EQ(decode.out + decode.err, "");
        EXPECT_EQ(Slurp(dir_ / "out.bin"), Slurp(bin));
    }
}

TEST_F(Cli, InvalidInputWritesNothing)
{
    // Four bytes that are no data file. decode and info must reject them with the same message,
    // although only decode has an output to leave unwritten.
    Spill(dir_ / "garbage.dat", ByteBuffer{'n', 'o', 'p', 'e'});
    for (const auto& args : std::vector<std::vector<std::string>>{{"decode", In("garbage.dat"), In("out.bin")},
                                                                   {"info", In("garbage.dat")}}) {
        SCOPED_TRACE(args[0]);
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "ostrilo-cli: " + In("garbage.dat") + ": Incorrect File Type\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
    }

    // A raw image is exactly 4096 bytes. The sizes are empty, one byte short and one byte over, so
    // neither padding nor cutting to size would pass.
    for (std::size_t size : {std::size_t{0}, std::size_t{4095}, std::size_t{4097}}) {
        SCOPED_TRACE(size);
        Spill(dir_ / "image.bin", ByteBuffer(size, 0xFF));
        const CliRun run = Run({"encode", In("image.bin"), In("out.dat")});
        EXPECT_EQ(run.exitCode, 1);
        // Only the number is looked for, so the message may be reworded as long as it still tells
        // the user the expected size.
        EXPECT_NE(run.err.find("4096"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.dat"));
    }

    // A file that cannot be read is reported differently from one with the wrong contents, but the
    // exit code is 1 for both.
    const CliRun missing = Run({"decode", In("missing.dat"), In("out.bin")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
}

#ifndef _WIN32
// Another user's read-only file in the user's own folder: the folder would
// allow replacing it, the file says no.
TEST_F(Cli, EncodeRefusesAFileTheUserMayNotWrite)
{
    if (!testing::UnprivilegedUser())
        GTEST_SKIP() << "no unprivileged user to run as";
    fs::copy_file(TestData("blank-vhf.bin"), dir_ / "image.bin");
    Spill(dir_ / "theirs.dat", ByteBuffer{'o', 'l', 'd'});
    fs::permissions(dir_ / "theirs.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder is handed over after the files are in place. The user needs it both to reach the
    // files and to let Run create its captures there.
    ASSERT_TRUE(testing::GiveToUnprivilegedUser(dir_));
    std::string why;
    // The other user may be unable to reach the program where it was built, so the test runs a
    // copy. Without one the test is skipped with the reason in why, since a failed start would say
    // nothing about encode.
    const auto reachable = testing::ReachableCopy(program_, dir_, &why);
    if (!reachable)
        GTEST_SKIP() << why;
    program_ = *reachable;

    // The call hands back one string, so exit code and error text are joined, as in "1
    // ostrilo-cli: ...", and compared afterwards in the test's own process flow.
    const std::string result = testing::RunUnprivileged([&] {
        const CliRun run = Run({"encode", In("image.bin"), In("theirs.dat")});
        return std::to_string(run.exitCode) + " " + run.err;
    });
    // The system's wording for the error is taken from std::error_code instead of being spelled
    // out, because it differs between platforms and C++ libraries.
    EXPECT_EQ(result, "1 ostrilo-cli: cannot write " + In("theirs.dat") + ": " +
                          std::make_error_code(std::errc::permission_denied).message() + "\n");
    EXPECT_EQ(Slurp(dir_ / "theirs.dat"), (ByteBuffer{'o', 'l', 'd'}));
}
#else
// Windows says no by the file's read-only attribute, which no user overrides.
TEST_F(Cli, EncodeRefusesAReadOnlyFile)
{
    fs::copy_file(TestData("blank-vhf.bin"), dir_ / "image.bin");
    Spill(dir_ / "kept.dat", ByteBuffer{'o', 'l', 'd'});
    fs::permissions(dir_ / "kept.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const CliRun run = Run({"encode", In("image.bin"), In("kept.dat")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ostrilo-cli: cannot write " + In("kept.dat") + ": " +
                           std::make_error_code(std::errc::permission_denied).message() + "\n");
    EXPECT_EQ(Slurp(dir_ / "kept.dat"), (ByteBuffer{'o', 'l', 'd'}));
    // Write permission is added back before TearDown, since Windows can refuse to delete a file
    // that carries the read-only attribute. The add option leaves the other permissions alone.
    fs::permissions(dir_ / "kept.dat", fs::perms::owner_write, fs::perm_options::add);
}
#endif

#ifdef __linux__
// A report sent to a full disk is not a report: a script must not take the
// cut-off text for the whole.
TEST_F(Cli, OutputThatCannotBeWrittenFails)
{
    const std::string file = TestData("busy-uhf.dat").string();
    // Covers commands with long and short output. Short text may sit in a buffer until the final
    // flush, so a program that checks only its single writes could miss the error.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"export-csv", file, "-"}, {"dump", file}, {"hexdump", file}, {"info", file}, {"--help"}}) {
        SCOPED_TRACE(args[0]);
        // On Linux every write to /dev/full fails with "no space left on device", which gives a
        // full disk without filling one.
        const CliRun run = Run(args, "/dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "ostrilo-cli: standard output: No space left on device\n");
    }
}
#endif

TEST_F(Cli, InfoListsBandAndChannelsInUse)
{
    RadioImage image;
    // The band is set before the reset and must survive it: the listing below still expects VHF.
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);
    const int base = Addr::channelBase(3);
    StoreFrequencyText(image, base + ChannelRecord::RxFreq, "146.52000");
    // The transmit frequency is stored relative to the receive frequency, so both are passed.
    // Equal values give four zero bytes, as the hexdump test shows for the same channel.
    StoreTxFrequency(image, 3, "146.52000", "146.52000");
    const ToneCode tone = ToneTextToCode("88.5");
    // A tone takes two bytes, low byte first.
    image.set(base + ChannelRecord::EncodeTone, tone.lo);
    image.set(base + ChannelRecord::EncodeTone + 1, tone.hi);
    SetChannelInUse(image, 3, true);
    SetChannelScan(image, 3, true);
    StoreChannelName(image, 3, "home");
    // Channel 128 is the highest one. It is only marked as in use and its record is left as the
    // reset made it, so the test checks just the number at the start of its row.
    SetChannelInUse(image, 128, true);
    ASSERT_EQ(WriteDataFile(In("radio.dat"), image), "");

    const CliRun run = Run({"info", In("radio.dat")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The lines are read in order: band, count, column headings, then one row for each channel in
    // use. The headings are read only to get past them.
    std::istringstream lines(run.out);
    std::string band, count, header, first, last;
    std::getline(lines, band);
    std::getline(lines, count);
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, last);
    EXPECT_EQ(band, "Band: VHF 136-174 MHz");
    EXPECT_EQ(count, "Channels in use: 2");
    // The two cells for decode tone and power are taken from the library, because this test never
    // sets them and so does not fix their texts.
    const ChannelRowTexts row = ChannelRowFromImage(image, 3);
    std::istringstream fields(first);
    // Splitting at white space makes the check independent of column widths. It works because no
    // cell of this row is empty or contains a space.
    std::vector<std::string> words{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // The name was stored as "home" and comes back as "HOME", so storing it turns it into
    // capitals. The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(words, (std::vector<std::string>{"3", "146.52000", "146.52000", row.cells[2], "88.5", row.cells[4], "Yes",
                                               "HOME"}));
    EXPECT_EQ(last.substr(0, 3), "128");

    image.set(Addr::BandCharacter, 0x33);
    ASSERT_EQ(WriteDataFile(In("odd.dat"), image), "");
    // The first 22 characters are the whole band line, its newline and the first letter of the
    // next line. That last letter shows that info carries on after an invalid band.
    EXPECT_EQ(Run({"info", In("odd.dat")}).out.substr(0, 22), "Band: invalid (0x33)\nC");
}

// The help tests run over this list, so a new command belongs here too. "help" itself is left out
// and checked separately below.
constexpr const char* kVerbs[] = {"read", "write", "dump", "hexdump", "diff", "export-csv", "import-csv",
                                  "info", "decode", "encode"};

TEST_F(Cli, HelpAndBadArguments)
{
    const CliRun help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Two spaces before and one after pin the verb to its own entry. Without them "dump" would
    // also be found inside "hexdump".
    for (const char* verb : kVerbs)
        EXPECT_NE(help.out.find(std::string("  ") + verb + " "), std::string::npos) << verb;
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);

    for (const char* verb : kVerbs) {
        SCOPED_TRACE(verb);
        for (const char* flag : {"--help", "-h"}) {
            const CliRun run = Run({verb, flag});
            EXPECT_EQ(run.exitCode, 0);
            // rfind with position 0 can match only at the very start, so it serves as a
            // starts-with test.
            EXPECT_EQ(run.out.rfind(std::string("Usage: ostrilo-cli ") + verb + " ", 0), 0u) << run.out;
            EXPECT_EQ(run.err, "");
        }
    }
    const CliRun readHelp = Run({"read", "--help"});
    for (const char* option : {"--port DEVICE", "-o, --output FILE.dat", "--retries N", "--backup-dir DIR", "--no-backup"})
        EXPECT_NE(readHelp.out.find(option), std::string::npos) << option;
    EXPECT_NE(Run({"write", "--help"}).out.find("--verify"), std::string::npos);

    // "help VERB" is "VERB --help", and "help" alone the whole list.
    for (const char* verb : kVerbs)
        EXPECT_EQ(Run({"help", verb}).out, Run({verb, "--help"}).out) << verb;
    EXPECT_EQ(Run({"help"}).out, help.out);
    EXPECT_NE(help.out.find("  help [COMMAND]"), std::string::npos);
    const CliRun version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "ostrilo-cli " + std::string(kProgramVersion) + "\n");

    // Each entry is a usage error of its own kind: no command, unknown names, too few or too many
    // files, an option the command does not have, a value that is absent, repeated or given to a
    // switch. Exit code 2 sets them apart from failures at work, which give 1.
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                   {"help", "frobnicate"},
                                                                   {"help", "read", "write"},
                                                                   {"dump", "-ofile.dat", "a.dat"},
                                                                   {"dump", "-hx", "a.dat"},
                                                                   {"frobnicate"},
                                                                   {"decode", "one"},
                                                                   {"info"},
                                                                   {"info", "a", "b"},
                                                                   {"encode", "a", "b", "c"},
                                                                   {"dump", "--frob", "a.dat"},
                                                                   {"diff", "a.dat"},
                                                                   {"hexdump", "a.dat", "--verify"},
                                                                   {"import-csv", "a.dat", "b.csv", "-o"},
                                                                   {"import-csv", "a.dat", "b.csv", "-o", "x", "-o", "y"},
                                                                   {"write", "--verify=yes", "a.dat"},
                                                                   {"read", "--port"}}) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
        // The usage text goes to standard error here, while requested help goes to standard
        // output, so a script reading the output never mistakes it for data.
        EXPECT_EQ(run.out, "");
    }
    // What stands in place of the command is named for what it looks like.
    EXPECT_EQ(Run({"--nosuch"}).err.rfind("ostrilo-cli: unknown option --nosuch\n\n", 0), 0u);
    EXPECT_EQ(Run({"frobnicate"}).err.rfind("ostrilo-cli: unknown command 'frobnicate'\n\n", 0), 0u);
}

// A small image that holds something in every part the dump and diff show.
RadioImage Fixture()
{
    // The dump, hexdump and diff tests spell out the texts and bytes this image leads to, so a
    // change to any value here must be followed there.
    RadioImage image;
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);

    // Fills one channel record and marks it as in use. Tones, scan and name are left to the
    // caller, and channel 10 leaves them out to show how unset ones read.
    auto channel = [&](int n, const char* rx, const char* tx, std::uint8_t mode, std::uint8_t flags) {
        const int base = Addr::channelBase(n);
        StoreFrequencyText(image, base + ChannelRecord::RxFreq, rx);
        image.set(base + ChannelRecord::ModeByte, mode);
        image.set(base + ChannelRecord::FlagByte, flags);
        StoreTxFrequency(image, n, rx, tx);
        SetChannelInUse(image, n, true);
    };
    auto tone = [&](int address, const char* text) {
        const ToneCode code = ToneTextToCode(text);
        image.set(address, code.lo);
        image.set(address + 1, code.hi);
    };
    channel(3, "146.52000", "146.52000", 0x02, 0xA0); // High, BCL, narrow
    tone(Addr::channelBase(3) + ChannelRecord::DecodeTone, "D023N");
    tone(Addr::channelBase(3) + ChannelRecord::EncodeTone, "88.5");
    SetChannelScan(image, 3, true);
    StoreChannelName(image, 3, "home");
    // The flag bytes 0xA0 and 0x50 are 1010 0000 and 0101 0000 in bits. They share none, so
    // narrow, BCL, VOX and TX stop each appear once on and once off between the two channels.
    channel(10, "145.60000", "145.00000", 0x14, 0x50); // beat shift 1, compand, Low; VOX, TX stop

    // Options store the index of a text and not the text: 2 reads as "2min" for the time-out timer
    // and as "Auto" for the lamp.
    Option::SquelchLevel.set(image, 0, 3);
    Option::TimeOutTimer.set(image, 0, 2);
    Option::Lamp.set(image, 0, 2);
    Option::MessageMode.set(image, 0, 2);
    Option::PasswordEnabled.set(image, 0, 1);
    // Stores the characters '1' to '4', not the numbers, so the dump shows the pin as "1234".
    for (int i = 0; i < 4; ++i)
        image.set(Addr::PasswordPin + i, static_cast<std::uint8_t>('1' + i));
    image.set(Addr::PowerOnMessage, 'H');
    image.set(Addr::PowerOnMessage + 1, 'I');

    // The selection counts from 0, so 4 is shown as CH 5.
    image.set(Addr::BroadcastSelected, 4);
    // Frequencies are packed decimal digits with the lowest pair first: 00 00 80 08 read backwards
    // is 08 80 00 00, that is 88.00000.
    const std::uint8_t ch1[4] = {0x00, 0x00, 0x80, 0x08}; // 88.00000
    const std::uint8_t ch5[4] = {0x00, 0x00, 0x11, 0x10}; // 101.10000
    for (int i = 0; i < 4; ++i) {
        image.set(Addr::BroadcastTable + i, ch1[i]);
        // Each preset takes four bytes, so the fifth begins at 4 x 4 = 16.
        image.set(Addr::BroadcastTable + 16 + i, ch5[i]);
    }
    for (int i = 0; i < 5; ++i)
        image.set(Addr::EmbeddedMessage + i, static_cast<std::uint8_t>("HELLO"[i]));
    return image;
}

TEST_F(Cli, DumpShowsEveryPart)
{
    ASSERT_EQ(WriteDataFile(In("fixture.dat"), Fixture()), "");
    const CliRun run = Run({"dump", In("fixture.dat")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole report is compared, spaces and last newline included. The VFO values and the
    // options that Fixture does not set are the defaults left by ResetImageData.
    EXPECT_EQ(run.out, R"(Band: VHF 136-174 MHz

VFO
  RX Frequency                         150.00000
  Step                                 5K
  Offset Freq.                         5.00000
  Duplex                               Off
  DeCode                               None
  EnCode                               None
  TX Power                             High
  Bandwidth                            Wide
  Beat Shift                           Off
  Option                               Off
  BCL                                  Off
  VOX                                  Off

Channels in use: 2
 CH  RX        TX        Decode Encode Power Scan Bandwidth Beat Shift  Option   BCL VOX TX Stop Name
  3  146.52000 146.52000 D023N  88.5   High  Yes  Narrow    Off         Off      On  Off Off     "HOME"
 10  145.60000 145.00000 None   None   Low   No   wide      Beat Shift1 Compand  Off On  On      ""

Options
  Squelch Level                        3
  Time Out Timer                       2min
  APO                                  Off
  Work Modes                           VFO Mode
  Scan Modes                           Carrier
  KeyLock Mode                         Key&UPDN
  VOX Gain Level                       6
  VOX Delay Time                       2S
  VOX Inhibit on Receive               Off
  Battery Save                         On
  Beep Tone                            On
  Roger Tone                           Off
  Lamp                                 Auto
  Channel Dis                          Frequency
  Inhibit Receiver When Radio Working  Off
  MsgMode                              MSG
  PowerOn Msg                          "HI"
  Radio Password                       On
  Password Pin                         "1234"

Broadcast radio
  Channel   CH 5
  CH 1      88.00000
  CH 5      101.10000

Embedded message: "HELLO"
)");
}

TEST_F(Cli, DumpMarksStoredValuesWithoutAText)
{
    RadioImage image = Fixture();
    image.set(0x00D, 0x0C);              // VFO step index 12
    // Squelch has no text for 10. A dump must show such a value as a number and still exit with 0,
    // because a data file may hold any byte.
    Option::SquelchLevel.set(image, 0, 10);
    image.set(Addr::BroadcastSelected, 0xFF);
    // A control character and a quotation mark test the quoting of names. The expected text has a
    // backslash before the inner quote, so it cannot be taken for the end of the name.
    StoreChannelName(image, 3, "A\x01\"");
    ASSERT_EQ(WriteDataFile(In("odd.dat"), image), "");
    const CliRun run = Run({"dump", In("odd.dat")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {"  Step                                 invalid (12)\n",
                             "  Squelch Level                        invalid (10)\n",
                             "  Channel   invalid (255)\n", "\"A\\x01\\\"\"\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

TEST_F(Cli, HexdumpShowsTheMemoryMap)
{
    RadioImage image = Fixture();
    // Marks the very last byte, so that a dump stopping short of the end shows up in the last row.
    image.set(0xFFF, 0x5A);
    ASSERT_EQ(WriteDataFile(In("fixture.dat"), image), "");
    const CliRun run = Run({"hexdump", In("fixture.dat")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream text(run.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // 4096 bytes at 16 to a row make 256 rows, plus one line of headings. This must stop the test
    // on failure, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 257u);
    EXPECT_EQ(lines[0], "     0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F");
    EXPECT_EQ(lines[1], "00_ 00 00 00 15 00 00 50 00 FF FF FF FF 02 00 FF FF");
    // Row 03 is the record of channel 3, since records are 16 bytes apart. In order: 146.52000 as
    // 00 20 65 14, a zero transmit offset, D023N as 23 80, 88.5 as 85 08, then mode 02 and flags
    // A0.
    EXPECT_EQ(lines[1 + 3], "03_ 00 20 65 14 00 00 00 00 23 80 85 08 02 A0 FF FF");
    EXPECT_EQ(lines[1 + 0x9A], "9A_ 00 00 80 08 FF FF FF FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(lines[1 + 0xFF], "FF_ FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 5A");
    for (int row = 0; row < 256; ++row) {
        // Room for two hex digits, the underscore and the closing zero. Rows end at 255, so two
        // digits are enough.
        char heading[4];
        std::snprintf(heading, sizeof heading, "%02X_", row);
        EXPECT_EQ(lines[static_cast<std::size_t>(row) + 1].substr(0, 3), heading);
    }
}

TEST_F(Cli, DiffListsFieldsThenTheOtherBytes)
{
    const RadioImage a = Fixture();
    RadioImage b = a;
    StoreFrequencyText(b, 0x000, "145.00000");                      // VFO RX
    StoreFrequencyText(b, Addr::channelBase(3), "146.53000");       // CH 3 RX and so TX
    StoreChannelName(b, 3, "work");
    // No field changes its text, so this must appear as a raw byte instead: 0x030 plus 0x0C gives
    // the 0x03C line below.
    b.set(Addr::channelBase(3) + ChannelRecord::ModeByte, 0x03);    // power 3 still reads High
    SetChannelInUse(b, 10, false);                                  // CH 10 emptied...
    // The 16 bytes from 0x0A0 to 0x0AF all belong to channel 10. The diff sums them up in one
    // line, "in use" to "empty", without listing the single fields or bytes.
    b.fill(Addr::channelBase(10), Addr::channelBase(10) + 15, 0xFF); // ...with its record
    SetChannelScan(b, 10, false);
    SetChannelInUse(b, 20, true);                                   // a new channel, its record summed up by RX
    StoreFrequencyText(b, Addr::channelBase(20), "147.00000");
    Option::SquelchLevel.set(b, 0, 5);
    b.set(Addr::BroadcastTable + 4, 0x00);                          // CH 2 preset 0x..FFFF00: still blank
    b.set(Addr::EmbeddedMessage + 3, 'P');
    // 0xFF ends the text, so HELLO with P and 0xFF in its last two places reads HELP.
    b.set(Addr::EmbeddedMessage + 4, 0xFF);
    b.set(0x900, 0x12);                                             // not used
    b.set(0xFF5, 0x34);                                             // row FF
    ASSERT_EQ(WriteDataFile(In("a.dat"), a), "");
    ASSERT_EQ(WriteDataFile(In("b.dat"), b), "");

    const CliRun run = Run({"diff", In("a.dat"), In("b.dat")});
    // Exit code 3 means that the files differ, 0 that they are equal and 1 that the comparison
    // failed, so a script can tell the three apart.
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.err, "");
    // Named fields come first. The bytes at the end are only those that no field line accounts
    // for, so that no difference goes unreported and none is listed twice.
    EXPECT_EQ(run.out, R"(VFO: RX Frequency: 150.00000 -> 145.00000
CH 3: RX: 146.52000 -> 146.53000
CH 3: TX: 146.52000 -> 146.53000
CH 3: Name: "HOME" -> "WORK"
CH 10: in use (RX 145.60000) -> empty
CH 20: empty -> in use (RX 147.00000)
Options: Squelch Level: 3 -> 5
Embedded message: Message: "HELLO" -> "HELP"
0x03C: 02 -> 03  (CH 3 record +C)
0x900: FF -> 12  (not used)
0x9A4: FF -> 00  (broadcast presets)
0xFF5: FF -> 34  (row FF, never written to the radio)
)");

    const CliRun same = Run({"diff", In("a.dat"), In("a.dat")});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "");

    Spill(dir_ / "garbage.dat", ByteBuffer{'n', 'o'});
    // The first file is good and the second is not. Empty output shows that both are checked
    // before anything is printed.
    const CliRun bad = Run({"diff", In("a.dat"), In("garbage.dat")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "ostrilo-cli: " + In("garbage.dat") + ": Incorrect File Type\n");
    EXPECT_EQ(bad.out, "");
}

TEST_F(Cli, CsvExportAndImportShareTheChannelListRules)
{
    RadioImage blank;
    blank.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(blank);
    ASSERT_EQ(WriteDataFile(In("blank.dat"), blank), "");
    const fs::path known = TestData("csv/known-export.csv");

    const CliRun import = Run({"import-csv", In("blank.dat"), known.string(), "-o", In("imported.dat")});
    EXPECT_EQ(import.exitCode, 0) << import.err;
    EXPECT_NE(import.out.find("Saved " + In("imported.dat")), std::string::npos) << import.out;
    const DataFileResult imported = ReadDataFile(In("imported.dat"));
    ASSERT_TRUE(imported.ok());
    // The expected image is made by running the library's import on a copy of the same blank
    // image. The call changes expected in place, so the comparison has to come after it.
    RadioImage expected = blank;
    const std::string knownText = SlurpText(known);
    const CsvImportResult result = ImportChannelsCsv(expected, knownText, BandLimitsFor(kBandVhf));
    EXPECT_EQ(import.out, result.summary + "\nSaved " + In("imported.dat") + "\n");
    EXPECT_TRUE(imported.image == expected);

    const CliRun exported = Run({"export-csv", In("imported.dat"), In("out.csv")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // Import followed by export must give back the file byte for byte, so known-export.csv has to
    // be kept in exactly the form the exporter writes.
    EXPECT_EQ(SlurpText(dir_ / "out.csv"), knownText);
    // A dash stands for standard output. The text must match the file version exactly, so line
    // endings may not be converted on the way.
    const CliRun toStdout = Run({"export-csv", In("imported.dat"), "-"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, knownText);

    // Nothing usable: nothing written, and the report says why.
    Spill(dir_ / "useless.csv", ByteBuffer{'a', ',', 'b', '\n', '1', ',', '2', '\n'});
    const CliRun useless = Run({"import-csv", In("blank.dat"), In("useless.csv"), "-o", In("useless.dat")});
    // The report still goes to standard output while the reason goes to standard error, and the
    // exit code is 1 because no file was made.
    EXPECT_EQ(useless.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir_ / "useless.dat"));
    EXPECT_NE(useless.err.find("nothing imported"), std::string::npos) << useless.err;
    EXPECT_NE(useless.out, "");

    // The short option also takes its value attached.
    const CliRun attached = Run({"import-csv", In("blank.dat"), known.string(), "-o" + In("attached.dat")});
    EXPECT_EQ(attached.exitCode, 0) << attached.err;
    EXPECT_EQ(Slurp(dir_ / "attached.dat"), Slurp(dir_ / "imported.dat"));

    // Leaving out the output is a usage error and gives 2. The import below has complete arguments
    // but an unreadable list, and gives 1.
    const CliRun noOutput = Run({"import-csv", In("blank.dat"), known.string()});
    EXPECT_EQ(noOutput.exitCode, 2);
    const CliRun missing = Run({"import-csv", In("blank.dat"), In("missing.csv"), "-o", In("x.dat")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.dat"));
}

TEST_F(Cli, CsvImportInListOrderWithDetails)
{
    const std::string blank = TestData("blank-vhf.dat").string();
    const fs::path list = TestData("csv/zero-based.csv");

    const CliRun run = Run({"import-csv", blank, list.string(), "--start", "1", "-v", "-o", In("out.dat")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const DataFileResult original = ReadDataFile(blank);
    ASSERT_TRUE(original.ok());
    RadioImage expected = original.image;
    // The last argument is the library's counterpart to --start 1: take the rows in list order and
    // begin at channel 1.
    const CsvImportResult result = ImportChannelsCsv(expected, SlurpText(list), BandLimitsFor(kBandVhf), {true, 1});
    EXPECT_EQ(result.imported, 4);
    // With -v the full report is printed, while the import without it in the test above prints
    // only the summary.
    EXPECT_EQ(run.out, CsvImportReportText(result, true) + "\nSaved " + In("out.dat") + "\n");
    // 446 MHz lies outside the VHF limits, so that row is left out and named by its line in the
    // file. Skipping a row does not make the import fail.
    EXPECT_NE(run.out.find("\n\nSkipped, outside 136-174 MHz:\n  line 5, FAR 446.000000\n"), std::string::npos) << run.out;
    const DataFileResult written = ReadDataFile(In("out.dat"));
    ASSERT_TRUE(written.ok());
    EXPECT_TRUE(written.image == expected);

    EXPECT_EQ(run.err, "");

    // Without --start the row at Location 0 has no channel, and the user is told how to place it.
    const CliRun own = Run({"import-csv", blank, list.string(), "-o", In("own.dat")});
    EXPECT_EQ(own.err, "ostrilo-cli: " + list.string()
                           + ": the list is numbered from 0, so its first row has no channel; --start 1 puts its rows "
                             "in list order from channel 1\n");

    // 0 and 129 lie just outside channels 1 to 128. "1.5" begins with a valid number, so it
    // catches a parser that stops at the first odd character.
    for (const char* bad : {"0", "129", "x", "", "1.5"}) {
        SCOPED_TRACE(bad);
        const CliRun refused = Run({"import-csv", blank, list.string(), "--start", bad, "-o", In("no.dat")});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_FALSE(fs::exists(dir_ / "no.dat"));
    }
}

// DEL is no printable character: a terminal shows it as nothing at all.
TEST_F(Cli, DumpAndDiffShowDelAsAnEscape)
{
    const RadioImage a = Fixture();
    RadioImage b = a;
    // Offset 2 is the third letter, so HOME becomes HO, DEL, E. In the expected strings the
    // doubled backslash stands for the visible text \x7F and not for the byte.
    b.set(Addr::channelNameBase(3) + 2, 0x7F);
    b.set(Addr::EmbeddedMessage + 2, 0x7F);
    ASSERT_EQ(WriteDataFile(In("a.dat"), a), "");
    ASSERT_EQ(WriteDataFile(In("b.dat"), b), "");

    const CliRun dump = Run({"dump", In("b.dat")});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    for (const char* line : {" \"HO\\x7FE\"\n", "\nEmbedded message: \"HE\\x7FLO\"\n"})
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << dump.out;

    const CliRun diff = Run({"diff", In("a.dat"), In("b.dat")});
    EXPECT_EQ(diff.exitCode, 3) << diff.err;
    // The full comparison also shows that the changed bytes are not listed a second time as raw
    // addresses.
    EXPECT_EQ(diff.out, "CH 3: Name: \"HOME\" -> \"HO\\x7FE\"\n"
                        "Embedded message: Message: \"HELLO\" -> \"HE\\x7FLO\"\n");
}

// An output that is the input under another name (the same path, a link, a
// hard link) would be gone before it was read: refused before anything is
// written. Only import-csv may replace the data file it reads, with a whole
// new image.
TEST_F(Cli, AnOutputThatIsItsOwnInputIsRefused)
{
    fs::copy_file(TestData("busy-uhf.dat"), dir_ / "r.dat");
    fs::copy_file(TestData("busy-uhf.bin"), dir_ / "r.bin");
    // Makes the CSV file that the import case reads. It must succeed, or that case would fail for
    // want of its input.
    ASSERT_EQ(Run({"export-csv", In("r.dat"), In("x.csv")}).exitCode, 0);
    struct Case {
        std::vector<std::string> args; // OUT stands for the output
        // The file that the output will be made to coincide with. For import-csv this is the CSV
        // list and not the data file, which it may replace.
        const char* input;
    };
    const std::vector<Case> cases{
        {{"decode", In("r.dat"), "OUT"}, "r.dat"},
        {{"encode", In("r.bin"), "OUT"}, "r.bin"},
        {{"export-csv", In("r.dat"), "OUT"}, "r.dat"},
        {{"import-csv", In("r.dat"), In("x.csv"), "-o", "OUT"}, "x.csv"},
    };
    for (const Case& c : cases) {
        // Kept from before the command runs, so the check afterwards proves that a refused command
        // left the input's bytes alone.
        const ByteBuffer before = Slurp(dir_ / c.input);
        for (const char* how : {"same", "link", "hard link"}) {
            SCOPED_TRACE(c.args[0] + " " + how);
#ifdef _WIN32
            if (std::string(how) == "link")
                continue; // this C++ library makes no symbolic links on Windows
#endif
            fs::path out = dir_ / c.input;
            if (std::string(how) == "link") {
                out = dir_ / "link";
                // A relative link target is looked up from the link's own folder, so the bare name
                // is enough. The hard link below needs the full path, which would otherwise start
                // at the working directory.
                fs::create_symlink(c.input, out);
            } else if (std::string(how) == "hard link") {
                out = dir_ / "hard";
                fs::create_hard_link(dir_ / c.input, out);
            }
            std::vector<std::string> args = c.args;
            // Replaces only arguments that are exactly "OUT", in a copy, so the case can be used
            // again for the next kind of link.
            std::replace(args.begin(), args.end(), std::string("OUT"), out.string());
            const CliRun run = Run(args);
            EXPECT_EQ(run.exitCode, 1);
            // The message names the output the way the user gave it, so for a link it shows the
            // link and not the file behind it.
            EXPECT_EQ(run.err, "ostrilo-cli: " + out.string() + ": is the input file; nothing was written\n");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(Slurp(dir_ / c.input), before);
            // Removing a link leaves the input in place and frees the name for the next case. In
            // the "same" case out is the input itself, which later cases still need.
            if (out != dir_ / c.input)
                fs::remove(out);
        }
    }

    // A new image over the data file read is import-csv's job.
    const CliRun import = Run({"import-csv", In("r.dat"), In("x.csv"), "-o", In("r.dat")});
    EXPECT_EQ(import.exitCode, 0) << import.err;
    EXPECT_TRUE(ReadDataFile(In("r.dat")).ok());
    // Another file of the same contents is another file.
    fs::copy_file(dir_ / "r.dat", dir_ / "twin.dat");
    // Files are compared by identity and not by contents, so decode may overwrite the twin.
    EXPECT_EQ(Run({"decode", In("r.dat"), In("twin.dat")}).exitCode, 0);
}

#else
// Without the program's path the fixture does not exist, hence TEST and not TEST_F. The skipped
// test keeps the gap visible in the results.
TEST(Cli, NeedsTheBinaryPath) { GTEST_SKIP() << "OSTRILO_CLI_PATH not defined"; }
#endif

} // namespace
} // namespace ostrilo
