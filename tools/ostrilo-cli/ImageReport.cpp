#include "ImageReport.h"

#include "channels/ChannelRecord.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/ToneTable.h"
#include "settings/OptionBlock.h"
#include "settings/VfoRecord.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

namespace ostrilo::cli {

namespace {

constexpr std::string_view kNothing = "-";
constexpr int kBroadcastCount = 25;

// The first field of every channel; the record fields after it show "-"
// for an empty channel.
constexpr std::string_view kInUseLabel = "In use";

std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string Invalid(unsigned value) { return "invalid (" + std::to_string(value) + ")"; }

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

std::vector<FieldBits> Bytes(int first, int count)
{
    std::vector<FieldBits> bits;
    for (int a = first; a < first + count; ++a)
        bits.push_back({a, 0xFF});
    return bits;
}

std::vector<FieldBits> Bits(const BitField& field, int base = 0) { return {{base + field.offset, field.mask()}}; }

std::string BandName(std::uint8_t band)
{
    if (band == kBandVhf)
        return "VHF 136-174 MHz";
    if (band == kBandUhf)
        return "UHF 400-470 MHz";
    return "invalid (0x" + Hex2(band) + ")";
}

FieldBits MapBit(int map, int channel)
{
    return {map + (channel - 1) / 8, static_cast<std::uint8_t>(1u << ((channel - 1) % 8))};
}

std::string ChannelGroup(int channel) { return "CH " + std::to_string(channel); }

struct FieldList {
    std::vector<ReportField> fields;
    void add(std::string group, std::string label, std::string value, std::vector<FieldBits> bits)
    {
        if (value.empty())
            value = kNothing;
        fields.push_back({std::move(group), std::move(label), std::move(value), std::move(bits)});
    }
};

void DescribeVfo(FieldList& list, const RadioImage& image)
{
    using namespace ChannelRecord;
    const std::string g = "VFO";
    const int b = kVfoBase;
    list.add(g, "RX Frequency", BcdFrequencyText(image, b + RxFreq), Bytes(b + RxFreq, 4));
    list.add(g, "Step", ListText(kStepTexts, StepIndex.get(image, b)), Bits(StepIndex, b));
    list.add(g, "Offset Freq.", BcdFrequencyText(image, b + TxOffset), Bytes(b + TxOffset, 4));
    list.add(g, "Duplex", ListText(kDuplexTexts, Duplex.get(image, b)), Bits(Duplex, b));
    list.add(g, "DeCode", ToneCodeToText(image.at(b + DecodeTone), image.at(b + DecodeTone + 1)), Bytes(b + DecodeTone, 2));
    list.add(g, "EnCode", ToneCodeToText(image.at(b + EncodeTone), image.at(b + EncodeTone + 1)), Bytes(b + EncodeTone, 2));
    list.add(g, "TX Power", ListText(kPowerTexts, TxPower.get(image, b)), Bits(TxPower, b));
    list.add(g, "Bandwidth", Narrow.get(image, b) != 0 ? "Narrow" : "Wide", Bits(Narrow, b));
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
    list.add(g, std::string(kInUseLabel), inUse ? "Yes" : "No", {MapBit(Addr::EmptyChannelMap, channel)});

    auto field = [&](const char* label, std::string value, std::vector<FieldBits> bits) {
        list.add(g, label, inUse ? std::move(value) : std::string(kNothing), std::move(bits));
    };
    auto fallback = [](const std::array<std::string, 3>& texts, unsigned v) { return texts[v < 3 ? v : 0]; };
    const ChannelRowTexts row = ChannelRowFromImage(image, channel);
    std::vector<FieldBits> txBits = Bytes(b + TxOffset, 4);
    txBits.push_back({b + ModeByte, Duplex.mask()});
    field("RX", row.cells[0], Bytes(b + RxFreq, 4));
    field("TX", row.cells[1], txBits);
    field("Decode", row.cells[2], Bytes(b + DecodeTone, 2));
    field("Encode", row.cells[3], Bytes(b + EncodeTone, 2));
    field("Power", row.cells[4], Bits(TxPower, b));
    field("Scan", row.cells[5], {MapBit(Addr::ScanSkipMap, channel)});
    field("Bandwidth", Narrow.get(image, b) != 0 ? "Narrow" : "wide", Bits(Narrow, b));
    field("Beat Shift", fallback(kBeatShiftTexts, BeatShift.get(image, b)), Bits(BeatShift, b));
    field("Option", fallback(kOptionTexts, ScrambleMode.get(image, b)), Bits(ScrambleMode, b));
    field("BCL", OnOff(Bcl.get(image, b)), Bits(Bcl, b));
    field("VOX", OnOff(Vox.get(image, b)), Bits(Vox, b));
    field("TX Stop", OnOff(TxStop.get(image, b)), Bits(TxStop, b));
    // The name table is kept for empty channels too.
    list.add(g, "Name", QuotedText(LoadChannelName(image, channel)),
             Bytes(Addr::channelNameBase(channel), Addr::ChannelNameLength));
}

void DescribeOptions(FieldList& list, const RadioImage& image)
{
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
    list.add(g, "PowerOn Msg", QuotedText(StoredText(image, Addr::PowerOnMessage, 5)), Bytes(Addr::PowerOnMessage, 5));
    check("Radio Password", Option::PasswordEnabled);
    list.add(g, "Password Pin", QuotedText(StoredText(image, Addr::PasswordPin, 4)), Bytes(Addr::PasswordPin, 4));
}

void DescribeBroadcast(FieldList& list, const RadioImage& image)
{
    const std::string g = "Broadcast radio";
    const unsigned selected = image.at(Addr::BroadcastSelected);
    list.add(g, "Channel", selected < kBroadcastCount ? "CH " + std::to_string(selected + 1) : Invalid(selected),
             Bytes(Addr::BroadcastSelected, 1));
    for (int n = 1; n <= kBroadcastCount; ++n) {
        const int base = Addr::BroadcastTable + 4 * (n - 1);
        const std::int64_t value = BcdValue(image, base);
        list.add(g, "CH " + std::to_string(n), value != 0 ? FormatMHz(value) : std::string(), Bytes(base, 4));
    }
}

std::string Pad(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

// The fields of one group, in order.
std::vector<const ReportField*> Group(const std::vector<ReportField>& fields, std::string_view group)
{
    std::vector<const ReportField*> out;
    for (const ReportField& f : fields) {
        if (f.group == group)
            out.push_back(&f);
    }
    return out;
}

void PrintGroup(std::ostream& out, const std::vector<ReportField>& fields, std::string_view group)
{
    out << group << '\n';
    for (const ReportField* f : Group(fields, group))
        out << "  " << Pad(f->label, 37) << f->value << '\n';
}

// Widths of the channel table's columns, after the channel number.
constexpr std::array<std::size_t, 13> kChannelColumns{10, 10, 7, 7, 6, 5, 10, 12, 9, 4, 4, 8, 0};

} // namespace

std::string QuotedText(const std::string& bytes)
{
    std::string out = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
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
    list.add("Model", "Band", BandName(image.at(Addr::BandCharacter)), Bytes(Addr::BandCharacter, 1));
    DescribeVfo(list, image);
    for (int channel = 1; channel <= kChannelCount; ++channel)
        DescribeChannel(list, image, channel);
    DescribeOptions(list, image);
    DescribeBroadcast(list, image);
    list.add("Embedded message", "Message", QuotedText(MessageText(image)),
             Bytes(Addr::EmbeddedMessage, Addr::EmbeddedMessageLength));
    return list.fields;
}

void PrintDump(std::ostream& out, const RadioImage& image)
{
    const std::vector<ReportField> fields = DescribeImage(image);
    out << "Band: " << BandName(image.at(Addr::BandCharacter)) << "\n\n";
    PrintGroup(out, fields, "VFO");

    int inUse = 0;
    for (int channel = 1; channel <= kChannelCount; ++channel)
        inUse += ReadChannelInUse(image, channel) ? 1 : 0;
    out << "\nChannels in use: " << inUse << '\n';
    if (inUse > 0) {
        const std::vector<const ReportField*> header = Group(fields, "CH 1");
        std::string line = " CH  ";
        for (std::size_t i = 1; i < header.size(); ++i)
            line += Pad(header[i]->label, kChannelColumns[i - 1]);
        out << line << '\n';
        for (int channel = 1; channel <= kChannelCount; ++channel) {
            if (!ReadChannelInUse(image, channel))
                continue;
            const std::vector<const ReportField*> row = Group(fields, ChannelGroup(channel));
            char number[8];
            std::snprintf(number, sizeof number, "%3d  ", channel);
            line = number;
            for (std::size_t i = 1; i < row.size(); ++i)
                line += Pad(row[i]->value, kChannelColumns[i - 1]);
            out << line << '\n';
        }
    }

    out << '\n';
    PrintGroup(out, fields, "Options");

    out << "\nBroadcast radio\n";
    const std::vector<const ReportField*> broadcast = Group(fields, "Broadcast radio");
    out << "  " << Pad(broadcast[0]->label, 10) << broadcast[0]->value << '\n';
    int presets = 0;
    for (std::size_t i = 1; i < broadcast.size(); ++i) {
        if (broadcast[i]->value == kNothing)
            continue;
        ++presets;
        out << "  " << Pad(broadcast[i]->label, 10) << broadcast[i]->value << '\n';
    }
    if (presets == 0)
        out << "  no presets\n";

    out << "\nEmbedded message: " << Group(fields, "Embedded message")[0]->value << '\n';
}

void PrintHexdump(std::ostream& out, const RadioImage& image)
{
    out << "   ";
    for (int c = 0; c < RadioImage::kRowSize; ++c)
        out << "  " << "0123456789ABCDEF"[c];
    out << '\n';
    for (int r = 0; r < RadioImage::kRowCount; ++r) {
        std::string line = Hex2(static_cast<unsigned>(r)) + "_";
        for (int c = 0; c < RadioImage::kRowSize; ++c)
            line += " " + Hex2(image.cell(r, c));
        out << line << '\n';
    }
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
    if (address < Addr::channelBase(kChannelCount + 1)) {
        return ChannelGroup(address / Addr::ChannelRecordSize) + " record +" +
               std::string(1, "0123456789ABCDEF"[address & 15]);
    }
    if (address >= Addr::ChannelNames && address < Addr::channelNameBase(kChannelCount + 1))
        return ChannelGroup((address - Addr::ChannelNames) / Addr::ChannelNameLength + 1) + " name";
    for (const Region& region : kRegions) {
        if (address >= region.first && address <= region.last)
            return region.name;
    }
    return "not used";
}

std::vector<std::string> DiffImages(const RadioImage& a, const RadioImage& b, int lastAddress)
{
    lastAddress = std::clamp(lastAddress, -1, static_cast<int>(RadioImage::kSize) - 1);
    // Only what lies inside the range counts: compare copies that agree beyond it.
    RadioImage left = a;
    RadioImage right = b;
    for (int address = lastAddress + 1; address < static_cast<int>(RadioImage::kSize); ++address)
        right.set(address, left.at(address));

    const std::vector<ReportField> fa = DescribeImage(left);
    const std::vector<ReportField> fb = DescribeImage(right);
    std::array<std::uint8_t, RadioImage::kSize> explained{};
    auto explain = [&explained](const std::vector<FieldBits>& bits) {
        for (const FieldBits& bit : bits)
            explained[static_cast<std::size_t>(bit.address)] |= bit.mask;
    };

    std::vector<std::string> lines;
    std::string skipGroup; // a channel that is in use on one side only
    for (std::size_t i = 0; i < fa.size(); ++i) {
        const ReportField& x = fa[i];
        const ReportField& y = fb[i];
        if (x.label == kInUseLabel) {
            skipGroup.clear();
            if (x.value != y.value) {
                const int channel = std::stoi(x.group.substr(3));
                const std::string rx = "in use (RX " + (x.value == "Yes" ? fa[i + 1].value : fb[i + 1].value) + ")";
                lines.push_back(x.group + ": " + (x.value == "Yes" ? rx + " -> empty" : "empty -> " + rx));
                explain(x.bits);
                explain(Bytes(Addr::channelBase(channel), Addr::ChannelRecordSize));
                explain({MapBit(Addr::ScanSkipMap, channel)});
                skipGroup = x.group;
            }
            continue;
        }
        if (x.group == skipGroup && x.label != "Name")
            continue;
        if (x.value == y.value)
            continue;
        lines.push_back(x.group + ": " + x.label + ": " + x.value + " -> " + y.value);
        explain(x.bits);
    }

    for (int address = 0; address <= lastAddress; ++address) {
        const auto p = left.at(address);
        const auto q = right.at(address);
        if (((p ^ q) & ~explained[static_cast<std::size_t>(address)]) == 0)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "0x%03X: %02X -> %02X  (%s)", address, p, q, RegionName(address).c_str());
        lines.emplace_back(line);
    }
    return lines;
}

} // namespace ostrilo::cli
