#pragma once
// The title screen: the title picture, "Press Space to Start!" and the title
// music, until Space leads on to the selection screen.

#include "platform/image.h"
#include "platform/sound.h"
#include "screens/screen.h"

// True while Space is held.
bool start_game_button();

class HomeScreen final : public Screen {
public:
    HomeScreen(platform::Image& py_screen, int width, int height);
    ScreenId update() override;
    void draw(double dt) override;

    platform::Image& py_screen;
    const platform::Image& background;
    platform::Sound& theme;
    bool is_playing = false;

private:
    platform::Image prompt_;  // rendered once, when the screen is built
};
