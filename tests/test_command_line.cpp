// The command line: what each form asks for, and the one line and status 2
// that anything else gets from the built game.

#include <gtest/gtest.h>

#include <span>

#include "binary_run.h"
#include "command_line.h"

using namespace testing_support;

namespace {
// One accepted argument list and the mode and paths it must produce. An empty path means that
// option was not given.
struct Good {
    std::vector<std::string> args;
    Options::Mode mode;
    std::string record, replay;
};

// One refused argument list, with a piece of text its error message must contain.
struct Bad {
    std::vector<std::string> args;
    const char* says;
};

// Each is refused with a short line that says why.
void expect_refused(std::span<const Bad> cases) {
    // Each case must throw UsageError, with relative names resolved against "/home/p". A case that
    // is accepted is reported with ADD_FAILURE and the loop carries on, so one bad case does not
    // hide the rest. The message must hold the expected text and stay under 200 characters, even
    // when the argument is 5000 characters long.
    for (const Bad& c : cases) {
        try {
            parse_command_line(c.args, "/home/p");
            ADD_FAILURE() << "accepted " << testing::PrintToString(c.args);
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_LT(std::string(e.what()).size(), 200u) << "one short line, however long the argument";
        }
    }
}
}  // namespace

TEST(CommandLine, EachFormAsksForItsMode) {
    using M = Options::Mode;
    // A relative name is joined to the given folder, and an absolute one is kept. --check may come
    // before or after --replay and turns Replay into ReplayCheck, and -h does what --help does.
    const Good cases[] = {
        {{}, M::Play, "", ""},
        {{"--record", "a.replay"}, M::Play, "/home/p/a.replay", ""},
        {{"--record", "/tmp/a.replay"}, M::Play, "/tmp/a.replay", ""},
        {{"--replay", "m.replay"}, M::Replay, "", "/home/p/m.replay"},
        {{"--replay", "m.replay", "--check"}, M::ReplayCheck, "", "/home/p/m.replay"},
        {{"--check", "--replay", "m.replay"}, M::ReplayCheck, "", "/home/p/m.replay"},
        {{"--help"}, M::Help, "", ""},
        {{"-h"}, M::Help, "", ""},
        {{"--version"}, M::Version, "", ""},
    };
    for (const Good& c : cases) {
        const Options o = parse_command_line(c.args, "/home/p");
        EXPECT_EQ(o.mode, c.mode) << testing::PrintToString(c.args);
        EXPECT_EQ(o.record_path, c.record) << testing::PrintToString(c.args);
        EXPECT_EQ(o.replay_path, c.replay) << testing::PrintToString(c.args);
    }
    // Without the caller's folder, names stay as given (the working folder).
    EXPECT_EQ(parse_command_line({"--replay", "m.replay"}).replay_path, "m.replay");
}

TEST(CommandLine, AnythingElseIsAUsageError) {
    // Options that take a value refuse a missing or empty one, and each option may appear only
    // once. --record and --replay exclude each other, and --help and --version must stand alone,
    // though a stray plain argument is reported as unexpected instead. Over-long arguments are
    // refused with a short message.
    const Bad cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--record"}, "--record needs a file name"},
        {{"--record", ""}, "--record needs a file name"},
        {{"--replay"}, "--replay needs a file name"},
        {{"--check"}, "--check goes with --replay"},
        {{"--replay", "a", "--replay", "b"}, "--replay is given twice"},
        {{"--record", "a", "--record", "b"}, "--record is given twice"},
        {{"--record", "a", "--replay", "b"}, "--record does not go with --replay"},
        {{"--help", "--version"}, "stand alone"},
        {{"--version", "--record", "a"}, "stand alone"},
        {{"--version", "extra"}, "unexpected argument 'extra'"},
        {{"--record", std::string(5000, 'x')}, "too long"},
        {{std::string("--") + std::string(500, 'y')}, "unknown option"},
    };
    expect_refused(cases);
}

TEST(CommandLine, TheGameAnswersEachFormInItsWay) {
    // Help goes to standard output, begins with the usage text and a newline, and exits 0 with
    // nothing on standard error.
    const BinaryRun help = run_binary(FIZZMOOR_BINARY, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string(kUsage) + "\n", 0), 0u);
    EXPECT_EQ(help.err, "");
    const BinaryRun version = run_binary(FIZZMOOR_BINARY, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("fizzmoor ") + FIZZMOOR_VERSION_TEXT + "\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"extra"}, {"--replay"}, {"--check"}, {"--\x01\xff"}}) {
        // The dummy video driver means a run that got past the argument check would not need a
        // display.
        const BinaryRun r = run_binary(FIZZMOOR_BINARY, args, {{"SDL_VIDEODRIVER", "dummy"}});
        // Each refusal exits with status 2 and prints nothing to standard output. It writes
        // exactly one line to standard error, which starts with the program's name prefix and
        // includes the usage text.
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = text_lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("fizzmoor: ", 0), 0u);
        EXPECT_NE(lines[0].find(kUsage), std::string::npos);
        // Only printable ASCII may appear, even when the argument itself holds bytes outside that
        // range.
        for (unsigned char ch : lines[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "plain text only";
    }
}

TEST(CommandLine, TheComputersFormsAskForTheirLevelsMatchesAndSeed) {
    using M = Options::Mode;
    struct Computer {
        std::vector<std::string> args;
        Options::Mode mode;
        int versus;
        std::array<int, 2> duel;
        int matches;
        std::uint64_t seed;
    };
    // easy, normal and hard map to levels 1, 2 and 3, with 0 where the option is absent. Matches
    // default to 0 and the seed to 1, and a seed of 0 or the largest 64-bit value is accepted.
    // Options may come in any order. --versus keeps Play mode and may go with --record, while
    // --duel gives Duel mode.
    const Computer cases[] = {
        {{"--versus", "easy"}, M::Play, 1, {0, 0}, 0, 1},
        {{"--versus", "normal"}, M::Play, 2, {0, 0}, 0, 1},
        {{"--versus", "hard", "--record", "a.replay"}, M::Play, 3, {0, 0}, 0, 1},
        {{"--duel", "hard", "easy", "--matches", "50", "--check"}, M::Duel, 0, {3, 1}, 50, 1},
        {{"--check", "--seed", "0", "--duel", "easy", "normal", "--matches", "1"}, M::Duel, 0, {1, 2}, 1, 0},
        {{"--duel", "normal", "normal", "--matches", "100000", "--seed", "18446744073709551615", "--check"},
         M::Duel, 0, {2, 2}, 100000, 18446744073709551615ull},
    };
    for (const Computer& c : cases) {
        const Options o = parse_command_line(c.args, "/home/p");
        EXPECT_EQ(o.mode, c.mode) << testing::PrintToString(c.args);
        EXPECT_EQ(o.versus_level, c.versus) << testing::PrintToString(c.args);
        EXPECT_EQ(o.duel_levels, c.duel) << testing::PrintToString(c.args);
        EXPECT_EQ(o.duel_matches, c.matches) << testing::PrintToString(c.args);
        EXPECT_EQ(o.duel_seed, c.seed) << testing::PrintToString(c.args);
    }
}

TEST(CommandLine, TheComputersFormsRefuseAnythingElse) {
    // A duel needs two levels, --matches and --check, and its matches run from 1 to 100000. Level
    // names must match exactly, including case. An option standing where the second level goes is
    // refused as a level, and a bad first level is reported before the repeated --duel. Numbers
    // with a sign or trailing text are refused. An over-long match count reads as not a whole
    // number, while a seed one past the 64-bit maximum is reported as too large.
    const Bad cases[] = {
        {{"--versus"}, "--versus needs a level"},
        {{"--versus", "expert"}, "the level is easy, normal or hard, not 'expert'"},
        {{"--versus", "Hard"}, "not 'Hard'"},
        {{"--versus", "easy", "--versus", "hard"}, "--versus is given twice"},
        {{"--versus", "easy", "--replay", "m.replay"}, "--versus does not go with --replay"},
        {{"--duel"}, "--duel needs two levels"},
        {{"--duel", "hard"}, "--duel needs two levels"},
        {{"--duel", "hard", "--matches", "3", "--check"}, "not '--matches'"},
        {{"--duel", "hard", "easy", "--check"}, "--duel needs --matches N"},
        {{"--duel", "hard", "easy", "--matches", "3"}, "add --check"},
        {{"--duel", "hard", "easy", "--matches", "0", "--check"}, "at least one match"},
        {{"--duel", "hard", "easy", "--matches", "-3", "--check"}, "needs a whole number, not '-3'"},
        {{"--duel", "hard", "easy", "--matches", "+3", "--check"}, "needs a whole number"},
        {{"--duel", "hard", "easy", "--matches", "3x", "--check"}, "needs a whole number"},
        {{"--duel", "hard", "easy", "--matches", "100001", "--check"}, "is more than 100000"},
        {{"--duel", "hard", "easy", "--matches", "99999999999999999999999", "--check"}, "needs a whole number"},
        {{"--duel", "hard", "easy", "--matches", "2", "--seed", "18446744073709551616", "--check"},
         "is more than 18446744073709551615"},
        {{"--duel", "hard", "easy", "--matches", "2", "--seed", "", "--check"}, "--seed needs a whole number"},
        {{"--duel", "hard", "easy", "--matches"}, "--matches needs a number"},
        {{"--duel", "hard", "easy", "--matches", "2", "--matches", "2", "--check"}, "--matches is given twice"},
        {{"--duel", "hard", "easy", "--matches", "2", "--seed", "1", "--seed", "2", "--check"}, "--seed is given twice"},
        {{"--duel", "a", "b", "--duel", "c", "d"}, "not 'a'"},
        {{"--duel", "hard", "easy", "--duel", "easy", "easy"}, "--duel is given twice"},
        {{"--duel", "hard", "easy", "--matches", "2", "--check", "--record", "a"}, "--duel does not go with"},
        {{"--duel", "hard", "easy", "--matches", "2", "--check", "--versus", "easy"}, "--duel does not go with"},
        {{"--duel", "hard", "easy", "--matches", "2", "--replay", "a", "--check"}, "--duel does not go with"},
        {{"--matches", "2"}, "--matches goes with --duel"},
        {{"--seed", "2"}, "--seed goes with --duel"},
        {{"--versus", std::string(5000, 'x')}, "the level is easy, normal or hard"},
    };
    expect_refused(cases);
}

TEST(CommandLine, TheGameRunsADuelAndRefusesABadOneInOneLine) {
    const BinaryRun duel = run_binary(FIZZMOOR_BINARY, {"--duel", "hard", "easy", "--matches", "2", "--check"}, {},
                                      std::filesystem::current_path(), 60);
    // A two-match duel must exit 0, leave standard error empty and print exactly one line.
    EXPECT_EQ(duel.status, 0) << duel.err;
    EXPECT_EQ(duel.err, "");
    const std::vector<std::string> lines = text_lines(duel.out);
    ASSERT_EQ(lines.size(), 1u) << duel.out;
    int a = -1, b = -1, n = -1;
    // sscanf checks the line's shape and reads the counts. The exact comparison below also rules
    // out trailing text after the last number, which sscanf would ignore.
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "duel: player one hard won %d, player two easy won %d of %d", &a, &b, &n), 3)
        << lines[0];
    EXPECT_EQ(n, 2);
    // The two win counts add up to the match count, so here every match ends with a winner.
    EXPECT_EQ(a + b, 2);
    EXPECT_EQ(lines[0], "duel: player one hard won " + std::to_string(a) + ", player two easy won " +
                            std::to_string(b) + " of 2");
    // A bad level, zero matches, a duel without --check and an unknown --versus level must each
    // get the same status-2, one-line refusal from the binary.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--duel", "hard", "impossible", "--matches", "2", "--check"},
          {"--duel", "hard", "easy", "--matches", "0", "--check"},
          {"--duel", "hard", "easy", "--matches", "2"},
          {"--versus", "medium"}}) {
        const BinaryRun r = run_binary(FIZZMOOR_BINARY, args, {{"SDL_VIDEODRIVER", "dummy"}});
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> err = text_lines(r.err);
        ASSERT_EQ(err.size(), 1u) << r.err;
        EXPECT_EQ(err[0].rfind("fizzmoor: ", 0), 0u);
        EXPECT_NE(err[0].find(kUsage), std::string::npos);
    }
}

TEST(CommandLine, OnlinePlayIsHostingOrJoiningWithItsOptions) {
    using M = Options::Mode;
    struct Online {
        std::vector<std::string> args;
        M mode;
        std::uint16_t port;
        std::string join;
        int delay;
    } good[] = {
        {{"--host"}, M::Host, 24880, "", 2},
        {{"--host", "5000"}, M::Host, 5000, "", 2},
        {{"--host", "--delay", "0"}, M::Host, 24880, "", 0},
        {{"--delay", "4", "--host", "65535"}, M::Host, 65535, "", 4},
        {{"--join", "10.0.0.2"}, M::Join, 24880, "10.0.0.2", 2},
        {{"--join", "duel.example.org:7000", "--delay", "1"}, M::Join, 7000, "duel.example.org:7000", 1},
        {{"--join", "127.0.0.1:24881", "--record", "m.replay"}, M::Join, 24881, "127.0.0.1:24881", 2},
    };
    // Without a port, hosting and joining both use 24880, and the delay defaults to 2 frames. A
    // number after --host is read as its port, but a following option is not. --join keeps the
    // address text whole, port included, and reads the port from the part after the colon. Joining
    // may also record.
    for (const Online& c : good) {
        const Options o = parse_command_line(c.args, "/home/p");
        EXPECT_EQ(o.mode, c.mode) << testing::PrintToString(c.args);
        EXPECT_EQ(o.port, c.port) << testing::PrintToString(c.args);
        EXPECT_EQ(o.join_address, c.join) << testing::PrintToString(c.args);
        EXPECT_EQ(o.delay, c.delay) << testing::PrintToString(c.args);
    }
    // --inputs and --net-stats names are joined to the caller's folder, like --record names.
    const Options scripted = parse_command_line({"--host", "--inputs", "a.inputs", "--net-stats", "s"}, "/home/p");
    EXPECT_EQ(scripted.inputs_path, "/home/p/a.inputs");
    EXPECT_EQ(scripted.net_stats_path, "/home/p/s");
    // Ports must be 1 to 65535 with no trailing text, and a second --host is refused as a repeat,
    // not read as a port. An IPv6 address such as ::1 is refused, as is a name with an underscore.
    // The delay is 0 to 4 frames. --delay, --inputs and --net-stats need --host or --join, and
    // --replay goes with neither. A 400-character address is refused.
    const Bad bad[] = {
        {{"--host", "0"}, "--host: the port must be a number from 1 to 65535"},
        {{"--host", "65536"}, "--host: the port must be a number from 1 to 65535"},
        {{"--host", "24880x"}, "--host: the port must be a number from 1 to 65535"},
        {{"--host", "--host"}, "--host is given twice"},
        {{"--join"}, "--join needs an address, HOST[:PORT]"},
        {{"--join", "a:b"}, "--join: the port must be a number from 1 to 65535"},
        {{"--join", "::1"}, "--join: only names and IPv4 addresses can be joined"},
        {{"--join", "bad_name"}, "is neither a name nor an IPv4 address"},
        {{"--host", "--join", "a"}, "--host and --join do not go together"},
        {{"--host", "--delay", "5"}, "--delay: the delay is 0 to 4 frames"},
        {{"--host", "--delay", "-1"}, "--delay: the delay is 0 to 4 frames"},
        {{"--host", "--delay"}, "--delay needs a number of frames, 0 to 4"},
        {{"--delay", "2"}, "--delay goes with --host or --join"},
        {{"--inputs", "a"}, "--inputs goes with --host or --join"},
        {{"--net-stats", "a"}, "--net-stats goes with --host or --join"},
        {{"--host", "--replay", "a"}, "--replay does not go with --host or --join"},
        {{"--join", std::string(400, 'a')}, "the address is too long"},
    };
    expect_refused(bad);
}

TEST(CommandLine, AnOnlineGameThatCannotStartSaysWhyInOneLine) {
    // An address containing a space is refused with status 2 and a single error line.
    const BinaryRun bad = run_binary(FIZZMOOR_BINARY, {"--join", "a b"}, {{"SDL_VIDEODRIVER", "dummy"}});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(text_lines(bad.err).size(), 1u) << bad.err;
    // A script that cannot be read is refused before any play.
    TempDir dir;
    // The header line is followed by a line with a value the script reader refuses.
    write_file(dir.path() / "bad.inputs", "fizzmoor-inputs 1\n1 99 0 0\n");
    const BinaryRun script = run_binary(FIZZMOOR_BINARY, {"--host", "--inputs", (dir.path() / "bad.inputs").string()},
                                        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    // An unreadable script exits with status 1, not the usage status 2. It gives one exact message
    // naming the file and the offending line.
    EXPECT_EQ(script.status, 1);
    EXPECT_EQ(script.err, "fizzmoor: cannot read inputs " + (dir.path() / "bad.inputs").string() +
                              ": line 2: a value holds bits the game never sets\n");
}
