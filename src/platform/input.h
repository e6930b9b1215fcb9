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
#include <string>

#include "platform/pads.h"
#include "platform/rectangle.h"

namespace platform {

// The keys the game asks about. The first twelve are the match keys, read by
// their position on the keyboard (an SDL scancode), not by their label, so
// that on an AZERTY keyboard player one fires with the key labelled Z. Each
// is named after the US key it is bound to by default, and each can be bound
// to another position (bind_keys):
//   A, D, Q, E, W, S  player one's up, down, tilt lower, tilt higher, fire,
//                     next element;
//   J, L, U, O, I, K  player two's, in the same order.
// Space, P and N are the screens' keys, and the arrows, Enter and Escape move
// through the menus; none of these is rebound.
enum class Key : std::size_t {
    A, D, Q, E, W, S, J, L, U, O, I, K, Space, P, N,
    Up, Down, Left, Right, Enter, Escape,
    Count
};

// A player's six match keys, in the order of Key.
enum class MatchAction : std::size_t { Up, Down, TiltLower, TiltHigher, Fire, NextElement, Count };
inline constexpr std::size_t kMatchActions = static_cast<std::size_t>(MatchAction::Count);
inline constexpr std::size_t kMatchKeys = 2 * kMatchActions;

// The Key standing for `player`'s (0 for player one, 1 for two) action.
constexpr Key match_key(int player, MatchAction action) {
    return static_cast<Key>((player == 0 ? 0 : kMatchActions) + static_cast<std::size_t>(action));
}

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

// State set directly, for tests and scripted runs: either the keys the game
// asks about, or keys by their position (a scancode), which count for
// whichever match key is bound there.
class ScriptedInput final : public Input {
public:
    MousePosition mouse_position() const override { return mouse_; }
    bool left_button_held() const override { return left_; }
    bool keyboard_held(Key key) const override;
    PadButtons pad_buttons(int slot) const override {
        return slot >= 0 && slot < kPadSlots ? pads_[static_cast<std::size_t>(slot)] : PadButtons{};
    }

    void hold(Key key) { keys_[static_cast<std::size_t>(key)] = true; }
    void release(Key key) { keys_[static_cast<std::size_t>(key)] = false; }
    void set(Key key, bool held) { keys_[static_cast<std::size_t>(key)] = held; }
    // The key at that position, whatever it is bound to.
    void hold_scancode(int scancode, bool held = true);
    void release_all() {
        keys_.fill(false);
        positions_.fill(false);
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
    std::array<bool, 512> positions_{};
    MousePosition mouse_{};
    bool left_ = false;
    std::array<PadButtons, kPadSlots> pads_{};
};

// Where the window shows the canvas of canvas_width by canvas_height pixels:
// SDL's pointer position is turned into the canvas's own pixels, so a window
// that the desktop made larger (the picture centred in it) or smaller (the
// picture shrunk) still clicks where the player sees.
void set_pointer_mapping(const Rectangle& shown, int canvas_width, int canvas_height);

// Key bindings: the position (SDL scancode) of each of the twelve match
// keys, in the order of Key. Today's keys (A, D, Q, E, W, S and J, L, U, O,
// I, K by position) are the defaults.
using KeyBindings = std::array<int, kMatchKeys>;
KeyBindings default_key_bindings();
KeyBindings key_bindings();
// The position a key is read at (Space, P and N included).
int bound_scancode(Key key);
// Binds all twelve keys at once; a set that bindings_refusal refuses
// changes nothing and gives false.
bool bind_keys(const KeyBindings& bindings);

// Why `scancode` cannot become `key`'s position, with `bindings` as they
// are; empty when it can. Refused: a number that is no key; the screens'
// keys (Space, P, N, Escape, Enter, the arrows, F11, - and =, the keypad's
// Enter, - and +); a key that is already another match key, of either
// player. Binding a key to its own position again is no change, and fine.
// The reason names the key in the player's layout and says what holds it,
// e.g. "K is already player two's next element key".
std::string binding_refusal(const KeyBindings& bindings, Key key, int scancode);
// Why a whole set cannot be bound (the first key refused); empty when it can.
std::string bindings_refusal(const KeyBindings& bindings);
// What a match key does, in words: "player one's fire key".
std::string match_key_role(Key key);
// A key's name in the player's own keyboard layout, for text the game draws
// ("Z" for the position of the US W on an AZERTY keyboard); the US name
// where the layout gives none. Empty for a number that is no key.
std::string key_name(int scancode);

// What happened since the last frame that the game may act on, gathered by
// the event drain (drain_events) and read once a frame.
struct FrameSignals {
    // The window lost the keyboard focus or was minimised (the player went
    // to another window) since the last frame.
    bool window_left = false;
    // Presses of - and = (by position, and the keypad's - and +) since the
    // last frame; a held key's repeats do not count.
    int volume_down = 0;
    int volume_up = 0;
    // The position of the first key pressed since the last frame, 0 for
    // none: for a screen that waits for "the next key pressed". The
    // fullscreen keys are not reported.
    int key_pressed = 0;
    // Every key position pressed since the last frame, even if let go again
    // before it: a quick tap between two frames still counts (repeats and
    // the fullscreen keys do not).
    std::array<bool, 512> went_down{};
    // F11 or Alt+Enter switched the window to or from fullscreen.
    bool fullscreen_toggled = false;
    // The text typed since the last frame, as the player's layout makes it
    // (UTF-8, at most kMaxTypedBytes of it), and the presses of Backspace
    // (repeats counted: a held Backspace goes on erasing).
    std::string typed;
    int erased = 0;
};
inline constexpr std::size_t kMaxTypedBytes = 64;
const FrameSignals& frame_signals();
// Whether the keyboard key (at its bound position) went down since the last
// frame.
bool key_went_down(Key key);

// For the event drain: a new frame's signals begin; a key went down or up
// (true from key_down when it is a fullscreen key, F11 or Alt+Enter, which
// is then held back from the game until it is let go); the window was left.
void begin_frame_signals();
bool note_key_down(int scancode, bool repeat, bool alt_held);
void note_key_up(int scancode);
void note_window_left();
void note_text(const char* utf8);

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
