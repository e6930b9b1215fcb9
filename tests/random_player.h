#pragma once
// Seeded random play for long runs: keys and the mouse button held and let
// go in runs of varying length, aimed at the screens' buttons and boxes,
// with frame times that now and then stall or take no time at all. The same
// seed gives the same play on every computer (only the generator's raw
// numbers are used, never a distribution whose results may differ).

#include <iterator>
#include <random>

#include "fizzmoor.h"
#include "platform/input.h"
#include "screens/game_over_screen.h"
#include "screens/game_selection_screen.h"

namespace testing_support {

using platform::Key;

// Keys and the mouse button held and let go in runs of varying length.
class RandomPlayer {
public:
    explicit RandomPlayer(unsigned seed) : rng_(seed) {
        for (auto& left : left_) left = 0;
    }

    void step(platform::ScriptedInput& in, const Fizzmoor& game) {
        const Key keys[] = {Key::A, Key::D, Key::Q, Key::E, Key::W, Key::S, Key::J, Key::L,
                            Key::U, Key::O, Key::I, Key::K, Key::Space, Key::P, Key::N};
        if (mash_ > 0) {
            // Now and then every key at once, for a while.
            --mash_;
            for (Key k : keys) in.hold(k);
            in.set_left_button(true);
            return;
        }
        if (rng_() % 3000 == 0) mash_ = 1 + rng_() % 40;
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            if (left_[i]-- > 0) continue;
            // Pause and the screen keys are held rarely and briefly, the
            // players' keys often and long.
            const bool rare = keys[i] == Key::P || keys[i] == Key::Space || keys[i] == Key::N;
            const bool hold = rare ? rng_() % 8 == 0 : rng_() % 2 == 0;
            in.set(keys[i], hold);
            left_[i] = static_cast<int>(1 + rng_() % (hold && !rare ? 150 : 40));
        }
        // N whenever the match is not on, so play carries on.
        if (game.current_screen_id() == PAUSE_SCREEN || game.current_screen_id() == ROUND_OVER_SCREEN)
            if (rng_() % 30 == 0) in.hold(Key::N);
        if (mouse_left_-- <= 0) {
            aim_mouse(in, game);
            in.set_left_button(rng_() % 2 == 0);
            mouse_left_ = static_cast<int>(1 + rng_() % 30);
        }
    }

    double dt() {
        const unsigned r = rng_() % 1000;
        if (r == 0) return 2.0;              // a long stall
        if (r < 20) return 0.0;              // no time at all
        if (r < 120) return (rng_() % 100) / 1000.0;
        return 1.0 / 60;
    }

    // Now and then both players tap their fire keys every other frame for a
    // while, so the arena fills with dozens of bubbles.
    void storm(platform::ScriptedInput& in, long frame) {
        if (storm_left_ == 0 && rng_() % 2000 == 0) storm_left_ = 300 + static_cast<int>(rng_() % 900);
        if (storm_left_ == 0) return;
        --storm_left_;
        in.set(Key::W, frame % 2 == 0);
        in.set(Key::I, frame % 2 == 0);
    }

private:
    void aim_mouse(platform::ScriptedInput& in, const Fizzmoor& game) {
        const auto& selection = static_cast<const GameSelectionScreen&>(game.screen(GAME_SELECTION_SCREEN));
        const auto& over = static_cast<const GameOverScreen&>(game.screen(GAME_OVER_SCREEN));
        const platform::Rectangle targets[] = {
            selection.text_surface_rect, over.text_surface_rect, over.winner_surface_rect,
            {136, 144, 62, 62}, {375, 144, 62, 62}, {738, 144, 62, 62}, {976, 144, 62, 62},
            {426, 348, 88, 88}, {690, 348, 88, 88}, {0, 0, 1280, 720}};
        const platform::Rectangle& t = targets[rng_() % std::size(targets)];
        in.move_mouse(t.left + static_cast<int>(rng_() % static_cast<unsigned>(t.width)),
                      t.top + static_cast<int>(rng_() % static_cast<unsigned>(t.height)));
    }

    std::mt19937 rng_;
    int left_[15];
    int mash_ = 0;
    int mouse_left_ = 0;
    int storm_left_ = 0;
};

}  // namespace testing_support
