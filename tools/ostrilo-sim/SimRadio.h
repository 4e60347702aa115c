#pragma once

#include "image/RadioImage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrilo::sim {

// Faults the simulated radio can show, each once, so that a Retry completes.
struct Faults {
    int noReplyAtRow = -1;    // stay silent to the request (or block) of this row
    int wrongAckAtRow = -1;   // answer 0x15 where 06 belongs (the ack after this row's block, or its write)
    int shortBlockAtRow = -1; // answer this row's read request with 10 bytes only
    int hangupAtRow = -1;     // hang up the line at this row's request or block
    int corruptWriteAtRow = -1; // store a wrong first byte for this row's write block, and acknowledge it
    int dropWriteAtRow = -1;  // lose this row's write block: store nothing and answer nothing
    bool wrongId = false;     // an identification with the band character changed
    bool garbageHandshake = false; // "PROGRAM" gets garbage before its 06
    bool babble = false;      // "PROGRAM" gets noise without end and no 06, until the next "PROGRAM"
};

// The radio's side of the clone protocol, without any I/O: bytes in,
// replies out. Each reply names the index of the request's last byte in the
// piece fed, so that the caller can time it like a 9600 baud line.
class SimRadio {
public:
    struct Reply {
        std::size_t endIndex = 0;         // last byte of the request within the piece fed
        std::vector<std::uint8_t> bytes;  // may be empty (no answer)
        bool hangUp = false;              // drop the line instead of answering
        bool sessionEnded = false;        // end message, or the last write block
        std::string note;                 // for --verbose
    };

    SimRadio(RadioImage& memory, Faults faults) : memory_(memory), faults_(faults) {}

    std::vector<Reply> feed(std::span<const std::uint8_t> data);
    // A new client: forget any half-received request and the handshake.
    void reset();

    bool programming() const { return programming_; }
    // The line should carry noise now, as fast as it goes.
    bool babbling() const { return babbling_; }

private:
    bool parse(std::vector<Reply>& out, std::size_t endIndex, bool moreInPiece, std::uint8_t nextInPiece);
    std::vector<std::uint8_t> identification();

    RadioImage& memory_;
    Faults faults_;
    std::vector<std::uint8_t> pending_;
    bool programming_ = false;
    bool babbling_ = false;
    int lastReadRow_ = -1;
};

} // namespace ostrilo::sim
