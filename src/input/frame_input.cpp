/*
 * Converts a FrameInput to and from its 13-byte form: the two action bytes and the key byte, each
 * pad word low byte first, then nav and flags, then x and y low byte first.
 */
#include "input/frame_input.h"

namespace input {

void pack(const FrameInput& in, std::uint8_t* out) {
    out[0] = in.actions[0];
    out[1] = in.actions[1];
    out[2] = in.keys;
    out[3] = static_cast<std::uint8_t>(in.pads[0] & 0xFF);
    out[4] = static_cast<std::uint8_t>(in.pads[0] >> 8);
    out[5] = static_cast<std::uint8_t>(in.pads[1] & 0xFF);
    out[6] = static_cast<std::uint8_t>(in.pads[1] >> 8);
    out[7] = in.nav;
    out[8] = in.flags;
    // Coordinates pass through uint16 so a negative pointer keeps its bits; -1 is written as 0xFF,
    // 0xFF.
    const auto x = static_cast<std::uint16_t>(in.x), y = static_cast<std::uint16_t>(in.y);
    out[9] = static_cast<std::uint8_t>(x & 0xFF);
    out[10] = static_cast<std::uint8_t>(x >> 8);
    out[11] = static_cast<std::uint8_t>(y & 0xFF);
    out[12] = static_cast<std::uint8_t>(y >> 8);
}

// Every field is filled before the check, so `in` holds the decoded bytes even when false is
// returned.
bool unpack(const std::uint8_t* b, FrameInput& in) {
    in.actions = {b[0], b[1]};
    in.keys = b[2];
    in.pads = {static_cast<std::uint16_t>(b[3] | b[4] << 8), static_cast<std::uint16_t>(b[5] | b[6] << 8)};
    in.nav = b[7];
    in.flags = b[8];
    in.x = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[9] | b[10] << 8));
    in.y = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[11] | b[12] << 8));
    return well_formed(in);
}

}  // namespace input
