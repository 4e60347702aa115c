// Feeds arbitrary bytes to the decoder (as a data file and as a bare encoded
// buffer) and, taken as plain data, through an encode/decode round trip.
//
//   build/fuzz/tests/fuzz/fuzz_datafile -max_len=8192 tests/fuzz/corpus

#include "storage/DataFile.h"
#include "storage/modEnDecode_Eliminator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ostrilo::ByteBuffer input(data, data + size);

    ostrilo::ByteBuffer decoded = input;
    if (ostrilo::DecodeBuffer(decoded) != ostrilo::CodecStatus::Ok && decoded != input)
        std::abort(); // a failed decode must leave the buffer as it was

    const ostrilo::DataFileResult file = ostrilo::DecodeDataFile(input);
    if (file.ok()) {
        const ostrilo::EncodedDataFile again = ostrilo::EncodeDataFile(file.image);
        if (!again.ok() || ostrilo::DecodeDataFile(again.bytes).image != file.image)
            std::abort();
    }

    ostrilo::ByteBuffer roundTrip = input;
    if (ostrilo::EncodeBuffer(roundTrip) == ostrilo::CodecStatus::Ok) {
        if (ostrilo::DecodeBuffer(roundTrip) != ostrilo::CodecStatus::Ok || roundTrip != input)
            std::abort();
    }
    return 0;
}
