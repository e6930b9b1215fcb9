// Replays: a session recorded as it is played checks, through the built
// game, to the very state the live session ended in; the byte form keeps
// every frame; finished matches are kept, the last twenty, and a full disk
// loses only the replay; and a replay file from a stranger is refused in one
// line, whatever is wrong with it, never played as something else.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "binary_run.h"
#include "input/replay.h"
#include "input/replay_store.h"
#include "session.h"

using namespace testing_support;
using platform::Key;
using platform::PadButton;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer no prlimit wrapper is used; the sanitizer's own options bound each
// allocation and the process's resident memory instead.
const std::vector<std::string> kBounded = {};
const std::map<std::string, std::string> kBoundEnv = {
    {"ASAN_OPTIONS", "max_allocation_size_mb=256:hard_rss_limit_mb=1024"}};
#else
// A gibibyte of address space: a replay that asked for more would be refused
// by the system rather than by the game.
const std::vector<std::string> kBounded = {"/usr/bin/prlimit", "--as=1073741824", "--"};
// Without the sanitizer the address-space limit comes from the prlimit prefix, so no extra
// environment is needed.
const std::map<std::string, std::string> kBoundEnv = {};
#endif

BinaryRun check(const fs::path& replay) {
    std::vector<std::string> args = kBounded;
    args.insert(args.end(), {FIZZMOOR_BINARY, "--replay", replay.string(), "--check"});
    // The first element is the program to start: /usr/bin/prlimit when kBounded has the wrapper,
    // otherwise the game binary itself. It is removed so run_binary gets only the arguments.
    const std::string program = args.front();
    args.erase(args.begin());
    return run_binary(program, args, kBoundEnv);
}

// A short recorded stretch of play from a fresh game, with its true end.
input::Replay short_replay() {
    TestGame t;
    // The replay starts from the fresh game's state, so playing its frames must retrace exactly
    // what the loop below does to t.game.
    input::Replay r = replay_from(t.game);
    Events events;
    for (int i = 0; i < 40; ++i) {
        input::FrameInput in;
        // Player 0 fires on frames 0 to 9 and player 1 from frame 10 on, holding fire except on
        // multiples of three: frames 1 and 2 fire, frame 3 does not.
        in.set(i < 10 ? 0 : 1, input::Action::Fire, i % 3 != 0);
        in.set(input::ScreenKey::Space, i == 2);
        in.x = static_cast<std::int16_t>(i * 7);
        // Even frames use the fixed step 1/60 and odd frames 0.017, so both kinds of duration are
        // written and read back.
        const double dt = i % 2 ? 0.017 : 1.0 / 60;
        r.frames.push_back({in, dt});
        // Events are cleared each frame because only the game's state matters here, not what it
        // would have played.
        events.clear();
        t.game.advance(in, dt, events);
    }
    // The checksum is taken after all 40 frames have advanced the live game, so it is the state a
    // correct replay check must reach.
    r.end_checksum = t.game.checksum();
    return r;
}

// Copies the bytes one for one into a string, so they can be edited by index and written with
// write_file.
std::string as_text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// The bytes with their CRC made right again, as a forger would.
std::string with_crc(std::string bytes) {
    // The CRC covers everything but the last four bytes, which hold it with the low byte first. An
    // edited file therefore passes the damage check and fails only on what was changed.
    const std::uint32_t crc = input::crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 4);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

// Where the frame count lies in a replay's bytes.
std::size_t frame_count_at(const input::Replay& r) {
    // The sum of the fields before the count. With a five-character game_version and a 100-byte
    // start state, the count starts at 8+2+1+5+4+8+4+100 = 132.
    return 8 + 2 + 1 + r.game_version.size() + 4 + 8 + 4 + r.start_state.size();
}

input::Replay with_state(input::Replay r, const std::function<void(Snapshot&)>& change) {
    Snapshot s;
    std::string reason;
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value; a failed decode is reported and the change is still applied.
    EXPECT_TRUE(deserialize(r.start_state.data(), r.start_state.size(), s, reason)) << reason;
    change(s);
    // Cleared first so that only the changed state's bytes remain in start_state. The replay is
    // then encoded as usual, which leaves the file intact apart from its state.
    r.start_state.clear();
    serialize(s, r.start_state);
    return r;
}

}  // namespace

TEST(Replays, ARecordedSessionChecksToTheLiveSessionsOwnLine) {
    // These globals carry over from other tests; resetting them makes the session and the checking
    // binary start from the same arena and winner.
    current_arena = 0;
    WINNER.clear();
    Session s;
    SessionRecorder recorder(s.game);
    s.recorder = &recorder;
    platform::ScriptedInput& in = s.in.state;
    // Frames of whole milliseconds, as the frame clock measures them.
    int tick = 0;
    // Durations go 17, 16, 16, 17 ms and so on: whole milliseconds that average close to 1/60 s.
    auto frame = [&] { s.frame((tick++ % 3 == 0 ? 17 : 16) / 1000.0); };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) frame();
    };
    // A press and a release take one frame each, so the session sees the button go down and then
    // come up.
    auto click = [&](int x, int y) {
        in.move_mouse(x, y);
        in.set_left_button(true);
        frame();
        in.set_left_button(false);
        frame();
    };
    auto pad = [&](int slot, PadButton b) {
        in.set_pad(slot, b, true);
        frame();
        in.set_pad(slot, b, false);
        frame();
    };
    frames(5);
    in.hold(Key::Space);
    frame();
    in.release(Key::Space);
    ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    click(136 + 31, 144 + 31);  // player one's gun, one back
    pad(1, PadButton::Right);   // player two's gun, one on
    pad(0, PadButton::RightShoulder);
    const platform::Rectangle start = s.selection().text_surface_rect;
    click(start.centre_x(), start.centre_y());
    ASSERT_EQ(s.screen(), GAME_SCREEN);
    // Both players move, tilt and fire, one at the keyboard, one on a pad.
    in.hold(Key::D);
    in.hold(Key::Q);
    frames(12);
    in.release(Key::Q);
    for (int shot = 0; shot < 14; ++shot) {
        in.hold(Key::W);
        in.set_pad(1, PadButton::South, shot % 2 == 0);
        frames(1 + shot % 4);
        in.release(Key::W);
        in.set_pad(1, PadButton::South, false);
        in.set(Key::S, shot % 5 == 0);
        frame();
    }
    in.release_all();
    // Waits for the round to end, or for the bubbles to run out, whichever comes first.
    s.frames_until([&] { return s.screen() == ROUND_OVER_SCREEN || s.game.bubbles.empty(); });
    pad(0, PadButton::Start);  // pause, or the next round
    frames(3);
    in.hold(Key::N);
    frame();
    in.release(Key::N);
    in.hold(Key::I);
    frames(30);
    in.release(Key::I);
    frames(60);
    // finish is called here only to check that a long stretch was recorded. The replay that is
    // checked is taken again below.
    ASSERT_GT(recorder.finish(s.game).frames.size(), 150u);

    TempDir dir;
    const fs::path file = dir.path() / "session.replay";
    const input::Replay replay = recorder.finish(s.game);
    input::write_replay(file.string(), replay);
    const BinaryRun r = check(file);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The binary must print exactly the line built from the live game's final state and the number
    // of recorded frames, followed by a newline.
    EXPECT_EQ(r.out, replay_result_line(s.game, replay.frames.size()) + "\n");
}

TEST(Replays, AFinishedMatchIsKeptAndChecksToItsLastFrame) {
    current_arena = 0;
    WINNER.clear();
    TempDir dir;
    const std::string folder = (dir.path() / "replays").string();
    Session s;
    MatchKeeper keeper(folder);
    s.matches = &keeper;
    // A few frames of play before the match, which the match's replay leaves out.
    s.frames(20);
    s.press_key(Key::Space);
    s.in.state.hold(Key::D);
    s.frames(7);  // player one's gun moves away from where it started
    s.in.state.release(Key::D);
    const platform::Rectangle start = s.selection().text_surface_rect;
    s.click(start.centre_x(), start.centre_y());
    ASSERT_EQ(s.screen(), GAME_SCREEN);
    // One volley per round. A round-over screen needs N to go on, and after WIN_SCORE rounds the
    // game-over screen should be showing.
    for (int round = 0; round < WIN_SCORE; ++round) {
        s.volley(MATH_THRESHOLD);
        s.frames_until([&] { return s.screen() != GAME_SCREEN; });
        if (s.screen() == ROUND_OVER_SCREEN) s.press_key(Key::N);
    }
    ASSERT_EQ(s.screen(), GAME_OVER_SCREEN);
    // No note means the keeper stored the replay without trouble.
    EXPECT_EQ(s.last_note, "");
    ASSERT_FALSE(keeper.last_kept().empty());
    const input::Replay kept = input::read_replay(keeper.last_kept());
    // The D presses moved player one's gun, so this shows the kept replay starts from the
    // selection made, not from the default.
    EXPECT_EQ(kept.p1_gun, s.game.player1.selected_weapon);
    EXPECT_EQ(kept.arena, current_arena);
    // The kept replay ends in the frame the game-over screen came up: the
    // live game's state then is what the check must reach.
    const BinaryRun r = check(keeper.last_kept());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, replay_result_line(s.game, kept.frames.size()) + "\n");
    // Later frames on the game-over screen are not the match's.
    s.frames(30);
    // Frames played after game over leave the kept file as it was: it still holds the same number
    // of frames.
    EXPECT_EQ(input::read_replay(keeper.last_kept()).frames.size(), kept.frames.size());
}

TEST(Replays, WithNowhereToKeepThemOneNoteSaysWhyOnce) {
    Session s;
    // An empty folder together with a reason stands for the case where no folder could be found.
    // The reason is what the note must carry.
    MatchKeeper keeper("", "neither XDG_DATA_HOME nor HOME names an absolute folder");
    s.matches = &keeper;
    for (int match = 0; match < 2; ++match) {
        // Each pass restores a blank snapshot, so the second match starts over rather than
        // continuing from the first one's game-over screen.
        s.game.restore(Snapshot{});
        s.frame();
        s.press_key(Key::Space);
        s.press_key(Key::Enter);
        ASSERT_EQ(s.screen(), GAME_SCREEN);
        s.match().match_scores = {1, 0};
        s.game.player1.score = MATH_THRESHOLD - 1;
        s.game.bubbles.push_back(std::make_unique<WaterBubble>(1300, 300, 100, 0));
        // Cleared so that the check after each match sees only the notes that match produced.
        s.last_note.clear();
        s.frames_until([&] { return s.screen() == GAME_OVER_SCREEN; });
        // The first failure to keep a replay gives the reason with the game's prefix; the second
        // match gives no note at all.
        if (match == 0)
            EXPECT_EQ(s.last_note,
                      "fizzmoor: could not keep the match's replay: neither XDG_DATA_HOME nor HOME names an absolute folder");
        else
            EXPECT_EQ(s.last_note, "") << "said once";
    }
}

TEST(Replays, TheByteFormKeepsEveryFrame) {
    input::Replay r = short_replay();
    // Every byte of this seed differs, so bytes written in the wrong order would show up after
    // decoding.
    r.seed = 0x0123456789ABCDEFull;
    // Durations of every width the file stores: none, the fixed step, a
    // stall of an hour, and whole days.
    for (double dt : {0.0, 1.0 / 60, 3600.0, 86400.0 * 30}) r.frames.push_back({r.frames.back().in, dt});
    // One frame sets every defined action, key, pad, navigation and flag bit and puts x and y at
    // the int16 extremes, so no field is cut short.
    input::FrameInput all;
    all.actions = {input::kActionBits, input::kActionBits};
    all.keys = input::kKeyBits;
    all.pads = {input::kPadBits, input::kPadBits};
    all.nav = input::kNavBits;
    all.flags = input::kFlagBits;
    all.x = -32768;
    all.y = 32767;
    r.frames.push_back({all, 0.5});
    const std::vector<std::uint8_t> bytes = input::encode(r);
    input::Replay back;
    std::string reason;
    ASSERT_TRUE(input::decode(bytes.data(), bytes.size(), back, reason)) << reason;
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.start_state, r.start_state);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.end_checksum, r.end_checksum);
    EXPECT_EQ(back.game_version, r.game_version);
    // About a byte a frame while the input holds still.
    input::Replay still = r;
    // 36000 identical 16 ms frames, ten minutes at 60 frames a second. The file must stay under
    // the state's size plus one byte a frame plus 200.
    still.frames.assign(36000, {input::FrameInput{}, 0.016});
    EXPECT_LT(input::encode(still).size(), r.start_state.size() + 36000 + 200);
}

TEST(Replays, OnlyDurationsThatCanBeStoredAreWritten) {
    input::Replay r = short_replay();
    // A half-millisecond duration, a negative one and one of 1e12 seconds are each refused.
    // Setting only the last frame is enough to make encode throw.
    for (double dt : {0.0165, -0.001, 1e12}) {
        r.frames.back().dt = dt;
        EXPECT_THROW(input::encode(r), std::invalid_argument) << dt;
    }
}

// name becomes the test's name, make builds the file at the given path, and reason is a phrase the
// one error line must contain.
struct HostileReplay {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};
// Makes gtest print a failing case by its name rather than by its bytes.
void PrintTo(const HostileReplay& c, std::ostream* os) { *os << c.name; }

class HostileReplays : public ::testing::TestWithParam<HostileReplay> {};

TEST_P(HostileReplays, AreRefusedInOneLine) {
    TempDir dir;
    const fs::path file = dir.path() / "strange.replay";
    GetParam().make(file);
    const BinaryRun r = check(file);
    EXPECT_EQ(r.status, 1);
    // A case such as the link to /dev/zero must be refused, not read until the run times out.
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = text_lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    const std::string head = "fizzmoor: cannot read replay " + file.string() + ": ";
    // The line must begin with the game's prefix and the file's path, whatever the reason.
    EXPECT_EQ(lines[0].substr(0, head.size()), head);
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileReplays,
    ::testing::Values(
        HostileReplay{"Missing", [](const fs::path&) {}, "No such file or directory"},
        HostileReplay{"AFolder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file but a folder"},
        HostileReplay{"ANamedPipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "a named pipe"},
        HostileReplay{"ALinkToADevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                      "a link to a character device"},
        HostileReplay{"Empty", [](const fs::path& p) { write_file(p, ""); }, "not a Fizzmoor replay"},
        HostileReplay{"APicture", [](const fs::path& p) { fs::copy_file("assets/images/pause.png", p); },
                      "not a Fizzmoor replay"},
        HostileReplay{"Oversized",
                      [](const fs::path& p) {
                          write_file(p, as_text(input::encode(short_replay())));
                          // A valid replay is padded to one byte past the limit, so only its size
                          // is wrong.
                          fs::resize_file(p, input::kMaxReplayBytes + 1);
                      },
                      "larger than the 32 MiB"},
        HostileReplay{"CutShort",
                      [](const fs::path& p) {
                          const std::string b = as_text(input::encode(short_replay()));
                          // Half of a valid file is kept. Its end, and the CRC there, no longer
                          // match the contents.
                          write_file(p, b.substr(0, b.size() / 2));
                      },
                      "damaged"},
        HostileReplay{"OneBitFlipped",
                      [](const fs::path& p) {
                          std::string b = as_text(input::encode(short_replay()));
                          // Flips bit 4 of a byte a third of the way in, without redoing the CRC.
                          b[b.size() / 3] ^= 0x10;
                          write_file(p, b);
                      },
                      "damaged"},
        HostileReplay{"ANewerFormat",
                      [](const fs::path& p) {
                          std::string b = as_text(input::encode(short_replay()));
                          // The format number at offset 8 is raised to 2 and the CRC is redone, so
                          // only the format is wrong.
                          b[8] = 2;
                          write_file(p, with_crc(b));
                      },
                      "replay format 2, and this game reads format 1"},
        HostileReplay{"MoreFramesThanBytes",
                      [](const fs::path& p) {
                          const input::Replay r = short_replay();
                          std::string b = as_text(input::encode(r));
                          // Four 0xFF bytes make a frame count of 4294967295, far more than the
                          // file could hold.
                          for (int i = 0; i < 4; ++i) b[frame_count_at(r) + static_cast<std::size_t>(i)] = '\xFF';
                          write_file(p, with_crc(b));
                      },
                      "more frames than bytes"},
        HostileReplay{"InputBitsTheGameNeverSets",
                      [](const fs::path& p) {
                          const input::Replay r = short_replay();
                          std::string b = as_text(input::encode(r));
                          // The first frame's tag, then its player one's actions.
                          b[frame_count_at(r) + 4 + 1] = '\xC0';
                          write_file(p, with_crc(b));
                      },
                      "bits the game never sets"},
        HostileReplay{"MoreBubblesThanBytes",
                      [](const fs::path& p) {
                          // The state is decoded and written back unchanged, so the offsets below
                          // hold for the state as serialize lays it out.
                          input::Replay r = with_state(short_replay(), [](Snapshot&) {});
                          // The bubble count follows the format and screen bytes and the two
                          // players' 35 bytes each (neither is charging).
                          for (int i = 0; i < 4; ++i) r.start_state[2 + 2 * 35 + static_cast<std::size_t>(i)] = 0xFF;
                          write_file(p, as_text(input::encode(r)));
                      },
                      "its start state is more bubbles than bytes"},
        HostileReplay{"ABubbleOfNoSize",
                      [](const fs::path& p) {
                          write_file(p, as_text(input::encode(with_state(short_replay(), [](Snapshot& s) {
                              s.bubbles.push_back(WaterBubble(100, 100, 10, 0));
                              // A NaN radius fails any range comparison, so it must be refused
                              // rather than played.
                              s.bubbles.back().radius = std::nan("");
                          }))));
                      },
                      "a bubble's radius out of range"},
        HostileReplay{"ARoundScorePastTheRound",
                      [](const fs::path& p) {
                          write_file(p, as_text(input::encode(
                                            with_state(short_replay(), [](Snapshot& s) { s.players[1].score = 10; }))));
                      },
                      "a round score out of range"},
        HostileReplay{"GunsThatAreNotTheStatesGuns",
                      [](const fs::path& p) {
                          input::Replay r = short_replay();
                          // The header's gun for player two no longer agrees with the guns in the
                          // start state.
                          r.p2_gun = 3;
                          write_file(p, as_text(input::encode(r)));
                      },
                      "do not match its start state"},
        HostileReplay{"PlaysSomethingElse",
                      [](const fs::path& p) {
                          input::Replay r = short_replay();
                          // The file reads as valid, but playing it reaches a checksum one bit off
                          // from the stored one.
                          r.end_checksum ^= 1;
                          write_file(p, as_text(input::encode(r)));
                      },
                      "it does not play as it was recorded"}),
    [](const ::testing::TestParamInfo<HostileReplay>& info) { return std::string(info.param.name); });

TEST(ReplayStore, KeepsTheLastTwentyAndTouchesNothingElse) {
    TempDir dir;
    const std::string folder = (dir.path() / "fizzmoor" / "replays").string();
    fs::create_directories(folder);
    // A file that is not a replay must survive the pruning of old replays.
    write_file(fs::path(folder) / "notes.txt", "mine");
    const input::Replay r = short_replay();
    std::vector<std::string> kept;
    for (int i = 0; i < input::kKeptReplays + 5; ++i) {
        kept.push_back(input::keep_replay(folder, r));
        // Each a little older than the next, as matches are.
        fs::last_write_time(kept.back(), fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".replay") left.push_back(e.path().string());
    EXPECT_EQ(left.size(), static_cast<std::size_t>(input::kKeptReplays));
    // The five oldest are the ones removed, and the newest is kept.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(fs::exists(kept[static_cast<std::size_t>(i)])) << i;
    EXPECT_TRUE(fs::exists(kept.back()));
    EXPECT_EQ(read_file(fs::path(folder) / "notes.txt"), "mine");
    input::Replay back = input::read_replay(kept.back());
    EXPECT_EQ(back.frames, r.frames);
}

TEST(ReplayStore, AFullDiskLosesOnlyThisReplay) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const input::Replay r = short_replay();
    const std::string earlier = input::keep_replay(folder, r);
    const std::string earlier_bytes = read_file(earlier);
    // A file may grow to 64 bytes: the disk is full after that.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // While the limit holds, SIGXFSZ is ignored, so writing past it makes the write fail instead
    // of ending the test process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, to 64 bytes, which is smaller than the replay, so the write
    // must fail partway.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(input::keep_replay(folder, r), std::runtime_error);
    // Limits and the handler are restored before any assertion, so a failed check cannot leave the
    // process limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    // Only the earlier replay remains: the failed attempt left no partial file behind.
    ASSERT_EQ(files.size(), 1u) << "no half-written file is left behind";
    EXPECT_EQ(read_file(earlier), earlier_bytes);
}

struct FolderCase {
    const char* xdg_data_home;  // nullptr: unset
    const char* home;
    const char* folder;         // "" when there is none
};

TEST(ReplayStore, TheFolderComesOnlyFromAbsolutePaths) {
    // An absolute path over 5000 characters long. It is refused like the relative and empty ones,
    // and the HOME fallback is used instead.
    const std::string long_path = "/" + std::string(5000, 'x');
    const FolderCase cases[] = {
        {"/data", "/home/p", "/data/fizzmoor/replays"},
        {nullptr, "/home/p", "/home/p/.local/share/fizzmoor/replays"},
        {"relative/data", "/home/p", "/home/p/.local/share/fizzmoor/replays"},
        {"", "/home/p", "/home/p/.local/share/fizzmoor/replays"},
        {long_path.c_str(), "/home/p", "/home/p/.local/share/fizzmoor/replays"},
        {nullptr, "home/p", ""},
        {nullptr, nullptr, ""},
    };
    // The real values are saved so they can be put back after the cases change both variables.
    const std::string saved_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const FolderCase& c : cases) {
        c.xdg_data_home ? setenv("XDG_DATA_HOME", c.xdg_data_home, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        std::string why_not;
        EXPECT_EQ(input::replay_folder(why_not), c.folder) << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
        // why_not is empty exactly when a folder was found, so a missing folder always comes with
        // a reason.
        EXPECT_EQ(why_not.empty(), *c.folder != '\0');
    }
    saved_xdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    saved_home.empty() ? unsetenv("HOME") : setenv("HOME", saved_home.c_str(), 1);
}
