// The game as a player meets it, through its front end and the frame loop's
// own steps: the title menu's ways to play with the keyboard alone and with
// a pad alone, the computer playing player two to the game-over screen, the
// title's demo and its return, the options (heard, remembered, keys
// remapped or refused with a reason), the pause when the window is left,
// and the online lobby.

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "front/app.h"
#include "front/lobby_screen.h"
#include "front/options_screen.h"
#include "online_play.h"
#include "platform/system.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "screens/game_screen.h"
#include "settings/settings.h"
#include "support.h"

using namespace testing_support;
using platform::Key;
using platform::PadButton;

namespace {

// Events as the window would deliver them: a key pressed, text typed, the
// window left.
void push_key(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}
void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
}
int count_pixels_of(const platform::Image& img, const platform::Rectangle& area, platform::Colour c) {
    int n = 0;
    for (int y = area.top; y < area.bottom(); ++y)
        for (int x = area.left; x < area.right(); ++x) n += img.pixel(x, y) == c;
    return n;
}

void push_window_left() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

class Front : public ::testing::Test {
protected:
    Front() : window(((void)prepare(), (void)assets(), "Fizzmoor"), SCREEN_WIDTH, SCREEN_HEIGHT), app(window, Options{}) {
        app.set_lobby(front::lobby_over_udp(OnlineConfig{}, 24991, "127.255.255.255"));
        current_arena = 0;
        computer_level = kNormal;
    }
    ~Front() override { play_mode = PlayMode::Local; }
    // Settings and replays in folders of the test's own.
    const char* prepare() {
        setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        return "";
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) app.frame(dt);
    }
    void tap(Key k) {
        in.state.hold(k);
        frames(1);
        in.state.release(k);
        frames(1);
    }
    void pad(PadButton b) {
        in.state.set_pad(0, b, true);
        frames(1);
        in.state.set_pad(0, b, false);
        frames(1);
    }
    ScreenId screen() { return app.game().current_screen_id(); }
    // Runs frames until `done` holds; fails the test after `cap` frames.
    template <class Done>
    bool frames_until(Done done, int cap) {
        for (int i = 0; i < cap; ++i) {
            app.frame(1.0 / 60);
            if (done()) return true;
        }
        ADD_FAILURE() << "gave up after " << cap << " frames";
        return false;
    }
    TempDir home;
    platform::Window window;
    ScopedInput in;
    front::App app;
};

}  // namespace

TEST_F(Front, TheKeyboardAloneReachesAMatchAgainstTheComputerWhichPlaysItToTheEnd) {
    frames(2);
    tap(Key::Right);
    tap(Key::Enter);
    ASSERT_EQ(screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(play_mode, PlayMode::VersusComputer);
    tap(Key::Down);
    EXPECT_EQ(computer_level, kHard);
    tap(Key::Enter);
    ASSERT_EQ(screen(), GAME_SCREEN);
    // Player one's keys are the person's; player two's are the computer's,
    // whatever the keyboard holds.
    in.state.hold(Key::I);
    int computer_shots = 0;
    const bool over = frames_until(
        [&] {
            for (const auto& b : app.game().bubbles) computer_shots += b->vel.x < 0;
            if (screen() == ROUND_OVER_SCREEN) in.state.hold(Key::N);
            if (screen() == GAME_SCREEN) in.state.release(Key::N);
            return screen() == GAME_OVER_SCREEN;
        },
        60 * 60 * 8);
    ASSERT_TRUE(over);
    EXPECT_GT(computer_shots, 0);
    EXPECT_EQ(WINNER, "PLAYER 2") << "against a person who never fires, the computer wins";
    // The match was kept as a replay, with the computer's level in it.
    const std::filesystem::path kept = home.path() / "data" / "fizzmoor" / "replays";
    ASSERT_TRUE(std::filesystem::exists(kept));
    int replays = 0;
    for (const auto& e : std::filesystem::directory_iterator(kept)) {
        ++replays;
        EXPECT_EQ(input::read_replay(e.path().string()).computer_level, kHard);
    }
    EXPECT_EQ(replays, 1);
}

// A key pressed and let go between two frames (a quick tap, or a browser
// that delivers both at once) still chooses on the menus, once.
TEST_F(Front, AQuickTapBetweenTwoFramesStillChoosesOnTheMenus) {
    frames(2);
    push_key(SDL_SCANCODE_RIGHT);
    frames(1);
    push_key(SDL_SCANCODE_RETURN);
    frames(1);
    ASSERT_EQ(screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(play_mode, PlayMode::VersusComputer) << "one step right, not two";
    push_key(SDL_SCANCODE_DOWN);
    frames(2);
    EXPECT_EQ(computer_level, kHard);
    EXPECT_EQ(screen(), GAME_SELECTION_SCREEN);
    push_key(SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_EQ(screen(), GAME_SCREEN);
}

TEST_F(Front, APadAloneReachesTheComputerAndEveryScreenAroundPlay) {
    frames(2);
    pad(PadButton::Right);
    pad(PadButton::South);
    ASSERT_EQ(screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(play_mode, PlayMode::VersusComputer);
    pad(PadButton::Up);
    EXPECT_EQ(computer_level, kEasy);
    pad(PadButton::Start);
    EXPECT_EQ(screen(), GAME_SCREEN);
    frames(30);
    // The options and the lobby, from the title, and back with B.
    app.game().restore(Snapshot{});
    frames(2);
    for (int i = 0; i < 3; ++i) pad(PadButton::Right);
    pad(PadButton::South);
    ASSERT_TRUE(app.overlay_open());
    pad(PadButton::East);
    frames(1);
    EXPECT_FALSE(app.overlay_open());
    EXPECT_EQ(screen(), HOME_SCREEN);
    pad(PadButton::Left);
    pad(PadButton::South);
    ASSERT_TRUE(app.overlay_open()) << "the lobby";
    pad(PadButton::East);
    frames(1);
    EXPECT_FALSE(app.overlay_open());
}

TEST_F(Front, TheTitleLeftAloneShowsTheDemoAndAnyInputReturnsToItAsItWas) {
    frames(3);
    // Choices made before: a gun, the arena, the last winner.
    app.game().player1.selected_weapon = 2;
    current_arena = 1;
    WINNER = "PLAYER 1";
    frames(1);
    const std::uint64_t before = app.game().checksum();
    frames(29, 1.0);
    EXPECT_FALSE(app.demo_playing()) << "29 seconds is not yet 30";
    frames(2, 1.0);
    ASSERT_TRUE(app.demo_playing());
    EXPECT_EQ(screen(), GAME_SCREEN);
    EXPECT_EQ(play_mode, PlayMode::Demo);
    // The computers play both sides.
    bool both_fired = false;
    frames_until(
        [&] {
            bool left = false, right = false;
            for (const auto& b : app.game().bubbles) (b->vel.x > 0 ? left : right) = true;
            both_fired = both_fired || (left && right);
            return both_fired;
        },
        60 * 30);
    struct Wake {
        const char* name;
        std::function<void(platform::ScriptedInput&, bool)> press;
    } wakes[] = {
        {"a key", [](platform::ScriptedInput& s, bool on) { s.set(Key::W, on); }},
        {"a click", [](platform::ScriptedInput& s, bool on) { s.set_left_button(on); }},
        {"a pad button", [](platform::ScriptedInput& s, bool on) { s.set_pad(1, PadButton::South, on); }},
    };
    for (const Wake& w : wakes) {
        if (!app.demo_playing()) {
            frames(31, 1.0);
            frames(20);
        }
        ASSERT_TRUE(app.demo_playing()) << w.name;
        w.press(in.state, true);
        frames(1);
        EXPECT_FALSE(app.demo_playing()) << w.name;
        EXPECT_EQ(screen(), HOME_SCREEN) << w.name;
        frames(3);
        EXPECT_EQ(screen(), HOME_SCREEN) << w.name << ": the press that ended the demo does nothing more";
        w.press(in.state, false);
        frames(1);
        EXPECT_EQ(app.game().checksum(), before) << w.name << " found the title other than it was";
        EXPECT_EQ(app.game().player1.selected_weapon, 2);
        EXPECT_EQ(current_arena, 1);
        EXPECT_EQ(WINNER, "PLAYER 1");
        EXPECT_EQ(play_mode, PlayMode::Local);
    }
}

TEST_F(Front, OptionsAreHeardAtOnceAndRemembered) {
    frames(2);
    for (int i = 0; i < 3; ++i) tap(Key::Right);
    tap(Key::Enter);
    ASSERT_TRUE(app.overlay_open());
    // Music volume: two steps down, heard at once on the playing title music.
    tap(Key::Left);
    tap(Key::Left);
    EXPECT_EQ(platform::master_volume(platform::SoundKind::Music), 8);
    EXPECT_EQ(assets().sounds.home_theme.mixer_volume(), 102);
    tap(Key::Down);
    tap(Key::Left);
    EXPECT_EQ(platform::master_volume(platform::SoundKind::Effect), 9);
    tap(Key::Escape);
    frames(1);
    EXPECT_FALSE(app.overlay_open());
    const settings::Loaded saved = settings::load_from(settings::path());
    EXPECT_EQ(saved.note, "");
    EXPECT_EQ(saved.values.music_volume, 8);
    EXPECT_EQ(saved.values.effects_volume, 9);
}

TEST_F(Front, AKeyIsRemappedOrRefusedWithTheReason) {
    frames(2);
    for (int i = 0; i < 3; ++i) tap(Key::Right);
    tap(Key::Enter);
    ASSERT_TRUE(app.overlay_open());
    // Down to player one's fire key (the sixth row of keys... the fifth).
    for (int i = 0; i < front::OptionsScreen::FirstKey + 4; ++i) tap(Key::Down);
    tap(Key::Enter);
    // Player two's fire key is refused, with the reason.
    push_key(SDL_SCANCODE_I);
    frames(2);
    EXPECT_EQ(settings::current().keys[static_cast<std::size_t>(Key::W)], SDL_SCANCODE_W);
    // F is taken.
    tap(Key::Enter);
    push_key(SDL_SCANCODE_F);
    frames(2);
    EXPECT_EQ(settings::current().keys[static_cast<std::size_t>(Key::W)], SDL_SCANCODE_F);
    EXPECT_EQ(settings::load_from(settings::path()).values.keys[static_cast<std::size_t>(Key::W)], SDL_SCANCODE_F);
    tap(Key::Escape);
    frames(1);
    EXPECT_FALSE(app.overlay_open());
}

TEST_F(Front, LeavingTheWindowMidChargePausesWithTheBubbleWaiting) {
    frames(2);
    tap(Key::Space);
    tap(Key::Enter);
    ASSERT_EQ(screen(), GAME_SCREEN);
    in.state.hold(Key::W);
    frames(10);
    ASSERT_NE(app.game().player1.player_bubble, nullptr);
    // The desktop takes the focus away: SDL lets go of every key at once.
    in.state.release(Key::W);
    push_window_left();
    frames(1);
    EXPECT_EQ(screen(), PAUSE_SCREEN);
    EXPECT_TRUE(app.game().bubbles.empty()) << "the charging bubble did not fire";
    ASSERT_NE(app.game().player1.player_bubble, nullptr);
    frames(30);
    EXPECT_EQ(screen(), PAUSE_SCREEN);
    EXPECT_TRUE(app.game().bubbles.empty());
    // With the option off, leaving the window does not pause.
    tap(Key::N);
    settings::current().pause_when_window_left = false;
    push_window_left();
    frames(2);
    EXPECT_EQ(screen(), GAME_SCREEN);
}

namespace {
// The lobby on its own, with this frame's devices and window events.
class Lobby : public ::testing::Test {
protected:
    Lobby() { setenv("XDG_DATA_HOME", home.path().c_str(), 1); }
    bool frame(const input::FrameInput& in = {}) {
        platform::drain_events();
        return lobby.frame(in, 1.0 / 60);
    }
    bool menu(input::Menu m) {
        input::FrameInput in;
        const input::Nav keys[] = {input::Nav::Up,    input::Nav::Down,  input::Nav::Left,
                                   input::Nav::Right, input::Nav::Enter, input::Nav::Escape};
        in.set(keys[static_cast<int>(m)], true);
        return frame(in);
    }
    TempDir home;
    TestGame t;
    front::LobbyScreen lobby{t.game, OnlineConfig{}, 24991, "127.255.255.255"};
};
}  // namespace

TEST_F(Lobby, JoinTakesAnAddressTypedOrPickedOnThePadsKeypad) {
    menu(input::Menu::Down);
    menu(input::Menu::Confirm);
    ASSERT_EQ(lobby.view(), front::LobbyScreen::View::Join);
    push_text("10.0.0.2:2 4");
    frame();
    EXPECT_EQ(lobby.address(), "10.0.0.2:24") << "a space is no part of an address";
    push_text("\xC3\xA9!x");
    frame();
    EXPECT_EQ(lobby.address(), "10.0.0.2:24x");
    SDL_Event erase{};
    erase.type = SDL_KEYDOWN;
    erase.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    SDL_PushEvent(&erase);
    frame();
    EXPECT_EQ(lobby.address(), "10.0.0.2:24");
    // A pad: down to the keypad, two keys right, A types "2"; the last key erases.
    menu(input::Menu::Down);
    menu(input::Menu::Right);
    menu(input::Menu::Right);
    input::FrameInput a;
    a.set(0, input::PadAction::Confirm, true);
    frame(a);
    EXPECT_EQ(lobby.address(), "10.0.0.2:242");
    menu(input::Menu::Left);
    menu(input::Menu::Left);
    menu(input::Menu::Left);
    frame(a);
    EXPECT_EQ(lobby.address(), "10.0.0.2:24") << "the keypad's last key erases";
    // Hundreds of characters: the field holds an address's worth.
    push_text(std::string(60, '1').c_str());
    frame();
    push_text(std::string(60, '1').c_str());
    frame();
    EXPECT_EQ(lobby.address().size(), 64u);
    EXPECT_TRUE(menu(input::Menu::Back)) << "Escape goes back to the lobby's menu";
    EXPECT_EQ(lobby.view(), front::LobbyScreen::View::Menu);
    EXPECT_FALSE(menu(input::Menu::Back)) << "and then out of the lobby";
}

TEST_F(Lobby, HostingWaitsForAJoinerAndHandsTheMatchOver) {
    menu(input::Menu::Confirm);
    ASSERT_EQ(lobby.view(), front::LobbyScreen::View::Host);
    EXPECT_EQ(lobby.message(), "");
    // A second host on the same port is told why it cannot.
    TestGame other;
    front::LobbyScreen second(other.game, OnlineConfig{}, 24991, "127.255.255.255");
    input::FrameInput confirm;
    confirm.set(input::Nav::Enter, true);
    second.frame(confirm, 1.0 / 60);
    EXPECT_NE(second.message().find("cannot host on port 24991"), std::string::npos) << second.message();
    // A real game joins from the command line.
    const pid_t joiner = fork();
    if (joiner == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(FIZZMOOR_BINARY, FIZZMOOR_BINARY, "--join", "127.0.0.1:24991", static_cast<char*>(nullptr));
        _exit(127);
    }
    bool open = true;
    for (int i = 0; i < 60 * 15 && open; ++i) {
        open = frame();
        SDL_Delay(16);
    }
    std::unique_ptr<front::OnlineMatch> match = lobby.take_match();
    bool over = true;
    if (match) over = match->frame({}).over;
    kill(joiner, SIGTERM);
    int status = 0;
    waitpid(joiner, &status, 0);
    ASSERT_FALSE(open) << "the joiner never came";
    ASSERT_NE(match, nullptr);
    EXPECT_FALSE(over);
    EXPECT_EQ(play_mode, PlayMode::Online);
}

// What a player is shown of an online session, whichever way it began (the
// lobby, or --host and --join): until the other player is there, and
// whenever they fall silent, the game says it waits for them.
TEST(OnlineStatus, TheGameSaysItWaitsUntilTheOtherPlayerIsThereAndWhileTheyAreSilent) {
    using Stage = OnlinePlay::Stage;
    struct Case {
        Stage stage;
        bool silent;
        bool waiting, over, failed;
    };
    for (const Case& c : {Case{Stage::Hosting, false, true, false, false},
                          Case{Stage::Connecting, false, true, false, false},
                          Case{Stage::Playing, false, false, false, false},
                          Case{Stage::Playing, true, true, false, false},
                          Case{Stage::Finished, false, false, true, false},
                          Case{Stage::Failed, false, false, true, true}}) {
        OnlinePlay::View v;
        v.stage = c.stage;
        v.waiting = c.silent;
        v.round_trip_ms = 42;
        v.line = c.failed ? "the other player left the match" : "";
        const front::OnlineMatch::Status s = front::status_of(v);
        SCOPED_TRACE(static_cast<int>(c.stage));
        EXPECT_EQ(s.waiting, c.waiting);
        EXPECT_EQ(s.over, c.over);
        EXPECT_EQ(s.failed, c.failed);
        EXPECT_EQ(s.line, v.line);
        EXPECT_EQ(s.round_trip_ms, 42);
    }
}

TEST_F(Front, KeysMovedFromTheFirstOnesAreNamedUnderThePauseCard) {
    frames(2);
    tap(Key::Space);
    tap(Key::Enter);
    auto line_shown = [&] {
        tap(Key::P);
        frames(1);
        const platform::Rectangle under{300, 550, 680, 26};
        const int dark = count_pixels_of(window.surface(), under, {38, 38, 38, 255});
        tap(Key::N);
        return dark > 1000;
    };
    EXPECT_FALSE(line_shown()) << "the card names the keys in use";
    settings::current().keys[static_cast<std::size_t>(Key::W)] = SDL_SCANCODE_F;
    settings::apply(window);
    EXPECT_TRUE(line_shown());
}

TEST_F(Front, MinusAndEqualsTurnTheMusicInTheMatchAndOnThePauseScreenOnly) {
    auto press = [&](SDL_Scancode code, int times) {
        for (int i = 0; i < times; ++i) {
            push_key(code);
            frames(1);
        }
    };
    frames(2);
    press(SDL_SCANCODE_MINUS, 2);
    EXPECT_EQ(settings::current().music_volume, 10) << "not on the title";
    tap(Key::Space);
    tap(Key::Enter);
    ASSERT_EQ(screen(), GAME_SCREEN);
    press(SDL_SCANCODE_MINUS, 3);
    EXPECT_EQ(settings::current().music_volume, 7);
    EXPECT_EQ(platform::master_volume(platform::SoundKind::Music), 7);
    tap(Key::P);
    press(SDL_SCANCODE_EQUALS, 1);
    EXPECT_EQ(settings::current().music_volume, 8);
    press(SDL_SCANCODE_EQUALS, 5);
    EXPECT_EQ(settings::current().music_volume, 10) << "ten is the most";
    EXPECT_EQ(platform::master_volume(platform::SoundKind::Effect), 10) << "the effects keep theirs";
    EXPECT_EQ(settings::load_from(settings::path()).values.music_volume, 10) << "remembered";
}
