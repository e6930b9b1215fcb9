// The screens' rules when two computers play one match: each side's choices
// arrive in its own slot of the frame's input (its pad actions), the host
// picks the arena, and the match (or a rematch) starts once both sides have
// asked; either side's Home leaves.

#include <gtest/gtest.h>

#include "screens/game_over_screen.h"
#include "screens/game_selection_screen.h"
#include "support.h"

using namespace testing_support;
using input::PadAction;

namespace {

class OnlineRules : public ::testing::Test {
protected:
    void SetUp() override {
        current_arena = 0;
        WINNER = "PLAYER 1";
        play_mode = PlayMode::Online;
    }
    void TearDown() override { play_mode = PlayMode::Local; }
    // One frame in which `side` presses `action`; nothing else.
    void press(int side, PadAction action) {
        input::FrameInput in;
        in.set(side, action, true);
        step(in);
    }
    void step(const input::FrameInput& in = {}) {
        Events events;
        t.game.advance(in, 1.0 / 60, events);
    }
    void go_to(ScreenId id) {
        Snapshot s = t.game.save();
        s.screen = id;
        s.ready = {false, false};
        s.rematch = {false, false};
        t.game.restore(s);
    }
    TestGame t;
};

}  // namespace

TEST_F(OnlineRules, EachSideStepsItsOwnGunAndOnlyTheHostTheArena) {
    go_to(GAME_SELECTION_SCREEN);
    press(0, PadAction::NextGun);
    press(1, PadAction::PreviousGun);
    press(1, PadAction::PreviousGun);
    EXPECT_EQ(t.game.player1.selected_weapon, 1);
    EXPECT_EQ(t.game.player2.selected_weapon, 2);
    press(1, PadAction::NextArena);
    EXPECT_EQ(current_arena, 0) << "the joiner does not pick the arena";
    press(0, PadAction::PreviousArena);
    EXPECT_EQ(current_arena, 2);
}

TEST_F(OnlineRules, TheMatchStartsOnceBothHavePressedStart) {
    go_to(GAME_SELECTION_SCREEN);
    press(1, PadAction::Go);
    step();
    step();
    EXPECT_EQ(t.game.current_screen_id(), GAME_SELECTION_SCREEN) << "the host has not pressed Start yet";
    press(0, PadAction::Go);
    EXPECT_EQ(t.game.current_screen_id(), GAME_SCREEN);
    // The next visit starts with neither side ready.
    go_to(GAME_SELECTION_SCREEN);
    press(0, PadAction::Go);
    EXPECT_EQ(t.game.current_screen_id(), GAME_SELECTION_SCREEN);
}

// Both computers draw the same selection screen, so each shows which of
// the two players has pressed Start Game: beside the button, on that
// player's side.
TEST_F(OnlineRules, TheSelectionScreenShowsWhoHasPressedStart) {
    go_to(GAME_SELECTION_SCREEN);
    const auto& selection = static_cast<const GameSelectionScreen&>(t.game.screen(GAME_SELECTION_SCREEN));
    const platform::Rectangle button = selection.button;
    const platform::Rectangle beside[2] = {{button.left - 220, button.top, 200, button.height},
                                           {button.right() + 20, button.top, 200, button.height}};
    auto picture_of = [&](const platform::Rectangle& r) {
        t.game.draw();
        std::vector<std::uint32_t> px;
        for (int y = r.top; y < r.top + r.height; ++y)
            for (int x = r.left; x < r.left + r.width; ++x) {
                const platform::Colour c = t.surface.pixel(x, y);
                px.push_back(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
            }
        return px;
    };
    const auto left_before = picture_of(beside[0]), right_before = picture_of(beside[1]);
    press(1, PadAction::Go);
    EXPECT_EQ(picture_of(beside[0]), left_before) << "player 1 has not pressed Start";
    EXPECT_NE(picture_of(beside[1]), right_before) << "player 2 has: it shows on the right";
    // Against the computer or at one keyboard there is nothing to wait for.
    play_mode = PlayMode::Local;
    EXPECT_EQ(picture_of(beside[1]), right_before);
}

TEST_F(OnlineRules, ARematchStartsOnceBothAskAndEitherHomeLeaves) {
    struct Case {
        std::vector<std::pair<int, PadAction>> presses;
        ScreenId after;
    } cases[] = {
        {{{0, PadAction::Go}}, GAME_OVER_SCREEN},
        {{{0, PadAction::Go}, {1, PadAction::Go}}, GAME_SELECTION_SCREEN},
        {{{1, PadAction::Go}, {0, PadAction::Go}}, GAME_SELECTION_SCREEN},
        {{{1, PadAction::Home}}, HOME_SCREEN},
        {{{0, PadAction::Go}, {0, PadAction::Home}}, HOME_SCREEN},
    };
    for (const Case& c : cases) {
        go_to(GAME_OVER_SCREEN);
        for (auto [side, action] : c.presses) press(side, action);
        EXPECT_EQ(t.game.current_screen_id(), c.after) << c.presses.size() << " presses";
    }
}

#include "session.h"

namespace {
class SelectionKeys : public ::testing::Test {
protected:
    void SetUp() override {
        current_arena = 0;
        computer_level = kNormal;
        s.frame();
    }
    void TearDown() override { play_mode = PlayMode::Local; }
    void to_selection() {
        s.press_key(platform::Key::Space);
        s.frame();
        ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    }
    Session s;
};
}  // namespace

TEST_F(SelectionKeys, ArrowsStepPlayerOnesGunEnterStartsEscapeGoesBack) {
    to_selection();
    s.press_key(platform::Key::Right);
    s.frame();
    s.press_key(platform::Key::Right);
    EXPECT_EQ(s.game.player1.selected_weapon, 2);
    EXPECT_EQ(s.game.player2.selected_weapon, 0);
    s.frame();
    s.press_key(platform::Key::Left);
    EXPECT_EQ(s.game.player1.selected_weapon, 1);
    // A pad's D-pad moves the arrows too: its own player's gun steps, once.
    s.in.state.set_pad(1, platform::PadButton::Left, true);
    s.frame();
    s.in.state.set_pad(1, platform::PadButton::Left, false);
    EXPECT_EQ(s.game.player1.selected_weapon, 1);
    EXPECT_EQ(s.game.player2.selected_weapon, 3);
    s.press_key(platform::Key::Escape);
    EXPECT_EQ(s.screen(), HOME_SCREEN);
    s.frames(2);
    to_selection();
    s.press_key(platform::Key::Enter);
    EXPECT_EQ(s.screen(), GAME_SCREEN);
}

TEST_F(SelectionKeys, TheTitleMenuLeadsToTheComputerWhoseLevelIsChosenBesidePlayerTwo) {
    // Right once, then Enter: "Vs computer".
    s.press_key(platform::Key::Right);
    s.frame();
    s.press_key(platform::Key::Enter);
    ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(play_mode, PlayMode::VersusComputer);
    s.frame();
    s.press_key(platform::Key::Down);
    EXPECT_EQ(computer_level, kHard);
    s.frame();
    s.press_key(platform::Key::Down);
    EXPECT_EQ(computer_level, kHard) << "hard is the last";
    s.in.state.set_pad(0, platform::PadButton::Up, true);
    s.frame();
    s.in.state.set_pad(0, platform::PadButton::Up, false);
    EXPECT_EQ(computer_level, kNormal);
    const platform::Rectangle easy = GameSelectionScreen::level_slot(kEasy);
    s.click(easy.centre_x(), easy.centre_y());
    EXPECT_EQ(computer_level, kEasy);
    // A local duel from the title again is between two people.
    s.press_key(platform::Key::Escape);
    s.frames(2);
    s.press_key(platform::Key::Space);
    EXPECT_EQ(play_mode, PlayMode::Local);
}

TEST_F(SelectionKeys, APadAloneReachesTheComputer) {
    auto press = [&](platform::PadButton b) {
        s.in.state.set_pad(0, b, true);
        s.frame();
        s.in.state.set_pad(0, b, false);
        s.frame();
    };
    press(platform::PadButton::Right);
    press(platform::PadButton::South);
    ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(play_mode, PlayMode::VersusComputer);
    press(platform::PadButton::Down);
    EXPECT_EQ(computer_level, kHard);
    press(platform::PadButton::Start);
    EXPECT_EQ(s.screen(), GAME_SCREEN);
}

// The keyboard alone leaves the game-over screen as the buttons do: Enter
// for "Restart", Escape for "Home"; other keys leave it be.
TEST_F(SelectionKeys, TheGameOverScreenTakesEnterAndEscapeForItsButtons) {
    const struct {
        platform::Key key;
        ScreenId next;
    } cases[] = {
        {platform::Key::Enter, GAME_SELECTION_SCREEN},
        {platform::Key::Escape, HOME_SCREEN},
        {platform::Key::Space, GAME_OVER_SCREEN},
        {platform::Key::N, GAME_OVER_SCREEN},
    };
    for (const auto& c : cases) {
        Snapshot at_the_end = s.game.save();
        at_the_end.screen = GAME_OVER_SCREEN;
        s.game.restore(at_the_end);
        s.frame();
        s.press_key(c.key);
        EXPECT_EQ(s.screen(), c.next) << "key " << static_cast<int>(c.key);
        s.frames(2);
    }
}
