#pragma once
// A gamepad made in software, plugged in while the object lives: SDL takes
// it for a real pad with the usual layout, so tests and measurements drive
// the game's pads without hardware. It records the rumbles it is asked for.

#include <cstdint>

namespace platform {

class VirtualPad {
public:
    // The buttons and axes, by SDL's game-controller names.
    enum class Button { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
                        DPadUp, DPadDown, DPadLeft, DPadRight };
    enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

    // Plugs the pad in (the multimedia layer must be up); its arrival reaches the game with the next drain of
    // the event queue. Pads made in software are read even while the window
    // lacks the focus (the headless video driver never gives it). A pad
    // without a motor refuses every rumble, as such real pads do.
    explicit VirtualPad(bool can_rumble = true);
    // A device that SDL takes for a game controller but that has no buttons,
    // sticks or D-pad at all (as some adapters and drivers show up).
    struct WithoutControls {};
    explicit VirtualPad(WithoutControls);
    // Pulls the pad out.
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Takes effect when SDL next reads its pads (the next drain).
    void set(Button button, bool held);
    void set(Axis axis, int value);
    // How many rumbles were started on it (a stop is not counted).
    int rumbles() const { return rumbles_; }

private:
    VirtualPad(int buttons, int axes, bool can_rumble);
    int device_index_ = -1;
    std::int32_t instance_id_ = -1;
    int rumbles_ = 0;
};

}  // namespace platform
