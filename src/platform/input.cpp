#include "platform/input.h"

#include <SDL.h>

#include <utility>

namespace platform {

namespace {
constexpr std::array<SDL_Scancode, static_cast<std::size_t>(Key::Count)> kScancodes = {
    SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_W,
    SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_U, SDL_SCANCODE_O,
    SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_SPACE, SDL_SCANCODE_P, SDL_SCANCODE_N,
};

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

bool SdlInput::key_held(Key key) const {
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

}  // namespace platform
