#pragma once
// The match screen: one frame of play per step, the scoring that ends rounds
// and the match, and the score display.

#include <array>
#include <map>
#include <utility>

#include "models/bubbles.h"
#include "models/player.h"
#include "platform/image.h"
#include "screens/screen.h"

class GameScreen final : public Screen {
public:
    GameScreen(platform::Image& py_screen, Player& player1, Player& player2, BubbleList& bubbles);
    ScreenId update(const input::FrameInput& in, Events& events) override;
    // One frame of play: the players move and tilt, the bubbles fly, meet
    // and leave, the points count, then the players fire.
    void step(const input::FrameInput& in, double dt, Events& events) override;
    void draw() const override;

    void calculate_scoring(std::pair<int, int> scores, Events& events);
    bool is_round_over() const;
    bool is_game_over() const;
    void end_round();
    void end_match();
    void render_match_data() const;

    // The screen to hand over to at the next update, once a round or the
    // match has ended; GAME_SCREEN while nothing is pending.
    ScreenId next_screen = GAME_SCREEN;
    // Rounds won in this match, player one's first.
    std::array<int, 2> match_scores{0, 0};
    BubbleList& bubbles;
    platform::Image& py_screen;
    Player& player1;
    Player& player2;
    platform::Colour text_colour{168, 50, 62, 255};

private:
    // The digits are the same picture every time a number comes round, so
    // each number is rendered once (0 to 9 when the screen is built).
    const platform::Image& number(int n) const;
    mutable std::map<int, platform::Image> numbers_;
};
