/*
 * Shows the pause picture centred on the screen while the pause theme loops. On N it returns to
 * the game, stopping the theme and clearing is_playing so that the next pause restarts it.
 */
#include "screens/pause_screen.h"

#include "assets.h"

PauseScreen::PauseScreen(platform::Image& screen, int w, int h)
    : py_screen(screen), width(w), height(h), background(assets().images.pause_background) {}

ScreenId PauseScreen::update(const input::FrameInput& in, Events& events) {
    if (in.key(input::ScreenKey::N)) {
        events.stop(SoundId::PauseTheme);
        is_playing = false;
        return GAME_SCREEN;
    }
    return PAUSE_SCREEN;
}

// Loops the theme once per visit.
void PauseScreen::step(const input::FrameInput&, double, Events& events) {
    if (!is_playing) {
        events.loop(SoundId::PauseTheme);
        is_playing = true;
    }
}

void PauseScreen::draw() const {
    // Centred over the last frame of play.
    const int x = (width - background.width()) / 2;
    const int y = (height - background.height()) / 2;
    py_screen.draw(background, x, y);
}
