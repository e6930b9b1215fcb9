#pragma once
// The pause screen: the pause picture over the last frame of play, with the
// pause music, until N resumes the match.

#include "platform/image.h"
#include "screens/screen.h"

class PauseScreen final : public Screen {
public:
    PauseScreen(platform::Image& py_screen, int width, int height);
    ScreenId update(const input::FrameInput& in, Events& events) override;
    void step(const input::FrameInput& in, double dt, Events& events) override;
    void draw() const override;

    platform::Image& py_screen;
    int width;
    int height;
    const platform::Image& background;
    bool is_playing = false;
};
