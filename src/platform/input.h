#pragma once
// The keyboard and mouse as the game polls them: keys and the left button
// count while they are held. The game reads whatever source is installed:
// SDL's state when it runs, a scripted one in tests.

#include <array>
#include <cstddef>

#include "platform/rectangle.h"

namespace platform {

enum class Key : std::size_t { A, D, Q, E, W, S, J, L, U, O, I, K, Space, P, N, Count };

struct MousePosition {
    int x = 0;
    int y = 0;
};

class Input {
public:
    virtual ~Input() = default;
    virtual bool key_held(Key key) const = 0;
    virtual MousePosition mouse_position() const = 0;
    virtual bool left_button_held() const = 0;
};

// Reads SDL's keyboard and mouse state, as brought up to date by draining
// the window's event queue.
class SdlInput final : public Input {
public:
    bool key_held(Key key) const override;
    MousePosition mouse_position() const override;
    bool left_button_held() const override;
};

// State set directly, for tests and scripted runs.
class ScriptedInput final : public Input {
public:
    bool key_held(Key key) const override { return keys_[static_cast<std::size_t>(key)]; }
    MousePosition mouse_position() const override { return mouse_; }
    bool left_button_held() const override { return left_; }

    void hold(Key key) { keys_[static_cast<std::size_t>(key)] = true; }
    void release(Key key) { keys_[static_cast<std::size_t>(key)] = false; }
    void set(Key key, bool held) { keys_[static_cast<std::size_t>(key)] = held; }
    void release_all() { keys_.fill(false); left_ = false; }
    void move_mouse(int x, int y) { mouse_ = {x, y}; }
    void set_left_button(bool held) { left_ = held; }

private:
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
    MousePosition mouse_{};
    bool left_ = false;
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

}  // namespace platform
