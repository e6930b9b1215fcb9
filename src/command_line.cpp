/*
 * Turns the arguments after the program's name into an Options value, and holds the help text.
 * parse_command_line works in two stages. First, the loop reads each option, checks its value as
 * it is taken and refuses a repeat, recording what it saw in local flags or in the Options fields
 * themselves. Then the checks after the loop refuse combinations that do not go together and pick
 * the mode. Every refusal is a UsageError with a single line, and any quoted user text is cut
 * short so that a long argument cannot flood the message.
 */
#include "command_line.h"

#include <limits>

#include "net/protocol.h"

const char* const kUsage =
    "usage: fizzmoor [--record FILE] [--versus LEVEL | --host [PORT] | --join HOST[:PORT] [--delay N]] | "
    "--replay FILE [--check] | --duel LEVEL LEVEL --matches N [--seed S] --check | --help | --version";

std::string help_text() {
    return std::string(kUsage) +
           "\n"
           "\n"
           "Fizzmoor, a two-player arcade duel.\n"
           "\n"
           "  (no options)      play, from the title screen\n"
           "  --record FILE     play, and write the whole session to FILE as a replay\n"
           "  --replay FILE     play a replay back in the window, with sound (P pauses)\n"
           "  --replay FILE --check\n"
           "                    run a replay headless, as fast as it goes, and print\n"
           "                    its frames, scores and final checksum on one line\n"
           "  --versus LEVEL    play against the computer (it plays player two), from\n"
           "                    the selection screen; LEVEL is easy, normal or hard\n"
           "  --duel LEVEL LEVEL --matches N [--seed S] --check\n"
           "                    N matches of the computer against itself, player one at\n"
           "                    the first level and player two at the second, headless and\n"
           "                    as fast as they go; prints who won how many on one line.\n"
           "                    The k-th match (from 0) plays from seed S + k; S is 1\n"
           "                    unless given\n"
           "  --host [PORT]     play online: wait for the other player on UDP port PORT\n"
           "                    (24880 unless given); you play player one\n"
           "  --join HOST[:PORT]\n"
           "                    play online: join the game hosted at HOST (a name or an\n"
           "                    IPv4 address), port 24880 unless given; you play player two\n"
           "  --delay N         online: your input's delay in frames, 0 to 4 (2 unless given)\n"
           "  --inputs FILE     online, for testing: your input from a script file, and\n"
           "                    the game ends with the online match\n"
           "  --net-stats FILE  online, for testing: the session's figures written to FILE\n"
           "  --help            show this text\n"
           "  --version         show the game's version\n"
           "\n"
           "Every finished match is also kept as a replay in\n"
           "$XDG_DATA_HOME/fizzmoor/replays (~/.local/share/fizzmoor/replays), the last 20.\n";
}

namespace {
// Paths longer than any file system takes are refused as they are read.
constexpr std::size_t kMaxPathBytes = 4096;

// An empty value is refused first, so value[0] below always exists. An absolute path, or any path
// when no caller_dir is given, comes back unchanged; anything else is joined to caller_dir, so
// "a.rep" given from "/tmp/run" becomes "/tmp/run/a.rep". A leading '~' is not expanded and is
// joined like any relative name.
std::string path_argument(const std::string& option, const std::string& value, const std::string& caller_dir) {
    if (value.empty()) throw UsageError(option + " needs a file name");
    if (value.size() > kMaxPathBytes) throw UsageError(option + ": the file name is too long");
    if (value.find('\0') != std::string::npos) throw UsageError(option + ": the file name holds a NUL byte");
    if (value[0] == '/' || caller_dir.empty()) return value;
    return caller_dir + "/" + value;
}

// Levels map to 1, 2 and 3, which leaves 0 free to mean "not asked for" in Options::versus_level.
int level_argument(const std::string& option, const std::string& value) {
    if (value == "easy") return 1;
    if (value == "normal") return 2;
    if (value == "hard") return 3;
    throw UsageError(option + ": the level is easy, normal or hard, not '" + value.substr(0, 32) + "'");
}

// A whole number in plain decimal digits, at most `most`.
std::uint64_t number_argument(const std::string& option, const std::string& value, std::uint64_t most) {
    // Twenty digits is the length of the largest 64-bit number, so longer values are refused
    // before any arithmetic. Leading zeros count towards that length.
    if (value.empty() || value.size() > 20 || value.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(option + " needs a whole number, not '" + value.substr(0, 32) + "'");
    std::uint64_t n = 0;
    for (char c : value) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Refuses before multiplying whenever n * 10 + digit would pass most, which also keeps the
        // result from wrapping when most is the 64-bit maximum. With most 100000 and n 10000: a
        // digit of 1 gives (100000 - 1) / 10 = 9999, and 10000 is above that, so it is refused; a
        // digit of 0 gives 10000, which is not above, so 100000 passes.
        if (n > (most - digit) / 10) throw UsageError(option + ": " + value.substr(0, 32) + " is more than " + std::to_string(most));
        n = n * 10 + digit;
    }
    return n;
}
}  // namespace

Options parse_command_line(const std::vector<std::string>& args, const std::string& caller_dir) {
    Options o;
    bool check = false;
    bool replay = false;
    bool duel = false, matches = false, seed = false;
    bool host = false, join = false, delay = false;
    // Steps i onto the value and returns it, whatever it is, so "--record --check" takes "--check"
    // as the file name. Only a missing next argument is refused, with `what` naming the kind of
    // value expected.
    auto value_of = [&](std::size_t& i, const std::string& option, const char* what = "a file name") -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(option + " needs " + what);
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Help and Version only set the mode here; parsing goes on, and the check after the
            // loop refuses them unless they were the only argument.
            o.mode = Options::Mode::Help;
        } else if (a == "--version") {
            o.mode = Options::Mode::Version;
        } else if (a == "--record") {
            // path_argument refuses an empty name, so a non-empty record_path means --record was
            // already given.
            if (!o.record_path.empty()) throw UsageError("--record is given twice");
            o.record_path = path_argument(a, value_of(i, a), caller_dir);
        } else if (a == "--replay") {
            if (replay) throw UsageError("--replay is given twice");
            replay = true;
            o.replay_path = path_argument(a, value_of(i, a), caller_dir);
        } else if (a == "--check") {
            check = true;
        } else if (a == "--versus") {
            // level_argument never returns 0, so a non-zero versus_level marks a repeat.
            if (o.versus_level != 0) throw UsageError("--versus is given twice");
            o.versus_level = level_argument(a, value_of(i, a, "a level (easy, normal or hard)"));
        } else if (a == "--duel") {
            if (duel) throw UsageError("--duel is given twice");
            duel = true;
            o.duel_levels[0] = level_argument(a, value_of(i, a, "two levels (easy, normal or hard)"));
            o.duel_levels[1] = level_argument(a, value_of(i, a, "two levels (easy, normal or hard)"));
        } else if (a == "--matches") {
            if (matches) throw UsageError("--matches is given twice");
            matches = true;
            // The cap keeps the value within int before the cast. Zero passes number_argument and
            // is refused on the next line.
            o.duel_matches = static_cast<int>(number_argument(a, value_of(i, a, "a number"), kMaxDuelMatches));
            if (o.duel_matches == 0) throw UsageError("--matches needs at least one match");
        } else if (a == "--seed") {
            if (seed) throw UsageError("--seed is given twice");
            seed = true;
            o.duel_seed = number_argument(a, value_of(i, a, "a number"), std::numeric_limits<std::uint64_t>::max());
        } else if (a == "--host") {
            if (host) throw UsageError("--host is given twice");
            host = true;
            // The port is optional: a next argument that is not an option.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
                const std::string& p = args[++i];
                // The value has at most five characters, all digits, so std::stoi cannot throw or
                // overflow here. "00080" passes as port 80, and "70000" is refused by the range
                // check.
                if (p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos || std::stoi(p) < 1 ||
                    std::stoi(p) > 65535)
                    throw UsageError("--host: the port must be a number from 1 to 65535");
                o.port = static_cast<std::uint16_t>(std::stoi(p));
            }
        } else if (a == "--join") {
            if (join) throw UsageError("--join is given twice");
            join = true;
            if (i + 1 >= args.size()) throw UsageError("--join needs an address, HOST[:PORT]");
            o.join_address = args[++i];
            std::string name, why;
            // o.port is passed to parse_address to receive the port. The name it splits out is not
            // kept, since join_address holds the whole text.
            if (!net::parse_address(o.join_address, name, o.port, why)) throw UsageError("--join: " + why);
        } else if (a == "--delay") {
            if (delay) throw UsageError("--delay is given twice");
            delay = true;
            if (i + 1 >= args.size()) throw UsageError("--delay needs a number of frames, 0 to 4");
            const std::string& n = args[++i];
            // Exactly one character from '0' to '4'; "04" and "5" are both refused.
            if (n.size() != 1 || n[0] < '0' || n[0] > '4') throw UsageError("--delay: the delay is 0 to 4 frames");
            o.delay = n[0] - '0';
        } else if (a == "--inputs") {
            if (!o.inputs_path.empty()) throw UsageError("--inputs is given twice");
            o.inputs_path = path_argument(a, value_of(i, a), caller_dir);
        } else if (a == "--net-stats") {
            if (!o.net_stats_path.empty()) throw UsageError("--net-stats is given twice");
            o.net_stats_path = path_argument(a, value_of(i, a), caller_dir);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option '" + a.substr(0, 64) + "'");
        } else {
            throw UsageError("unexpected argument '" + a.substr(0, 64) + "'");
        }
    }
    if (o.mode == Options::Mode::Help || o.mode == Options::Mode::Version) {
        // Any other argument, including a repeated --help, makes this stand-alone check fail.
        if (args.size() != 1) throw UsageError("--help and --version stand alone");
        return o;
    }
    if ((matches || seed) && !duel) throw UsageError(std::string(matches ? "--matches" : "--seed") + " goes with --duel");
    const bool online = host || join;
    if (duel) {
        if (replay || !o.record_path.empty() || o.versus_level != 0 || online)
            throw UsageError("--duel does not go with --replay, --record, --versus, --host or --join");
        if (!matches) throw UsageError("--duel needs --matches N");
        // --duel returns here, ahead of the checks below, having already refused --replay,
        // --record, --versus and online play.
        if (!check) throw UsageError("--duel runs headless only: add --check");
        o.mode = Options::Mode::Duel;
        return o;
    }
    if (check && !replay) throw UsageError("--check goes with --replay or --duel");
    if (host && join) throw UsageError("--host and --join do not go together");
    if (online && replay) throw UsageError("--replay does not go with --host or --join");
    if (online && o.versus_level != 0) throw UsageError("--versus does not go with --host or --join");
    // The message names the first of --delay, --inputs and --net-stats that was given.
    if (!online && (delay || !o.inputs_path.empty() || !o.net_stats_path.empty()))
        throw UsageError(std::string(delay ? "--delay" : !o.inputs_path.empty() ? "--inputs" : "--net-stats") +
                         " goes with --host or --join");
    // Online play ends the checks here, so --record is not refused alongside --host or --join.
    if (online) {
        o.mode = host ? Options::Mode::Host : Options::Mode::Join;
        return o;
    }
    if (replay && !o.record_path.empty()) throw UsageError("--record does not go with --replay");
    if (replay && o.versus_level != 0) throw UsageError("--versus does not go with --replay");
    // Without --replay the mode stays Play, with or without --versus or --record.
    if (replay) o.mode = check ? Options::Mode::ReplayCheck : Options::Mode::Replay;
    return o;
}
