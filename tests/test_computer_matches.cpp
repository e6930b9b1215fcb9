// Whole matches with the computer: its levels against each other (a short
// ladder; the full one is bench/ladder.cpp), against a player who never
// presses a key, two easy players who must finish, the headless duel
// through the built game, and a match against the computer recorded as a
// replay that checks to the same line through the built game and plays the
// same again from the seed in its header.

#include <gtest/gtest.h>

#include <filesystem>

#include "binary_run.h"
#include "computer_player.h"
#include "duel.h"
#include "recording.h"
#include "screens/game_screen.h"
#include "session.h"
#include "support.h"

using namespace testing_support;
using computer::Level;
namespace fs = std::filesystem;

namespace {

// Matches each way in the short ladder: CI plays these; the benchmark plays
// fifty and more.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kEachWay = 2;
#else
constexpr int kEachWay = 4;
#endif
constexpr long kTenMinutes = 10L * 60 * 60;

struct Both {
    int won = 0;  // by the first-named
    int played = 0;
    int given_up = 0;
    long longest = 0;
};

// `a` against `b`, each side in turn.
Both each_way(DuelPlayer a, DuelPlayer b, int matches, std::uint64_t seed, std::array<int, 2> guns = {0, 0}) {
    assets();
    Both out;
    for (int side = 0; side < 2; ++side) {
        DuelSetup setup;
        setup.players = side == 0 ? std::array<DuelPlayer, 2>{a, b} : std::array<DuelPlayer, 2>{b, a};
        setup.guns = side == 0 ? guns : std::array<int, 2>{guns[1], guns[0]};
        setup.matches = matches;
        setup.seed = seed + static_cast<std::uint64_t>(side) * 1000;
        const DuelResult r = run_duel(setup);
        out.won += r.wins[static_cast<std::size_t>(side)];
        out.played += matches;
        out.given_up += r.given_up;
        out.longest = std::max(out.longest, r.longest_frames());
    }
    return out;
}

}  // namespace

TEST(ComputerLadder, EachLevelBeatsTheOneBelowInThreeMatchesOfFour) {
    struct Rung {
        Level upper, lower;
    };
    for (const Rung& r : {Rung{Level::Hard, Level::Normal}, Rung{Level::Normal, Level::Easy}}) {
        const Both b = each_way(r.upper, r.lower, kEachWay, 101);
        EXPECT_GE(4 * b.won, 3 * b.played) << level_name(r.upper) << " over " << level_name(r.lower) << ": " << b.won
                                            << " of " << b.played;
        EXPECT_EQ(b.given_up, 0);
    }
}

TEST(ComputerLadder, EveryLevelBeatsAPlayerWhoNeverPressesAKeyEveryTime) {
    // With the slow water gun and the fast duck gun alike.
    for (Level level : {Level::Easy, Level::Normal, Level::Hard}) {
        for (const std::array<int, 2> guns : {std::array<int, 2>{0, 0}, std::array<int, 2>{1, 3}}) {
            const Both b = each_way(level, std::nullopt, kEachWay / 2, 202, guns);
            EXPECT_EQ(b.won, b.played) << level_name(level) << " with gun " << guns[0];
            // Twenty points, a shot at a time: well inside two minutes.
            EXPECT_LT(b.longest, 2 * 60 * 60) << level_name(level);
        }
    }
}

TEST(ComputerLadder, TwoEasyPlayersFinishWithinTenMinutesOfPlay) {
    const Both b = each_way(Level::Easy, Level::Easy, kEachWay, 303);
    EXPECT_EQ(b.given_up, 0);
    EXPECT_LE(b.longest, kTenMinutes) << "longest " << b.longest / 3600.0 << " minutes";
}

TEST(ComputerDuel, AMatchThatCannotEndIsGivenUpAtItsCapAndCountsForNobody) {
    assets();
    DuelSetup setup;
    setup.players = {std::nullopt, std::nullopt};  // nobody ever scores
    setup.matches = 2;
    setup.cap_frames = 600;
    const DuelResult r = run_duel(setup);
    EXPECT_EQ(r.wins[0] + r.wins[1], 0);
    EXPECT_EQ(r.given_up, 2);
    ASSERT_EQ(r.matches.size(), 2u);
    EXPECT_EQ(r.matches[0].frames, 600);
    EXPECT_EQ(r.matches[0].winner, -1);
    EXPECT_EQ(duel_line(setup, r), "duel: player one idle won 0, player two idle won 0 of 2");
}

TEST(ComputerDuel, LeavesTheGamesSettingsAsItFoundThem) {
    assets();
    current_arena = 2;
    play_mode = PlayMode::VersusComputer;
    computer_level = kEasy;
    WINNER = "PLAYER 1";
    DuelSetup setup;
    setup.players = {Level::Hard, std::nullopt};
    run_duel(setup);
    EXPECT_EQ(current_arena, 2);
    EXPECT_EQ(play_mode, PlayMode::VersusComputer);
    EXPECT_EQ(computer_level, kEasy);
    EXPECT_EQ(WINNER, "PLAYER 1");
    play_mode = PlayMode::Local;
    computer_level = kNormal;
    WINNER.clear();
    current_arena = 0;
}

TEST(ComputerDuel, TheBuiltGamePrintsTheSameLineAsTheDuelItself) {
    assets();
    DuelSetup setup;
    setup.players = {Level::Normal, Level::Hard};
    setup.matches = 3;
    setup.seed = 9;
    const std::string expected = duel_line(setup, run_duel(setup));
    const BinaryRun r = run_binary(FIZZMOOR_BINARY, {"--duel", "normal", "hard", "--matches", "3", "--seed", "9", "--check"},
                                   {}, fs::current_path(), 120);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected + "\n");
    EXPECT_EQ(r.out.rfind("duel: player one normal won ", 0), 0u) << r.out;
}

// A person (scripted: sweeps, tilts, charges and fires) against the computer,
// recorded from the selection screen to the game-over screen as the game
// records it, with the computer's level and seed in the replay's header.
struct RecordedMatch {
    input::Replay replay;
    std::string line;  // the --check line of the live game's end
};

RecordedMatch record_match(Level level, std::uint64_t seed) {
    assets();
    platform::Image canvas = platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false);
    Fizzmoor game(canvas, GAME_SELECTION_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
    current_arena = 1;
    WINNER.clear();
    play_mode = PlayMode::VersusComputer;
    computer_level = static_cast<int>(level);
    game.player1.selected_weapon = 2;
    ComputerPlayers computers;
    computers.set_mode(play_mode, computer_level);
    computers.set_seed(seed);
    SessionRecorder recorder(game);
    Events events;
    long f = 0;
    while (game.current_screen_id() != GAME_OVER_SCREEN && f < 100000) {
        input::FrameInput in;
        if (game.current_screen_id() == GAME_SELECTION_SCREEN) in.set(0, input::PadAction::Go, true);
        if (game.current_screen_id() == ROUND_OVER_SCREEN) in.set(input::ScreenKey::N, true);
        input::Actions hands;
        hands.set(input::Action::Up, f % 300 < 70);
        hands.set(input::Action::Down, f % 300 >= 150 && f % 300 < 220);
        hands.set(input::Action::TiltDown, f % 131 < 12);
        hands.set(input::Action::TiltUp, f % 131 >= 60 && f % 131 < 75);
        hands.set(input::Action::Fire, f % 40 < 6 + f % 17);
        in.set_player(0, hands);
        computers.play(game, in);
        // Frames of whole milliseconds too, as the live frame clock has them.
        const double dt = f % 5 == 0 ? 0.017 : 1.0 / 60;
        recorder.frame(in, dt);
        events.clear();
        game.advance(in, dt, events);
        ++f;
    }
    EXPECT_EQ(game.current_screen_id(), GAME_OVER_SCREEN) << "the match ends";
    RecordedMatch out;
    out.replay = recorder.finish(game);
    out.replay.computer_level = computer_level;
    out.replay.seed = computers.match_seed();
    out.line = replay_result_line(game, out.replay.frames.size());
    play_mode = PlayMode::Local;
    computer_level = kNormal;
    current_arena = 0;
    return out;
}

TEST(ComputerReplays, AMatchAgainstTheComputerChecksToItsOwnLineThroughTheBuiltGame) {
    for (Level level : {Level::Easy, Level::Hard}) {
        const RecordedMatch m = record_match(level, 77);
        EXPECT_EQ(m.replay.seed, 77u);
        EXPECT_EQ(m.replay.computer_level, static_cast<int>(level));
        TempDir dir;
        const fs::path file = dir.path() / "computer.replay";
        input::write_replay(file.string(), m.replay);
        const input::Replay back = input::read_replay(file.string());
        EXPECT_EQ(back.seed, 77u);
        EXPECT_EQ(back.computer_level, static_cast<int>(level));
        const BinaryRun r = run_binary(FIZZMOOR_BINARY, {"--replay", file.string(), "--check"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, m.line + "\n") << level_name(level);
    }
}

TEST(ComputerReplays, TheComputerPlaysTheSameAgainFromTheSeedInTheHeader) {
    const RecordedMatch m = record_match(Level::Normal, 1234);
    // From the replay alone: its start, the person's hands, and a computer
    // made from the header's level and seed.
    assets();
    platform::Image canvas = platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false);
    Fizzmoor game(canvas, HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
    Snapshot start;
    std::string reason;
    ASSERT_TRUE(deserialize(m.replay.start_state.data(), m.replay.start_state.size(), start, reason)) << reason;
    game.restore(start);
    ComputerPlayers computers;
    computers.set_mode(PlayMode::VersusComputer, m.replay.computer_level);
    computers.set_seed(m.replay.seed);
    Events events;
    long differing = 0;
    for (const input::ReplayFrame& f : m.replay.frames) {
        input::FrameInput in = f.in;
        in.set_player(1, {});
        computers.play(game, in);
        differing += !(in == f.in);
        events.clear();
        game.advance(in, f.dt, events);
    }
    EXPECT_EQ(differing, 0) << "frames in which the computer pressed otherwise";
    EXPECT_EQ(game.checksum(), m.replay.end_checksum);
    play_mode = PlayMode::Local;
    computer_level = kNormal;
}

TEST(ComputerMatches, AWholeMatchFromTheTitleThroughTheFrameLoopsSteps) {
    // The frame loop's own pieces, with the computer's presses put into each
    // frame's input between reading the devices and stepping: the title, the
    // selection screen, a whole match drawn and presented, the game-over
    // screen. A person leans on player two's keys all the while: the
    // computer's gun takes no notice of them.
    Session s;
    current_arena = 0;
    WINNER.clear();
    ComputerPlayers computers;
    computers.set_mode(PlayMode::VersusComputer, kHard);
    computers.set_seed(3);
    auto frame = [&] {
        bool close = false;
        input::FrameInput in = read_devices(close);
        computers.play(s.game, in);
        play_frame(s.game, s.window, in, 1.0 / 60);
    };
    frame();
    s.in.state.hold(platform::Key::Space);
    frame();
    s.in.state.release(platform::Key::Space);
    ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    const platform::Rectangle start = s.selection().text_surface_rect;
    s.in.state.move_mouse(start.centre_x(), start.centre_y());
    s.in.state.set_left_button(true);
    frame();
    s.in.state.set_left_button(false);
    ASSERT_EQ(s.screen(), GAME_SCREEN);
    for (platform::Key k : {platform::Key::J, platform::Key::U, platform::Key::I}) s.in.state.hold(k);
    long frames = 0, at_top = 0, tilted_down = 0;
    while (s.screen() != GAME_OVER_SCREEN && frames < 20000) {
        if (s.screen() == ROUND_OVER_SCREEN) s.in.state.hold(platform::Key::N);
        frame();
        s.in.state.release(platform::Key::N);
        ++frames;
        at_top += s.game.player2.y == 0;
        tilted_down += s.game.player2.angle == 45;
    }
    ASSERT_EQ(s.screen(), GAME_OVER_SCREEN);
    EXPECT_EQ(WINNER, "PLAYER 2") << "the computer beats a player who never fires";
    // Held J, U and I would pin the gun at the top, tilted all the way down,
    // and charge one bubble for ever; the computer moves, aims and fires.
    EXPECT_LT(at_top, frames / 2);
    EXPECT_LT(tilted_down, frames / 2);
    EXPECT_GT(s.log.count(assets().sounds.gun_shoot, platform::SoundEvent::Play), 20);
    // The game-over screen shows over the last frame of the match.
    frame();
    EXPECT_EQ(s.screen(), GAME_OVER_SCREEN);
}
