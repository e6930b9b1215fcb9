#include "screens/game_screen.h"

#include <string>

#include "assets.h"
#include "physics_shit/collisions.h"
#include "platform/label.h"

namespace {
constexpr int kComputerPlatesX = 808, kComputerPlatesY = 48;
}  // namespace

GameScreen::GameScreen(platform::Image& screen, Player& p1, Player& p2, BubbleList& list)
    : bubbles(list), py_screen(screen), player1(p1), player2(p2) {
    // Every score the display can show, rendered now: a damaged font fails
    // the start, never the middle of a match.
    for (int n = 0; n < MATH_THRESHOLD; ++n) number(n);
}

ScreenId GameScreen::update(const input::FrameInput& in, Events&) {
    // P comes first (or the player leaving the window, where the player
    // asked for that); a pending screen waits until the match is back.
    if (in.key(input::ScreenKey::P) || in.window_left()) return PAUSE_SCREEN;
    if (next_screen != GAME_SCREEN) return std::exchange(next_screen, GAME_SCREEN);
    return GAME_SCREEN;
}

void GameScreen::step(const input::FrameInput& in, double dt, Events& events) {
    player1.update(dt, in.player(0), events);
    player2.update(dt, in.player(1), events);
    for (auto& b : bubbles) b->update(dt);
    calculate_scoring(render_collisions(bubbles, SCREEN_WIDTH, SCREEN_HEIGHT, events), events);
    // The players fire after the frame's collisions: a bubble let go now
    // first moves and meets others in the next frame.
    player1.shoot(in.player(0), events);
    player2.shoot(in.player(1), events);
}

void GameScreen::draw() const {
    const std::size_t arena = static_cast<std::size_t>(current_arena);
    py_screen.draw(assets().images.arenas[arena].get(), 0, 0);
    // Against the computer, its name on player two's plates.
    if (play_mode == PlayMode::VersusComputer)
        py_screen.draw(assets().images.computer_plates[arena], kComputerPlatesX, kComputerPlatesY);
    player1.draw(py_screen);
    player2.draw(py_screen);
    for (const auto& b : bubbles) b->draw(py_screen);
    render_match_data();
}

void GameScreen::calculate_scoring(std::pair<int, int> scores, Events& events) {
    player1.score += scores.first;
    player2.score += scores.second;
    // A scorer with a pad feels the point.
    if (scores.first > 0) events.rumble(0);
    if (scores.second > 0) events.rumble(1);
    if (is_round_over()) {
        if (player1.score >= MATH_THRESHOLD) match_scores[0] += 1;
        if (player2.score >= MATH_THRESHOLD) match_scores[1] += 1;
        end_round();
        next_screen = ROUND_OVER_SCREEN;
    }
    if (is_game_over()) {
        WINNER = match_scores[0] > match_scores[1] ? "PLAYER 1" : "PLAYER 2";
        end_match();
        next_screen = GAME_OVER_SCREEN;
    }
}

bool GameScreen::is_round_over() const {
    return player1.score >= MATH_THRESHOLD || player2.score >= MATH_THRESHOLD;
}

bool GameScreen::is_game_over() const { return match_scores[0] == WIN_SCORE || match_scores[1] == WIN_SCORE; }

void GameScreen::end_round() {
    bubbles.clear();
    player1.score = 0;
    player2.score = 0;
}

void GameScreen::end_match() {
    end_round();
    match_scores = {0, 0};
}

const platform::Image& GameScreen::number(int n) const {
    auto it = numbers_.find(n);
    if (it == numbers_.end())
        it = numbers_
                 .emplace(n, platform::render_label("assets/fonts/PixelifySans-Regular.ttf", 100, std::to_string(n),
                                                    text_colour))
                 .first;
    return it->second;
}

void GameScreen::render_match_data() const {
    py_screen.draw(number(player1.score), SCREEN_WIDTH / 2 - 85, 10);
    py_screen.draw(number(player2.score), SCREEN_WIDTH / 2 + 40, 10);
    py_screen.draw(number(match_scores[0]), 45, 10);
    py_screen.draw(number(match_scores[1]), SCREEN_WIDTH - 100, 10);
}
