#pragma once
// What every screen offers the screen switcher. A frame of the game is a
// step followed by a drawing: `update` names the screen to show next (its
// own id to stay) from the frame's input, `step` moves play on by dt seconds
// on the screen that is then current, and `draw` paints what the state now
// is. The step changes state and tells its sounds and its change of screen
// as events; the drawing only reads.

#include "consts.h"
#include "input/frame_input.h"
#include "models/events.h"

class Screen {
public:
    virtual ~Screen() = default;
    virtual ScreenId update(const input::FrameInput& in, Events& events) = 0;
    virtual void step(const input::FrameInput& in, double dt, Events& events) = 0;
    virtual void draw() const = 0;
};
