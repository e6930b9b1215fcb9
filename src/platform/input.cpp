#include "platform/input.h"

#include <SDL.h>

#include <bitset>
#include <utility>

namespace platform {

namespace {
// The position each key is read at: the match keys as bound, the screens'
// keys fixed.
constexpr std::array<int, static_cast<std::size_t>(Key::Count)> kDefaultScancodes = {
    SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_W,
    SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_U, SDL_SCANCODE_O,
    SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_SPACE, SDL_SCANCODE_P, SDL_SCANCODE_N,
    SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE,
};
std::array<int, static_cast<std::size_t>(Key::Count)> g_scancodes = kDefaultScancodes;

// Keys the screens use (or will), never a match key: Space, P, N, Escape,
// Enter, the arrows, F11 (fullscreen), - and = (the music's volume), and
// the keypad's Enter, - and +.
constexpr SDL_Scancode kScreenKeys[] = {
    SDL_SCANCODE_SPACE, SDL_SCANCODE_P,     SDL_SCANCODE_N,     SDL_SCANCODE_ESCAPE,   SDL_SCANCODE_RETURN,
    SDL_SCANCODE_UP,    SDL_SCANCODE_DOWN,  SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT,    SDL_SCANCODE_F11,
    SDL_SCANCODE_MINUS, SDL_SCANCODE_EQUALS, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_PLUS,
};

constexpr const char* kActionWords[] = {"up", "down", "tilt lower", "tilt higher", "fire", "next element"};

bool is_key(int scancode) {
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES &&
           *SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) != '\0';
}

// The signals of the frame being gathered, and keys held back from the game
// (the fullscreen keys) until they are let go.
FrameSignals g_signals;
std::bitset<SDL_NUM_SCANCODES> g_held_back;

// The match keys a pad works: each pad its own player's six.
struct PadKey {
    Key key;
    std::size_t slot;
    PadButton button;
};
constexpr PadKey kPadKeys[] = {
    {Key::A, 0, PadButton::Up},    {Key::D, 0, PadButton::Down},         {Key::Q, 0, PadButton::LeftShoulder},
    {Key::E, 0, PadButton::RightShoulder}, {Key::W, 0, PadButton::South}, {Key::S, 0, PadButton::West},
    {Key::J, 1, PadButton::Up},    {Key::L, 1, PadButton::Down},         {Key::U, 1, PadButton::LeftShoulder},
    {Key::O, 1, PadButton::RightShoulder}, {Key::I, 1, PadButton::South}, {Key::K, 1, PadButton::West},
};

// The button of each pad action, in the order of PadAction.
constexpr PadButton kActionButtons[] = {PadButton::Left,          PadButton::Right, PadButton::LeftShoulder,
                                        PadButton::RightShoulder, PadButton::Start, PadButton::East};

// The pads as the installed source reported them at this frame's snapshot
// and the last, and the buttons held since the screen last changed.
struct PadFrames {
    std::array<PadButtons, kPadSlots> now{};
    std::array<PadButtons, kPadSlots> before{};
    std::array<PadButtons, kPadSlots> latched{};

    // Held, and not kept from acting by a change of screen.
    bool free_held(std::size_t slot, PadButton b) const { return holds(now[slot], b) && !holds(latched[slot], b); }
    bool went_down(std::size_t slot, PadButton b) const { return free_held(slot, b) && !holds(before[slot], b); }
};
PadFrames g_pads;

const SdlInput g_sdl_input;
const Input* g_input = nullptr;

struct PointerMapping {
    Rectangle shown{0, 0, 1, 1};
    int canvas_width = 1;
    int canvas_height = 1;
} g_pointer;

// A window coordinate in the canvas's pixels, rounding toward minus infinity
// so that a pointer just left of or above the picture lies outside it.
int to_canvas(int v, int shown_from, int shown_size, int canvas_size) {
    const long long num = static_cast<long long>(v - shown_from) * canvas_size;
    return static_cast<int>(num >= 0 ? num / shown_size : -((-num + shown_size - 1) / shown_size));
}
}  // namespace

void set_pointer_mapping(const Rectangle& shown, int canvas_width, int canvas_height) {
    if (shown.width <= 0 || shown.height <= 0) return;
    g_pointer = {shown, canvas_width, canvas_height};
}

bool Input::key_held(Key key) const {
    if (keyboard_held(key)) return true;
    for (const PadKey& k : kPadKeys)
        if (k.key == key) return holds(g_pads.now[k.slot], k.button);
    // Start stands for the screens' keys, on either pad.
    if (key == Key::Space || key == Key::P || key == Key::N)
        return g_pads.free_held(0, PadButton::Start) || g_pads.free_held(1, PadButton::Start);
    return false;
}

bool Input::pad_pressed(PadAction action, WhichPad pad) const {
    const PadButton b = kActionButtons[static_cast<std::size_t>(action)];
    return (pad != WhichPad::Two && g_pads.went_down(0, b)) || (pad != WhichPad::One && g_pads.went_down(1, b));
}

bool Input::pad_went_down(int slot, PadButton b) const {
    return slot >= 0 && slot < kPadSlots && g_pads.went_down(static_cast<std::size_t>(slot), b);
}

bool SdlInput::keyboard_held(Key key) const {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const int code = g_scancodes[static_cast<std::size_t>(key)];
    return state && code < count && state[code] && !g_held_back[static_cast<std::size_t>(code)];
}

bool ScriptedInput::keyboard_held(Key key) const {
    const auto i = static_cast<std::size_t>(key);
    return keys_[i] || positions_[static_cast<std::size_t>(g_scancodes[i])];
}

void ScriptedInput::hold_scancode(int scancode, bool held) {
    if (scancode > 0 && static_cast<std::size_t>(scancode) < positions_.size())
        positions_[static_cast<std::size_t>(scancode)] = held;
}

KeyBindings default_key_bindings() {
    KeyBindings b{};
    for (std::size_t i = 0; i < kMatchKeys; ++i) b[i] = kDefaultScancodes[i];
    return b;
}

KeyBindings key_bindings() {
    KeyBindings b{};
    for (std::size_t i = 0; i < kMatchKeys; ++i) b[i] = g_scancodes[i];
    return b;
}

int bound_scancode(Key key) { return g_scancodes[static_cast<std::size_t>(key)]; }

bool bind_keys(const KeyBindings& bindings) {
    if (!bindings_refusal(bindings).empty()) return false;
    for (std::size_t i = 0; i < kMatchKeys; ++i) g_scancodes[i] = bindings[i];
    return true;
}

std::string match_key_role(Key key) {
    const auto i = static_cast<std::size_t>(key);
    if (i >= kMatchKeys) return "a screen's key";
    return std::string(i < kMatchActions ? "player one's " : "player two's ") + kActionWords[i % kMatchActions] +
           " key";
}

std::string key_name(int scancode) {
    if (!is_key(scancode)) return "";
    const auto code = static_cast<SDL_Scancode>(scancode);
    const SDL_Keycode sym = SDL_GetKeyFromScancode(code);
    const char* name = sym != SDLK_UNKNOWN ? SDL_GetKeyName(sym) : "";
    return *name ? name : SDL_GetScancodeName(code);
}

std::string binding_refusal(const KeyBindings& bindings, Key key, int scancode) {
    const auto slot = static_cast<std::size_t>(key);
    if (slot >= kMatchKeys) return "only the match keys can be bound";
    if (!is_key(scancode)) return "there is no key numbered " + std::to_string(scancode);
    for (SDL_Scancode reserved : kScreenKeys)
        if (scancode == reserved) return key_name(scancode) + " is kept for the screens";
    for (std::size_t i = 0; i < kMatchKeys; ++i)
        if (i != slot && bindings[i] == scancode)
            return key_name(scancode) + " is already " + match_key_role(static_cast<Key>(i));
    return "";
}

std::string bindings_refusal(const KeyBindings& bindings) {
    for (std::size_t i = 0; i < kMatchKeys; ++i) {
        const std::string why = binding_refusal(bindings, static_cast<Key>(i), bindings[i]);
        if (!why.empty()) return match_key_role(static_cast<Key>(i)) + ": " + why;
    }
    return "";
}

const FrameSignals& frame_signals() { return g_signals; }

bool key_went_down(Key key) {
    const int code = g_scancodes[static_cast<std::size_t>(key)];
    return code > 0 && static_cast<std::size_t>(code) < g_signals.went_down.size() &&
           g_signals.went_down[static_cast<std::size_t>(code)];
}

void begin_frame_signals() { g_signals = {}; }

void note_text(const char* utf8) {
    for (const char* c = utf8; *c && g_signals.typed.size() < kMaxTypedBytes; ++c) g_signals.typed.push_back(*c);
}

bool note_key_down(int scancode, bool repeat, bool alt_held) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return false;
    if (scancode == SDL_SCANCODE_BACKSPACE) ++g_signals.erased;
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    if (scancode == SDL_SCANCODE_F11 || (enter && alt_held)) {
        // The window's key, not the game's: held back until let go, and
        // acted on once however long it is held.
        g_held_back[static_cast<std::size_t>(scancode)] = true;
        if (repeat) return false;
        g_signals.fullscreen_toggled = true;
        return true;
    }
    if (repeat || g_held_back[static_cast<std::size_t>(scancode)]) return false;
    g_signals.went_down[static_cast<std::size_t>(scancode)] = true;
    if (scancode == SDL_SCANCODE_MINUS || scancode == SDL_SCANCODE_KP_MINUS) ++g_signals.volume_down;
    if (scancode == SDL_SCANCODE_EQUALS || scancode == SDL_SCANCODE_KP_PLUS) ++g_signals.volume_up;
    if (!g_signals.key_pressed) g_signals.key_pressed = scancode;
    return false;
}

void note_key_up(int scancode) {
    if (scancode > 0 && scancode < SDL_NUM_SCANCODES) g_held_back[static_cast<std::size_t>(scancode)] = false;
}

void note_window_left() { g_signals.window_left = true; }

MousePosition SdlInput::mouse_position() const {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const PointerMapping& m = g_pointer;
    if (m.shown.width == m.canvas_width && m.shown.height == m.canvas_height)
        return {x - m.shown.left, y - m.shown.top};
    return {to_canvas(x, m.shown.left, m.shown.width, m.canvas_width),
            to_canvas(y, m.shown.top, m.shown.height, m.canvas_height)};
}

bool SdlInput::left_button_held() const { return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT); }

const Input& input() { return g_input ? *g_input : g_sdl_input; }

const Input* set_input(const Input* source) { return std::exchange(g_input, source); }

void take_pad_snapshot() {
    poll_pads();
    g_pads.before = g_pads.now;
    for (std::size_t slot = 0; slot < kPadSlots; ++slot) {
        g_pads.now[slot] = input().pad_buttons(static_cast<int>(slot));
        // A button let go is free to act again.
        g_pads.latched[slot] &= g_pads.now[slot];
    }
}

void screen_changed() { g_pads.latched = g_pads.now; }

}  // namespace platform
