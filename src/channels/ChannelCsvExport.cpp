#include "channels/ChannelCsv.h"

#include "channels/ChannelRecord.h"
#include "channels/CsvPower.h"
#include "channels/CsvReader.h"
#include "image/Bcd.h"
#include "image/ChannelMaps.h"
#include "image/FrequencyRules.h"
#include "image/ToneTable.h"

#include <array>
#include <cstdint>

namespace ostrilo {

namespace {

using namespace csv;

std::string mhz6(std::int64_t units) { return mhz6FromHertz(units * kHertzPerUnit); }

// Other tools know a channel that must never transmit as Duplex "off".
// Such a channel of ours may still hold an offset for the day transmit is
// allowed again: it goes in Offset, which "off" leaves unused elsewhere, and
// only its direction is lost.
std::string duplexText(int duplex, bool txStop)
{
    if (txStop)
        return "off";
    return duplex == 0 ? "" : duplex == 1 ? "+" : "-";
}

struct ToneParts {
    ToneKind kind = ToneKind::None;
    std::string value;   // "88.5" or "023"
    char polarity = 'N'; // 'N' normal, 'R' inverted
};

ToneParts toneParts(const std::string& text)
{
    ToneParts p;
    if (text.size() == 5 && text[0] == 'D') {
        p.kind = ToneKind::Dcs;
        p.value = text.substr(1, 3);
        p.polarity = text[4] == 'I' ? 'R' : 'N';
    } else if (text != "None" && !text.empty()) {
        p.kind = ToneKind::Ctcss;
        p.value = text;
    }
    return p;
}

// Name bytes as UTF-8 text: the radio's bytes are single characters (Latin-1);
// control characters have no place in a CSV cell and are left out.
std::string nameForCsv(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || (b >= 0x7F && b < 0xA0))
            continue;
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

} // namespace

std::string ExportChannelsCsv(const RadioImage& image)
{
    std::string out(kCsvHeader);
    out += '\n';
    for (int ch = 1; ch <= kChannelCount; ++ch) {
        if (!ReadChannelInUse(image, ch))
            continue;
        const int base = Addr::channelBase(ch);
        const std::int64_t rx = BcdValue(image, base + ChannelRecord::RxFreq);
        const std::int64_t offset = BcdValue(image, base + ChannelRecord::TxOffset);
        const int duplex = ChannelRecord::Duplex.get(image, base);

        const ToneParts encode = toneParts(ToneCodeToText(image.at(base + ChannelRecord::EncodeTone),
                                                          image.at(base + ChannelRecord::EncodeTone + 1)));
        const ToneParts decode = toneParts(ToneCodeToText(image.at(base + ChannelRecord::DecodeTone),
                                                          image.at(base + ChannelRecord::DecodeTone + 1)));
        std::string tone;
        std::string rTone = "88.5";
        std::string cTone = "88.5";
        std::string txCode = "023";
        std::string rxCode = "023";
        std::string polarity = "NN";
        std::string cross = "Tone->Tone";
        // DtcsCode is the one code of every mode but Cross "DTCS->DTCS",
        // whose receive code alone goes in RxDtcsCode; RxDtcsCode also
        // repeats a receive code for readers that look for it there.
        if (decode.kind == ToneKind::Dcs) {
            txCode = decode.value;
            rxCode = decode.value;
            polarity[1] = decode.polarity;
        }
        if (encode.kind == ToneKind::Dcs) {
            txCode = encode.value;
            polarity[0] = encode.polarity;
        }
        if (encode.kind == ToneKind::Ctcss)
            rTone = encode.value;
        if (decode.kind == ToneKind::Ctcss)
            cTone = decode.value;

        if (encode.kind == ToneKind::None && decode.kind == ToneKind::None) {
        } else if (encode.kind == ToneKind::Ctcss && decode.kind == ToneKind::None) {
            tone = "Tone";
        } else if (encode.kind == ToneKind::Ctcss && decode.kind == ToneKind::Ctcss && encode.value == decode.value) {
            tone = "TSQL";
            rTone = "88.5";
        } else if (encode.kind == ToneKind::Dcs && decode.kind == ToneKind::Dcs && encode.value == decode.value) {
            tone = "DTCS";
        } else {
            // Two different DCS codes go as Cross "DTCS->DTCS": DTCS is one
            // code both ways.
            tone = "Cross";
            const auto side = [](ToneKind k) { return k == ToneKind::Ctcss ? "Tone" : k == ToneKind::Dcs ? "DTCS" : ""; };
            cross = std::string(side(encode.kind)) + "->" + side(decode.kind);
        }

        const bool fiveKHz = rx % kRaster5k == 0;
        const std::array<std::string, 21> fields{
            std::to_string(ch),
            nameForCsv(LoadChannelName(image, ch)),
            mhz6(rx),
            duplexText(duplex, ChannelRecord::TxStop.get(image, base) != 0),
            mhz6(duplex == 0 ? 0 : offset),
            tone,
            rTone,
            cTone,
            txCode,
            polarity,
            rxCode,
            cross,
            ChannelRecord::Narrow.get(image, base) ? "NFM" : "FM",
            fiveKHz ? "5.00" : "6.25",
            ReadChannelInScan(image, ch) ? "" : "S",
            PowerWattsText(ChannelRecord::TxPower.get(image, base)),
            "", "", "", "", ""};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            out += quotedField(fields[i]);
        }
        out += '\n';
    }
    return out;
}

} // namespace ostrilo
