#pragma once
// The round-over screen: "ROUND OVER" over the last frame of play, with the
// pause music, until N starts the next round.

#include "platform/image.h"
#include "platform/sound.h"
#include "screens/screen.h"

class RoundOverScreen final : public Screen {
public:
    RoundOverScreen(platform::Image& py_screen, int width, int height);
    ScreenId update() override;
    void draw(double dt) override;

    platform::Image& py_screen;
    platform::Sound& theme;
    bool is_playing = false;

private:
    platform::Image title_;  // rendered once, when the screen is built
};
