#include "input/devices.h"

#include <algorithm>
#include <limits>

#include "platform/input.h"

namespace input {

namespace {
using platform::Key;
using platform::PadButton;

constexpr Key kPlayerKeys[2][kActions] = {{Key::A, Key::D, Key::Q, Key::E, Key::W, Key::S},
                                           {Key::J, Key::L, Key::U, Key::O, Key::I, Key::K}};

constexpr PadAction kPadActions[] = {PadAction::PreviousGun,   PadAction::NextGun, PadAction::PreviousArena,
                                     PadAction::NextArena,     PadAction::Go,      PadAction::Home};
constexpr platform::PadAction kPlatformPadActions[] = {
    platform::PadAction::PreviousGun, platform::PadAction::NextGun, platform::PadAction::PreviousArena,
    platform::PadAction::NextArena,   platform::PadAction::Go,      platform::PadAction::Home};

struct NavSource {
    Nav nav;
    Key key;
    PadButton button;
};
constexpr NavSource kNav[] = {
    {Nav::Up, Key::Up, PadButton::Up},       {Nav::Down, Key::Down, PadButton::Down},
    {Nav::Left, Key::Left, PadButton::Left}, {Nav::Right, Key::Right, PadButton::Right},
    {Nav::Confirm, Key::Enter, PadButton::South}, {Nav::Back, Key::Escape, PadButton::East},
};

std::int16_t clamp16(int v) {
    return static_cast<std::int16_t>(
        std::clamp(v, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                   static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}
}  // namespace

FrameInput Devices::read() {
    const platform::Input& in = platform::input();
    FrameInput f;
    for (int p = 0; p < 2; ++p)
        for (int a = 0; a < kActions; ++a) f.set(p, static_cast<Action>(a), in.key_held(kPlayerKeys[p][a]));
    f.set(ScreenKey::Space, in.key_held(Key::Space));
    f.set(ScreenKey::P, in.key_held(Key::P));
    f.set(ScreenKey::N, in.key_held(Key::N));
    for (std::size_t a = 0; a < std::size(kPadActions); ++a) {
        f.set(0, kPadActions[a], in.pad_pressed(kPlatformPadActions[a], platform::WhichPad::One));
        f.set(1, kPadActions[a], in.pad_pressed(kPlatformPadActions[a], platform::WhichPad::Two));
    }
    std::uint8_t keys_held = 0;
    for (const NavSource& n : kNav) {
        const auto bit = static_cast<std::uint8_t>(1u << static_cast<int>(n.nav));
        const bool key = in.keyboard_held(n.key);
        if (key) keys_held |= bit;
        const bool key_went_down = key && !(nav_keys_held_ & bit);
        f.set(n.nav, key_went_down || in.pad_went_down(0, n.button) || in.pad_went_down(1, n.button));
    }
    nav_keys_held_ = keys_held;
    const platform::MousePosition m = in.mouse_position();
    f.x = clamp16(m.x);
    f.y = clamp16(m.y);
    f.set_left_button(in.left_button_held());
    return f;
}

}  // namespace input
