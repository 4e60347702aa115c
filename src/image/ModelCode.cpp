/*
 * Works out the band limits from the band character in the image and writes the defaults of a
 * blank image. The reset carries the old band character over even when it is invalid, so
 * ApplyModelCode must follow it before the model code can be relied on.
 */
#include "image/ModelCode.h"

namespace ostrilo {

namespace {
constexpr std::uint8_t kModelName[6] = {'Z', 'W', '4', '8', '3', '0'};

void writeModelName(RadioImage& image)
{
    for (int i = 0; i < 6; ++i)
        image.set(Addr::ModelCode + i, kModelName[i]);
}
} // namespace

BandLimits BandLimitsFor(std::uint8_t bandCharacter)
{
    if (bandCharacter == kBandVhf)
        return BandLimits{136, 174, 3799500};
    return BandLimits{400, 470, 6999500};
}

BandLimits ApplyModelCode(RadioImage& image)
{
    const auto band = image.at(Addr::BandCharacter);
    if (band != kBandVhf && band != kBandUhf) {
        writeModelName(image);
        image.set(Addr::BandCharacter, kBandUhf);
        image.set(Addr::ModelCode + 7, 0xFF);
    }
    return BandLimitsFor(image.at(Addr::BandCharacter));
}

void ResetImageData(RadioImage& image)
{
    // Read first, because the fill below overwrites this byte too.
    const auto band = image.at(Addr::BandCharacter);
    image.bytes().fill(0xFF);

    // VFO: 150 or 450 MHz, offset 5 MHz, no tones, power High, step 5K.
    image.fill(0x000, 0x002, 0x00);
    // An invalid band character gets the 450 MHz default, in line with the UHF fallback in
    // BandLimitsFor.
    image.set(0x003, band == kBandVhf ? 0x15 : 0x45);
    image.fill(0x004, 0x005, 0x00);
    image.set(0x006, 0x50);
    image.set(0x007, 0x00);
    image.set(0x00C, 0x02);
    image.set(0x00D, 0x00);

    // Nine bytes, so the last one lands on BroadcastSelected at 0xC98.
    constexpr std::uint8_t kOptionDefaults[9] = {0x05, 0x05, 0x80, 0x00, 0x00, 0x05, 0x01, 0x00, 0x00};
    for (int i = 0; i < 9; ++i)
        image.set(Addr::OptionBlock + i, kOptionDefaults[i]);

    writeModelName(image);
    image.set(Addr::BandCharacter, band);
    image.set(Addr::ModelCode + 7, 0xFF);
}

} // namespace ostrilo
