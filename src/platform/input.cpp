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
}  // namespace

bool SdlInput::key_held(Key key) const {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const SDL_Scancode code = kScancodes[static_cast<std::size_t>(key)];
    return state && code < count && state[code];
}

MousePosition SdlInput::mouse_position() const {
    MousePosition p;
    SDL_GetMouseState(&p.x, &p.y);
    return p;
}

bool SdlInput::left_button_held() const { return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT); }

const Input& input() { return g_input ? *g_input : g_sdl_input; }

const Input* set_input(const Input* source) { return std::exchange(g_input, source); }

}  // namespace platform
