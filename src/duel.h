#pragma once
// Computer against computer, headless: whole matches from the selection
// screen to the game-over screen, stepped as fast as the machine goes at the
// fixed step of 1/60 s, nothing drawn or heard.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "computer/opponent.h"

// A side's player: a computer at a level, or nobody (a player who never
// presses a key).
using DuelPlayer = std::optional<computer::Level>;

struct DuelSetup {
    std::array<DuelPlayer, 2> players{};
    int matches = 1;
    // Match k (from 0) plays from seed + k, so any one match of a run can be
    // played again alone.
    std::uint64_t seed = 1;
    // The guns, 0 to 3 (the water gun, duck, future and boat guns).
    std::array<int, 2> guns{0, 0};
    // Play time after which a match that has not ended is given up: twenty
    // minutes at 60 frames a second.
    long cap_frames = 20L * 60 * 60;
};

struct DuelMatch {
    int winner = -1;  // 0 player one, 1 player two, -1 given up at the cap
    long frames = 0;  // frames of play (the match screen's steps)
    std::uint64_t end_checksum = 0;  // the game's state where the match ended
};

struct DuelResult {
    std::array<int, 2> wins{0, 0};
    int given_up = 0;
    std::vector<DuelMatch> matches;
    long longest_frames() const;
};

// Plays the matches. The asset store must be up (the screens are built with
// their labels, as in the game).
DuelResult run_duel(const DuelSetup& setup);

// "easy", "normal", "hard"; nullopt for anything else.
std::optional<computer::Level> parse_level(const std::string& word);
const char* level_name(computer::Level level);

// The one line of results: "duel: player one <level> won <a>, player two
// <level> won <b> of <N>".
std::string duel_line(const DuelSetup& setup, const DuelResult& result);

// The command line's --duel: brings up the assets headless, plays, prints
// the line (and, on the error stream, how many matches reached the cap, when
// any did). Returns the exit status.
struct Options;
int duel_command(const Options& options);
