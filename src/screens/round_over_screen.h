#pragma once
// The round-over screen: "ROUND OVER" over the last frame of play, with the
// pause music, until N starts the next round.

#include "platform/image.h"
#include "screens/screen.h"

class RoundOverScreen final : public Screen {
public:
    RoundOverScreen(platform::Image& py_screen, int width, int height);
    ScreenId update(const input::FrameInput& in, Events& events) override;
    void step(const input::FrameInput& in, double dt, Events& events) override;
    void draw() const override;

    platform::Image& py_screen;
    bool is_playing = false;

private:
    platform::Image title_;  // rendered once, when the screen is built
};
