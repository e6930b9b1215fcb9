#include "screens/pause_screen.h"

#include "assets.h"
#include "platform/input.h"

PauseScreen::PauseScreen(platform::Image& screen, int w, int h)
    : py_screen(screen), width(w), height(h), background(assets().images.pause_background),
      theme(assets().sounds.pause_theme) {}

void PauseScreen::draw(double) {
    if (!is_playing) {
        theme.play_looped();
        is_playing = true;
    }
    // Centred; the rest of the window keeps the last frame of play.
    const int x = (width - background.width()) / 2;
    const int y = (height - background.height()) / 2;
    py_screen.draw(background, x, y);
}

ScreenId PauseScreen::update() {
    if (platform::input().key_held(platform::Key::N)) {
        theme.stop();
        is_playing = false;
        return GAME_SCREEN;
    }
    return PAUSE_SCREEN;
}
