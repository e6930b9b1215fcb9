#include "screens/home_screen.h"

#include "assets.h"
#include "platform/input.h"
#include "platform/label.h"

bool start_game_button() { return platform::input().key_held(platform::Key::Space); }

HomeScreen::HomeScreen(platform::Image& screen, int, int)
    : py_screen(screen), background(assets().images.fizzmoor_background), theme(assets().sounds.home_theme),
      prompt_(platform::render_label("assets/fonts/PixelifySans-Bold.ttf", 90, "Press Space to Start!",
                                     {255, 255, 255, 255})) {}

void HomeScreen::draw(double) {
    py_screen.draw(background, 0, 0);
    py_screen.draw(prompt_, 130, SCREEN_HEIGHT / 2 + 130);
    if (!is_playing) {
        theme.play_looped();
        is_playing = true;
    }
}

ScreenId HomeScreen::update() {
    if (start_game_button()) {
        theme.stop();
        is_playing = false;
        return GAME_SELECTION_SCREEN;
    }
    return HOME_SCREEN;
}
