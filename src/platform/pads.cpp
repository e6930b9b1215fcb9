#include "platform/pads.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <utility>

namespace platform {

namespace {
// The left stick counts as a direction once pushed past half-way, and lets
// go only when back within a quarter: a stick resting near the line does
// not flicker between held and not held (which would step a choice again
// and again on the selection screen).
constexpr int kStickPush = 16384;
constexpr int kStickLetGo = 8192;

// A short, light rumble: a nudge, not a shake.
constexpr Uint16 kRumbleLow = 0x2000;
constexpr Uint16 kRumbleHigh = 0x4000;
constexpr Uint32 kRumbleMs = 120;

struct ControllerCloser {
    void operator()(SDL_GameController* c) const {
        // Once the subsystem is down SDL has closed its pads itself.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(c);
    }
};
using Controller = std::unique_ptr<SDL_GameController, ControllerCloser>;

struct Slot {
    Controller pad;
    SDL_JoystickID id = -1;
    PadButtons held;
};

std::array<Slot, kPadSlots>& slots() {
    static std::array<Slot, kPadSlots> s;
    return s;
}
// A pad was plugged in while both places were taken; once a place is
// freed, the next poll looks for it again.
bool g_pad_waits = false;
bool g_look_for_waiting = false;

bool in_a_slot(SDL_JoystickID id) {
    for (const Slot& s : slots())
        if (s.pad && s.id == id) return true;
    return false;
}

// Whether a control the pad's layout names is one the device really has:
// SDL takes some devices for game controllers (with a layout from its own
// list) that report no buttons or axes at all.
bool really_has(SDL_Joystick* device, const SDL_GameControllerButtonBind& bind) {
    switch (bind.bindType) {
        case SDL_CONTROLLER_BINDTYPE_BUTTON: return bind.value.button < SDL_JoystickNumButtons(device);
        case SDL_CONTROLLER_BINDTYPE_AXIS: return bind.value.axis < SDL_JoystickNumAxes(device);
        case SDL_CONTROLLER_BINDTYPE_HAT: return bind.value.hat.hat < SDL_JoystickNumHats(device);
        default: return false;
    }
}

// A pad takes a player's place only when it has every button the game
// uses, and a D-pad or a left stick to move with.
bool plays_the_game(SDL_GameController* pad) {
    SDL_Joystick* device = SDL_GameControllerGetJoystick(pad);
    auto button = [&](SDL_GameControllerButton b) { return really_has(device, SDL_GameControllerGetBindForButton(pad, b)); };
    auto axis = [&](SDL_GameControllerAxis a) { return really_has(device, SDL_GameControllerGetBindForAxis(pad, a)); };
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                                       SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                       SDL_CONTROLLER_BUTTON_START})
        if (!button(b)) return false;
    const bool d_pad = button(SDL_CONTROLLER_BUTTON_DPAD_UP) && button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) &&
                       button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) && button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    return d_pad || (axis(SDL_CONTROLLER_AXIS_LEFTX) && axis(SDL_CONTROLLER_AXIS_LEFTY));
}

void plug_in(int device_index) {
    if (!SDL_IsGameController(device_index) || in_a_slot(SDL_JoystickGetDeviceInstanceID(device_index))) return;
    for (Slot& s : slots()) {
        if (s.pad) continue;
        Controller pad(SDL_GameControllerOpen(device_index));
        if (!pad || !plays_the_game(pad.get())) return;
        s.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get()));
        s.pad = std::move(pad);
        s.held.reset();
        return;
    }
    // Both places are taken: this pad waits until one is freed.
    g_pad_waits = true;
}

void pull_out(SDL_JoystickID id) {
    for (Slot& s : slots()) {
        if (!s.pad || s.id != id) continue;
        s = Slot{};
        // Not at once: a pad plugged in meanwhile, whose arrival is still
        // in the queue, comes first.
        g_look_for_waiting = g_pad_waits;
        return;
    }
}

// A stick direction, with the let-go line below the push line.
bool stick(bool was_held, int push) { return push > (was_held ? kStickLetGo : kStickPush); }

PadButtons read(SDL_GameController* pad, const PadButtons& before) {
    auto button = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    PadButtons now;
    set_held(now, PadButton::Up, button(SDL_CONTROLLER_BUTTON_DPAD_UP) || stick(holds(before, PadButton::Up), -y));
    set_held(now, PadButton::Down, button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stick(holds(before, PadButton::Down), y));
    set_held(now, PadButton::Left, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stick(holds(before, PadButton::Left), -x));
    set_held(now, PadButton::Right,
             button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stick(holds(before, PadButton::Right), x));
    set_held(now, PadButton::South, button(SDL_CONTROLLER_BUTTON_A));
    set_held(now, PadButton::East, button(SDL_CONTROLLER_BUTTON_B));
    set_held(now, PadButton::West, button(SDL_CONTROLLER_BUTTON_X));
    set_held(now, PadButton::LeftShoulder, button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    set_held(now, PadButton::RightShoulder, button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
    set_held(now, PadButton::Start, button(SDL_CONTROLLER_BUTTON_START));
    return now;
}

bool valid(int slot) { return slot >= 0 && slot < kPadSlots; }
}  // namespace

bool start_pads() { return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

void stop_pads() {
    for (Slot& s : slots()) s = Slot{};
}

void handle_pad_event(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED)
        plug_in(e.cdevice.which);
    else if (e.type == SDL_CONTROLLERDEVICEREMOVED)
        pull_out(e.cdevice.which);
}

void poll_pads() {
    if (std::exchange(g_look_for_waiting, false)) {
        g_pad_waits = false;
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) plug_in(i);
    }
    for (Slot& s : slots())
        if (s.pad) s.held = read(s.pad.get(), s.held);
}

PadButtons pad_state(int slot) { return valid(slot) ? slots()[static_cast<std::size_t>(slot)].held : PadButtons{}; }

bool pad_connected(int slot) { return valid(slot) && slots()[static_cast<std::size_t>(slot)].pad != nullptr; }

void rumble_pad(int slot) {
    if (!pad_connected(slot)) return;
    // A pad without a motor says so; that is no failure for the game.
    SDL_GameControllerRumble(slots()[static_cast<std::size_t>(slot)].pad.get(), kRumbleLow, kRumbleHigh, kRumbleMs);
}

}  // namespace platform
