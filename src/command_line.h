#pragma once
// What the command line asks for. Every argument is checked; anything the
// game does not know ends it with one line that says what was wrong and how
// the command line goes.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct Options {
    enum class Mode {
        Play,         // the game, from the title screen
        Replay,       // a replay played back in the window
        ReplayCheck,  // a replay run headless, as fast as it goes, with one line of results
        Duel,         // computer against computer, headless, with one line of results
        Help,
        Version,
        Host,         // online: wait for the other player on `port`
        Join,         // online: join the game at `join_address`
    };
    Mode mode = Mode::Play;
    // --record FILE: the whole session is written here at the end.
    std::string record_path;
    // --replay FILE
    std::string replay_path;
    // --versus easy|normal|hard: play against the computer at this level
    // (1 easy, 2 normal, 3 hard), starting at the selection screen; 0 when
    // not asked for.
    int versus_level = 0;
    // --duel LEVEL LEVEL --matches N [--seed S] --check: player one's and
    // player two's levels (1 to 3), the number of matches and the first
    // match's seed.
    std::array<int, 2> duel_levels{0, 0};
    int duel_matches = 0;
    std::uint64_t duel_seed = 1;

    // --host [PORT]: the UDP port to wait on.
    std::uint16_t port = 24880;
    // --join HOST[:PORT]
    std::string join_address;
    // --delay N: the input delay of online play, 0 to 4 frames.
    int delay = 2;
    // For testing online play: --inputs FILE takes this side's input from a
    // script (online/input_script.h) instead of the devices, and the game
    // ends once the online match is over; --net-stats FILE writes the
    // session's figures there at the end.
    std::string inputs_path;
    std::string net_stats_path;
};

// The most matches one --duel plays.
constexpr int kMaxDuelMatches = 100000;

// The one line that shows how the command line goes.
extern const char* const kUsage;
// The text --help prints.
std::string help_text();

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. Relative paths are taken
// from `caller_dir` (where the player started the game, which the installed
// launcher passes on) when it is given. Throws UsageError.
Options parse_command_line(const std::vector<std::string>& args, const std::string& caller_dir = "");
