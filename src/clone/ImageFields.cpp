/*
 * Turns a radio image into a flat list of labelled display values, each with the bits it came
 * from, and names the region an address lies in. DescribeImage passes one FieldList through the
 * Describe functions in turn; they decode bytes and bit fields to text and append to it. No append
 * depends on what the image holds, so entry i is the same field for two images, and DiffImages
 * relies on that when it walks two lists together. Stored values outside their list become
 * readable text rather than errors.
 */
#include "clone/ImageFields.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ToneTable.h"
#include "settings/OptionBlock.h"
#include "settings/VfoRecord.h"

#include <array>
#include <cstdio>

namespace ostrilo {

namespace {

constexpr int kBroadcastCount = 25;

std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string Invalid(unsigned value) { return "invalid (" + std::to_string(value) + ")"; }

// The stored value is the index of its text. One past the end shows the number instead, so 12 in a
// list of ten gives "invalid (12)".
template <std::size_t N>
std::string ListText(const std::array<std::string, N>& texts, unsigned value)
{
    return value < N ? texts[value] : Invalid(value);
}

std::string ListText(const std::vector<std::string>& texts, unsigned value)
{
    return value < texts.size() ? texts[value] : Invalid(value);
}

std::string OnOff(unsigned bit) { return bit != 0 ? "On" : "Off"; }

// "Off" (if wanted), then first..last each followed by suffix: "Off", "1min" ... "7min".
std::vector<std::string> Numbered(int first, int last, const char* suffix, bool withOff)
{
    std::vector<std::string> texts;
    // "Off" takes index 0, so with first = 1 a stored n reads as n: for the time-out timer 0 is
    // "Off" and 7 is "7min". Without it the numbers shift by one, and a stored 0 reads "1" for the
    // VOX gain.
    if (withOff)
        texts.emplace_back("Off");
    for (int n = first; n <= last; ++n)
        texts.push_back(std::to_string(n) + suffix);
    return texts;
}

// A text field that ends before its first 0xFF.
std::string StoredText(const RadioImage& image, int first, int length)
{
    std::string text;
    // The length is tested before the byte is read, so a field filled to its last byte, which has
    // no 0xFF, stops at its own end.
    for (int a = first; a < first + length && image.at(a) != 0xFF; ++a)
        text.push_back(static_cast<char>(image.at(a)));
    return text;
}

// The embedded message skips 0xFF wherever it stands, as its dialog does.
std::string MessageText(const RadioImage& image)
{
    std::string text;
    for (int i = 0; i < Addr::EmbeddedMessageLength; ++i) {
        const auto b = image.at(Addr::EmbeddedMessage + i);
        if (b != 0xFF)
            text.push_back(static_cast<char>(b));
    }
    return text;
}

std::vector<FieldBits> Bits(const BitField& field, int base = 0) { return {{base + field.offset, field.mask()}}; }

struct FieldList {
    std::vector<ReportField> fields;
    void add(std::string group, std::string label, std::string value, std::vector<FieldBits> bits)
    {
        // Quoted texts hold at least their two quotes, so an empty name shows as "" and not as
        // "-".
        if (value.empty())
            value = kNoValue;
        fields.push_back({std::move(group), std::move(label), std::move(value), std::move(bits)});
    }
};

void DescribeVfo(FieldList& list, const RadioImage& image)
{
    using namespace ChannelRecord;
    const std::string g = "VFO";
    const int b = kVfoBase;
    list.add(g, "RX Frequency", BcdFrequencyText(image, b + RxFreq), WholeBytes(b + RxFreq, 4));
    list.add(g, "Step", ListText(kStepTexts, StepIndex.get(image, b)), Bits(StepIndex, b));
    list.add(g, "Offset Freq.", BcdFrequencyText(image, b + TxOffset), WholeBytes(b + TxOffset, 4));
    list.add(g, "Duplex", ListText(kDuplexTexts, Duplex.get(image, b)), Bits(Duplex, b));
    list.add(g, "DeCode", ToneCodeToText(image.at(b + DecodeTone), image.at(b + DecodeTone + 1)), WholeBytes(b + DecodeTone, 2));
    list.add(g, "EnCode", ToneCodeToText(image.at(b + EncodeTone), image.at(b + EncodeTone + 1)), WholeBytes(b + EncodeTone, 2));
    list.add(g, "TX Power", ListText(kPowerTexts, TxPower.get(image, b)), Bits(TxPower, b));
    list.add(g, "Bandwidth", Narrow.get(image, b) != 0 ? "Narrow" : "Wide", Bits(Narrow, b));
    // Beat shift 3 has no text in a list of three, so it reads "invalid (3)" here, where
    // DescribeChannel shows "Off".
    list.add(g, "Beat Shift", ListText(kBeatShiftTexts, BeatShift.get(image, b)), Bits(BeatShift, b));
    list.add(g, "Option", ListText(kOptionTexts, ScrambleMode.get(image, b)), Bits(ScrambleMode, b));
    list.add(g, "BCL", OnOff(Bcl.get(image, b)), Bits(Bcl, b));
    list.add(g, "VOX", OnOff(Vox.get(image, b)), Bits(Vox, b));
}

// A channel's fields read as the grid and the channel dialog read them
// (a value 3 of beat shift or option reads "Off", of power "High").
void DescribeChannel(FieldList& list, const RadioImage& image, int channel)
{
    using namespace ChannelRecord;
    const std::string g = ChannelGroup(channel);
    const int b = Addr::channelBase(channel);
    const bool inUse = ReadChannelInUse(image, channel);
    // This goes straight to list.add, so that an empty channel reads "No" and not "-". It must
    // stay directly before RX: DiffImages takes the RX value from the entry after this one.
    list.add(g, std::string(kInUseLabel), inUse ? "Yes" : "No", {ChannelMapBit(Addr::EmptyChannelMap, channel)});

    // An empty channel's values are hidden but their bits are kept. Two empty channels then
    // compare as equal here, and differing leftovers in their records come out as raw bytes in
    // DiffImages.
    auto field = [&](const char* label, std::string value, std::vector<FieldBits> bits) {
        list.add(g, label, inUse ? std::move(value) : std::string(kNoValue), std::move(bits));
    };
    auto fallback = [](const std::array<std::string, 3>& texts, unsigned v) { return texts[v < 3 ? v : 0]; };
    const ChannelRowTexts row = ChannelRowFromImage(image, channel);
    // TX rests on two stored parts, the offset bytes and the duplex bits, so both are recorded and
    // a changed TX accounts for a difference in either.
    std::vector<FieldBits> txBits = WholeBytes(b + TxOffset, 4);
    txBits.push_back({b + ModeByte, Duplex.mask()});
    field("RX", row.cells[0], WholeBytes(b + RxFreq, 4));
    field("TX", row.cells[1], txBits);
    field("Decode", row.cells[2], WholeBytes(b + DecodeTone, 2));
    field("Encode", row.cells[3], WholeBytes(b + EncodeTone, 2));
    field("Power", row.cells[4], Bits(TxPower, b));
    field("Scan", row.cells[5], {ChannelMapBit(Addr::ScanSkipMap, channel)});
    field("Bandwidth", Narrow.get(image, b) != 0 ? "Narrow" : "wide", Bits(Narrow, b));
    field("Beat Shift", fallback(kBeatShiftTexts, BeatShift.get(image, b)), Bits(BeatShift, b));
    field("Option", fallback(kOptionTexts, ScrambleMode.get(image, b)), Bits(ScrambleMode, b));
    field("BCL", OnOff(Bcl.get(image, b)), Bits(Bcl, b));
    field("VOX", OnOff(Vox.get(image, b)), Bits(Vox, b));
    field("TX Stop", OnOff(TxStop.get(image, b)), Bits(TxStop, b));
    // The name table is kept for empty channels too.
    list.add(g, "Name", QuotedText(LoadChannelName(image, channel)),
             WholeBytes(Addr::channelNameBase(channel), Addr::ChannelNameLength));
}

void DescribeOptions(FieldList& list, const RadioImage& image)
{
    // The stored value is the index into these lists, so their order is part of the format;
    // inserting a text would rename each value after it.
    static const std::vector<std::string> squelch = Numbered(0, 9, "", false);
    static const std::vector<std::string> tot = Numbered(1, 7, "min", true);
    static const std::vector<std::string> apo = Numbered(1, 15, "H", true);
    static const std::vector<std::string> voxGain = Numbered(1, 8, "", false);
    static const std::vector<std::string> voxDelay = Numbered(1, 4, "S", false);
    static const std::vector<std::string> modes{"VFO Mode", "Memory Mode", "Ch Mode"};
    static const std::vector<std::string> scanModes{"Carrier", "Time"};
    static const std::vector<std::string> keyLock{"Key&UPDN", "Ptt lock", "Key", "ALL"};
    static const std::vector<std::string> lamp{"Off", "On", "Auto"};
    static const std::vector<std::string> display{"Frequency", "Name"};
    static const std::vector<std::string> msgMode{"Off", "DC", "MSG"};

    const std::string g = "Options";
    auto list1 = [&](const char* label, const std::vector<std::string>& texts, const BitField& field) {
        list.add(g, label, ListText(texts, field.get(image)), Bits(field));
    };
    auto check = [&](const char* label, const BitField& field) {
        list.add(g, label, OnOff(field.get(image)), Bits(field));
    };
    list1("Squelch Level", squelch, Option::SquelchLevel);
    list1("Time Out Timer", tot, Option::TimeOutTimer);
    list1("APO", apo, Option::AutoPowerOff);
    list1("Work Modes", modes, Option::WorkMode);
    list1("Scan Modes", scanModes, Option::ScanMode);
    list1("KeyLock Mode", keyLock, Option::KeyLock);
    list1("VOX Gain Level", voxGain, Option::VoxGain);
    list1("VOX Delay Time", voxDelay, Option::VoxDelay);
    check("VOX Inhibit on Receive", Option::VoxInhibit);
    check("Battery Save", Option::BatterySave);
    check("Beep Tone", Option::BeepTone);
    check("Roger Tone", Option::RogerTone);
    list1("Lamp", lamp, Option::Lamp);
    list1("Channel Dis", display, Option::ChannelDisplay);
    check("Inhibit Receiver When Radio Working", Option::ReceiverInhibit);
    list1("MsgMode", msgMode, Option::MessageMode);
    // All five bytes are recorded, though the text ends at the first 0xFF. If two texts agree,
    // differences behind that 0xFF are left to the raw byte lines of DiffImages.
    list.add(g, "PowerOn Msg", QuotedText(StoredText(image, Addr::PowerOnMessage, 5)), WholeBytes(Addr::PowerOnMessage, 5));
    check("Radio Password", Option::PasswordEnabled);
    list.add(g, "Password Pin", QuotedText(StoredText(image, Addr::PasswordPin, 4)), WholeBytes(Addr::PasswordPin, 4));
}

void DescribeBroadcast(FieldList& list, const RadioImage& image)
{
    const std::string g = "Broadcast radio";
    const unsigned selected = image.at(Addr::BroadcastSelected);
    // The stored number counts from 0: 0 is "CH 1", 24 is "CH 25", and 25 is invalid.
    list.add(g, "Channel", selected < kBroadcastCount ? "CH " + std::to_string(selected + 1) : Invalid(selected),
             WholeBytes(Addr::BroadcastSelected, 1));
    for (int n = 1; n <= kBroadcastCount; ++n) {
        const int base = Addr::BroadcastTable + 4 * (n - 1);
        const std::int64_t value = BcdValue(image, base);
        // A zero value passes an empty string, which add turns into "-". Four bytes of 0xFF do the
        // same, since BcdValue stops at their first nibble and returns 0.
        list.add(g, "CH " + std::to_string(n), value != 0 ? FormatMHz(value) : std::string(), WholeBytes(base, 4));
    }
}

} // namespace

std::vector<FieldBits> WholeBytes(int first, int count)
{
    std::vector<FieldBits> bits;
    for (int a = first; a < first + count; ++a)
        bits.push_back({a, 0xFF});
    return bits;
}

FieldBits ChannelMapBit(int map, int channel)
{
    // Channels count from 1; 0 would give a negative shift. Channel 10 is bit 1 of the second
    // byte, mask 0x02. The formula must agree with byteOf and maskOf in ChannelMaps.cpp, or a
    // field would claim the wrong bits.
    return {map + (channel - 1) / 8, static_cast<std::uint8_t>(1u << ((channel - 1) % 8))};
}

// DiffImages reads the channel number back from the fourth character on, so the prefix must stay
// three characters long.
std::string ChannelGroup(int channel) { return "CH " + std::to_string(channel); }

std::string BandName(std::uint8_t band)
{
    if (band == kBandVhf)
        return "VHF 136-174 MHz";
    if (band == kBandUhf)
        return "UHF 400-470 MHz";
    return "invalid (0x" + Hex2(band) + ")";
}

std::string QuotedText(const std::string& bytes)
{
    std::string out = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a stored backslash followed by x41 cannot be taken
        // for an escaped byte 0x41.
        if (b == '"' || b == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F) {
            out += "\\x" + Hex2(b);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::vector<ReportField> DescribeImage(const RadioImage& image)
{
    FieldList list;
    list.add("Model", "Band", BandName(image.at(Addr::BandCharacter)), WholeBytes(Addr::BandCharacter, 1));
    DescribeVfo(list, image);
    for (int channel = 1; channel <= kChannelCount; ++channel)
        DescribeChannel(list, image, channel);
    DescribeOptions(list, image);
    DescribeBroadcast(list, image);
    list.add("Embedded message", "Message", QuotedText(MessageText(image)),
             WholeBytes(Addr::EmbeddedMessage, Addr::EmbeddedMessageLength));
    return list.fields;
}

std::string RegionName(int address)
{
    struct Region {
        int first;
        int last;
        const char* name;
    };
    static constexpr Region kRegions[] = {
        {0x9A0, 0xA03, "broadcast presets"}, {0xC90, 0xC97, "options"},
        {0xC98, 0xC98, "broadcast channel"}, {0xCA0, 0xCA3, "password pin"},
        {0xCA4, 0xCA8, "power-on message"},  {0xCB0, 0xCBF, "channel in-use map"},
        {0xCC0, 0xCCF, "scan map"},          {0xD00, 0xD07, "model code"},
        {0xD10, 0xD1F, "embedded message"},  {0xFF0, 0xFFF, "row FF, never written to the radio"},
    };
    if (address < Addr::ChannelRecordSize) {
        return "VFO record +" + std::string(1, "0123456789ABCDEF"[address & 15]);
    }
    // Slot 0 is the VFO, so the quotient is the channel number itself. The mask 15 presumes
    // records of 16 bytes: 0x35 is slot 3, byte 5, "CH 3 record +5".
    if (address < Addr::channelBase(kChannelCount + 1)) {
        return ChannelGroup(address / Addr::ChannelRecordSize) + " record +" +
               std::string(1, "0123456789ABCDEF"[address & 15]);
    }
    // Names have no slot for the VFO, so the first one belongs to channel 1 and the quotient needs
    // the added 1.
    if (address >= Addr::ChannelNames && address < Addr::channelNameBase(kChannelCount + 1))
        return ChannelGroup((address - Addr::ChannelNames) / Addr::ChannelNameLength + 1) + " name";
    for (const Region& region : kRegions) {
        if (address >= region.first && address <= region.last)
            return region.name;
    }
    return "not used";
}

} // namespace ostrilo
