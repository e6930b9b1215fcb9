#pragma once
// The pause screen: the pause picture over the last frame of play, with the
// pause music, until N resumes the match.

#include "platform/image.h"
#include "platform/sound.h"
#include "screens/screen.h"

class PauseScreen final : public Screen {
public:
    PauseScreen(platform::Image& py_screen, int width, int height);
    ScreenId update() override;
    void draw(double dt) override;

    platform::Image& py_screen;
    int width;
    int height;
    const platform::Image& background;
    platform::Sound& theme;
    bool is_playing = false;
};
