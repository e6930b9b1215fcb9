/*
 * Builds one FrameInput per frame from the platform's input state: match actions and screen keys
 * as held, pad actions as the platform reports them, and pad and keyboard menu moves as presses,
 * plus the mouse. Keyboard menu presses are found against nav_keys_held_, the only state kept
 * between calls, so read must run once per frame.
 */
#include "input/devices.h"

#include <algorithm>
#include <limits>

#include "platform/input.h"

namespace input {

namespace {
using platform::Key;
using platform::PadButton;

// Each player's match keys, indexed by Action: Up, Down, TiltDown, TiltUp, Fire, Element.
constexpr Key kPlayerKeys[2][kActions] = {{Key::A, Key::D, Key::Q, Key::E, Key::W, Key::S},
                                           {Key::J, Key::L, Key::U, Key::O, Key::I, Key::K}};

// The pad actions the platform reads with its own names, and those read
// here from the buttons (the menu moves).
struct PlatformPadAction {
    PadAction action;
    platform::PadAction platform;
};
constexpr PlatformPadAction kPadActions[] = {
    {PadAction::PreviousGun, platform::PadAction::PreviousGun}, {PadAction::NextGun, platform::PadAction::NextGun},
    {PadAction::PreviousArena, platform::PadAction::PreviousArena},
    {PadAction::NextArena, platform::PadAction::NextArena},     {PadAction::Go, platform::PadAction::Go},
    {PadAction::Home, platform::PadAction::Home},
};
struct PadMenuButton {
    PadAction action;
    PadButton button;
};
// Pad menu moves are read as went-down, so holding a button gives one press.
constexpr PadMenuButton kPadMenu[] = {
    {PadAction::Up, PadButton::Up}, {PadAction::Down, PadButton::Down}, {PadAction::Confirm, PadButton::South}};

struct NavKey {
    Nav nav;
    Key key;
};
constexpr NavKey kNav[] = {{Nav::Up, Key::Up},       {Nav::Down, Key::Down},   {Nav::Left, Key::Left},
                           {Nav::Right, Key::Right}, {Nav::Enter, Key::Enter}, {Nav::Escape, Key::Escape}};

// Pointer coordinates outside the int16 range are pinned to its ends; 40000 becomes 32767.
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
    // The menus' Enter and Escape count a tap between two frames too.
    f.set(ScreenKey::Enter, in.keyboard_held(Key::Enter) || platform::key_went_down(Key::Enter));
    f.set(ScreenKey::Escape, in.keyboard_held(Key::Escape) || platform::key_went_down(Key::Escape));
    for (const PlatformPadAction& a : kPadActions) {
        f.set(0, a.action, in.pad_pressed(a.platform, platform::WhichPad::One));
        f.set(1, a.action, in.pad_pressed(a.platform, platform::WhichPad::Two));
    }
    for (const PadMenuButton& m : kPadMenu)
        for (int slot = 0; slot < 2; ++slot) f.set(slot, m.action, in.pad_went_down(slot, m.button));
    // Built fresh on each call and stored at the end, so a key released this frame no longer
    // counts as held on the next reading.
    std::uint8_t keys_held = 0;
    for (const NavKey& n : kNav) {
        // Each Nav value's bit; Enter, value 4, is 0x10.
        const auto bit = static_cast<std::uint8_t>(1u << static_cast<int>(n.nav));
        const bool key = in.keyboard_held(n.key);
        if (key) keys_held |= bit;
        // Pressed: down now and not before, or tapped between two frames.
        f.set(n.nav, (key && !(nav_keys_held_ & bit)) || platform::key_went_down(n.key));
    }
    nav_keys_held_ = keys_held;
    const platform::MousePosition m = in.mouse_position();
    f.x = clamp16(m.x);
    f.y = clamp16(m.y);
    f.set_left_button(in.left_button_held());
    return f;
}

}  // namespace input
