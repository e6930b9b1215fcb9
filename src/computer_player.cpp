/*
 * Turns the running game into the computer's View and drives up to two Opponents, one per side.
 * set_mode and set_level choose which sides the computer plays. play runs once a frame: on a
 * between-match screen it drops the opponents, builds fresh ones when the match screen first
 * appears, and writes each computer side's actions into the frame input. view_ is one buffer
 * refilled for each side that decides.
 */
#include "computer_player.h"

#include "fizzmoor.h"
#include "screens/game_screen.h"

// The computer reckons with the arena's measures on its own; they are the game's.
static_assert(computer::arena::kWidth == SCREEN_WIDTH && computer::arena::kHeight == SCREEN_HEIGHT);
static_assert(computer::arena::kSpawnX == PADDING + CANNON_WIDTH);
static_assert(computer::arena::kSpawnBelow == CANNON_HEIGHT / 2);
static_assert(computer::arena::kLowestGun == SCREEN_HEIGHT - 40);

namespace {
void fill(computer::View::Gun& gun, const Player& p, int rounds) {
    gun.y = p.y;
    gun.angle = p.angle;
    gun.speed = p.active_weapon().vertical_speed();
    gun.turn_speed = p.active_weapon().rotational_speed();
    // charging is 0 whenever the player holds no bubble being charged.
    gun.charging = p.player_bubble ? p.player_bubble->radius : 0;
    gun.element = p.selected_bubble;
    gun.points = p.score;
    gun.rounds = rounds;
}

void fill_view(const Fizzmoor& game, int side, computer::View& view) {
    const auto& match = static_cast<const GameScreen&>(game.screen(GAME_SCREEN));
    view.in_play = game.current_screen_id() == GAME_SCREEN;
    view.bubbles.clear();
    for (const auto& b : game.bubbles)
        view.bubbles.push_back({b->pos.x, b->pos.y, b->vel.x, b->vel.y, b->radius, static_cast<int>(b->element())});
    // Any side other than 0 is read as player two.
    const int me = side == 0 ? 0 : 1;
    // Each gun takes the match score at its own index, so own and other stay swapped for side 1.
    fill(view.own, me == 0 ? game.player1 : game.player2, match.match_scores[static_cast<std::size_t>(me)]);
    fill(view.other, me == 0 ? game.player2 : game.player1, match.match_scores[static_cast<std::size_t>(1 - me)]);
}
}  // namespace

computer::View view_of(const Fizzmoor& game, int side) {
    computer::View view;
    fill_view(game, side, view);
    return view;
}

computer::Level level_of(int computer_level) {
    switch (computer_level) {
        case kEasy: return computer::Level::Easy;
        case kHard: return computer::Level::Hard;
        // Any level other than kEasy or kHard, including unknown values, plays as Normal.
        default: return computer::Level::Normal;
    }
}

void ComputerPlayers::set_level(int side, std::optional<computer::Level> level) {
    levels_[index(side)] = level;
    // Mid-match, the running opponent keeps playing until the next reset; outside a match it is
    // dropped at once.
    if (!in_match_) players_[index(side)].reset();
}

void ComputerPlayers::set_mode(PlayMode mode, int computer_level) {
    const computer::Level level = level_of(computer_level);
    // Demo gives both sides to the computer, VersusComputer only side 1; any other mode gives it
    // neither.
    set_level(0, mode == PlayMode::Demo ? std::optional(level) : std::nullopt);
    set_level(1, mode == PlayMode::Demo || mode == PlayMode::VersusComputer ? std::optional(level) : std::nullopt);
}

void ComputerPlayers::set_seed(std::uint64_t seed) {
    seed_ = seed;
    reset();
}

void ComputerPlayers::reset() {
    in_match_ = false;
    players_ = {};
}

void ComputerPlayers::play(const Fizzmoor& game, input::FrameInput& in) {
    const ScreenId screen = game.current_screen_id();
    if (screen == GAME_OVER_SCREEN || screen == HOME_SCREEN || screen == GAME_SELECTION_SCREEN) {
        // Between matches: the next one starts afresh, from the next seed.
        if (in_match_) ++seed_;
        reset();
    }
    const bool in_play = screen == GAME_SCREEN;
    // Opponents are built once, on the first match-screen frame, both from the same seed and told
    // apart by side.
    if (in_play && !in_match_) {
        in_match_ = true;
        for (int side = 0; side < 2; ++side)
            if (levels_[index(side)]) players_[index(side)].emplace(*levels_[index(side)], seed_, side);
    }
    for (int side = 0; side < 2; ++side) {
        if (!levels_[index(side)]) continue;
        input::Actions actions;
        // Off the match screen the computer presses nothing: the menus are
        // for the person (or the caller) to work.
        if (in_play && players_[index(side)]) {
            fill_view(game, side, view_);
            actions = players_[index(side)]->decide(view_);
        }
        // Off the match screen a computer side still gets empty actions, overwriting that side's
        // input.
        in.set_player(side, actions);
    }
}
