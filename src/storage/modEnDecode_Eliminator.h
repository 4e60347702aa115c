#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrilo {

// The data file codec. One elimination pass removes every occurrence of the
// most frequent byte value and records where they were; passes repeat while
// they pay off, and the number applied is appended as the last byte.
// Pass record: C (3 bytes, big-endian), M, N (3 bytes), C - 4 control bytes,
// then the literal bytes. Files in the field depend on every detail of this
// layout, the tie-break and the acceptance rule.

using ByteBuffer = std::vector<std::uint8_t>;

enum class CodecStatus {
    Ok,
    PassCountOverflow,   // encoding would need more than 255 passes
    BufferTooLarge,      // input or an intermediate record beyond kMaxCodecBufferLength
    MissingPassCount,    // nothing to decode, not even the pass-count byte
    MalformedRecord,     // record shorter than its header, or a control length out of range
    ControlStreamEnded,  // control bytes ran out before all occurrences were restored
    LiteralStreamEnded,  // literal bytes ran out while restoring
    RestoredTooLarge,    // a pass would restore more than kMaxCodecBufferLength bytes
};

// A data file decodes to 4112 bytes; anything far beyond that is hostile, so
// no buffer the codec builds or accepts may grow past this.
inline constexpr std::size_t kMaxCodecBufferLength = std::size_t{1} << 20;
inline constexpr int kMaxPassCount = 255;

// Short English description of a status, for messages and the command line.
std::string_view CodecStatusText(CodecStatus status);

// One elimination pass over the whole buffer. Returns true when the pass was
// applied (the buffer now holds the pass record) and false when it declined
// (the buffer is untouched).
bool EliminationPass(ByteBuffer& buffer);

// Inverse of one applied elimination pass. On failure the buffer is untouched.
CodecStatus RestorationPass(ByteBuffer& buffer);

// Replaces the buffer by its encoded form. On failure the buffer is untouched.
CodecStatus EncodeBuffer(ByteBuffer& buffer);

// Replaces an encoded buffer by the plain bytes. Any input is safe: every
// cursor is bounds-checked and no pass may restore more than
// kMaxCodecBufferLength bytes. On failure the buffer is untouched.
CodecStatus DecodeBuffer(ByteBuffer& buffer);

namespace detail {
// EncodeBuffer with a smaller pass limit, so that the overflow path can be
// exercised by real data.
CodecStatus EncodeBufferWithPassLimit(ByteBuffer& buffer, int passLimit);
} // namespace detail

} // namespace ostrilo
