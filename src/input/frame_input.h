#pragma once
// One frame's input, as the game reads it: a small value that says
// everything the players did in that frame. The keyboard and mouse, the pads,
// a replay file, the network and the computer opponent each fill one; the
// game reads nothing else, so the same values always give the same play.

#include <array>
#include <cstddef>
#include <cstdint>

namespace input {

// A player's six actions in the match, held or not.
enum class Action : std::uint8_t { Up, Down, TiltDown, TiltUp, Fire, Element };
constexpr int kActions = 6;

// One player's six actions in a frame.
struct Actions {
    std::uint8_t bits = 0;
    bool held(Action a) const { return bits >> static_cast<int>(a) & 1; }
    void set(Action a, bool on) {
        bits = static_cast<std::uint8_t>(on ? bits | (1u << static_cast<int>(a)) : bits & ~(1u << static_cast<int>(a)));
    }
    constexpr bool operator==(const Actions&) const = default;
};

// The keyboard's screen keys, held: Space starts, P pauses, N resumes and
// starts the next round (on a pad, Start stands for these three); Enter and
// Escape, the keyboard's "go on" and "back" on the screens around the match.
enum class ScreenKey : std::uint8_t { Space, P, N, Enter, Escape };

// What a pad does on the screens around the match: true in the frame in
// which the button went down, unless it was already held when the screen
// changed.
enum class PadAction : std::uint8_t {
    PreviousGun,    // D-pad or stick left: that pad's player's gun; left in menus
    NextGun,        // D-pad or stick right; right in menus
    PreviousArena,  // left shoulder
    NextArena,      // right shoulder
    Go,             // Start: start the match, or restart after one
    Home,           // East (B): back to the title screen; back in menus
    Up,             // D-pad or stick up, in menus
    Down,           // D-pad or stick down, in menus
    Confirm,        // South (A), in menus
};
// Player one's pad, player two's, or whichever.
enum class WhichPad : std::uint8_t { One, Two, Either };

// The keyboard's keys for moving through menus: true in the frame in which
// the key went down.
enum class Nav : std::uint8_t { Up, Down, Left, Right, Enter, Escape };

// Moving through a menu by keyboard or by either pad.
enum class Menu : std::uint8_t { Up, Down, Left, Right, Confirm, Back };

struct FrameInput {
    // Bit i: Action i held, for player one [0] and player two [1].
    std::array<std::uint8_t, 2> actions{};
    // Bit i: ScreenKey i held.
    std::uint8_t keys = 0;
    // Bit i: PadAction i pressed on player one's pad [0] and player two's [1].
    std::array<std::uint16_t, 2> pads{};
    // Bit i: Nav i pressed on the keyboard.
    std::uint8_t nav = 0;
    // Bit 0: the left mouse button held. Bit 1: the player left the window
    // (it lost the focus or was minimised) since the last frame.
    std::uint8_t flags = 0;
    // The pointer, in the canvas's pixels (it may lie outside the canvas).
    std::int16_t x = 0;
    std::int16_t y = 0;

    static constexpr std::uint8_t kLeftButton = 1;
    static constexpr std::uint8_t kWindowLeft = 2;

    bool held(int player, Action a) const { return actions[index(player)] >> bit(a) & 1; }
    Actions player(int i) const { return {actions[index(i)]}; }
    void set_player(int i, Actions a) { actions[index(i)] = a.bits; }
    bool key(ScreenKey k) const { return keys >> bit(k) & 1; }
    bool pad_pressed(PadAction a, WhichPad pad) const {
        return (pad != WhichPad::Two && (pads[0] >> bit(a) & 1)) || (pad != WhichPad::One && (pads[1] >> bit(a) & 1));
    }
    bool pressed(Nav n) const { return nav >> bit(n) & 1; }
    // A menu move, from the keyboard or either pad.
    bool menu(Menu m) const {
        constexpr Nav kKey[] = {Nav::Up, Nav::Down, Nav::Left, Nav::Right, Nav::Enter, Nav::Escape};
        constexpr PadAction kPad[] = {PadAction::Up,      PadAction::Down,    PadAction::PreviousGun,
                                      PadAction::NextGun, PadAction::Confirm, PadAction::Home};
        return pressed(kKey[bit(m)]) || pad_pressed(kPad[bit(m)], WhichPad::Either);
    }
    bool left_button() const { return flags & kLeftButton; }
    bool window_left() const { return flags & kWindowLeft; }

    void set(int player, Action a, bool on) { put(actions[index(player)], bit(a), on); }
    void set(ScreenKey k, bool on) { put(keys, bit(k), on); }
    void set(int pad, PadAction a, bool on) {
        std::uint16_t& p = pads[index(pad)];
        p = static_cast<std::uint16_t>(on ? p | (1u << bit(a)) : p & ~(1u << bit(a)));
    }
    void set(Nav n, bool on) { put(nav, bit(n), on); }
    void set_left_button(bool on) { put(flags, 0, on); }
    void set_window_left(bool on) { put(flags, 1, on); }

    constexpr bool operator==(const FrameInput&) const = default;

private:
    template <class E>
    static constexpr int bit(E e) { return static_cast<int>(e); }
    static constexpr std::size_t index(int i) { return i == 0 ? 0 : 1; }
    static constexpr void put(std::uint8_t& bits, int b, bool on) {
        bits = static_cast<std::uint8_t>(on ? bits | (1u << b) : bits & ~(1u << b));
    }
};

// Every bit a frame's input may carry; a value with any other bit set did not
// come from the game (a damaged replay, a hostile packet).
constexpr std::uint8_t kActionBits = (1u << kActions) - 1;
constexpr std::uint8_t kKeyBits = 0x1F;
constexpr std::uint16_t kPadBits = 0x01FF;
constexpr std::uint8_t kNavBits = 0x3F;
constexpr std::uint8_t kFlagBits = 0x03;

constexpr bool well_formed(const FrameInput& in) {
    return (in.actions[0] & ~kActionBits) == 0 && (in.actions[1] & ~kActionBits) == 0 && (in.keys & ~kKeyBits) == 0 &&
           (in.pads[0] & ~kPadBits) == 0 && (in.pads[1] & ~kPadBits) == 0 && (in.nav & ~kNavBits) == 0 &&
           (in.flags & ~kFlagBits) == 0;
}

// The value's fixed byte form (little-endian), for replay files and packets.
constexpr std::size_t kFrameInputBytes = 13;
void pack(const FrameInput& in, std::uint8_t* out);
// False for bytes that carry bits the game never sets.
bool unpack(const std::uint8_t* bytes, FrameInput& in);

}  // namespace input
