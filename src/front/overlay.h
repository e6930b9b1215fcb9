#pragma once
// A screen outside play (the options, the online lobby): while it is open
// it takes the frames, play stands still beneath it, and the title's music
// plays on.

#include "input/frame_input.h"
#include "platform/image.h"

namespace front {

class Overlay {
public:
    virtual ~Overlay() = default;
    // One frame with the devices' input; false once the screen closes.
    virtual bool frame(const input::FrameInput& in, double dt) = 0;
    // Paints the whole canvas.
    virtual void draw(platform::Image& canvas) const = 0;
};

}  // namespace front
