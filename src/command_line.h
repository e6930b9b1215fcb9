#pragma once
// What the command line asks for. Every argument is checked; anything the
// game does not know ends it with one line that says what was wrong and how
// the command line goes.

#include <stdexcept>
#include <string>
#include <vector>

struct Options {
    enum class Mode {
        Play,         // the game, from the title screen
        Replay,       // a replay played back in the window
        ReplayCheck,  // a replay run headless, as fast as it goes, with one line of results
        Help,
        Version,
    };
    Mode mode = Mode::Play;
    // --record FILE: the whole session is written here at the end.
    std::string record_path;
    // --replay FILE
    std::string replay_path;
};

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
