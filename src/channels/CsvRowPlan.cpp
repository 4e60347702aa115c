/*
 * Reads one row of a channel table into a ChannelPlan. ColumnsOf maps the header line to field
 * positions, and Row uses that map to fetch cells. PlanRow then wraps the band limits and the
 * caller's note list in a short-lived RowPlanner, which works through the row column by column.
 * Frequency and mode can refuse the row with a reason. The later steps fall back to a usable value
 * and add a note heading instead.
 */
#include "channels/CsvRowPlan.h"

#include "channels/ChannelRecord.h"
#include "channels/CsvPower.h"
#include "channels/CsvReader.h"
#include "image/FrequencyRules.h"
#include "image/RadioImage.h"
#include "image/ToneTable.h"

#include <algorithm>
#include <iterator>

namespace ostrilo::csv {

namespace {

// Listed in the order of the Column enum, because ColumnsOf uses the enum value as the index here.
// Kept in lower case, since header cells are lowered before the comparison.
constexpr std::array<std::string_view, ColumnCount> kColumnNames{
    "location", "name",   "frequency",  "duplex",    "offset", "tone", "rtonefreq", "ctonefreq",
    "dtcscode", "dtcspolarity", "rxdtcscode", "crossmode", "mode", "skip", "power"};

constexpr auto kNameLength = static_cast<std::size_t>(Addr::ChannelNameLength);

// The table text of a CTCSS tone written as a number ("88.5", "100", "67.00"), or "".
std::string ctcssText(std::string_view text)
{
    // "88.5" gives whole 88 and tenth 5. "67.00" gives 67 and 0, with the second zero skipped
    // below. "88.55" leaves a digit unread, so the end check refuses it.
    std::size_t i = 0;
    int whole = 0;
    std::size_t wholeDigits = 0;
    // The limit of four digits keeps whole far from overflow; a fifth digit stops the loop and
    // then fails the end check.
    while (i < text.size() && isDigit(text[i]) && wholeDigits < 4) {
        whole = whole * 10 + (text[i++] - '0');
        ++wholeDigits;
    }
    int tenth = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && isDigit(text[i]))
            tenth = text[i++] - '0';
        while (i < text.size() && text[i] == '0')
            ++i;
    }
    if (wholeDigits == 0 || i != text.size())
        return {};
    const std::string candidate = std::to_string(whole) + "." + std::to_string(tenth);
    // Positions 1 to 50 of the tone table are taken as CTCSS and those above 50 as DCS, which
    // dcsText relies on in turn.
    const int index = ToneIndex(candidate);
    return index >= 1 && index <= 50 ? candidate : std::string();
}

// The table text of a DCS code ("23", "023") with polarity 'N' or 'R', or "".
std::string dcsText(std::string_view code, char polarity)
{
    // The length check also protects the padding below, where 3 - code.size() would wrap around
    // for a longer code.
    if (code.empty() || code.size() > 3 || !std::all_of(code.begin(), code.end(), isDigit))
        return {};
    // "23" with polarity 'R' is padded to "023" and becomes "D023I"; with 'N' it becomes "D023N".
    std::string digits(3 - code.size(), '0');
    digits += code;
    const std::string candidate = "D" + digits + (polarity == 'R' ? "I" : "N");
    return ToneIndex(candidate) > 50 ? candidate : std::string();
}

// Lower-case letters are refused, so name() has to raise the text to upper case before filtering
// with this.
bool isNameCharacter(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return true;
    constexpr std::string_view kOthers = " *+-[\\]^_`";
    return kOthers.find(c) != std::string_view::npos;
}

// Holds references to the band and the note list, so both must outlive the planner.
class RowPlanner {
public:
    RowPlanner(const BandLimits& band, std::vector<std::string>& notes) : band_(band), notes_(notes) {}

    bool plan(const Row& row, ChannelPlan& p, std::string& reason)
    {
        // The two steps that can refuse the row come first, and mode is not read once the
        // frequency has failed. On false, the plan and the notes may already be partly filled.
        if (!frequencies(row, p, reason) || !mode(row, p, reason))
            return false;
        tones(row, p);
        power(row, p);
        scan(row, p);
        name(row, p);
        return true;
    }

private:
    std::string bandText() const
    {
        return std::to_string(band_.BandLowerMHz) + "-" + std::to_string(band_.BandUpperMHz) + " MHz";
    }

    void note(std::string heading) { notes_.push_back(std::move(heading)); }

    bool frequencies(const Row& row, ChannelPlan& p, std::string& reason)
    {
        const std::string_view rxField = row.get(ColFrequency);
        if (rxField.empty()) {
            reason = "no frequency";
            return false;
        }
        const auto rxHertz = parseMHz(rxField);
        // Parsed separately from the normalizing below, because the exact value in hertz is needed
        // to tell whether the raster changed it.
        if (!rxHertz) {
            reason = "frequency is not a number of MHz with up to six decimals";
            return false;
        }
        // The grid would clamp an out-of-band value to the edge; for an
        // import that only makes a wrong channel.
        const auto rx = NormalizeChannelFrequency(rxField, band_.BandLowerMHz, band_.BandUpperMHz);
        if (rx.outOfRange) {
            reason = "outside " + bandText();
            return false;
        }
        // A unit is 10 Hz: 146.96 MHz is 14696000 units, which multiplies back to 146960000 Hz, so
        // no note is made.
        if (rx.units * kHertzPerUnit != *rxHertz)
            note("Frequencies rounded to the 5 or 6.25 kHz raster:");
        // Transmit starts out equal to receive, which is what the early returns for simplex, "off"
        // and a zero offset leave in place.
        p.rxText = rx.text;
        p.txText = rx.text;

        const std::string duplex = lower(row.get(ColDuplex));
        const std::string_view offsetField = row.get(ColOffset);
        if (duplex == "off") {
            // Receive only. The offset means nothing to other tools here;
            // it is kept aside in case the channel held it before.
            p.txStop = true;
            // An offset that does not parse or is not a multiple of 10 Hz is dropped without
            // refusing the row, leaving 0. An offset of 0.6 is 600000 Hz and is kept as 60000
            // units.
            if (const auto offset = parseMHz(offsetField); offset && *offset % kHertzPerUnit == 0)
                p.offOffsetUnits = *offset / kHertzPerUnit;
            note("Receive only (Duplex \"off\"), transmit inhibited:");
            return true;
        }
        // For "+" and "-" this is the shift, and an empty cell counts as 0. For "split" the same
        // column holds the transmit frequency itself, so there an empty cell refuses the row.
        std::int64_t offset = 0;
        if (duplex == "+" || duplex == "-" || duplex == "split") {
            if (!offsetField.empty()) {
                const auto parsed = parseMHz(offsetField);
                if (!parsed) {
                    reason = "offset is not a number of MHz with up to six decimals";
                    return false;
                }
                offset = *parsed;
            } else if (duplex == "split") {
                reason = "split channel without a transmit frequency";
                return false;
            }
        } else if (!duplex.empty()) {
            reason = "duplex " + shown(row.get(ColDuplex)) + " is not supported";
            return false;
        }

        // Simplex: the Offset cell is ignored, whatever it holds.
        if (duplex.empty())
            return true;
        // Transmit equals receive here, so the direction is recorded on its own: 1 for "+", 2 for
        // "-".
        if (duplex != "split" && offset == 0) {
            p.zeroOffsetDuplex = duplex == "+" ? 1 : 2;
            return true;
        }
        // The shift is applied to the rounded receive frequency, not to the text of the row. With
        // 146.96, "-" and 0.6 this gives 146960000 - 600000 = 146360000 Hz, that is 146.36 MHz.
        const std::int64_t rxNormal = rx.units * kHertzPerUnit;
        const std::int64_t txHertz = duplex == "split" ? offset : duplex == "+" ? rxNormal + offset : rxNormal - offset;
        const std::string txField = mhz6FromHertz(txHertz);
        // An offset larger than the receive frequency makes the difference negative; it is handed
        // on as 0 MHz rather than as negative text.
        const auto tx = NormalizeChannelFrequency(txHertz < 0 ? std::string_view("0") : std::string_view(txField),
                                                  band_.BandLowerMHz, band_.BandUpperMHz);
        if (tx.outOfRange) {
            reason = "transmit frequency outside " + bandText();
            return false;
        }
        if (tx.units * kHertzPerUnit != txHertz)
            note("Transmit frequencies rounded to the 5 or 6.25 kHz raster:");
        p.txText = tx.text;
        return true;
    }

    // An empty cell means wide FM. Another mode refuses the row, since a channel in the wrong mode
    // would be of no use.
    bool mode(const Row& row, ChannelPlan& p, std::string& reason)
    {
        const std::string m = lower(row.get(ColMode));
        if (m.empty() || m == "fm") {
            p.narrow = false;
        } else if (m == "nfm") {
            p.narrow = true;
        } else {
            reason = "mode " + shown(row.get(ColMode)) + " is not supported";
            return false;
        }
        return true;
    }

    // One side of the squelch: its kind and the fields that carry it.
    struct Side {
        ToneKind kind = ToneKind::None;
        // A view into the row's fields, valid only as long as they are.
        std::string_view value;
        char polarity = 'N';
    };

    // The tone columns as the common layout means them: DtcsCode is the one
    // code of "DTCS" both ways, and RxDtcsCode counts only for the receive
    // side of Cross "DTCS->DTCS" (other tools leave 023 in it on every row).
    void tones(const Row& row, ChannelPlan& p)
    {
        const std::string mode = lower(row.get(ColTone));
        const std::string_view rTone = row.get(ColRToneFreq);
        const std::string_view cTone = row.get(ColCToneFreq);
        const std::string_view code = row.get(ColDtcsCode);
        // Files from before RxDtcsCode existed carry one code for both ways.
        const std::string_view rxCode = row.get(ColRxDtcsCode).empty() ? code : row.get(ColRxDtcsCode);

        // Both sides start as None, so an empty tone mode falls through to "None" both ways
        // without a note.
        Side tx;
        Side rx;
        if (mode.empty()) {
        } else if (mode == "tone") {
            tx = {ToneKind::Ctcss, rTone};
        } else if (mode == "tsql") {
            // The ctonefreq column serves both directions here; rtonefreq is not looked at.
            tx = {ToneKind::Ctcss, cTone};
            rx = {ToneKind::Ctcss, cTone};
        } else if (mode == "dtcs") {
            tx = {ToneKind::Dcs, code};
            rx = {ToneKind::Dcs, code};
        } else if (mode == "tsql-r") {
            rx = {ToneKind::Ctcss, cTone};
        } else if (mode == "dtcs-r") {
            rx = {ToneKind::Dcs, code};
        } else if (mode == "cross") {
            struct Cross {
                std::string_view name;
                Side tx;
                Side rx;
            };
            // Names read transmit->receive. The table is built on each call because its entries
            // carry this row's cells.
            const Cross kinds[] = {
                {"tone->tone", {ToneKind::Ctcss, rTone}, {ToneKind::Ctcss, cTone}},
                {"tone->dtcs", {ToneKind::Ctcss, rTone}, {ToneKind::Dcs, code}},
                {"dtcs->tone", {ToneKind::Dcs, code}, {ToneKind::Ctcss, cTone}},
                {"->tone", {}, {ToneKind::Ctcss, cTone}},
                {"->dtcs", {}, {ToneKind::Dcs, code}},
                {"dtcs->", {ToneKind::Dcs, code}, {}},
                {"dtcs->dtcs", {ToneKind::Dcs, code}, {ToneKind::Dcs, rxCode}},
                {"tone->", {ToneKind::Ctcss, rTone}, {}},
            };
            std::string cross;
            // Blanks are dropped so that "Tone -> DTCS" matches "tone->dtcs".
            for (char c : lower(row.get(ColCrossMode)))
                if (!isBlank(c))
                    cross.push_back(c);
            const auto it = std::find_if(std::begin(kinds), std::end(kinds),
                                         [&](const Cross& k) { return k.name == cross; });
            // An empty cross mode ends here too. Returning early leaves encode and decode as the
            // plan had them, "None" by default.
            if (it == std::end(kinds)) {
                note("Cross mode " + shown(row.get(ColCrossMode)) + " is unknown, imported without tones:");
                return;
            }
            tx = it->tx;
            rx = it->rx;
        } else {
            note("Tone mode " + shown(row.get(ColTone)) + " is unknown, imported without tones:");
            return;
        }

        // Polarity is checked only when a side uses DCS, so an odd value on a CTCSS row makes no
        // note.
        if (tx.kind == ToneKind::Dcs || rx.kind == ToneKind::Dcs) {
            std::string polarity = upper(row.get(ColDtcsPolarity));
            const bool valid = polarity.size() == 2 && (polarity[0] == 'N' || polarity[0] == 'R') &&
                               (polarity[1] == 'N' || polarity[1] == 'R');
            // An empty cell is quietly taken as NN; only a filled one that cannot be read is
            // reported.
            if (!valid) {
                if (!polarity.empty())
                    note("DCS polarity " + shown(row.get(ColDtcsPolarity)) + " is unknown, taken as NN:");
                polarity = "NN";
            }
            // The first letter is for transmit, the second for receive: "NR" with code 023 both
            // ways gives "D023N" and "D023I".
            tx.polarity = polarity[0];
            rx.polarity = polarity[1];
        }
        p.encode = toneText(tx, "Transmit");
        p.decode = toneText(rx, "Receive");
    }

    // Turns one side into its tone table text. A value that is empty or not in the table becomes
    // "None" with a note, so a bad tone never costs the user the whole channel.
    std::string toneText(const Side& side, const char* way)
    {
        switch (side.kind) {
        case ToneKind::None:
            return "None";
        case ToneKind::Ctcss:
            if (auto t = ctcssText(side.value); !t.empty())
                return t;
            note(std::string(way) + " tone " + shown(side.value) + " is not in the radio's list, set to None:");
            return "None";
        case ToneKind::Dcs:
            if (auto t = dcsText(side.value, side.polarity); !t.empty())
                return t;
            note(std::string(way) + " DCS code " + shown(side.value) + " is not in the radio's list, set to None:");
            return "None";
        }
        return "None";
    }

    void power(const Row& row, ChannelPlan& p)
    {
        const auto reading = ParsePower(row.get(ColPower));
        // Unreadable power does not refuse the row; level 2, High, is used and reported.
        if (!reading) {
            p.power = 2;
            note("Power " + shown(row.get(ColPower)) + " is unknown, set to High:");
            return;
        }
        p.power = reading->level;
        if (!reading->exact)
            note("Power " + shown(row.get(ColPower)) + " set to " + kPowerTexts[p.power] + " (" +
                 PowerWattsText(p.power) + "):");
    }

    void scan(const Row& row, ChannelPlan& p)
    {
        const std::string skip = lower(row.get(ColSkip));
        // Only "s" takes the channel out of the scan. Other text is reported, and the channel
        // stays in.
        p.scan = skip != "s";
        if (!skip.empty() && skip != "s")
            note("Skip " + shown(row.get(ColSkip)) + " is unknown, channel scanned:");
    }

    void name(const Row& row, ChannelPlan& p)
    {
        p.hasName = row.has(ColName);
        // Read untrimmed, because a space is a valid name character and leading ones may be meant.
        const std::string wanted = upper(row.raw(ColName));
        std::string kept;
        // Filtering comes before shortening, so dropped characters use up no room: "Rptr#12"
        // becomes "RPTR12" and then "RPTR1", with both notes made.
        std::copy_if(wanted.begin(), wanted.end(), std::back_inserter(kept), isNameCharacter);
        if (kept.size() < wanted.size())
            note("Characters the radio cannot show left out of names:");
        if (kept.size() > kNameLength)
            note("Names shortened to 5 characters:");
        p.name = kept.substr(0, kNameLength);
    }

    const BandLimits& band_;
    std::vector<std::string>& notes_;
};

} // namespace

// Header cells match regardless of case and surrounding blanks, and unknown ones are ignored. When
// a name appears twice, the first wins: in "Name,Frequency,Name" the name column is 0.
ColumnIndex ColumnsOf(const std::vector<std::string>& header)
{
    ColumnIndex index;
    index.fill(-1);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = lower(trim(header[i]));
        for (int c = 0; c < ColumnCount; ++c)
            if (index[c] < 0 && name == kColumnNames[static_cast<std::size_t>(c)])
                index[c] = static_cast<int>(i);
    }
    return index;
}

std::string_view Row::raw(Column c) const
{
    // The position can lie past the end when a row has fewer fields than the header.
    const int i = index[c];
    if (i < 0 || static_cast<std::size_t>(i) >= fields.size())
        return {};
    return fields[static_cast<std::size_t>(i)];
}

std::string_view Row::get(Column c) const { return trim(raw(c)); }

std::optional<int> ParseLocation(std::string_view text)
{
    text = trim(text);
    // Six digits at most keep n within 999999, so the sum below cannot overflow. A sign or decimal
    // point is refused, while "007" reads as 7.
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    int n = 0;
    for (char c : text)
        n = n * 10 + (c - '0');
    return n;
}

// Pass a freshly made plan: fields such as txStop, zeroOffsetDuplex and the tones are set only on
// some paths and are not reset here.
bool PlanRow(const Row& row, const BandLimits& band, ChannelPlan& plan, std::string& reason,
             std::vector<std::string>& notes)
{
    return RowPlanner(band, notes).plan(row, plan, reason);
}

} // namespace ostrilo::csv
