/*
 * Builds repeatable binary test files that are not radio data. One Generator serves a whole
 * corpus: make() takes the families in turn and calls the matching member, which fills an empty
 * byte vector. The header families write a few fields and leave the rest to payload(), which
 * borrows sample, counter, record and noise members for the body. They all draw from one random
 * state, so adding, removing or reordering a draw changes what follows for the same seed. The
 * standard leaves the distributions' algorithms open, so another standard library may give other
 * files.
 */
#include "NonRadioCorpus.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string_view>

namespace ostrilo::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends numbers of any width in either byte order.
class Writer {
public:
    Writer(Bytes& out, bool bigEndian) : out_(out), big_(bigEndian) {}

    // Writes the low `width` bytes of the value and drops the rest, so a value too large for its
    // field wraps. 0x0102 at width 2 becomes 01 02 in big-endian order and 02 01 in little-endian
    // order. The width must not exceed 8, the size of the value.
    void put(std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (big_ ? width - 1 - i : i);
            out_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    // The bits of the float go through put() as an integer, so the byte order applies to them as
    // well.
    void putF32(float value) { put(std::bit_cast<std::uint32_t>(value), 4); }
    void putF64(double value) { put(std::bit_cast<std::uint64_t>(value), 8); }

private:
    Bytes& out_;
    bool big_;
};

// A plain literal converts to a view that ends at its first zero byte; text with zeros inside must
// come as a string_view with its length given.
void append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

class Generator {
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    NonRadioFile make(int index)
    {
        using Family = void (Generator::*)(Bytes&);
        static constexpr std::array<std::pair<const char*, Family>, 12> families{{
            {"integer header", &Generator::integerHeader},
            {"float header", &Generator::floatHeader},
            {"int16 samples", &Generator::int16Samples},
            {"int8 and int32 samples", &Generator::otherIntSamples},
            {"float32 samples", &Generator::float32Samples},
            {"float64 samples", &Generator::float64Samples},
            {"counters", &Generator::counters},
            {"records", &Generator::records},
            {"zero runs", &Generator::zeroRuns},
            {"other formats", &Generator::otherFormat},
            {"random bytes", &Generator::randomBytes},
            {"byte runs", &Generator::byteRuns},
        }};
        // The index wraps round the table: index 14 gives entry 2, "int16 samples". Twelve files
        // in a row therefore cover each family once.
        const auto& [family, fill] = families[static_cast<std::size_t>(index) % families.size()];
        NonRadioFile file{family, {}};
        (this->*fill)(file.bytes);
        return file;
    }

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    bool coin() { return uniform(0, 1) == 1; }

    // Mostly short files, some as long as a radio's data file or longer.
    int length()
    {
        // Drawing the power of two first favours short lengths: 3 bits give 4 to 8 bytes, 13 bits
        // give 4096 to 8192. The result is never below 4, but a caller that divides it by a larger
        // element size can get a count of 0 and write nothing.
        const int bits = uniform(3, 13);
        return uniform(1 << (bits - 1), 1 << bits);
    }

    // Header fields as they are found in practice: small counts and
    // versions, sizes, sample rates, and the odd large value.
    std::uint64_t headerValue()
    {
        static constexpr std::array<int, 7> rates{8000, 11025, 16000, 22050, 32000, 44100, 48000};
        switch (uniform(0, 6)) {
        case 0: return static_cast<std::uint64_t>(uniform(0, 8));
        case 1: return static_cast<std::uint64_t>(uniform(0, 300));
        case 2: return static_cast<std::uint64_t>(uniform(0, 5000));
        case 3: return static_cast<std::uint64_t>(uniform(0, 65535));
        // Powers of two up to 16777216. In a two-byte field, those from 65536 up are cut to 0.
        case 4: return std::uint64_t{1} << uniform(0, 24);
        case 5: return static_cast<std::uint64_t>(rates[static_cast<std::size_t>(uniform(0, 6))]);
        default: return static_cast<std::uint32_t>(random_());
        }
    }

    // What follows a header: samples, zeros or noise.
    void payload(Bytes& out, int bytes)
    {
        // The body is built apart from the header, because the resize below sets its exact size
        // and would otherwise cut into the header.
        Bytes body;
        switch (uniform(0, 5)) {
        case 0: int16Samples(body); break;
        case 1: float32Samples(body); break;
        case 2: counters(body); break;
        case 3: body.assign(static_cast<std::size_t>(bytes), 0); break;
        case 4: records(body); break;
        default: randomBytes(body); break;
        }
        // The borrowed members choose their own length, so the body is cut here or filled up with
        // zeros. With 100 bytes asked for and 60 made, the last 40 are zeros.
        body.resize(static_cast<std::size_t>(bytes), 0);
        out.insert(out.end(), body.begin(), body.end());
    }

    void integerHeader(Bytes& out)
    {
        // One byte order and one width hold for all the fields, giving a header of 2 to 32 bytes.
        // The payload draws its own byte order, which may differ.
        Writer w(out, coin());
        const int width = coin() ? 4 : 2;
        const int fields = uniform(1, 8);
        for (int i = 0; i < fields; ++i)
            w.put(headerValue(), width);
        payload(out, length());
    }

    void floatHeader(Bytes& out)
    {
        static constexpr std::array<double, 8> usual{0.0, 1.0, 0.5, 2.0, -1.0, 0.25, 100.0, 44100.0};
        Writer w(out, coin());
        const bool single = coin();
        const int fields = uniform(1, 6);
        for (int i = 0; i < fields; ++i) {
            // About half the fields take a common round value, the others an arbitrary one.
            const double value = coin() ? usual[static_cast<std::size_t>(uniform(0, 7))] : real(-1000, 1000);
            single ? w.putF32(static_cast<float>(value)) : w.putF64(value);
        }
        payload(out, length());
    }

    // A signal: a tone, noise, silence with clicks, a ramp or a square wave,
    // between -1 and 1.
    std::function<double(int)> signal()
    {
        // In cycles per sample: 0.25 would repeat every four samples.
        const double frequency = real(0.001, 0.3);
        const double amplitude = coin() ? 1.0 : real(0.001, 1.0);
        const double phase = coin() ? 0.0 : real(0, 6.3);
        switch (uniform(0, 4)) {
        case 0:
            return [=](int i) { return amplitude * std::sin(2 * std::numbers::pi * frequency * i + phase); };
        case 1:
            // This shape and the next draw from the generator at every call. The function returned
            // must not outlive the generator, and the number of calls affects later draws.
            return [this, amplitude](int) { return amplitude * real(-1, 1); };
        case 2:
            return [this, amplitude](int) { return uniform(0, 200) == 0 ? amplitude * real(-1, 1) : 0.0; };
        case 3:
            // A ramp from 0 up towards the amplitude that drops back at each whole cycle: at
            // frequency 0.3 and amplitude 1, sample 3 is 0.9 and sample 4 is 0.2.
            return [=](int i) { return amplitude * std::fmod(frequency * i, 1.0); };
        default:
            return [=](int i) { return std::sin(2 * std::numbers::pi * frequency * i) < 0 ? -amplitude : amplitude; };
        }
    }

    void int16Samples(Bytes& out)
    {
        // Scaling by 32767 keeps the rounded samples within -32767 to 32767. The casts below turn
        // a negative one into its two's complement, so -1 is stored as 0xFFFF.
        Writer w(out, coin());
        const auto s = signal();
        const int count = length() / 2;
        for (int i = 0; i < count; ++i)
            w.put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * s(i)))), 2);
    }

    void otherIntSamples(Bytes& out)
    {
        Writer w(out, coin());
        const auto s = signal();
        const int width = coin() ? 1 : 4;
        const bool offsetBinary = width == 1 && coin(); // unsigned 8-bit audio centres on 0x80
        const int count = length() / width;
        for (int i = 0; i < count; ++i) {
            const double v = s(i);
            // Signed bytes run from -127 to 127, offset ones from 1 to 255 with silence at 128.
            // The 32-bit scale stays a little under the largest int32, so a full-scale sample
            // still fits after rounding.
            if (width == 1)
                w.put(static_cast<std::uint8_t>(std::lround(127 * v) + (offsetBinary ? 128 : 0)), 1);
            else
                w.put(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(2147483000.0 * v))), 4);
        }
    }

    // Float samples, from a signal or stepping through round values as
    // measurements and coordinates do.
    void float32Samples(Bytes& out)
    {
        Writer w(out, coin());
        const int count = length() / 4;
        const int leadingZeros = coin() ? uniform(0, 4) : 0;
        if (coin()) {
            // The values are multiples of the step from 0 to 16 steps, which a float holds
            // exactly: a step of 0.25 gives quarters from 0 to 4.
            const double step = std::array<double, 4>{0.5, 1.0, 0.25, 2.0}[static_cast<std::size_t>(uniform(0, 3))];
            for (int i = 0; i < count; ++i)
                w.putF32(i < leadingZeros ? 0.0f : static_cast<float>(step * uniform(0, 16)));
        } else {
            const auto s = signal();
            const double scale = coin() ? 1.0 : real(1, 5000);
            for (int i = 0; i < count; ++i)
                w.putF32(i < leadingZeros ? 0.0f : static_cast<float>(scale * s(i)));
        }
    }

    void float64Samples(Bytes& out)
    {
        Writer w(out, coin());
        const auto s = signal();
        const int count = length() / 8;
        // Raw samples are mixed with ones rounded to quarters between -4 and 4: 0.3 becomes
        // round(4.8) / 4 = 1.25. A length below 8 leaves the file empty.
        for (int i = 0; i < count; ++i)
            w.putF64(coin() ? s(i) : std::round(s(i) * 16) / 4);
    }

    void counters(Bytes& out)
    {
        Writer w(out, coin());
        const int width = std::array<int, 4>{1, 2, 4, 8}[static_cast<std::size_t>(uniform(0, 3))];
        const std::uint64_t start = coin() ? 0 : static_cast<std::uint64_t>(uniform(0, 5000));
        const std::uint64_t step = static_cast<std::uint64_t>(uniform(1, coin() ? 4 : 300));
        const int count = length() / width;
        // Nothing limits the counter to its width, as put() keeps the low bytes. One byte wide
        // with a start of 0 and a step of 100, it runs 0, 100, 200, 44.
        for (int i = 0; i < count; ++i)
            w.put(start + step * static_cast<std::uint64_t>(i), width);
    }

    // Fixed-size records of mixed fields: an id, a value, flags, a float.
    void records(Bytes& out)
    {
        Writer w(out, coin());
        const int count = length() / 12;
        std::uint32_t id = static_cast<std::uint32_t>(uniform(0, 3000));
        for (int i = 0; i < count; ++i) {
            // Each record takes 4 + 2 + 1 + 1 + 4 = 12 bytes; the zero byte brings the float to
            // offset 8. The ids rise by 1 to 3, so they are in order but may have gaps.
            w.put(id, 4);
            id += static_cast<std::uint32_t>(uniform(1, 3));
            w.put(headerValue() & 0xFFFF, 2);
            w.put(static_cast<std::uint64_t>(uniform(0, 3)), 1);
            w.put(0, 1);
            w.putF32(static_cast<float>(coin() ? uniform(0, 100) : real(-50, 50)));
        }
    }

    void zeroRuns(Bytes& out)
    {
        const int size = length();
        // This replaces whatever the vector held, so the member cannot be used to append to a
        // header.
        out.assign(static_cast<std::size_t>(size), 0);
        switch (uniform(0, 3)) {
        case 0: // nothing but zeros
            break;
        case 1: // sparse values
            for (auto& b : out)
                b = uniform(0, 30) == 0 ? static_cast<std::uint8_t>(uniform(1, 255)) : 0;
            break;
        case 2: { // a zero block before or after data
            Bytes data;
            randomBytes(data);
            const std::size_t at = static_cast<std::size_t>(uniform(0, size));
            for (std::size_t i = 0; i < data.size() && at + i < out.size(); ++i)
                out[coin() ? at + i : i] = data[i];
            break;
        }
        default: { // zero runs between runs of one other value
            std::size_t i = 0;
            while (i < out.size()) {
                const std::size_t run = static_cast<std::size_t>(uniform(1, 64));
                const std::uint8_t value = coin() ? 0 : static_cast<std::uint8_t>(uniform(1, 255));
                // Both indices advance together, so the last run is cut off at the end of the
                // file.
                for (std::size_t j = 0; j < run && i < out.size(); ++j, ++i)
                    out[i] = value;
            }
            break;
        }
        }
    }

    void otherFormat(Bytes& out)
    {
        // Both writers append to the same vector, so a format can mix byte orders. Assigning to
        // `out` in a case replaces the contents but not the vector, and the writers stay usable.
        // The sizes and counts in these headers are drawn without regard to the payload that
        // follows.
        Writer be(out, true);
        Writer le(out, false);
        switch (uniform(0, 27)) {
        case 0: out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; be.put(13, 4); append(out, "IHDR"); be.put(uniform(1, 4000), 4); be.put(uniform(1, 4000), 4); break;
        case 1: append(out, "GIF89a"); le.put(uniform(1, 2000), 2); le.put(uniform(1, 2000), 2); break;
        case 2: out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}; append(out, std::string_view("JFIF\0", 5)); break;
        case 3: append(out, "BM"); le.put(uniform(54, 90000), 4); le.put(0, 4); le.put(54, 4); le.put(40, 4); break;
        case 4: append(out, "RIFF"); le.put(uniform(36, 90000), 4); append(out, "WAVEfmt "); le.put(16, 4); le.put(1, 2); le.put(uniform(1, 2), 2); le.put(44100, 4); break;
        case 5: append(out, "FORM"); be.put(uniform(36, 90000), 4); append(out, "AIFFCOMM"); be.put(18, 4); be.put(uniform(1, 2), 2); break;
        case 6: out = {0x1F, 0x8B, 0x08, 0x00}; le.put(static_cast<std::uint32_t>(random_()), 4); break;
        case 7: append(out, std::string_view("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10)); break;
        case 8: out = {0x7F, 'E', 'L', 'F', 0x02, 0x01, 0x01, 0x00}; le.put(0, 8); le.put(uniform(1, 3), 2); le.put(62, 2); break;
        case 9: append(out, "MZ"); le.put(0x90, 2); le.put(3, 2); le.put(0, 2); le.put(4, 2); break;
        case 10: append(out, std::string_view("II*\0", 4)); le.put(8, 4); le.put(uniform(5, 20), 2); break;
        case 11: append(out, std::string_view("MM\0*", 4)); be.put(8, 4); be.put(uniform(5, 20), 2); break;
        case 12: le.put(0, 2); le.put(uniform(1, 2), 2); le.put(uniform(1, 9), 2); out.push_back(static_cast<std::uint8_t>(uniform(0, 255))); break; // icon, cursor
        case 13: be.put(0x00010000, 4); be.put(uniform(8, 24), 2); be.put(0x0100, 2); be.put(4, 2); be.put(0x40, 2); break; // TrueType
        case 14: be.put(uniform(0, 3) * 4 + 20, 4); append(out, coin() ? "ftypisom" : "ftypqt  "); be.put(0x200, 4); break;
        case 15: out = {0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}; break;
        case 16: append(out, std::string_view("SQLite format 3\0", 16)); be.put(4096, 2); break;
        case 17: le.put(0xA1B2C3D4, 4); le.put(2, 2); le.put(4, 2); le.put(0, 8); le.put(65535, 4); le.put(1, 4); break;
        case 18: out = {0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00, 0x01}; break; // WebAssembly
        case 19: be.put(0xCAFEBABE, 4); be.put(0, 2); be.put(uniform(45, 65), 2); break;
        case 20: append(out, "OggS"); out.push_back(0); out.push_back(2); le.put(0, 8); break;
        case 21: append(out, "fLaC"); be.put(0x22, 4); break;
        case 22: append(out, "MThd"); be.put(6, 4); be.put(uniform(0, 1), 2); be.put(uniform(1, 16), 2); be.put(480, 2); break;
        case 23: append(out, "%PDF-1.4\n%"); break;
        case 24: { // tar
            Bytes header(512, 0);
            std::memcpy(header.data(), "data/track01.dat", 16);
            // The literals are split after \0 on purpose: digits right behind it would be read as
            // part of the octal escape and shorten the text. Three fields of 8 bytes make the 24
            // copied here, and 6 + 2 make the 8 below.
            std::memcpy(header.data() + 100, "0000644\0" "0001750\0" "0001750\0", 24);
            std::memcpy(header.data() + 257, "ustar\0" "00", 8);
            out = header;
            break;
        }
        case 25: // MAT-file, version 4: type, rows, columns, imaginary, name length
            for (int v : {0, uniform(1, 300), uniform(1, 300), 0, uniform(2, 9)})
                le.put(static_cast<std::uint64_t>(v), 4);
            break;
        case 26: // chunks with a big-endian length first, as many formats have
            be.put(static_cast<std::uint64_t>(uniform(0, 70000)), 4);
            append(out, std::array<const char*, 4>{"IDAT", "data", "moov", "tEXt"}[static_cast<std::size_t>(uniform(0, 3))]);
            break;
        // Four formats share this one case of 28, so each of them turns up more rarely than those
        // above.
        default: // Java serialization, pickle, icns, EBML
            switch (uniform(0, 3)) {
            case 0: out = {0xAC, 0xED, 0x00, 0x05, 0x73, 0x72}; break;
            case 1: out = {0x80, 0x04, 0x95}; le.put(uniform(10, 9000), 8); break;
            case 2: append(out, "icns"); be.put(uniform(100, 90000), 4); break;
            default: out = {0x1A, 0x45, 0xDF, 0xA3}; break;
            }
            break;
        }
        payload(out, length());
    }

    void randomBytes(Bytes& out)
    {
        const int size = length();
        switch (uniform(0, 2)) {
        case 0:
            for (int i = 0; i < size; ++i)
                out.push_back(static_cast<std::uint8_t>(random_()));
            break;
        case 1: { // a few values only
            // The two to eight values are drawn independently and may repeat, so the file can hold
            // fewer different ones.
            std::vector<std::uint8_t> alphabet(static_cast<std::size_t>(uniform(2, 8)));
            for (auto& v : alphabet)
                v = static_cast<std::uint8_t>(random_());
            for (int i = 0; i < size; ++i)
                out.push_back(alphabet[static_cast<std::size_t>(uniform(0, int(alphabet.size()) - 1))]);
            break;
        }
        default: { // mostly one value, as erased memory or padding is
            const std::uint8_t filler = coin() ? 0xFF : 0x00;
            for (int i = 0; i < size; ++i)
                out.push_back(uniform(0, 9) == 0 ? static_cast<std::uint8_t>(random_()) : filler);
            break;
        }
        }
    }

    // Run-length data: (count, value) pairs, and packed one-bit pictures.
    void byteRuns(Bytes& out)
    {
        const int size = length();
        if (coin()) {
            // Bytes are added in pairs, so an odd size is exceeded by one: 5 gives 6 bytes. The
            // count is never 0.
            while (int(out.size()) < size) {
                out.push_back(static_cast<std::uint8_t>(uniform(1, 255)));
                out.push_back(coin() ? 0 : static_cast<std::uint8_t>(uniform(0, 255)));
            }
        } else {
            const int width = uniform(1, 40);
            for (int i = 0; i < size; ++i) {
                const int row = i / width;
                // Three blank rows, then four whose pattern depends on the row number: row 3 is
                // filled with 0xFF >> 3 = 0x1F, row 4 with 0x0F, and rows 7 to 9 are blank again.
                // The whole picture repeats after 56 rows.
                out.push_back(row % 7 < 3 ? 0x00 : static_cast<std::uint8_t>(0xFF >> (row % 8)));
            }
        }
    }

    std::mt19937 random_;
};

} // namespace

// One generator makes the files in order, so a larger count with the same seed begins with the
// same files. The count must not be negative: the cast would turn it into a huge size and
// reserve() would throw.
std::vector<NonRadioFile> MakeNonRadioCorpus(int count, std::uint32_t seed)
{
    Generator generator(seed);
    std::vector<NonRadioFile> files;
    files.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        files.push_back(generator.make(i));
    return files;
}

} // namespace ostrilo::test
