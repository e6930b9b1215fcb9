#include "platform/input.h"

#include <SDL.h>

#include <utility>

namespace platform {

namespace {
constexpr std::array<SDL_Scancode, static_cast<std::size_t>(Key::Count)> kScancodes = {
    SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_W,
    SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_U, SDL_SCANCODE_O,
    SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_SPACE, SDL_SCANCODE_P, SDL_SCANCODE_N,
    SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE,
};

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
    const SDL_Scancode code = kScancodes[static_cast<std::size_t>(key)];
    return state && code < count && state[code];
}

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
