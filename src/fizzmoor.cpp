#include "fizzmoor.h"

#include "platform/input.h"
#include "screens/game_over_screen.h"
#include "screens/game_screen.h"
#include "screens/game_selection_screen.h"
#include "screens/home_screen.h"
#include "screens/pause_screen.h"
#include "screens/round_over_screen.h"

Fizzmoor::Fizzmoor(platform::Image& screen, ScreenId start, int w, int h)
    : py_screen(screen),
      start_screen(start),
      width(w),
      height(h),
      player1(*this, Direction::RIGHT, 40, true),
      player2(*this, Direction::LEFT, SCREEN_WIDTH - 100, false) {
    screens_map.emplace(HOME_SCREEN, std::make_unique<HomeScreen>(py_screen, width, height));
    screens_map.emplace(GAME_SCREEN, std::make_unique<GameScreen>(py_screen, player1, player2, bubbles));
    screens_map.emplace(PAUSE_SCREEN, std::make_unique<PauseScreen>(py_screen, width, height));
    screens_map.emplace(GAME_OVER_SCREEN, std::make_unique<GameOverScreen>(py_screen, width, height));
    screens_map.emplace(GAME_SELECTION_SCREEN,
                        std::make_unique<GameSelectionScreen>(py_screen, width, height, player1, player2));
    screens_map.emplace(ROUND_OVER_SCREEN, std::make_unique<RoundOverScreen>(py_screen, width, height));
    current_screen = screens_map.at(start_screen).get();
    current_id_ = screens_map.find(start_screen)->first;
}

void Fizzmoor::update() {
    const auto it = screens_map.find(current_screen->update());
    // A pad button that made the screen change does not act on the new one
    // until it has been let go.
    if (it->second.get() != current_screen) platform::screen_changed();
    current_screen = it->second.get();
    current_id_ = it->first;
}

void Fizzmoor::draw(double dt) { current_screen->draw(dt); }
