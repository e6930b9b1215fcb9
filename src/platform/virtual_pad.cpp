/*
 * Plugs a software game controller into SDL for the object's lifetime and keeps its own joystick
 * handle open. Button and axis values are fed through that handle. After construction the pad is
 * known by its instance id, not its device index, because device indices shift as other pads come
 * and go.
 */
#include "platform/virtual_pad.h"

#include <SDL.h>

#include <string>

#include "platform/errors.h"

namespace platform {

namespace {
// Looks the pad's handle up afresh on every set. A pad that SDL no longer has open raises
// SystemError instead of being driven.
SDL_Joystick* opened(std::int32_t instance_id) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(instance_id);
    if (!j) throw SystemError("the software pad is not open");
    return j;
}
}  // namespace

VirtualPad::VirtualPad(bool can_rumble) : VirtualPad(SDL_CONTROLLER_BUTTON_MAX, SDL_CONTROLLER_AXIS_MAX, can_rumble) {}

VirtualPad::VirtualPad(WithoutControls) : VirtualPad(0, 0, false) {}

VirtualPad::VirtualPad(int buttons, int axes, bool can_rumble) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = "Fizzmoor software pad";
    // SDL hands this pointer back to the rumble callback, so rumbles are counted on this very
    // object.
    desc.userdata = this;
    if (can_rumble)
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            // A request with both motors at zero stops the rumbling and is not counted.
            if (low || high) ++static_cast<VirtualPad*>(self)->rumbles_;
            return 0;
        };
    device_index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (device_index_ < 0) throw SystemError(std::string("cannot make a software pad: ") + SDL_GetError());
    // The pad's own handle, kept open so that its buttons can be set; the
    // game opens it again as a game controller.
    SDL_Joystick* j = SDL_JoystickOpen(device_index_);
    if (!j) throw SystemError(std::string("cannot open the software pad: ") + SDL_GetError());
    instance_id_ = SDL_JoystickInstanceID(j);
}

VirtualPad::~VirtualPad() {
    // Once the joystick subsystem has shut down there is nothing left to close or detach.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    if (SDL_Joystick* j = SDL_JoystickFromInstanceID(instance_id_)) SDL_JoystickClose(j);
    // The device index may have moved as other pads came and went.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_id_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
}

void VirtualPad::set(Button button, bool held) {
    SDL_JoystickSetVirtualButton(opened(instance_id_), static_cast<int>(button), held ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::set(Axis axis, int value) {
    SDL_JoystickSetVirtualAxis(opened(instance_id_), static_cast<int>(axis), static_cast<Sint16>(value));
}

}  // namespace platform
