#include "screens/round_over_screen.h"

#include "assets.h"
#include "platform/input.h"
#include "platform/label.h"

RoundOverScreen::RoundOverScreen(platform::Image& screen, int, int)
    : py_screen(screen), theme(assets().sounds.pause_theme),
      title_(platform::render_label("assets/fonts/PixelifySans-Regular.ttf", 180, "ROUND OVER", {168, 50, 62, 255})) {}

void RoundOverScreen::draw(double) {
    if (!is_playing) {
        theme.play_looped();
        is_playing = true;
    }
    py_screen.draw(title_, 130, SCREEN_HEIGHT / 2 - 130);
}

ScreenId RoundOverScreen::update() {
    if (platform::input().key_held(platform::Key::N)) {
        theme.stop();
        is_playing = false;
        return GAME_SCREEN;
    }
    return ROUND_OVER_SCREEN;
}
