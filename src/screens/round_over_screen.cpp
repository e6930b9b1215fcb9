/*
 * Shows "ROUND OVER" above the middle of the screen while the pause theme loops. On N it stops the
 * theme and returns to the game; clearing is_playing makes the next round over restart the music.
 */
#include "screens/round_over_screen.h"

#include "assets.h"
#include "platform/label.h"

RoundOverScreen::RoundOverScreen(platform::Image& screen, int, int)
    : py_screen(screen),
      title_(platform::render_label("assets/fonts/PixelifySans-Regular.ttf", 180, "ROUND OVER", {168, 50, 62, 255})) {}

ScreenId RoundOverScreen::update(const input::FrameInput& in, Events& events) {
    if (in.key(input::ScreenKey::N)) {
        events.stop(SoundId::PauseTheme);
        is_playing = false;
        return GAME_SCREEN;
    }
    return ROUND_OVER_SCREEN;
}

void RoundOverScreen::step(const input::FrameInput&, double, Events& events) {
    if (!is_playing) {
        events.loop(SoundId::PauseTheme);
        is_playing = true;
    }
}

void RoundOverScreen::draw() const { py_screen.draw(title_, 130, SCREEN_HEIGHT / 2 - 130); }
