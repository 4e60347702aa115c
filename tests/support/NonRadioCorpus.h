#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrilo::test {

// A binary file that is no radio data file, with the family it was made in.
struct NonRadioFile {
    std::string family;
    std::vector<std::uint8_t> bytes;
};

// Ordinary binary files of the kinds other programs name *.dat too: integer
// and floating-point headers before their data, sample data of every common
// width and byte order, counters and indices, records of mixed fields, runs
// of zeros, and the first bytes of other file formats. The same seed always
// gives the same files, so that a match can be looked at again.
std::vector<NonRadioFile> MakeNonRadioCorpus(int count, std::uint32_t seed = 1);

} // namespace ostrilo::test
