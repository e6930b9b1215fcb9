#include "screens/home_screen.h"

#include "assets.h"
#include "platform/label.h"

HomeScreen::HomeScreen(platform::Image& screen, int, int)
    : py_screen(screen), background(assets().images.fizzmoor_background),
      prompt_(platform::render_label("assets/fonts/PixelifySans-Bold.ttf", 90, "Press Space to Start!",
                                     {255, 255, 255, 255})) {}

ScreenId HomeScreen::update(const input::FrameInput& in, Events& events) {
    if (in.key(input::ScreenKey::Space)) {
        events.stop(SoundId::HomeTheme);
        is_playing = false;
        return GAME_SELECTION_SCREEN;
    }
    return HOME_SCREEN;
}

void HomeScreen::step(const input::FrameInput&, double, Events& events) {
    if (!is_playing) {
        events.loop(SoundId::HomeTheme);
        is_playing = true;
    }
}

void HomeScreen::draw() const {
    py_screen.draw(background, 0, 0);
    py_screen.draw(prompt_, 130, SCREEN_HEIGHT / 2 + 130);
}
