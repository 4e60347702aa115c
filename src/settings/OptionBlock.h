/*
 * Places each radio-wide option in the image by byte address, first bit and number of bits, over
 * the bytes 0xC90 to 0xC97. Fields that share a byte must not overlap.
 */
#pragma once

#include "image/BitField.h"

namespace ostrilo {

// Radio-wide options, absolute addresses (base 0).
namespace Option {
inline constexpr BitField SquelchLevel{0xC90, 0, 8};
inline constexpr BitField BatterySave{0xC91, 0, 1};
inline constexpr BitField ScanMode{0xC91, 1, 1};
inline constexpr BitField BeepTone{0xC91, 2, 1};
inline constexpr BitField RogerTone{0xC91, 3, 1};
inline constexpr BitField VoxInhibit{0xC91, 4, 1};
// Takes bits 5 and 6, so ChannelDisplay follows at bit 7 and byte 0xC91 is full.
inline constexpr BitField WorkMode{0xC91, 5, 2};
inline constexpr BitField ChannelDisplay{0xC91, 7, 1};
inline constexpr BitField ReceiverInhibit{0xC92, 0, 1};
inline constexpr BitField Lamp{0xC92, 1, 2};
inline constexpr BitField PasswordEnabled{0xC92, 3, 1};
inline constexpr BitField MessageMode{0xC92, 4, 2};
inline constexpr BitField TimeOutTimer{0xC93, 0, 8};
inline constexpr BitField AutoPowerOff{0xC94, 0, 8};
inline constexpr BitField VoxGain{0xC95, 0, 8};
inline constexpr BitField VoxDelay{0xC96, 0, 8};
inline constexpr BitField KeyLock{0xC97, 0, 8};
} // namespace Option

} // namespace ostrilo
