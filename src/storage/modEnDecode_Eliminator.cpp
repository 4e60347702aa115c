/*
 * Packs a byte buffer by repeatedly removing its most frequent value and noting where it stood.
 * One EliminationPass turns the buffer into a record: the 24-bit length C, the value M, its 24-bit
 * count N, control bytes for the positions, then the other bytes in order as literals.
 * EncodeBuffer repeats passes, each on the previous record, until one is refused, and appends
 * their number as a last byte. DecodeBuffer takes that byte and runs RestorationPass as often.
 * Both work on a copy, so a failure status leaves the caller's buffer unchanged.
 */
#include "storage/modEnDecode_Eliminator.h"

#include <array>
#include <utility>

namespace ostrilo {

namespace {

constexpr std::size_t kHeaderLength = 7;         // C, M, N
constexpr std::size_t kControlStart = 7;
constexpr int kBitmapWidth = 7;                  // positions per bitmap byte
constexpr int kLongRunLength = 134;              // literals described by 0xFF
constexpr std::uint8_t kLongRun = 0xFF;
constexpr std::uint8_t kRunFlag = 0x80;
constexpr std::size_t kForcedPassOccurrences = 1100;

void Put24(ByteBuffer& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>((value >> 16) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

std::size_t Get24(const ByteBuffer& in, std::size_t offset)
{
    return (std::size_t{in[offset]} << 16) | (std::size_t{in[offset + 1]} << 8) | std::size_t{in[offset + 2]};
}

// Among equally frequent values the highest one wins.
std::pair<std::uint8_t, std::size_t> MostFrequentValue(const ByteBuffer& buffer)
{
    std::array<std::size_t, 256> counts{};
    for (std::uint8_t b : buffer)
        ++counts[b];
    std::size_t best = 0;
    std::size_t bestCount = 0;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        // In an empty buffer every count is zero, so the result is 0xFF with a count of 0.
        if (counts[v] >= bestCount) {
            bestCount = counts[v];
            best = v;
        }
    }
    return {static_cast<std::uint8_t>(best), bestCount};
}

// Reads the restoration pass's streams with every cursor checked against its end.
class RecordReader {
public:
    // literalStart is both the end of the control bytes and the start of the literals. The record
    // is held by reference and must stay unchanged while it is read.
    RecordReader(const ByteBuffer& record, std::size_t literalStart)
        : record_(record), control_(kControlStart), controlEnd_(literalStart), literal_(literalStart)
    {
    }

    bool nextControl(std::uint8_t& b)
    {
        if (control_ >= controlEnd_)
            return false;
        b = record_[control_++];
        return true;
    }

    bool copyLiterals(std::size_t count, ByteBuffer& out)
    {
        if (record_.size() - literal_ < count)
            return false;
        const auto first = record_.begin() + static_cast<std::ptrdiff_t>(literal_);
        out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(count));
        literal_ += count;
        return true;
    }

    void copyRemainingLiterals(ByteBuffer& out) { copyLiterals(record_.size() - literal_, out); }

private:
    const ByteBuffer& record_;
    std::size_t control_;
    std::size_t controlEnd_;
    std::size_t literal_;
};

} // namespace

std::string_view CodecStatusText(CodecStatus status)
{
    switch (status) {
    case CodecStatus::Ok:
        return "OK";
    case CodecStatus::PassCountOverflow:
        return "Overflow";
    case CodecStatus::BufferTooLarge:
        return "Data too large";
    case CodecStatus::MissingPassCount:
        return "No data";
    case CodecStatus::MalformedRecord:
        return "Malformed pass record";
    case CodecStatus::ControlStreamEnded:
        return "Control stream ends early";
    case CodecStatus::LiteralStreamEnded:
        return "Literal stream ends early";
    case CodecStatus::RestoredTooLarge:
        return "Restored data too large";
    }
    return "Unknown error";
}

bool EliminationPass(ByteBuffer& buffer)
{
    // Counts are stored in 24 bits; larger buffers are never encoded.
    if (buffer.size() > kMaxCodecBufferLength)
        return false;

    const auto [m, n] = MostFrequentValue(buffer);

    ByteBuffer control;
    control.reserve(4 + n / kBitmapWidth + buffer.size() / kLongRunLength + 2);
    control.push_back(m);
    Put24(control, n);
    ByteBuffer literals;
    literals.reserve(buffer.size() - n);

    int k = 0;              // position within the current bitmap or run
    std::uint8_t bits = 0;  // bitmap accumulator
    std::size_t seen = 0;
    std::size_t pos = 0;
    // Stops right after the last occurrence of m; the bytes behind it need no control bytes and
    // are appended as they are.
    for (; seen < n; ++pos) {
        const std::uint8_t c = buffer[pos];
        if (c == m) {
            if (k < kBitmapWidth) {
                // The first position is the highest of the seven bits: m at position 3 sets 0x08.
                bits = static_cast<std::uint8_t>(bits | (1u << (kBitmapWidth - 1 - k)));
            } else {
                // Seven or more literals came before this m. With k at 10 the byte is 0x83, read
                // back as 3 + 7 literals and then m. The -1 set below becomes 0 at the common
                // increment.
                control.push_back(static_cast<std::uint8_t>((k - kBitmapWidth) | kRunFlag));
                bits = 0;
                k = -1;
            }
            ++seen;
        } else {
            literals.push_back(c);
        }
        ++k;
        // A bitmap goes out only if it holds an m. Seven literals from a fresh start leave bits at
        // 0, and k then runs on as the length of a run.
        if (k == kBitmapWidth && bits != 0) {
            control.push_back(bits);
            bits = 0;
            k = 0;
        } else if (k == kLongRunLength) {
            control.push_back(kLongRun);
            bits = 0;
            k = 0;
        }
    }
    // A partly filled bitmap. The decoder stops at the N-th m, so the unused low bits are not
    // taken for literals.
    if (bits != 0)
        control.push_back(bits);
    literals.insert(literals.end(), buffer.begin() + static_cast<std::ptrdiff_t>(pos), buffer.end());

    const std::size_t recordLength = 3 + control.size() + literals.size();
    // A pass may make the buffer one byte longer and is still applied; from 1100 occurrences on
    // the length no longer matters. For 100 bytes with 20 occurrences, 3 + 4 + 80 leaves room for
    // at most 14 position bytes.
    if (recordLength >= buffer.size() + 2 && n < kForcedPassOccurrences)
        return false;

    ByteBuffer record;
    record.reserve(recordLength);
    Put24(record, control.size());
    record.insert(record.end(), control.begin(), control.end());
    record.insert(record.end(), literals.begin(), literals.end());
    buffer.swap(record);
    return true;
}

CodecStatus RestorationPass(ByteBuffer& buffer)
{
    if (buffer.size() < kHeaderLength)
        return CodecStatus::MalformedRecord;
    const std::size_t c = Get24(buffer, 0);
    const std::uint8_t m = buffer[3];
    const std::size_t n = Get24(buffer, 4);
    // C counts M, N and the control bytes, so it is at least 4 and the
    // literals start inside the record (or right at its end).
    if (c < 4 || c > buffer.size() - 3)
        return CodecStatus::MalformedRecord;
    const std::size_t literalStart = 3 + c;
    // Checked before the reserve, so a damaged N cannot ask for more memory than the limit allows.
    const std::size_t restoredLength = (buffer.size() - literalStart) + n;
    if (restoredLength > kMaxCodecBufferLength)
        return CodecStatus::RestoredTooLarge;

    ByteBuffer out;
    out.reserve(restoredLength);
    RecordReader reader(buffer, literalStart);
    std::size_t restored = 0;
    while (restored < n) {
        std::uint8_t b = 0;
        if (!reader.nextControl(b))
            return CodecStatus::ControlStreamEnded;
        if ((b & kRunFlag) != 0) {
            const std::size_t count = std::size_t{b & 0x7Fu} + kBitmapWidth;
            if (!reader.copyLiterals(count, out))
                return CodecStatus::LiteralStreamEnded;
            // 0xFF gives 127 + 7 = 134 literals with no m after them; 0xFE gives 133 and then m.
            if (count != kLongRunLength) {
                out.push_back(m);
                ++restored;
            }
        } else {
            // Highest bit first: 0x48 restores m, two literals, m and three literals, unless N is
            // reached earlier.
            for (int bit = kBitmapWidth - 1; bit >= 0 && restored < n; --bit) {
                if (((b >> bit) & 1) != 0) {
                    out.push_back(m);
                    ++restored;
                } else if (!reader.copyLiterals(1, out)) {
                    return CodecStatus::LiteralStreamEnded;
                }
            }
        }
    }
    reader.copyRemainingLiterals(out);
    buffer.swap(out);
    return CodecStatus::Ok;
}

namespace detail {

CodecStatus EncodeBufferWithPassLimit(ByteBuffer& buffer, int passLimit)
{
    if (buffer.size() > kMaxCodecBufferLength)
        return CodecStatus::BufferTooLarge;
    ByteBuffer work = buffer;
    int applied = 0;
    while (EliminationPass(work)) {
        // The pass that goes beyond the limit has already run, but only on the copy. The limit
        // must not exceed 255, because the count is stored in one byte.
        if (++applied > passLimit)
            return CodecStatus::PassCountOverflow;
        // What the decoder would refuse must not be written.
        if (work.size() > kMaxCodecBufferLength)
            return CodecStatus::BufferTooLarge;
    }
    work.push_back(static_cast<std::uint8_t>(applied));
    buffer.swap(work);
    return CodecStatus::Ok;
}

} // namespace detail

CodecStatus EncodeBuffer(ByteBuffer& buffer)
{
    return detail::EncodeBufferWithPassLimit(buffer, kMaxPassCount);
}

CodecStatus DecodeBuffer(ByteBuffer& buffer)
{
    // An encoded empty buffer is the single byte 0, so no bytes at all means that the pass count
    // is missing.
    if (buffer.empty())
        return CodecStatus::MissingPassCount;
    if (buffer.size() - 1 > kMaxCodecBufferLength)
        return CodecStatus::BufferTooLarge;
    const int passes = buffer.back();
    ByteBuffer work(buffer.begin(), buffer.end() - 1);
    for (int i = 0; i < passes; ++i) {
        const CodecStatus status = RestorationPass(work);
        if (status != CodecStatus::Ok)
            return status;
    }
    buffer.swap(work);
    return CodecStatus::Ok;
}

} // namespace ostrilo
