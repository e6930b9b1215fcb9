#pragma once
// What two computers tell each other during an online match, as values, and
// the link that carries them. The rollback session (online/session.h) speaks
// only through this interface: the real one runs over ENet (net/connection.h),
// the tests' one in memory.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "input/frame_input.h"

namespace online {

// One side's part of a frame's input: its own player's six actions, its own
// pad actions and the screens' keys. Only these travel; the frame's whole
// input is the host's part in slot one, the joiner's in slot two, and the
// keys of both.
struct SideInput {
    std::uint8_t actions = 0;
    std::uint8_t pads = 0;
    std::uint8_t keys = 0;
    constexpr bool operator==(const SideInput&) const = default;
};

// What a side may send: its pad's actions on the screens around the match
// (the first six: guns, arena, Start, B; menu moves stay on its own
// computer) and the shared screen keys (Space, P, N).
constexpr std::uint8_t kSidePadBits = 0x3F;
constexpr std::uint8_t kSideKeyBits = 0x07;

// True when every bit is one the game can set.
constexpr bool well_formed(SideInput s) {
    return (s.actions & ~input::kActionBits) == 0 && (s.pads & ~kSidePadBits) == 0 && (s.keys & ~kSideKeyBits) == 0;
}

// The frame's input from the host's part and the joiner's.
inline input::FrameInput merge(SideInput host, SideInput joiner) {
    input::FrameInput in;
    in.actions = {host.actions, joiner.actions};
    in.pads = {host.pads, joiner.pads};
    in.keys = static_cast<std::uint8_t>(host.keys | joiner.keys);
    return in;
}

// The most inputs one message carries: more than a side can have
// unacknowledged in play (prediction, input delay and the round trip).
constexpr std::size_t kMaxMessageInputs = 64;

// Sent every frame, unreliably: the sender's inputs that the receiver has not
// acknowledged, what the sender holds of the receiver's, and the numbers that
// keep the two in step.
struct InputMessage {
    // The sender holds the receiver's inputs for frames 0 to ack - 1.
    std::uint32_t ack = 0;
    // The frame the sender is about to play.
    std::uint32_t frame = 0;
    // The sender's measure of how far ahead it runs, in quarter frames.
    std::int8_t advantage = 0;
    // inputs[i] is the sender's input for frame first + i.
    std::uint32_t first = 0;
    std::uint8_t count = 0;
    std::array<SideInput, kMaxMessageInputs> inputs{};
    // A checksum of the state after a frame both sides hold all inputs for
    // (the 64-bit checksum folded to 32 bits: one wrong state in four
    // billion would pass a check unseen, and the next check follows a third
    // of a second later).
    bool has_check = false;
    std::uint32_t check_frame = 0;
    std::uint32_t check_sum = 0;
};

// Sent reliably by the side that found the two states apart.
struct DesyncMessage {
    std::uint32_t frame = 0;
    std::uint64_t sender_sum = 0;
    std::uint64_t receiver_sum = 0;
};

// Why the link ended, as the other side told it or as it was seen.
enum class LinkEnd : std::uint8_t {
    Open,      // still up
    Finished,  // the other side finished the match and said goodbye
    Left,      // the other side closed its game or left the match
    Lost,      // the transport gave up on the other side
};

class Link {
public:
    virtual ~Link() = default;
    // Unreliable: may be lost, repeated or reordered on the way.
    virtual void send(const InputMessage& m) = 0;
    // The next message that arrived and passed every check of its form;
    // false when there is none.
    virtual bool receive(InputMessage& m) = 0;
    // Reliable.
    virtual void send_desync(const DesyncMessage& m) = 0;
    virtual std::optional<DesyncMessage> take_desync() = 0;
    // Whether the other side is still there.
    virtual LinkEnd end() const = 0;
    // The smoothed round-trip time in milliseconds, and the share of
    // packets lost (0 to 1), for the quality mark.
    virtual int round_trip_ms() const = 0;
    virtual double loss() const = 0;
};

}  // namespace online
