/*
 * Runs computer-against-computer duels headless and reports their results. run_duel saves the
 * game's whole state, then sets each side's gun, demo mode, the level setting and an empty winner,
 * and saves that as the start of every match. Match k is played from seed + k. play_match restores
 * the start, lets the computers press their sides and presses what a person would between rounds,
 * stepping at 1/60 s until game over or the frame cap. Afterwards the first saved state is
 * restored. duel_command picks SDL's dummy drivers, loads the assets, plays and prints one line.
 */
#include "duel.h"

#include <cstdio>
#include <cstdlib>

#include "assets.h"
#include "command_line.h"
#include "computer_player.h"
#include "fizzmoor.h"
#include "platform/system.h"
#include "screens/game_screen.h"

namespace {
// Every frame of a duel gets this fixed step, however fast the machine runs.
constexpr double kStep = 1.0 / 60;

// Plays one match from `start` (the selection screen); the caller's
// computers press their sides, and the runner presses what a person would
// between rounds.
DuelMatch play_match(Fizzmoor& game, const Snapshot& start, ComputerPlayers& computers, long cap_frames) {
    game.restore(start);
    DuelMatch m;
    Events events;
    for (;;) {
        const ScreenId screen = game.current_screen_id();
        input::FrameInput in;
        computers.play(game, in);
        // Pad 0's Go on the selection screen starts the match.
        if (screen == GAME_SELECTION_SCREEN) in.set(0, input::PadAction::Go, true);
        // The N key moves play on from round over or pause, so neither screen holds a match
        // forever.
        if (screen == ROUND_OVER_SCREEN || screen == PAUSE_SCREEN) in.set(input::ScreenKey::N, true);
        events.clear();
        game.advance(in, kStep, events);
        if (game.current_screen_id() == GAME_OVER_SCREEN) {
            // WINNER is only filled in when a match is won; anything but "PLAYER 1" counts as
            // player two.
            m.winner = WINNER == "PLAYER 1" ? 0 : 1;
            break;
        }
        // Only frames spent on the match screen count toward the cap, not menus or round-over
        // screens.
        if (game.current_screen_id() != GAME_SCREEN) continue;
        // With the default cap of 72000, a match still running after its 72000th frame of play
        // ends with winner -1.
        if (++m.frames >= cap_frames) break;
    }
    m.end_checksum = game.checksum();
    return m;
}
}  // namespace

// Returns 0 when no match was played.
long DuelResult::longest_frames() const {
    long most = 0;
    for (const DuelMatch& m : matches) most = std::max(most, m.frames);
    return most;
}

DuelResult run_duel(const DuelSetup& setup) {
    platform::Image canvas = platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false);
    Fizzmoor game(canvas, GAME_SELECTION_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
    // The game's shared settings are part of its state: a duel leaves them
    // as it found them.
    const Snapshot before = game.save();
    game.player1.selected_weapon = setup.guns[0];
    game.player2.selected_weapon = setup.guns[1];
    play_mode = PlayMode::Demo;
    // The level setting takes player two's level as its number, or normal when nobody plays player
    // two.
    computer_level = setup.players[1] ? static_cast<int>(*setup.players[1]) : kNormal;
    WINNER.clear();
    const Snapshot start = game.save();

    ComputerPlayers computers;
    for (int side = 0; side < 2; ++side) computers.set_level(side, setup.players[static_cast<std::size_t>(side)]);
    DuelResult result;
    for (int k = 0; k < setup.matches; ++k) {
        // With seed 1, the third match (k = 2) plays from seed 3.
        computers.set_seed(setup.seed + static_cast<std::uint64_t>(k));
        const DuelMatch m = play_match(game, start, computers, setup.cap_frames);
        // A winner of -1 means the match reached the cap; it counts for neither side.
        if (m.winner < 0)
            ++result.given_up;
        else
            ++result.wins[static_cast<std::size_t>(m.winner)];
        result.matches.push_back(m);
    }
    // Puts back the screens, players and shared settings exactly as the duel found them.
    game.restore(before);
    return result;
}

std::optional<computer::Level> parse_level(const std::string& word) {
    if (word == "easy") return computer::Level::Easy;
    if (word == "normal") return computer::Level::Normal;
    if (word == "hard") return computer::Level::Hard;
    return std::nullopt;
}

// Hard leaves the switch, so every path returns a name; any other value also reads as "hard".
const char* level_name(computer::Level level) {
    switch (level) {
        case computer::Level::Easy: return "easy";
        case computer::Level::Normal: return "normal";
        case computer::Level::Hard: break;
    }
    return "hard";
}

std::string duel_line(const DuelSetup& setup, const DuelResult& result) {
    // A side with no level prints as "idle".
    auto name = [](const DuelPlayer& p) { return p ? level_name(*p) : "idle"; };
    char line[160];
    std::snprintf(line, sizeof line, "duel: player one %s won %d, player two %s won %d of %d", name(setup.players[0]),
                  result.wins[0], name(setup.players[1]), result.wins[1], setup.matches);
    return line;
}

int duel_command(const Options& options) {
    // The dummy drivers let the run go on with no display or sound device; they are set before the
    // assets load.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    assets();
    DuelSetup setup;
    setup.players = {level_of(options.duel_levels[0]), level_of(options.duel_levels[1])};
    setup.matches = options.duel_matches;
    setup.seed = options.duel_seed;
    const DuelResult result = run_duel(setup);
    std::printf("%s\n", duel_line(setup, result).c_str());
    if (result.given_up > 0)
        std::fprintf(stderr, "duel: %d of %d matches reached %ld minutes of play and count for neither player\n",
                     result.given_up, setup.matches, setup.cap_frames / 3600);
    platform::shutdown_multimedia();
    return 0;
}
