#pragma once
// The keyboard, the mouse and the gamepads as the game polls them: keys,
// pad buttons and the left button count while they are held. The game
// reads whatever source is installed: SDL's devices when it runs, a scripted
// one in tests.
//
// A pad is another way to hold the same keys: in the match each pad works
// its player's six keys, and Start stands for the screens' keys (Space, P,
// N). The selection and game-over screens also ask for the pad actions
// that have no key. A pad button that was held when the screen changed does
// nothing on the new screen until it has been let go, so one press of Start
// never acts twice and holding it never flickers between two screens.

#include <array>
#include <cstddef>

#include "platform/pads.h"
#include "platform/rectangle.h"

namespace platform {

// The players' twelve keys and the screens' three, then the keys that move
// through the menus.
enum class Key : std::size_t {
    A, D, Q, E, W, S, J, L, U, O, I, K, Space, P, N,
    Up, Down, Left, Right, Enter, Escape,
    Count
};

// What a pad does on the selection and game-over screens.
enum class PadAction {
    PreviousGun,    // D-pad or stick left: that pad's player's gun
    NextGun,        // D-pad or stick right
    PreviousArena,  // left shoulder
    NextArena,      // right shoulder
    Go,             // Start: start the match, or restart after one
    Home,           // East (B): back to the title screen
};
// Player one's pad, player two's, or whichever.
enum class WhichPad { One, Two, Either };

struct MousePosition {
    int x = 0;
    int y = 0;
};

class Input {
public:
    virtual ~Input() = default;
    // The key held on the keyboard, or the pad button that stands for it.
    // Pads count as this frame's snapshot found them (take_pad_snapshot).
    bool key_held(Key key) const;
    // True in the frame in which the action's button went down on that pad
    // (or on either), unless the screen has changed since.
    bool pad_pressed(PadAction action, WhichPad pad) const;
    // True in the frame in which the button went down on the pad in `slot`,
    // unless the screen has changed since.
    bool pad_went_down(int slot, PadButton button) const;

    virtual MousePosition mouse_position() const = 0;
    virtual bool left_button_held() const = 0;
    // The devices themselves: the keyboard alone, and what each pad holds now.
    virtual bool keyboard_held(Key key) const = 0;
    virtual PadButtons pad_buttons(int slot) const = 0;
};

// Reads SDL's keyboard and mouse state, as brought up to date by draining
// the window's event queue, and the pads as last polled.
class SdlInput final : public Input {
public:
    MousePosition mouse_position() const override;
    bool left_button_held() const override;
    bool keyboard_held(Key key) const override;
    PadButtons pad_buttons(int slot) const override { return pad_state(slot); }
};

// State set directly, for tests and scripted runs.
class ScriptedInput final : public Input {
public:
    MousePosition mouse_position() const override { return mouse_; }
    bool left_button_held() const override { return left_; }
    bool keyboard_held(Key key) const override { return keys_[static_cast<std::size_t>(key)]; }
    PadButtons pad_buttons(int slot) const override {
        return slot >= 0 && slot < kPadSlots ? pads_[static_cast<std::size_t>(slot)] : PadButtons{};
    }

    void hold(Key key) { keys_[static_cast<std::size_t>(key)] = true; }
    void release(Key key) { keys_[static_cast<std::size_t>(key)] = false; }
    void set(Key key, bool held) { keys_[static_cast<std::size_t>(key)] = held; }
    void release_all() {
        keys_.fill(false);
        left_ = false;
        for (PadButtons& p : pads_) p.reset();
    }
    void move_mouse(int x, int y) { mouse_ = {x, y}; }
    void set_left_button(bool held) { left_ = held; }
    // `slot` 0 is player one's pad, 1 player two's.
    void set_pad(int slot, PadButton button, bool held) {
        set_held(pads_[static_cast<std::size_t>(slot)], button, held);
    }

private:
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
    MousePosition mouse_{};
    bool left_ = false;
    std::array<PadButtons, kPadSlots> pads_{};
};

// Where the window shows the canvas of canvas_width by canvas_height pixels:
// SDL's pointer position is turned into the canvas's own pixels, so a window
// that the desktop made larger (the picture centred in it) or smaller (the
// picture shrunk) still clicks where the player sees.
void set_pointer_mapping(const Rectangle& shown, int canvas_width, int canvas_height);

// The source the game reads; SDL's unless another is installed.
const Input& input();
// Installs a source (nullptr for SDL's); returns the previous one.
const Input* set_input(const Input* source);

// Once a frame, after the window's events are drained: polls the pads and
// takes what the installed source's pads hold as this frame's state.
void take_pad_snapshot();
// The screen changed: every pad button held now is kept from acting until
// it has been let go.
void screen_changed();

}  // namespace platform
