#pragma once
// The title screen: the title picture, "Press Space to Start!" and the title
// music, until Space leads on to the selection screen.

#include "platform/image.h"
#include "screens/screen.h"

class HomeScreen final : public Screen {
public:
    HomeScreen(platform::Image& py_screen, int width, int height);
    ScreenId update(const input::FrameInput& in, Events& events) override;
    void step(const input::FrameInput& in, double dt, Events& events) override;
    void draw() const override;

    platform::Image& py_screen;
    const platform::Image& background;
    bool is_playing = false;

private:
    platform::Image prompt_;  // rendered once, when the screen is built
};
