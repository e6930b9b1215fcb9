#pragma once
// The frame's input from the devices at hand: the keyboard, the mouse and
// the pads, as the platform layer reads them (SDL's, or a scripted source in
// tests). Keyboard keys and pad buttons work together: either held counts as
// held. A pad button held when the screen changed acts only once let go.

#include "input/frame_input.h"

namespace input {

class Devices {
public:
    // Reads this frame's value; call once a frame, after the window's events
    // are drained and the pads read.
    FrameInput read();

private:
    // The menu keys held on the keyboard at the last reading, so a press
    // counts in the frame the key went down.
    std::uint8_t nav_keys_held_ = 0;
};

}  // namespace input
