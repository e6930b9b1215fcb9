#pragma once
// Up to two gamepads, through SDL's game-controller API. The first pad
// connected is player one's, the second player two's; a pad plugged in while
// the game runs takes the first free place, and a pad pulled out frees its
// place at once (its player simply stops receiving its input). The buttons
// are named by their place on the pad, so the layout fits any make of pad.
// Only a pad with every button the game uses, and a D-pad or a left stick,
// takes a place; any other device SDL counts as a game controller is left
// alone.

#include <bitset>
#include <cstddef>

union SDL_Event;

namespace platform {

// What a pad holds, as the game reads it. The directions come from the
// D-pad or the left stick pushed past its dead zone.
enum class PadButton : std::size_t {
    Up,
    Down,
    Left,
    Right,
    South,  // A on an Xbox-style pad
    East,   // B
    West,   // X
    LeftShoulder,
    RightShoulder,
    Start,
    Count
};
using PadButtons = std::bitset<static_cast<std::size_t>(PadButton::Count)>;

inline bool holds(const PadButtons& buttons, PadButton b) { return buttons[static_cast<std::size_t>(b)]; }
inline void set_held(PadButtons& buttons, PadButton b, bool held = true) {
    buttons[static_cast<std::size_t>(b)] = held;
}

// Two places: 0 for player one's pad, 1 for player two's.
constexpr int kPadSlots = 2;

// Starts the game-controller subsystem; without it the game carries on with
// the keyboard alone. Pads already plugged in are announced by the next
// drain of the event queue. False when there is no game-controller support.
bool start_pads();
// Lets go of every pad (before the multimedia layer goes down).
void stop_pads();
// Takes a pad being plugged in or pulled out; other events are ignored.
void handle_pad_event(const SDL_Event& event);
// Reads every connected pad once; called once a frame.
void poll_pads();
// What the pad in `slot` held at the last poll (nothing when none is there).
PadButtons pad_state(int slot);
bool pad_connected(int slot);
// A short light rumble on the pad in `slot`, where it can rumble.
void rumble_pad(int slot);

}  // namespace platform
