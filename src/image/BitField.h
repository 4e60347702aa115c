#pragma once

#include "image/RadioImage.h"

#include <cstdint>

namespace ostrilo {

// A field of `width` bits starting at bit `shift` of the byte at `offset`
// (relative to a record's base, or an absolute address with base 0).
struct BitField {
    int offset;
    int shift;
    int width;

    constexpr std::uint8_t mask() const { return static_cast<std::uint8_t>(((1u << width) - 1u) << shift); }

    std::uint8_t get(const RadioImage& image, int base = 0) const
    {
        return static_cast<std::uint8_t>((image.at(base + offset) & mask()) >> shift);
    }
    void set(RadioImage& image, int base, unsigned value) const
    {
        const auto old = image.at(base + offset);
        image.set(base + offset,
                  static_cast<std::uint8_t>((old & ~mask()) | ((value << shift) & mask())));
    }
};

} // namespace ostrilo
