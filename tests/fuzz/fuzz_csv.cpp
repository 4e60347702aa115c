// Feeds arbitrary text to the channel list import (by locations, and in
// order after renumbering it as a paste does) and checks that our own export
// of what came in imports again without a change; and reads it as the
// channels' exact clipboard form.
//
//   build/fuzz/tests/fuzz/fuzz_csv -max_len=8192 tests/data/csv

#include "channels/ChannelBlock.h"
#include "channels/ChannelClipboard.h"
#include "channels/ChannelCsv.h"
#include "image/ChannelMaps.h"
#include "image/ModelCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ostrilo;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RadioImage image;
    image.set(Addr::BandCharacter, kBandVhf);
    ResetImageData(image);
    const BandLimits band = BandLimitsFor(kBandVhf);

    const RadioImage before = image;
    const CsvImportResult result = ImportChannelsCsv(image, text, band);
    if (result.changed != (image != before))
        std::abort();
    (void)CsvImportReportText(result);
    (void)CsvSmallestLocation(text);

    RadioImage again = image;
    ImportChannelsCsv(again, ExportChannelsCsv(image), band);
    if (again != image)
        std::abort(); // our own export must come back as it went out

    const RenumberedRows rows = RenumberCsvRows(text, 1 + static_cast<int>(size % kChannelCount));
    RadioImage pasted = before;
    ImportChannelsCsv(pasted, rows.csv, band, CsvPlacement{true, 1});

    // The clipboard's exact form, from whatever another program put there.
    if (const auto block = DecodeChannelBlock(text)) {
        if (EncodeChannelBlock(*block) != text)
            std::abort();
        PasteChannelBlock(pasted, 1, *block, ChannelsOutsideBand(*block, band));
    }
    return 0;
}
